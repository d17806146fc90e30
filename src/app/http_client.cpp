/*
 * Fetches http and https addresses into a string or a new file through libcurl, within limits on
 * size and time. FetchText and DownloadFile each prepare a Sink and hand it to Transfer, which
 * makes the requests, follows redirects itself and turns the outcome into an HttpResult. While
 * curl runs, it calls OnData for received bytes and OnProgress to ask about cancelling. Failures
 * are reported in the result's error text, and ok is set only after a complete transfer with a 2xx
 * status.
 */
#include "app/http_client.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <system_error>

#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

bool IsWebAddress(std::string_view text) {
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

namespace {

void GlobalInit() {
  // curl's global set-up must not be run by several threads at once, so call_once makes later
  // callers wait for the first.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives a body either in memory or, when memory is null, in the open descriptor fd, which it
// does not close. Transfer sets limit before any data arrives; the two flags let it tell why
// OnData stopped a transfer.
struct Sink {
  std::string* memory = nullptr;
  int fd = -1;
  uint64_t written = 0;
  uint64_t limit = 0;
  bool tooLarge = false;
  bool writeFailed = false;

  // Drops what was received so far.
  bool reset() {
    written = 0;
    if (memory) memory->clear();
    // Truncating does not move the file offset; without the seek, the next body would start after
    // a gap of zero bytes.
    if (fd >= 0) return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    return true;
  }
};

constexpr int kMaxRedirects = 5;

// Scheme, host and port of an address, lower case ("" when it does not parse).
std::string OriginOf(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    // The default port is filled in when the address has none, so an https address without a port
    // equals the same host with :443.
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      origin = AsciiLowerCopy(std::string(scheme) + "://" + host + ":" + port);
    // The strings from curl_url_get belong to the caller. Parts that were not obtained are still
    // null, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(parsed);
  return origin;
}

// A redirect is followed only to the same scheme and host (and port): an address the user gave
// must not lead the program to fetch from a site the user did not name.
bool SameOrigin(const std::string& from, const std::string& to) {
  const std::string origin = OriginOf(from);
  // Two addresses that do not parse both give "", so the empty origin has to be ruled out before
  // comparing.
  return !origin.empty() && origin == OriginOf(to);
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  size_t n = size * count;
  // A block that would pass the limit is refused whole: with limit 100 and 90 written, 10 more
  // bytes are accepted and 20 are not. This also covers answers that never announced their size.
  if (sink.written + n > sink.limit) {
    sink.tooLarge = true;
    return 0;  // stops the transfer
  }
  if (sink.memory) {
    sink.memory->append(data, n);
  } else {
    for (size_t done = 0; done < n;) {
      // write may take fewer bytes than offered, so the loop continues from where it stopped.
      ssize_t w = ::write(sink.fd, data + done, n - done);
      if (w <= 0) {
        sink.writeFailed = true;
        return 0;
      }
      done += static_cast<size_t>(w);
    }
  }
  sink.written += n;
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;  // non-zero aborts
}

HttpResult Transfer(const std::string& url, Sink& sink, const HttpLimits& limits) {
  HttpResult result;
  if (!IsWebAddress(url)) {
    result.error = "not an http or https address";
    return result;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "cannot start a web request";
    return result;
  }
  sink.limit = limits.maxBytes;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, one at a time, and only on the same scheme and host.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The limit applies to each curl_easy_perform, so every followed redirect gets the full time
  // again.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.timeoutSeconds);
  // Connecting gets at most 20 seconds: a limit of 60 gives 20, a limit of 10 gives 10.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min<long>(limits.timeoutSeconds, 20));
  // Keeps curl from using signals for timeouts, which matters in a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FILETIME, 1L);
  // Lets curl turn down a file whose announced size is too large; OnData counts the bytes that
  // really arrive.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vantor");
  if (limits.cancel) {
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancel));
    // Progress reports are off by default, and without this OnProgress would never be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  // hops counts redirects already followed: values 0 to 4 allow five more requests, and a sixth
  // redirect meets the limit. A 3xx answer without a target leaves the loop and is reported by its
  // status.
  for (int hops = 0; code == CURLE_OK && result.status >= 300 && result.status < 400; ++hops) {
    char* next = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) break;
    // Copied because the string belongs to the curl handle, while the text is still needed after
    // the handle is cleaned up or reused.
    const std::string target = next;
    if (hops == kMaxRedirects) {
      curl_easy_cleanup(curl);
      result.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
      return result;
    }
    // Comparing with the first address is enough, since each address followed so far had that same
    // origin.
    if (!SameOrigin(url, target)) {
      curl_easy_cleanup(curl);
      result.error = "redirected to another site (" + target + "), not followed";
      return result;
    }
    // The redirect's own body is not the download.
    if (!sink.reset()) break;
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  }
  curl_off_t fileTime = -1;
  if (curl_easy_getinfo(curl, CURLINFO_FILETIME_T, &fileTime) == CURLE_OK) result.lastModified = fileTime;
  curl_easy_cleanup(curl);
  // The specific causes come before the general curl code: when OnData returns 0, curl itself
  // reports only a write error.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
  } else if (sink.writeFailed) {
    result.error = "cannot write the download";
  } else if (code != CURLE_OK) {
    result.error = curl_easy_strerror(code);
  } else if (result.status < 200 || result.status >= 300) {
    result.error = "the server answered " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace

HttpResult FetchText(const std::string& url, const HttpLimits& limits) {
  std::string body;
  Sink sink;
  sink.memory = &body;
  HttpResult result = Transfer(url, sink, limits);
  // The body is handed over only on success, so the text of an error page does not reach the
  // caller as content.
  if (result.ok) result.body = std::move(body);
  return result;
}

HttpResult DownloadFile(const std::string& url, const fs::path& folder, const std::string& prefix,
                        const HttpLimits& limits) {
  HttpResult result;
  std::error_code ec;
  fs::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  // mkstemp replaces the six X characters in place, so from then on pattern holds the real file
  // name used for removal and for the result.
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());  // mode 0600, a name nobody else can take
  if (fd < 0) {
    result.error = "cannot create a file in " + folder.string();
    return result;
  }
  Sink sink;
  sink.fd = fd;
  result = Transfer(url, sink, limits);
  ::close(fd);
  // A failed transfer may have left part of the body, so the file is deleted; on success it stays
  // and the caller has to move or remove it.
  if (!result.ok) {
    fs::remove(pattern, ec);
    return result;
  }
  result.file = pattern;
  return result;
}

}  // namespace vantor
