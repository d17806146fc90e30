#pragma once
// The automatic update check, a step on each tick of the settings view's timer: while no newer
// version is known and "autoUpdate" is on, a day not yet marked in "lastUpdate" starts a read of
// the version file in the background; once a newer version is known, the day is marked and the
// updates dialog is asked for. Nothing happens while no update address is set. After each read
// the server is left alone for hours (see UpdateCheckBackoff).

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

#include "app/update_check.h"

namespace vantor {

struct DesktopContext;

class AutomaticUpdateCheck {
 public:
  explicit AutomaticUpdateCheck(DesktopContext& context) : context_(context) {}
  ~AutomaticUpdateCheck();
  AutomaticUpdateCheck(const AutomaticUpdateCheck&) = delete;
  AutomaticUpdateCheck& operator=(const AutomaticUpdateCheck&) = delete;

  // One step; today is the UTC day number (seconds since 1970 / 86400), now the seconds.
  void tick(int64_t today = std::time(nullptr) / 86400, int64_t now = std::time(nullptr));
  // The latest version read so far (0 unknown).
  VersionNumber latest() const { return latest_; }
  bool checking() const { return running_; }

  // Asked when a newer version is known and the day was marked: show the updates dialog.
  std::function<void(VersionNumber latest)> onNewerVersion;

 private:
  DesktopContext& context_;
  std::atomic<VersionNumber> latest_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> answered_{false};  // the last read got the version file
  bool recorded_ = true;               // the last read's end went into the backoff
  int64_t startedAt_ = 0;              // when the last read began (the wait counts from there)
  UpdateCheckBackoff backoff_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace vantor
