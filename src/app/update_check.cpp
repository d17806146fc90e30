/*
 * Finds out whether a newer program version exists and builds the text that reports it.
 * CheckForUpdates fetches the version file unless the caller already knows the latest version,
 * then fetches the change log and cuts it down to the newer entries. A version of 0 stands for
 * "none known" throughout. The automatic check is split off: AutomaticUpdateStep only decides what
 * to do from the values it is given, and UpdateCheckBackoff holds the waiting time between calls.
 */
#include "app/update_check.h"

#include <algorithm>

#include "app/http_client.h"

namespace vantor {

namespace {

HttpLimits SmallFileLimits() {
  HttpLimits limits;
  limits.maxBytes = 1024 * 1024;
  limits.timeoutSeconds = 30;
  return limits;
}

}  // namespace

VersionNumber ParseLatestVersion(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  line = line.substr(0, 255);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return ParseVersion(line);
}

std::string NewerChangelog(std::string_view changelog, VersionNumber current) {
  std::string out;
  while (!changelog.empty()) {
    size_t nl = changelog.find('\n');
    std::string_view line = changelog.substr(0, nl);
    // The last line may have no line end. Adding 1 to npos would wrap to 0, remove nothing and
    // keep the loop running forever.
    changelog.remove_prefix(nl == std::string_view::npos ? changelog.size() : nl + 1);
    // Dropped here because "\r\n" is added to each line below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, 2043);
    if (line.substr(0, 2) == "**") {
      std::string_view v = line.substr(2);
      while (!v.empty() && (v.back() == ' ' || v.back() == '*' || v.back() == '\t')) v.remove_suffix(1);
      VersionNumber version = ParseVersion(v);
      // Expects the newest version first, as nothing after this point is read. With 5434 as
      // current, "**2.09**" is trimmed to "2.09" and ends the log; a "**" line that holds no
      // version is kept as ordinary text.
      if (version && version <= current) break;
    }
    out.append(line);
    out += "\r\n";
  }
  return out;
}

std::string UpdateVersionLines(VersionNumber current, VersionNumber latest) {
  return "Current version: " + FormatVersion(current) + "\r\nLast version: " + FormatVersion(latest) + "\r\n";
}

AutomaticCheckStep AutomaticUpdateStep(bool autoUpdate, int32_t lastUpdate, int64_t today, VersionNumber latest,
                                       bool haveAddress, VersionNumber current) {
  AutomaticCheckStep step;
  if (!autoUpdate || !haveAddress || today == lastUpdate) return step;
  // An unknown latest version is 0 and lands here, which starts the fetch. Once a later call
  // brings a newer version, the dialog is shown and the day marked, so further calls that day do
  // nothing.
  if (latest <= current) {
    step.startCheck = true;
  } else {
    step.markDay = true;
    step.showDialog = true;
  }
  return step;
}

void UpdateCheckBackoff::finished(bool answered, int64_t now) {
  if (answered) {
    failures_ = 0;
    nextAt_ = now + kQuietWait;
    return;
  }
  int64_t wait = kFirstRetry;
  // Failures in a row wait 1, 2, 4, 8 and 16 hours, then 24. The loop ends once the limit is
  // reached, so a long run of failures cannot overflow wait.
  for (int i = 0; i < failures_ && wait < kLongestWait; ++i) wait *= 2;
  ++failures_;
  nextAt_ = now + std::min(wait, kLongestWait);
}

std::string UpdateChangelogText(VersionNumber current, VersionNumber latest, std::string_view changelog) {
  return UpdateVersionLines(current, latest) + "\r\nChangelog:\r\n" + NewerChangelog(changelog, current);
}

Result<VersionNumber> FetchLatestVersion(const std::string& versionUrl, const std::atomic<bool>* cancel) {
  if (versionUrl.empty()) return VersionNumber{0};
  HttpLimits limits = SmallFileLimits();
  limits.cancel = cancel;
  HttpResult r = FetchText(versionUrl, limits);
  if (!r.ok) return Error("The version file could not be read: " + r.error);
  VersionNumber latest = ParseLatestVersion(r.body);
  // Turned into an error so that callers can tell an unusable file from the plain 0 of an empty
  // address.
  if (!latest) return Error("The version file holds no version.");
  return latest;
}

UpdateReport CheckForUpdates(const UpdateCheckRequest& request) {
  // Reads the flag afresh on each call, since another thread may set it during a fetch.
  auto cancelled = [&] { return request.cancel && request.cancel->load(); };
  UpdateReport report;
  if (request.knownLatest) {
    report.latest = request.knownLatest;
  } else if (Result<VersionNumber> latest = FetchLatestVersion(request.versionUrl, request.cancel)) {
    report.latest = *latest;
  } else {
    report.error = latest.error().message();
  }
  report.text = UpdateVersionLines(request.current, report.latest);
  // A failed fetch leaves latest at 0, so it normally returns here too, with its error kept.
  if (request.current >= report.latest || cancelled()) {
    // A cancelled fetch may have left an error, which is not the user's concern.
    if (cancelled()) report.error.clear();
    return report;
  }
  report.text += "\r\nLoading changelog...";
  // Runs on the calling thread, before the fetch that may block.
  if (request.onProgress) request.onProgress(report.text);
  HttpResult log;
  if (request.changelogUrl.empty()) {
    log.error = "no address is set";
  } else {
    HttpLimits limits = SmallFileLimits();
    limits.cancel = request.cancel;
    log = FetchText(request.changelogUrl, limits);
  }
  if (!log.ok) {
    report.latest = 0;
    report.error = cancelled() ? "" : "The change log could not be read: " + log.error;
    return report;
  }
  // Rebuilds the whole text, which removes the loading line.
  report.text = UpdateChangelogText(request.current, report.latest, log.body);
  return report;
}

// Sets no cancel flag and no progress callback, so the caller waits until the fetches end.
UpdateReport CheckForUpdates(const std::string& versionUrl, const std::string& changelogUrl, VersionNumber current) {
  UpdateCheckRequest request;
  request.versionUrl = versionUrl;
  request.changelogUrl = changelogUrl;
  request.current = current;
  return CheckForUpdates(request);
}

}  // namespace vantor
