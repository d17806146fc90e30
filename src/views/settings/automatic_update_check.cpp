/*
 * Runs the automatic update check as a background thread that tick() starts and later evaluates.
 * The thread hands its result over through atomics and clears running_ last, so a tick that sees
 * running_ false also sees the finished latest_ and answered_.
 */
#include "views/settings/automatic_update_check.h"

#include "views/shell/desktop_context.h"

namespace vantor {

AutomaticUpdateCheck::~AutomaticUpdateCheck() {
  // The flag goes first so the read can end early; join() then waits, since the thread uses this
  // object's members.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void AutomaticUpdateCheck::tick(int64_t today, int64_t now) {
  SettingsValues& settings = context_.settings;
  // Each read's end is recorded once, before due() is asked.
  if (!running_ && !recorded_) {
    backoff_.finished(answered_, startedAt_);
    recorded_ = true;
  }
  const AutomaticCheckStep step =
      AutomaticUpdateStep(settings.autoUpdate, settings.lastUpdate, today, latest_, !settings.updateVersionUrl.empty());
  if (step.startCheck && !running_ && backoff_.due(now)) {
    if (worker_.joinable()) worker_.join();  // the last read has ended
    running_ = true;
    recorded_ = false;
    startedAt_ = now;
    worker_ = std::thread([this, url = settings.updateVersionUrl] {
      Result<VersionNumber> latest = FetchLatestVersion(url, &cancel_);
      latest_ = latest ? *latest : 0;
      answered_ = latest.ok();
      running_ = false;
    });
  }
  if (step.markDay) {
    settings.lastUpdate = static_cast<int32_t>(today);
    SaveSettingsValues(settings, context_.config);
  }
  if (step.showDialog && onNewerVersion) onNewerVersion(latest_);
}

}  // namespace vantor
