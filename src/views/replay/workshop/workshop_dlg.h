#pragma once
// The "Replay Workshop": writes a copy of the replay on show without chosen chat lines (those of
// the first 15 seconds, listed with their numbers) and without all or the observers' messages and
// minimap pings. The replay itself is never written (app/replay_cut_file.h).

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <filesystem>

#include "app/replay_cut_file.h"
#include "replay/replay.h"

namespace vantor {

class WorkshopDlg : public QDialog {
 public:
  WorkshopDlg(const Replay& replay, std::filesystem::path replayPath, QWidget* parent = nullptr);

  // What the check boxes and the selected lines ask for.
  ReplayCutChoice choice() const;
  // Cuts the replay into target; an error with the reason (the caller shows it).
  Result<void> saveTo(const std::filesystem::path& target);
  // The name offered by "Save as": "<replay title>_cut.w3g" beside the replay.
  std::filesystem::path defaultTarget() const;

  QListWidget* lines() const { return lines_; }
  QCheckBox* allMessages() const { return allMessages_; }
  QCheckBox* allPings() const { return allPings_; }
  QCheckBox* observerMessages() const { return observerMessages_; }
  QCheckBox* observerPings() const { return observerPings_; }

 private:
  void saveAs();

  std::filesystem::path replayPath_;
  QListWidget* lines_;
  QCheckBox* allMessages_;
  QCheckBox* allPings_;
  QCheckBox* observerMessages_;
  QCheckBox* observerPings_;
};

}  // namespace vantor
