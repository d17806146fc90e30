/*
 * Fetches a web address through a libcurl loaded at run time, into a string or a new file.
 * FetchText and DownloadFile each prepare a Sink and pass it to Transfer, which runs the request,
 * follows redirects itself and turns the outcome into ok or one error line. During the transfer
 * libcurl calls OnData with the received bytes and OnProgress to ask about cancelling. Both stop
 * it through their return value, and OnData leaves the reason in the Sink for Transfer to read
 * afterwards.
 */
#include "app/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>
#include <system_error>

#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

bool IsWebAddress(std::string_view text) {
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

namespace {

// libcurl is opened with the first transfer, not linked: linked, it and the libraries it needs
// (TLS, Kerberos, LDAP, ...) took about 5 ms of every start of vantor-cli, which reads replays
// and goes online only when asked to.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
};

// The library with curl_global_init done; nullptr when it cannot be opened.
const CurlLibrary* Curl() {
  // The function-local static runs this once, even when several threads make the first call
  // together. A failure is kept as well: later calls get nullptr without another attempt.
  static const CurlLibrary* const library = []() -> const CurlLibrary* {
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static CurlLibrary c;
    bool found = true;
    // Takes the pointer type from the member itself, so each symbol is cast to the signature
    // declared in curl.h. One missing symbol leaves found false for good.
    auto bind = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      found = found && function != nullptr;
    };
    bind(c.global_init, "curl_global_init");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_perform, "curl_easy_perform");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.easy_strerror, "curl_easy_strerror");
    bind(c.url, "curl_url");
    bind(c.url_set, "curl_url_set");
    bind(c.url_get, "curl_url_get");
    bind(c.url_cleanup, "curl_url_cleanup");
    bind(c.free, "curl_free");
    // The order matters: global_init may itself be the missing symbol, and the short circuit keeps
    // a null pointer from being called.
    if (!found || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &c;
  }();
  return library;
}

// Where a response body goes: into memory when that is set, else to fd, which the Sink does not
// own. written counts the bytes of the current response against limit, and the two flags tell why
// OnData stopped the transfer.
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
    // Truncating does not move the file offset. Without the seek, the next body would start at the
    // old position, after a gap of zero bytes.
    if (fd >= 0) return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    return true;
  }
};

constexpr int kMaxRedirects = 5;

// Scheme, host and port of an address, lower case ("" when it does not parse).
std::string OriginOf(const CurlLibrary& curl, const std::string& url) {
  CURLU* parsed = curl.url();
  std::string origin;
  if (curl.url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    // CURLU_DEFAULT_PORT fills in the scheme's port when the address has none, so an https address
    // without a port and the same one with :443 give equal origins.
    if (curl.url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl.url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl.url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      origin = AsciiLowerCopy(std::string(scheme) + "://" + host + ":" + port);
    // A later part can fail after an earlier one was allocated, so all three are freed on both
    // paths; curl_free ignores null.
    curl.free(scheme);
    curl.free(host);
    curl.free(port);
  }
  curl.url_cleanup(parsed);
  return origin;
}

// A redirect is followed only to the same scheme and host (and port): an address the user gave
// must not lead the program to fetch from a site the user did not name.
bool SameOrigin(const CurlLibrary& curl, const std::string& from, const std::string& to) {
  // Two addresses that do not parse would both give "" and compare equal, hence the test for
  // empty.
  const std::string origin = OriginOf(curl, from);
  return !origin.empty() && origin == OriginOf(curl, to);
}

// libcurl ends the transfer when the return value differs from the bytes it offered. The limit is
// tested before storing: with limit 10 and 8 written, a chunk of 3 is refused whole.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  Sink& sink = *static_cast<Sink*>(user);
  size_t n = size * count;
  if (sink.written + n > sink.limit) {
    sink.tooLarge = true;
    return 0;  // stops the transfer
  }
  if (sink.memory) {
    sink.memory->append(data, n);
  } else {
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    for (size_t done = 0; done < n;) {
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

// The abort comes back from easy_perform as CURLE_ABORTED_BY_CALLBACK, which Transfer reports as
// "cancelled".
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;  // non-zero aborts
}

// Blocks until the transfer ends. One curl handle serves the first request and the redirects, so
// the options set here hold for each of them; every return after easy_init has to clean it up.
HttpResult Transfer(const std::string& url, Sink& sink, const HttpLimits& limits) {
  HttpResult result;
  if (!IsWebAddress(url)) {
    result.error = "not an http or https address";
    return result;
  }
  const CurlLibrary* library = Curl();
  if (!library) {
    result.error = "web requests need libcurl (libcurl.so.4), which cannot be opened";
    return result;
  }
  const CurlLibrary& lib = *library;
  CURL* curl = lib.easy_init();
  if (!curl) {
    result.error = "cannot start a web request";
    return result;
  }
  sink.limit = limits.maxBytes;
  lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, one at a time, and only on the same scheme and host.
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT, limits.timeoutSeconds);
  // Connecting gets at most 20 seconds of the whole limit: 60 gives 20, while 10 stays 10.
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min<long>(limits.timeoutSeconds, 20));
  // Keeps libcurl from using signals for its timeouts, which does not go well with several
  // threads.
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_FILETIME, 1L);
  // Lets libcurl refuse a file whose announced size is too big; OnData catches a body whose size
  // was not known beforehand.
  lib.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  lib.easy_setopt(curl, CURLOPT_USERAGENT, "Vantor");
  if (limits.cancel) {
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancel));
    // libcurl calls the progress function only when NOPROGRESS is off.
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }
  CURLcode code = lib.easy_perform(curl);
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  for (int hops = 0; code == CURLE_OK && result.status >= 300 && result.status < 400; ++hops) {
    char* next = nullptr;
    // A 3xx answer without a target, such as 304, leaves the loop and ends below as "the server
    // answered 304".
    if (lib.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next) break;
    // The string belongs to the curl handle, so it is copied before the handle is used again or
    // cleaned up.
    const std::string target = next;
    // hops counts the redirects already followed: 0 to 4 let five through, and the sixth fails
    // here.
    if (hops == kMaxRedirects) {
      lib.easy_cleanup(curl);
      result.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
      return result;
    }
    if (!SameOrigin(lib, url, target)) {
      lib.easy_cleanup(curl);
      result.error = "redirected to another site (" + target + "), not followed";
      return result;
    }
    // The redirect's own body is not the download.
    if (!sink.reset()) break;
    lib.easy_setopt(curl, CURLOPT_URL, target.c_str());
    code = lib.easy_perform(curl);
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  }
  curl_off_t fileTime = -1;
  if (lib.easy_getinfo(curl, CURLINFO_FILETIME_T, &fileTime) == CURLE_OK) result.lastModified = fileTime;
  lib.easy_cleanup(curl);
  // The Sink's flags come before the general code test, because a stop by OnData reaches code only
  // as a write error. The status comes last, since an answer such as 404 still leaves code at
  // CURLE_OK.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
  } else if (sink.writeFailed) {
    result.error = "cannot write the download";
  } else if (code != CURLE_OK) {
    result.error = lib.easy_strerror(code);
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
  // The body of a failed request, such as an error page, is dropped.
  if (result.ok) result.body = std::move(body);
  return result;
}

HttpResult DownloadFile(const std::string& url, const fs::path& folder, const std::string& prefix,
                        const HttpLimits& limits) {
  HttpResult result;
  std::error_code ec;
  fs::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  // mkstemp writes the real name over the six X in place, so from here on pattern is the path of
  // the new file.
  int fd = ::mkstemp(pattern.data());  // mode 0600, a name nobody else can take
  if (fd < 0) {
    result.error = "cannot create a file in " + folder.string();
    return result;
  }
  Sink sink;
  sink.fd = fd;
  result = Transfer(url, sink, limits);
  ::close(fd);
  if (!result.ok) {
    fs::remove(pattern, ec);
    return result;
  }
  result.file = pattern;
  return result;
}

}  // namespace vantor
