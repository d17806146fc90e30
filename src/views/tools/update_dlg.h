#pragma once
// "Updates": the program's version, the latest published one and the change log of the newer
// versions. The check runs on a worker thread; closing the dialog cancels it.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <atomic>
#include <functional>
#include <thread>

#include "app/update_check.h"

namespace vantor {

struct SettingsValues;

class UpdateDlg : public QDialog {
 public:
  // fetchFirst ("Look for updates"): the version file is read first; otherwise the latest version
  // is knownLatest, which the automatic check read.
  UpdateDlg(const SettingsValues& settings, bool fetchFirst, VersionNumber knownLatest, QWidget* parent = nullptr);
  // A finished check, shown without any request.
  explicit UpdateDlg(const UpdateReport& report, QWidget* parent = nullptr);
  ~UpdateDlg() override;

  QPlainTextEdit* text() const { return text_; }
  QLabel* error() const { return error_; }
  bool finished() const { return finished_; }

  // Called when the check has ended, with the latest version (0 when it is unknown).
  std::function<void(VersionNumber latest)> onChecked;

 private:
  void build();
  void showText(const std::string& text);
  void showReport(const UpdateReport& report);

  QPlainTextEdit* text_ = nullptr;
  QLabel* error_ = nullptr;
  bool finished_ = false;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace vantor
