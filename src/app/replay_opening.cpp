/*
 * Turns address-bar text into a target to open: quotes are stripped, the text is made absolute
 * against a folder, then its kind is found from the file system and its prefix. The functions
 * share no state, but ClassifyAddress tests the path as given, so relative text must go through
 * ResolveAddress first.
 */
#include "app/replay_opening.h"

#include <system_error>

#include "app/http_client.h"
#include "core/text.h"

namespace vantor {

namespace fs = std::filesystem;

std::string StripCommandLineQuotes(std::string_view text) {
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    if (!text.empty()) text.remove_suffix(1);
  }
  return std::string(text);
}

// With base /home/r, "..\x/a.w3g" starts from /home/r/; ".." leaves /home/, "x" gives /home/x/,
// and the tail a.w3g is appended.
std::string ResolveAddress(std::string_view input, const fs::path& base) {
  std::string text(input);
  for (char& c : text)
    if (c == '\\') c = '/';
  if (text.find(':') != std::string::npos || (!text.empty() && text.front() == '/')) return text;
  std::string result = base.string();
  if (result.empty() || result.back() != '/') result += '/';
  size_t start = 0;
  while (true) {
    size_t slash = text.find('/', start);
    if (slash == std::string::npos) break;
    std::string_view segment(text.data() + start, slash - start);
    start = slash + 1;
    if (segment == "..") {
      // Drop the last folder, keeping its separator; the root stays.
      if (result.size() > 1) {
        // Searching from size() - 2 skips the trailing separator, so /a/b/ becomes /a/.
        size_t previous = result.find_last_of('/', result.size() - 2);
        if (previous != std::string::npos) result.erase(previous + 1);
      }
    } else if (!segment.empty() && segment != ".") {
      result.append(segment);
      result += '/';
    }
  }
  result.append(text, start);
  return result;
}

OpenTarget ClassifyAddress(std::string_view resolved, bool enableUrl) {
  OpenTarget target;
  target.text = std::string(resolved);
  std::error_code ec;
  // The error-code overload makes a path that cannot be examined count as no file instead of
  // throwing.
  if (!resolved.empty() && fs::is_regular_file(fs::path(target.text), ec)) {
    target.kind = AddressKind::kReplayFile;
  } else if (resolved.substr(0, 7) == "Player:") {
    target.kind = AddressKind::kPlayerSearch;
    target.playerName = std::string(resolved.substr(7));
  } else if (enableUrl && IsWebAddress(resolved)) {
    target.kind = AddressKind::kWebAddress;
  } else if (!resolved.empty() && fs::is_directory(fs::path(target.text), ec)) {
    target.kind = AddressKind::kFolder;
  }
  return target;
}

std::string TitleOfAddress(std::string_view url) {
  // The query goes first because it may hold slashes and dots itself: "a/g.w3g?p=1/2.3" gives "g".
  size_t end = url.find_first_of("?#");
  url = url.substr(0, end);
  size_t slash = url.find_last_of('/');
  if (slash != std::string_view::npos) url.remove_prefix(slash + 1);
  size_t dot = url.rfind('.');
  if (dot != std::string_view::npos) url = url.substr(0, dot);
  return std::string(url);
}

}  // namespace vantor
