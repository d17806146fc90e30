#pragma once
// The update check: the program's version against the version file on its web server, and the
// change log of the newer versions. The addresses are settings ("updateVersionUrl",
// "updateChangelogUrl"); an empty address means no check (there is no update server yet).

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/version_number.h"

namespace vantor {

inline constexpr VersionNumber kProgramVersion = 5434;  // "2.09"
// The program's web page ("Open webpage", the About box).
inline constexpr std::string_view kProgramWebPage = "https://vantor.example/";

// The latest version from the version file's text: its first line (at most 255 characters); 0
// when that is not a version.
VersionNumber ParseLatestVersion(std::string_view versionFile);

// The change log lines of the versions newer than `current`: reading stops at a line beginning
// with "**" whose version (trailing blanks, line ends and "*" ignored) is valid and not newer.
// Lines are at most 2043 characters; line ends become "\r\n".
std::string NewerChangelog(std::string_view changelog, VersionNumber current);

// "Current version: %s\r\nLast version: %s\r\n".
std::string UpdateVersionLines(VersionNumber current, VersionNumber latest);

// The automatic check on the settings timer. today = UTC seconds / 86400.
struct AutomaticCheckStep {
  bool startCheck = false;  // fetch the version file (in the background)
  bool markDay = false;     // store lastUpdate = today
  bool showDialog = false;  // show the updates with their change log
};
AutomaticCheckStep AutomaticUpdateStep(bool autoUpdate, int32_t lastUpdate, int64_t today, VersionNumber latest,
                                       bool haveAddress, VersionNumber current = kProgramVersion);

// How long the automatic check leaves the server alone after asking it. While no newer version
// is known the day is never marked, so without this the check would ask at every tick of the
// settings timer: after an answer with no newer version it waits kQuietWait, after a failure
// kFirstRetry, doubling with each failure in a row up to kLongestWait.
class UpdateCheckBackoff {
 public:
  static constexpr int64_t kHour = 3600;
  static constexpr int64_t kQuietWait = 6 * kHour;
  static constexpr int64_t kFirstRetry = 1 * kHour;
  static constexpr int64_t kLongestWait = 24 * kHour;

  // A check may start at `now` (seconds since 1970).
  bool due(int64_t now) const { return now >= nextAt_; }
  // A check that began at `now` ended: answered (the version file was read) or failed.
  void finished(bool answered, int64_t now);
  int64_t nextAt() const { return nextAt_; }

 private:
  int64_t nextAt_ = 0;
  int failures_ = 0;
};

// The version lines, "\r\nChangelog:\r\n" and the change log of the versions newer than current,
// as the updates dialog shows a change log that was read.
std::string UpdateChangelogText(VersionNumber current, VersionNumber latest, std::string_view changelog);

// Fetches the latest version: 0 when the address is empty (no failure), an error when the
// version file cannot be read or holds no version. cancel: see HttpLimits.
Result<VersionNumber> FetchLatestVersion(const std::string& versionUrl, const std::atomic<bool>* cancel = nullptr);

struct UpdateReport {
  VersionNumber latest = 0;
  std::string text;   // as the updates dialog shows it
  std::string error;  // one line when the version file or the change log could not be read
};

struct UpdateCheckRequest {
  std::string versionUrl;
  std::string changelogUrl;
  VersionNumber current = kProgramVersion;
  // Not 0: the latest version is known already (the automatic check read it) and is not fetched.
  VersionNumber knownLatest = 0;
  // Set from another thread, it ends the check early (no error is reported then).
  const std::atomic<bool>* cancel = nullptr;
  // Called with the text to show while the change log is being read ("Loading changelog...").
  std::function<void(const std::string& text)> onProgress;
};

// The whole check as the updates dialog runs it: the version lines and, when a newer version
// exists, "\r\nChangelog:\r\n" and the change log of the newer versions ("Loading changelog..."
// stays, and the latest version becomes 0, when the change log cannot be read).
UpdateReport CheckForUpdates(const UpdateCheckRequest& request);
UpdateReport CheckForUpdates(const std::string& versionUrl, const std::string& changelogUrl,
                             VersionNumber current = kProgramVersion);

}  // namespace vantor
