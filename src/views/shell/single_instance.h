#pragma once
// One running program per user and data folder. The first start listens on a local socket whose
// name is made of the user id and the data folder; a later start with something to open
// connects, sends its command line (the paths, one per line, UTF-8) and ends. A later start with
// nothing to open runs as a second window, as people expect from a second click on the icon.

#include <QLocalServer>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

namespace vantor {

class SingleInstance {
 public:
  explicit SingleInstance(const std::filesystem::path& dataFolder);
  ~SingleInstance();

  static QString ServerName(const std::filesystem::path& dataFolder);

  // Hands the paths to a running instance. True when one took them (this process should end).
  bool handOver(const QStringList& paths, int timeoutMs = 2000) const;
  // Starts listening; each command line received is passed to onReceived. False when another
  // instance listens already (a second window) or the socket cannot be made.
  bool listen(std::function<void(const QStringList&)> onReceived);

 private:
  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void(const QStringList&)> onReceived_;
};

}  // namespace vantor
