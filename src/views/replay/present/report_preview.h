#pragma once
// The browser preview of a report page and the clipboard copy of a report, shared by the two
// presentation pages. Each preview is written to a file of its own with a random name that only
// the user can read (the page holds replay texts), kept until the page closes, since the browser
// reads it after the open call returns.

#include <QString>
#include <QTemporaryFile>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class ReportPreview {
 public:
  // Writes the page to a new private temporary file and opens it in the browser. Returns the
  // file's path, or an empty text when it could not be written.
  QString show(const std::string& page);
  // Opens a page in the browser (the desktop's default handler unless replaced, e.g. by tests).
  std::function<bool(const QUrl&)> openInBrowser;

 private:
  std::vector<std::unique_ptr<QTemporaryFile>> files_;
};

// Puts the text on the clipboard.
void CopyReport(const QString& text);

}  // namespace vantor
