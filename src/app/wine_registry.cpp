/*
 * Turns Wine's registry text into a two-level map of string values and translates paths between
 * Windows and Unix form. Parse walks the text line by line, remembering the key section it is in,
 * and ReadEscaped decodes key paths, names and values. Names are folded to lower case when stored
 * and again in GetString, so both sides must fold alike. WinePathToUnix finds the drive's folder
 * in the prefix and leaves the matching of letter case to ResolvePathNoCase.
 */
#include "app/wine_registry.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/text.h"

namespace vantor {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped text starting at pos up to the unescaped terminator; pos ends after it.
// Raw bytes are UTF-8. Nothing when the terminator is missing.
std::optional<std::u16string> ReadEscaped(std::string_view line, size_t& pos, char terminator) {
  std::u16string out;
  std::string raw;
  // Plain bytes are gathered and converted as one run, so a UTF-8 character of several bytes is
  // not split. The run must be flushed before an escaped unit is added, or the order would change.
  auto flush = [&] {
    if (!raw.empty()) out += Utf8ToUtf16(raw);
    raw.clear();
  };
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == terminator) {
      flush();
      return out;
    }
    if (c != '\\') {
      raw.push_back(c);
      continue;
    }
    if (pos >= line.size()) break;
    char e = line[pos++];
    char16_t unit;
    // Cases that set unit leave the switch and append it below. Cases that stand for a plain
    // character put it in raw and use continue, which goes on with the outer while loop.
    switch (e) {
      case 'a':
        unit = 7;
        break;
      case 'b':
        unit = 8;
        break;
      case 'e':
        unit = 27;
        break;
      case 'f':
        unit = 12;
        break;
      case 'n':
        unit = 10;
        break;
      case 'r':
        unit = 13;
        break;
      case 't':
        unit = 9;
        break;
      case 'v':
        unit = 11;
        break;
      case 'x': {
        unsigned v = 0;
        int digits = 0;
        // Takes up to four hex digits, stopping at the first other character: \x20ac gives 0x20AC,
        // \x41 before a quote gives 0x41. A character beyond 16 bits comes as two such escapes,
        // one for each surrogate.
        while (digits < 4 && pos < line.size() && HexValue(line[pos]) >= 0)
          v = v * 16 + HexValue(line[pos++]), ++digits;
        if (digits == 0) {
          raw.push_back('x');
          continue;
        }
        unit = static_cast<char16_t>(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          unsigned v = e - '0';
          // One to three octal digits; \101 gives 1*64 + 0*8 + 1 = 65, "A".
          for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++digits)
            v = v * 8 + (line[pos++] - '0');
          unit = static_cast<char16_t>(v);
        } else {
          raw.push_back(e);  // \\ and \" and anything else stand for themselves
          continue;
        }
    }
    flush();
    out.push_back(unit);
  }
  return std::nullopt;
}

std::string LowerKey(std::u16string_view text) { return AsciiLowerCopy(Utf16ToUtf8(text)); }

}  // namespace

WineRegistryFile WineRegistryFile::Parse(std::string_view text) {
  WineRegistryFile file;
  std::map<std::string, std::u16string>* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    size_t pos = 1;
    if (line[0] == '[') {
      auto key = ReadEscaped(line, pos, ']');
      // Reading stops at ']', so the number after it is ignored. A broken key line clears current;
      // otherwise its values would be filed under the key before it. A key that appears twice
      // continues the same map, and the pointer stays valid because std::map does not move its
      // elements.
      current = key ? &file.keys_[LowerKey(*key)] : nullptr;
      continue;
    }
    if (!current) continue;
    // Stays empty for "@", which is how GetString finds the default value.
    std::string name;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      auto n = ReadEscaped(line, pos, '"');
      if (!n) continue;
      name = LowerKey(*n);
    } else {
      continue;  // comments (;), options (#), continuation lines of binary values
    }
    if (pos >= line.size() || line[pos] != '=') continue;
    std::string_view value = line.substr(pos + 1);
    if (value.starts_with("str(2):")) value.remove_prefix(7);  // expandable string
    if (value.empty() || value[0] != '"') continue;            // dword, hex and the rest
    size_t vpos = 1;
    // A value without its closing quote is dropped, leaving an earlier one of the same name in
    // place.
    if (auto v = ReadEscaped(value, vpos, '"')) (*current)[name] = std::move(*v);
  }
  return file;
}

std::optional<WineRegistryFile> WineRegistryFile::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return Parse(text);
}

// keyPath is compared as UTF-8 with the unescaped keys, so it must not carry the doubled
// backslashes of the file.
std::optional<std::u16string> WineRegistryFile::GetString(std::string_view keyPath, std::string_view valueName) const {
  auto key = keys_.find(AsciiLowerCopy(keyPath));
  if (key == keys_.end()) return std::nullopt;
  auto value = key->second.find(AsciiLowerCopy(valueName));
  if (value == key->second.end()) return std::nullopt;
  return value->second;
}

std::filesystem::path ResolvePathNoCase(const std::filesystem::path& path) {
  std::filesystem::path out;
  bool onDisk = true;  // once a component is missing, nothing below it can be found
  for (const auto& part : path) {
    std::filesystem::path next = out / part;
    std::error_code ec;
    // An exact match wins without listing the folder. Otherwise the folder resolved so far is
    // searched: "drive_c/games" becomes "drive_c/Games" when only that exists. The error_code
    // forms keep an unreadable folder from throwing; it counts as no match.
    if (onDisk && !std::filesystem::exists(next, ec) && !out.empty()) {
      onDisk = false;
      std::filesystem::directory_iterator it(out, ec), end;
      for (; !ec && it != end; it.increment(ec)) {
        if (EqualsNoCase(it->path().filename().string(), part.string())) {
          next = it->path();
          onDisk = true;
          break;
        }
      }
    }
    out = next;
  }
  return out;
}

std::optional<std::filesystem::path> WinePathToUnix(const std::filesystem::path& prefix,
                                                    std::u16string_view windowsPath) {
  std::string path = Utf16ToUtf8(windowsPath);
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return std::nullopt;
  std::string drive = {AsciiLower(path[0]), ':'};
  std::error_code ec;
  std::filesystem::path base = prefix / "dosdevices" / drive;
  // is_directory follows symbolic links, so a drive linked to another folder is accepted.
  if (!std::filesystem::is_directory(base, ec)) {
    if (drive != "c:") return std::nullopt;
    base = prefix / "drive_c";
  }
  std::filesystem::path rest;
  size_t start = 2;
  // Both slashes separate, and empty parts are skipped: "C:\Games\\War3\" yields "Games" and
  // "War3".
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // Refused because it could climb above the drive's folder.
    if (part == "..") return std::nullopt;
    rest /= part;
  }
  return ResolvePathNoCase(base / rest);
}

std::string UnixPathToWinePath(const std::filesystem::path& unixPath) {
  // Normalizing works on the text alone, and a relative path starts from the current directory:
  // "a/../b.w3g" in /home becomes "Z:\home\b.w3g".
  std::string text = std::filesystem::absolute(unixPath).lexically_normal().string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return "Z:" + text;
}

}  // namespace vantor
