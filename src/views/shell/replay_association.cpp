#include "views/shell/replay_association.h"

#include <QProcess>

namespace vantor {

namespace {

// Runs xdg-mime with the arguments; its trimmed output, or nothing when it failed.
std::optional<QString> XdgMime(const QStringList& arguments) {
  QProcess process;
  process.start("xdg-mime", arguments);
  if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

bool IsDefaultReplayHandler() {
  auto handler = XdgMime({"query", "default", kReplayMimeType});
  return handler && *handler == kDesktopFileName;
}

bool SetDefaultReplayHandler() { return XdgMime({"default", kDesktopFileName, kReplayMimeType}).has_value(); }

}  // namespace vantor
