/*
 * Shows an update check in a dialog, either running the check on a worker thread or displaying a
 * report that is already complete. The worker leaves the widgets alone: its progress texts and its
 * final report are queued to the dialog's thread, where showText and showReport fill them in. Both
 * constructors call build first, because the show methods write to the widgets it creates.
 */
#include "views/tools/update_dlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/settings_values.h"

namespace vantor {

namespace {

// The change log's line ends are "\r\n"; the text box wants "\n".
QString Shown(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }

}  // namespace

UpdateDlg::UpdateDlg(const SettingsValues& settings, bool fetchFirst, VersionNumber knownLatest, QWidget* parent)
    : QDialog(parent) {
  build();
  showText("Checking...");
  UpdateCheckRequest request;
  request.versionUrl = settings.updateVersionUrl;
  request.changelogUrl = settings.updateChangelogUrl;
  // With fetchFirst the caller's version is dropped and 0, the value for an unknown version, goes
  // in its place.
  request.knownLatest = fetchFirst ? 0 : knownLatest;
  request.cancel = &cancel_;
  // The worker hands its texts to the dialog's thread; what it posts after the dialog is gone is
  // dropped with the dialog.
  request.onProgress = [this](const std::string& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { showText(text); }, Qt::QueuedConnection);
  };
  // The thread owns its copy of the request, but cancel still points into the dialog, so the
  // dialog must outlive the thread.
  worker_ = std::thread([this, request = std::move(request)] {
    UpdateReport report = CheckForUpdates(request);
    // A cancelled check posts no report, so finished_ stays false and onChecked is not called.
    if (cancel_) return;
    QMetaObject::invokeMethod(
        this, [this, report] { showReport(report); }, Qt::QueuedConnection);
  });
}

UpdateDlg::UpdateDlg(const UpdateReport& report, QWidget* parent) : QDialog(parent) {
  build();
  showReport(report);
}

UpdateDlg::~UpdateDlg() {
  // The flag comes before the join, which would otherwise wait for an uncancelled check. The join
  // must end before the members the worker uses are destroyed.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void UpdateDlg::build() {
  setWindowTitle("Updates");
  auto* layout = new QVBoxLayout(this);
  text_ = new QPlainTextEdit;
  text_->setReadOnly(true);
  text_->setMinimumSize(460, 300);
  layout->addWidget(text_, 1);
  error_ = new QLabel;
  error_->setWordWrap(true);
  error_->setStyleSheet("color: #b00000;");
  error_->hide();
  layout->addWidget(error_);
  auto* buttons = new QDialogButtonBox;
  QPushButton* webpage = buttons->addButton("Open webpage", QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton("Close", QDialogButtonBox::RejectRole);
  connect(webpage, &QPushButton::clicked, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kProgramWebPage.data(), kProgramWebPage.size()))); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void UpdateDlg::showText(const std::string& text) { text_->setPlainText(Shown(text)); }

void UpdateDlg::showReport(const UpdateReport& report) {
  showText(report.text);
  error_->setText(QString::fromStdString(report.error));
  error_->setVisible(!report.error.empty());
  // Set before the callback, so that onChecked already sees finished() as true.
  finished_ = true;
  if (onChecked) onChecked(report.latest);
}

}  // namespace vantor
