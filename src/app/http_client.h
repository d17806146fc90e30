#pragma once
// Fetching from web addresses (http and https only) with libcurl: replays opened from an address
// and the update check. Every transfer has a size limit and a time limit, follows at most a few
// redirects and only to the same scheme and host (a redirect elsewhere fails the transfer).
// Downloads go to a private file (mkstemp, mode 0600) in a folder of ours, never to a fixed name
// in the shared temporary folder.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vantor {

struct HttpLimits {
  uint64_t maxBytes = 64 * 1024 * 1024;
  long timeoutSeconds = 60;
  // Set from another thread, it stops the transfer within a moment (the error is "cancelled").
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResult {
  bool ok = false;
  std::string error;           // one line when not ok
  long status = 0;             // the HTTP status of the last response
  std::string body;            // FetchText
  std::filesystem::path file;  // DownloadFile
  int64_t lastModified = -1;   // the server's Last-Modified, seconds since 1970; -1 unknown
};

// True for "http://..." and "https://..." (any case).
bool IsWebAddress(std::string_view text);

// The body of a 2xx response, in memory.
HttpResult FetchText(const std::string& url, const HttpLimits& limits = {});
// The body of a 2xx response in a new private file "<prefix>XXXXXX" in folder (created when
// missing, mode 0700). On failure no file is left behind.
HttpResult DownloadFile(const std::string& url, const std::filesystem::path& folder, const std::string& prefix,
                        const HttpLimits& limits = {});

}  // namespace vantor
