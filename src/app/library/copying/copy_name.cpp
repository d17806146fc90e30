#include "app/library/copying/copy_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "core/game_time.h"
#include "core/text.h"
#include "core/version_number.h"
#include "export/game_winner.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace fs = std::filesystem;

const char* const kCopyPatternHelp =
    "Specify the name of the destination file.\n"
    "Extension .w3g will be appended automatically\n"
    "\n"
    "You can use the following tags (tags are text in angle brackets):\n"
    "<n> - insert an integer number so that the filename becomes unique.\n"
    "<patch> - insert Warcraft patch version used in the game (e.g. \"1.21\")\n"
    "<version> - DotA version (e.g. \"6.49b\")\n"
    "<map> - map name (e.g. \"DotA Allstars 6.49b\")\n"
    "<name> - game name (e.g. \"dota -ap no noobs\")\n"
    "<sentinel> - number of sentinel players\n"
    "<scourge> - number of scourge players\n"
    "<sentinel kills> - sentinel score (may be wrong)\n"
    "<scourge kills> - scourge score (may be wrong)\n"
    "<length> - game length (e.g. \"1:05:54\")\n"
    "<date> - date of the replay file, YYYY-MM-DD (e.g. \"2007-06-26\")\n"
    "<date2> - date of the replay file, DD-MM-YYYY (e.g. \"26-06-2007\")\n"
    "<time> - time of the replay file (e.g. \"18_20\")\n"
    "<winner> - game winner (\"Unknown\", \"Sentinel\" or \"Scourge\")\n"
    "In the following tags ID can be either player index (1-10), \"host\" or \"saver\":\n"
    "<player ID> - player name\n"
    "<hero ID> - player's hero\n"
    "<win ID> - whether the player won or lost (\"Won\" or \"Lost\")\n"
    "<kills ID> - player's hero kills\n"
    "<deaths ID> - player's deaths\n"
    "<creeps ID> - player's creep kills\n"
    "<denies ID> - player's creep denies\n"
    "\n"
    "For batch copying replays the following tags are available:\n"
    "<file> - original file title (e.g. \"LastReplay\")\n"
    "<path> - original file path (e.g. \"Dota\\IHL\\\")";

namespace {

// Characters of a pattern copied as they are: 32-127 except / : ? < > | (and "\", which
// separates folders).
bool IsPatternChar(unsigned char c) {
  return c >= 32 && c <= 127 && c != '/' && c != ':' && c != '?' && c != '<' && c != '>' && c != '|';
}

std::string LocalTime(int64_t seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  char text[64];
  size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

// The player number (1-10) of a slot colour; 0 for other colours.
int PlayerNumberOfColor(int color) {
  if (color >= 1 && color <= 5) return color;
  if (color >= 7 && color <= 11) return color - 1;
  return 0;
}
int ColorOfPlayerNumber(int number) { return number <= 5 ? number : number + 1; }

const ReplayPlayer* PlayerByNumber(const Replay& r, int number) {
  if (number < 1 || number > 10) return nullptr;
  int id = r.playerWithSlotColor(ColorOfPlayerNumber(number));
  return id < 0 ? nullptr : &r.players[static_cast<size_t>(id)];
}

const ReplayPlayer* PlayerByName(const Replay& r, std::string_view name) {
  for (uint8_t id : r.orderedIds())
    if (r.players[id].name.view() == name && PlayerNumberOfColor(r.players[id].slotColor)) return &r.players[id];
  return nullptr;
}

std::string SaverName(const Replay& r) {
  if (r.saverId <= 0 || r.saverId > 255) return {};
  return r.players[static_cast<size_t>(r.saverId)].name.str();
}

bool HasStats(const Replay& r) { return r.isDota && r.mapEvents.hasMapStats; }

// The value of one tag; `numbered` tells whether <n> was used already.
std::string TagValue(const CopyNameSource& s, std::string_view tag, bool& numbered) {
  const Replay* r = s.replay;
  if (tag == "n") {
    if (numbered) return {};
    numbered = true;
    return "?";
  }
  const int64_t fileTime = FileModificationTime(s.path);
  if (tag == "date") return LocalTime(fileTime, "%Y-%m-%d");
  if (tag == "date2") return LocalTime(fileTime, "%d-%m-%Y");
  if (tag == "time") return LocalTime(fileTime, "%H_%M");
  if (tag == "file") return CleanNameValue(s.path.stem().string());
  if (tag == "path") {
    std::string folder = s.path.parent_path().string();
    std::string root = s.replayFolder.string();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!root.empty() && StartsWithNoCase(folder, root) && (folder.size() == root.size() || folder[root.size()] == '/'))
      folder = folder.substr(root.size());
    size_t lead = folder.find_first_not_of('/');
    folder.erase(0, lead == std::string::npos ? folder.size() : lead);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;  // folders of the file system, not replay contents: separators stay
  }
  if (!r) return {};
  if (tag == "patch") return FormatVersion(PatchVersionNumber(r->header.patchVersion, r->header.build));
  if (tag == "map") {
    std::string_view map = r->mapPath.view();
    size_t slash = map.find_last_of("\\/");
    if (slash != std::string_view::npos) map.remove_prefix(slash + 1);
    size_t dot = map.rfind('.');
    if (dot != std::string_view::npos) map = map.substr(0, dot);
    return CleanNameValue(map);
  }
  if (tag == "name") return CleanNameValue(r->gameName.view());
  if (tag == "length") return FormatGameTime(r->endTime, 3);
  if (tag == "player host") return CleanNameValue(r->hostName.view());
  if (tag == "player saver") return CleanNameValue(SaverName(*r));
  if (r->isDota) {
    if (tag == "version")
      return r->dotaLetter ? FormatText("%d.%02d%c", r->dotaMajor, r->dotaMinor, 'a' + r->dotaLetter)
                           : FormatText("%d.%02d", r->dotaMajor, r->dotaMinor);
    if (tag == "sentinel") return std::to_string(r->builds.sentinelCount);
    if (tag == "scourge") return std::to_string(r->builds.scourgeCount);
    if (tag == "winner") {
      const DotaWinner w = DecodeDotaWinner(r->mapEvents.mapWinner);
      return w.side >= 0 ? DotaSideName(w.side) : "Unknown";
    }
    if (HasStats(*r)) {
      if (tag == "sentinel kills") return std::to_string(r->builds.sentinelScore);
      if (tag == "scourge kills") return std::to_string(r->builds.scourgeScore);
    }
  }
  // Per-player tags: "<word> <number|host|saver>".
  size_t space = tag.find(' ');
  if (space == std::string_view::npos) return {};
  std::string_view word = tag.substr(0, space), who = tag.substr(space + 1);
  const ReplayPlayer* p = nullptr;
  if (who == "host" || who == "saver") {
    std::string name = who == "host" ? r->hostName.str() : SaverName(*r);
    p = PlayerByName(*r, name);
  } else if (!who.empty() && who.size() <= 2 && who.find_first_not_of("0123456789") == std::string_view::npos) {
    p = PlayerByNumber(*r, std::stoi(std::string(who)));
  }
  if (!p) return {};
  if (word == "player") return CleanNameValue(p->name.view());
  if (word == "hero") {
    if (!s.data) return {};
    int heroIndex = p->build.mapHero;
    if (heroIndex < 0 || static_cast<size_t>(heroIndex) >= r->builds.heroes.size()) return {};
    const HeroInfo* hero = s.data->HeroByIndex(r->builds.heroes[static_cast<size_t>(heroIndex)].heroType);
    return hero && hero->heroNumber ? CleanNameValue(hero->shortName) : std::string();
  }
  if (word == "win") {
    int team = DecodeDotaWinner(r->mapEvents.mapWinner).side;
    if (team < 0) return {};
    return p->team == team ? "Won" : "Lost";
  }
  if (!r->isDota || !HasStats(*r)) return {};
  if (word == "kills") return std::to_string(p->mapStats.kills);
  if (word == "deaths") return std::to_string(p->mapStats.deaths);
  if (word == "creeps") return std::to_string(p->mapStats.creepKills);
  if (word == "denies") return std::to_string(p->mapStats.creepDenies);
  return {};
}

}  // namespace

std::string CleanNameValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    size_t start = i;
    uint32_t cp = DecodeUtf8CodePoint(value, i);
    if (i == start) ++i;
    if (cp == 0xFFFD || cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0)) continue;  // control, broken
    // Direction marks and overrides: U+202E shows "gepj.w3g" as "g3w.jpeg".
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
      continue;
    if (cp == '/' || cp == '\\' || cp == ':' || cp == '*' || cp == '?' || cp == '"' || cp == '<' || cp == '>' ||
        cp == '|')
      continue;
    char bytes[4];
    out.append(bytes, EncodeUtf8CodePoint(cp, bytes));
  }
  if (out.find_first_not_of('.') == std::string::npos) return {};
  return out;
}

std::string ExpandCopyName(const CopyNameSource& source, std::string_view pattern) {
  std::string out;
  bool numbered = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (c == '<') {
      size_t close = pattern.find('>', i + 1);
      if (close == std::string_view::npos) break;
      out += TagValue(source, pattern.substr(i + 1, close - i - 1), numbered);
      i = close;
    } else if (c == '/' || c == '\\') {
      out += '/';
    } else if (IsPatternChar(c)) {
      out += static_cast<char>(c);
    }
  }
  size_t lead = out.find_first_not_of('/');
  out.erase(0, lead == std::string::npos ? out.size() : lead);
  return out + ".w3g";
}

namespace {

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  char bufferA[65536], bufferB[65536];
  while (fa && fb) {
    fa.read(bufferA, sizeof bufferA);
    fb.read(bufferB, sizeof bufferB);
    if (fa.gcount() != fb.gcount() || std::memcmp(bufferA, bufferB, static_cast<size_t>(fa.gcount())) != 0)
      return false;
  }
  return !fa.bad() && !fb.bad() && fa.eof() && fb.eof();
}

// Copies source into a file made new at target: never through a symbolic link, never over
// something there. On failure nothing is left at target.
bool CopyToNewFile(const fs::path& source, const fs::path& target, std::string* problem) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return *problem = source.string() + ": " + std::strerror(errno), false;
  struct stat st {};
  ::fstat(in, &st);
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
  if (out < 0) {
    *problem = target.string() + ": " + std::strerror(errno);
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  if (!ok) *problem = std::string("copy failed: ") + std::strerror(errno);
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    *problem = std::string("copy failed: ") + std::strerror(errno);
  }
  if (!ok) ::unlink(target.c_str());
  return ok;
}

}  // namespace

CopyResult CopyReplayTo(const fs::path& source, const fs::path& base, std::string_view name, bool move, bool dryRun,
                        std::set<fs::path>* claimed) {
  CopyResult result;
  fs::path folder = base;
  std::vector<std::string> parts;
  std::string_view rest = name;
  std::error_code ec;
  while (true) {
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) break;
    std::string_view part = rest.substr(0, slash);
    rest.remove_prefix(slash + 1);
    // "." and ".." never climb, and no folder is hidden: leading dots are dropped, and a part of
    // nothing but dots is skipped, so the copy stays inside the base folder, where it is seen.
    part.remove_prefix(std::min(part.size(), part.find_first_not_of('.')));
    if (part.empty()) continue;
    parts.emplace_back(part);
    folder /= parts.back();
  }
  std::string file(rest);
  // A file name is never hidden or empty: a pattern whose tags all gave nothing (".w3g") takes
  // the source's own name.
  if (EqualsNoCase(file, ".w3g")) {
    file = CleanNameValue(source.stem().string());
    file.erase(0, std::min(file.size(), file.find_first_not_of('.')));
    file = (file.empty() ? std::string("replay") : file) + ".w3g";
  }
  file.erase(0, std::min(file.size(), file.find_first_not_of('.')));
  if (file.empty()) {
    result.error = "no file name";
    return result;
  }
  // A name is taken by anything there, a symbolic link (even a dangling one) included.
  auto taken = [&](const fs::path& p) {
    std::error_code e;
    return fs::exists(fs::symlink_status(p, e)) || (claimed && claimed->count(p));
  };
  size_t mark = file.find('?');
  if (mark != std::string::npos) {
    for (int n = 1;; ++n) {
      fs::path candidate = folder / (file.substr(0, mark) + std::to_string(n) + file.substr(mark + 1));
      if (!taken(candidate)) {
        result.destination = candidate;
        break;
      }
      if (n == 1000000) {
        result.error = "no free number";
        return result;
      }
    }
  } else {
    result.destination = folder / file;
  }
  if (claimed) claimed->insert(result.destination);
  if (dryRun) {
    result.ok = true;
    return result;
  }
  // The folders below the base are made one at a time, and each must be a folder of its own: a
  // symbolic link there would lead the copy out of the base folder.
  fs::create_directories(base, ec);
  fs::path at = base;
  for (const std::string& part : parts) {
    at /= part;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (fs::is_symlink(status)) {
      result.error = at.string() + ": a symbolic link, not a folder of the target";
      return result;
    }
    if (!fs::exists(status)) {
      fs::create_directory(at, ec);
      if (ec) {
        result.error = at.string() + ": " + ec.message();
        return result;
      }
    } else if (!fs::is_directory(status)) {
      result.error = at.string() + ": not a folder";
      return result;
    }
  }
  if (fs::is_symlink(fs::symlink_status(result.destination, ec))) {
    result.error = "a symbolic link of this name exists";
    return result;
  }
  if (fs::equivalent(source, result.destination, ec)) {
    result.ok = true;  // the file is there already
    return result;
  }
  // A name without "?" that is taken: the file there is never replaced. A copy of the same bytes
  // is there already; another file keeps its place and this copy is not made.
  if (fs::exists(result.destination, ec)) {
    if (SameBytes(source, result.destination)) {
      result.ok = true;
      result.alreadyThere = true;
    } else {
      result.error = "a different file of this name exists";
    }
    return result;
  }
  if (move) {
    fs::rename(source, result.destination, ec);
    if (!ec) {
      result.ok = true;
      return result;
    }
  }
  fs::path part = result.destination;
  part += ".part." + std::to_string(::getpid());
  ec.clear();
  if (std::string problem; !CopyToNewFile(source, part, &problem)) {
    result.error = problem;
    return result;
  }
  fs::rename(part, result.destination, ec);
  if (ec) {
    result.error = ec.message();
    fs::remove(part, ec);
    return result;
  }
  if (move) fs::remove(source, ec);
  result.ok = true;
  return result;
}

}  // namespace vantor
