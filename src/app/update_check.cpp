#include "app/update_check.h"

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
    changelog.remove_prefix(nl == std::string_view::npos ? changelog.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, 2043);
    if (line.substr(0, 2) == "**") {
      std::string_view v = line.substr(2);
      while (!v.empty() && (v.back() == ' ' || v.back() == '*' || v.back() == '\t')) v.remove_suffix(1);
      VersionNumber version = ParseVersion(v);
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
  if (latest <= current) {
    step.startCheck = true;
  } else {
    step.markDay = true;
    step.showDialog = true;
  }
  return step;
}

VersionNumber FetchLatestVersion(const std::string& versionUrl) {
  if (versionUrl.empty()) return 0;
  HttpResult r = FetchText(versionUrl, SmallFileLimits());
  return r.ok ? ParseLatestVersion(r.body) : 0;
}

UpdateReport CheckForUpdates(const std::string& versionUrl, const std::string& changelogUrl, VersionNumber current) {
  UpdateReport report;
  report.latest = FetchLatestVersion(versionUrl);
  report.text = UpdateVersionLines(current, report.latest);
  if (current >= report.latest) return report;
  HttpResult log = changelogUrl.empty() ? HttpResult{} : FetchText(changelogUrl, SmallFileLimits());
  if (!log.ok) {
    report.text += "\r\nLoading changelog...";
    report.latest = 0;
    return report;
  }
  report.text += "\r\nChangelog:\r\n" + NewerChangelog(log.body, current);
  return report;
}

}  // namespace vantor
