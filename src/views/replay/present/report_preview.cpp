/*
 * Hands a finished report to the outside: a page goes through a temporary file to the browser,
 * plain text goes to the clipboard.
 */
#include "views/replay/present/report_preview.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>

namespace vantor {

QString ReportPreview::show(const std::string& page) {
  // QTemporaryFile makes the file with O_EXCL under a random name and owner-only permissions.
  auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/vantor-preview-XXXXXX.html");
  if (!file->open()) return {};
  bool written = file->write(page.data(), static_cast<qint64>(page.size())) == static_cast<qint64>(page.size());
  // The flush runs even after a short write and forces buffered bytes out, so a late write error
  // is caught before the browser opens.
  written = file->flush() && written;
  if (!written) return {};
  QString path = file->fileName();
  file->close();
  files_.push_back(std::move(file));
  QUrl url = QUrl::fromLocalFile(path);
  if (openInBrowser)
    openInBrowser(url);
  else
    QDesktopServices::openUrl(url);
  return path;
}

void CopyReport(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace vantor
