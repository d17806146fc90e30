#include "app/library/copying/copy_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/library/cache/game_cache.h"
#include "core/error.h"
#include "core/game_time.h"
#include "core/local_time.h"
#include "core/text.h"
#include "core/version_number.h"
#include "export/game_winner.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Characters of a pattern copied as they are: 32-127 except / : ? < > | (and "\", which
// separates folders).
bool IsPatternChar(unsigned char c) {
  // Bytes of 128 and above fail the test, so a non-ASCII letter written in the pattern itself is
  // dropped, while one from a tag's value stays.
  return c >= 32 && c <= 127 && c != '/' && c != ':' && c != '?' && c != '<' && c != '>' && c != '|';
}

// The player number (1-10) of a slot colour; 0 for other colours.
int PlayerNumberOfColor(int color) {
  if (color >= 1 && color <= 5) return color;
  if (color >= 7 && color <= 11) return color - 1;
  return 0;
}
// The reverse of PlayerNumberOfColor for 1-10: 5 stays 5, 6 becomes 7 and 10 becomes 11, because
// colour 6 belongs to no player.
int ColorOfPlayerNumber(int number) { return number <= 5 ? number : number + 1; }

const ReplayPlayer* PlayerByNumber(const Replay& r, int number) {
  if (number < 1 || number > 10) return nullptr;
  int id = r.playerWithSlotColor(ColorOfPlayerNumber(number));
  return id < 0 ? nullptr : &r.players[static_cast<size_t>(id)];
}

// Matches the name exactly and passes over those without a player colour, so an observing host
// gives null. With equal names the first in orderedIds wins.
const ReplayPlayer* PlayerByName(const Replay& r, std::string_view name) {
  for (uint8_t id : r.orderedIds())
    if (r.players[id].name.view() == name && PlayerNumberOfColor(r.players[id].slotColor)) return &r.players[id];
  return nullptr;
}

std::string SaverName(const Replay& r) {
  if (r.saverId <= 0 || r.saverId > 255) return {};
  return r.players[static_cast<size_t>(r.saverId)].name.str();
}

// ---- the tags

// What a tag's value is made of. `replay` and `player` are there when the tag's needs say so.
struct TagInput {
  const CopyNameSource& source;
  const Replay* replay;
  const ReplayPlayer* player;   // a per-player tag's player in the ten DotA slots
  std::string_view playerName;  // his name; for "host" and "saver" theirs, in a slot or not
  bool* numbered;               // <n> was used already
};

// What a tag needs before it has a value; without it the tag inserts nothing.
enum TagNeeds : unsigned {
  kNeedsNothing = 0,
  kNeedsReplay = 1,
  kNeedsDota = 2,    // a DotA game
  kNeedsStats = 4,   // a DotA game whose map reported its statistics
  kNeedsPlayer = 8,  // a per-player tag whose ID names a player in the slots
};

// The help's sections: the game's tags, the per-player tags "<name ID>", the batch copy's tags.
enum class TagSection { kGame, kPlayer, kBatch };

struct CopyTag {
  const char* name;
  TagSection section;
  unsigned needs;
  const char* help;
  std::string (*value)(const TagInput& in);
};

std::string Number(int value) { return std::to_string(value); }

std::string FileTime(const TagInput& in, const char* format) {
  return FormatLocalTime(FileModificationTime(in.source.path), format);
}

std::string MapName(const TagInput& in) {
  std::string_view map = in.replay->mapPath.view();
  size_t slash = map.find_last_of("\\/");
  if (slash != std::string_view::npos) map.remove_prefix(slash + 1);
  size_t dot = map.rfind('.');
  if (dot != std::string_view::npos) map = map.substr(0, dot);
  return CleanNameValue(map);
}

std::string DotaVersion(const TagInput& in) {
  const Replay& r = *in.replay;
  return r.dotaLetter ? FormatText("%d.%02d%c", r.dotaMajor, r.dotaMinor, 'a' + r.dotaLetter)
                      : FormatText("%d.%02d", r.dotaMajor, r.dotaMinor);
}

std::string Winner(const TagInput& in) {
  const DotaWinner w = DecodeDotaWinner(in.replay->mapEvents.mapWinner);
  return w.side >= 0 ? DotaSideName(w.side) : "Unknown";
}

// The source's folder below "replayPath", with a trailing "/"; the whole folder when it is not
// below it.
std::string RelativeFolder(const TagInput& in) {
  std::string folder = in.source.path.parent_path().string();
  std::string root = in.source.replayFolder.string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!root.empty() && StartsWithNoCase(folder, root) && (folder.size() == root.size() || folder[root.size()] == '/'))
    folder = folder.substr(root.size());
  size_t lead = folder.find_first_not_of('/');
  folder.erase(0, lead == std::string::npos ? folder.size() : lead);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;  // folders of the file system, not replay contents: separators stay
}

std::string HeroName(const TagInput& in) {
  const Replay& r = *in.replay;
  if (!in.source.data) return {};
  const int heroIndex = in.player->build.mapHero;
  if (heroIndex < 0 || static_cast<size_t>(heroIndex) >= r.builds.heroes.size()) return {};
  const HeroInfo* hero = in.source.data->HeroByIndex(r.builds.heroes[static_cast<size_t>(heroIndex)].heroType);
  return hero && hero->heroNumber ? CleanNameValue(hero->shortName) : std::string();
}

std::string WonOrLost(const TagInput& in) {
  const int team = DecodeDotaWinner(in.replay->mapEvents.mapWinner).side;
  if (team < 0) return {};
  return in.player->team == team ? "Won" : "Lost";
}

// Every tag in the order the help lists them.
constexpr unsigned kDota = kNeedsReplay | kNeedsDota;
constexpr unsigned kStats = kNeedsReplay | kNeedsDota | kNeedsStats;
constexpr unsigned kOfPlayer = kNeedsReplay | kNeedsPlayer;
const CopyTag kTags[] = {
    {"n", TagSection::kGame, kNeedsNothing, "insert an integer number so that the filename becomes unique.",
     [](const TagInput& in) { return std::exchange(*in.numbered, true) ? std::string() : std::string("?"); }},
    {"patch", TagSection::kGame, kNeedsReplay, "insert Warcraft patch version used in the game (e.g. \"1.21\")",
     [](const TagInput& in) {
       return FormatVersion(PatchVersionNumber(in.replay->header.patchVersion, in.replay->header.build));
     }},
    {"version", TagSection::kGame, kDota, "DotA version (e.g. \"6.49b\")", DotaVersion},
    {"map", TagSection::kGame, kNeedsReplay, "map name (e.g. \"DotA Allstars 6.49b\")", MapName},
    {"name", TagSection::kGame, kNeedsReplay, "game name (e.g. \"dota -ap no noobs\")",
     [](const TagInput& in) { return CleanNameValue(in.replay->gameName.view()); }},
    {"sentinel", TagSection::kGame, kDota, "number of sentinel players",
     [](const TagInput& in) { return Number(in.replay->builds.sentinelCount); }},
    {"scourge", TagSection::kGame, kDota, "number of scourge players",
     [](const TagInput& in) { return Number(in.replay->builds.scourgeCount); }},
    {"sentinel kills", TagSection::kGame, kStats, "sentinel score (may be wrong)",
     [](const TagInput& in) { return Number(in.replay->builds.sentinelScore); }},
    {"scourge kills", TagSection::kGame, kStats, "scourge score (may be wrong)",
     [](const TagInput& in) { return Number(in.replay->builds.scourgeScore); }},
    {"length", TagSection::kGame, kNeedsReplay, "game length (e.g. \"1:05:54\")",
     [](const TagInput& in) { return FormatGameTime(in.replay->endTime, 3); }},
    {"date", TagSection::kGame, kNeedsNothing, "date of the replay file, YYYY-MM-DD (e.g. \"2007-06-26\")",
     [](const TagInput& in) { return FileTime(in, "%Y-%m-%d"); }},
    {"date2", TagSection::kGame, kNeedsNothing, "date of the replay file, DD-MM-YYYY (e.g. \"26-06-2007\")",
     [](const TagInput& in) { return FileTime(in, "%d-%m-%Y"); }},
    {"time", TagSection::kGame, kNeedsNothing, "time of the replay file (e.g. \"18_20\")",
     [](const TagInput& in) { return FileTime(in, "%H_%M"); }},
    {"winner", TagSection::kGame, kDota, "game winner (\"Unknown\", \"Sentinel\" or \"Scourge\")", Winner},
    {"player", TagSection::kPlayer, kNeedsReplay, "player name",
     [](const TagInput& in) { return CleanNameValue(in.playerName); }},
    {"hero", TagSection::kPlayer, kOfPlayer, "player's hero", HeroName},
    {"win", TagSection::kPlayer, kOfPlayer, "whether the player won or lost (\"Won\" or \"Lost\")", WonOrLost},
    {"kills", TagSection::kPlayer, kOfPlayer | kStats, "player's hero kills",
     [](const TagInput& in) { return Number(in.player->mapStats.kills); }},
    {"deaths", TagSection::kPlayer, kOfPlayer | kStats, "player's deaths",
     [](const TagInput& in) { return Number(in.player->mapStats.deaths); }},
    {"creeps", TagSection::kPlayer, kOfPlayer | kStats, "player's creep kills",
     [](const TagInput& in) { return Number(in.player->mapStats.creepKills); }},
    {"denies", TagSection::kPlayer, kOfPlayer | kStats, "player's creep denies",
     [](const TagInput& in) { return Number(in.player->mapStats.creepDenies); }},
    {"file", TagSection::kBatch, kNeedsNothing, "original file title (e.g. \"LastReplay\")",
     [](const TagInput& in) { return CleanNameValue(in.source.path.stem().string()); }},
    {"path", TagSection::kBatch, kNeedsNothing, "original file path (e.g. \"Dota\\IHL\\\")", RelativeFolder},
};

const CopyTag* FindTag(std::string_view name, bool perPlayer) {
  for (const CopyTag& tag : kTags)
    if ((tag.section == TagSection::kPlayer) == perPlayer && name == tag.name) return &tag;
  return nullptr;
}

bool NeedsMet(unsigned needs, const Replay* r, const ReplayPlayer* player) {
  if ((needs & kNeedsReplay) && !r) return false;
  if ((needs & kNeedsDota) && !r->isDota) return false;
  if ((needs & kNeedsStats) && !r->mapEvents.hasMapStats) return false;
  return !(needs & kNeedsPlayer) || player;
}

// The value of one tag: a tag of the game or the file, else "<word> <number|host|saver>".
std::string TagValue(const CopyNameSource& s, std::string_view text, bool& numbered) {
  const Replay* r = s.replay;
  if (const CopyTag* tag = FindTag(text, false))
    return NeedsMet(tag->needs, r, nullptr) ? tag->value({s, r, nullptr, {}, &numbered}) : std::string();
  const size_t space = text.find(' ');
  if (space == std::string_view::npos || !r) return {};
  const CopyTag* tag = FindTag(text.substr(0, space), true);
  if (!tag) return {};
  const std::string_view who = text.substr(space + 1);
  std::string name;
  const ReplayPlayer* player = nullptr;
  if (who == "host" || who == "saver") {
    name = who == "host" ? r->hostName.str() : SaverName(*r);
    player = PlayerByName(*r, name);
  } else if (!who.empty() && who.size() <= 2 && who.find_first_not_of("0123456789") == std::string_view::npos) {
    player = PlayerByNumber(*r, std::stoi(std::string(who)));
    if (player) name = player->name.str();
  }
  return NeedsMet(tag->needs, r, player) ? tag->value({s, r, player, name, &numbered}) : std::string();
}

std::string MakeHelp() {
  std::string help =
      "Specify the name of the destination file.\n"
      "Extension .w3g will be appended automatically\n"
      "\n"
      "You can use the following tags (tags are text in angle brackets):\n";
  TagSection section = TagSection::kGame;
  for (const CopyTag& tag : kTags) {
    if (tag.section != section) {
      section = tag.section;
      help += section == TagSection::kPlayer
                  ? "In the following tags ID can be either player index (1-10), \"host\" or \"saver\":\n"
                  : "\nFor batch copying replays the following tags are available:\n";
    }
    help += FormatText(section == TagSection::kPlayer ? "<%s ID> - %s\n" : "<%s> - %s\n", tag.name, tag.help);
  }
  help.pop_back();  // the last line has no line end
  return help;
}

}  // namespace

const char* CopyPatternHelp() {
  static const std::string help = MakeHelp();
  return help.c_str();
}

// Makes a text from a replay fit for one part of a file name. It works on whole code points, so
// dropping a character leaves valid UTF-8 behind.
std::string CleanNameValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    size_t start = i;
    uint32_t cp = DecodeUtf8CodePoint(value, i);
    // Steps over one byte when the decoder did not advance, so that the loop is sure to end.
    if (i == start) ++i;
    if (cp == 0xFFFD || cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0)) continue;  // control, broken
    // Direction marks and overrides: U+202E shows "gepj.w3g" as "g3w.jpeg".
    if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
      continue;
    // With the separators gone, a game named "a/b" becomes "ab" and cannot open a folder of its
    // own.
    if (cp == '/' || cp == '\\' || cp == ':' || cp == '*' || cp == '?' || cp == '"' || cp == '<' || cp == '>' ||
        cp == '|')
      continue;
    char bytes[4];
    out.append(bytes, EncodeUtf8CodePoint(cp, bytes));
  }
  // An empty value or one of dots alone, such as "..", gives nothing, as it would otherwise read
  // as a folder reference.
  if (out.find_first_not_of('.') == std::string::npos) return {};
  return out;
}

// For example "<winner>/<n> <name>" gives "Sentinel/? dota -ap.w3g" for a game called "dota -ap"
// that the Sentinel won. Unknown tags vanish.
std::string ExpandCopyName(const CopyNameSource& source, std::string_view pattern) {
  std::string out;
  bool numbered = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (c == '<') {
      size_t close = pattern.find('>', i + 1);
      // A "<" without its ">" ends the pattern: the rest is dropped, while the text before it is
      // kept.
      if (close == std::string_view::npos) break;
      out += TagValue(source, pattern.substr(i + 1, close - i - 1), numbered);
      i = close;
    } else if (c == '/' || c == '\\') {
      // Both slashes separate folders, so a pattern written in the Windows manner works too.
      out += '/';
    } else if (IsPatternChar(c)) {
      out += static_cast<char>(c);
    }
  }
  // Leading slashes go, since an empty first tag, as in "<path>/x", would otherwise leave a name
  // that looks absolute.
  size_t lead = out.find_first_not_of('/');
  out.erase(0, lead == std::string::npos ? out.size() : lead);
  return out + ".w3g";
}

namespace {

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // On an error file_size returns the largest value, so one unreadable file makes the sizes
  // differ; when both fail, ec is set. Either way the answer is false.
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  char bufferA[65536], bufferB[65536];
  while (fa && fb) {
    fa.read(bufferA, sizeof bufferA);
    fb.read(bufferB, sizeof bufferB);
    if (fa.gcount() != fb.gcount() || std::memcmp(bufferA, bufferB, static_cast<size_t>(fa.gcount())) != 0)
      return false;
  }
  // The last, shorter block sets eof and is still compared inside the loop. A file that could not
  // be opened never reaches eof, so the answer is false.
  return !fa.bad() && !fb.bad() && fa.eof() && fb.eof();
}

// Copies source into a file made new at target: never through a symbolic link, never over
// something there. On failure nothing is left at target.
Result<void> CopyToNewFile(const fs::path& source, const fs::path& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Error(source.string() + ": " + std::strerror(errno));
  struct stat st {};
  ::fstat(in, &st);
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
  if (out < 0) {
    Error error(target.string() + ": " + std::strerror(errno));
    ::close(in);
    return error;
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
  std::string failure;
  if (!ok) failure = std::string("copy failed: ") + std::strerror(errno);
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    failure = std::string("copy failed: ") + std::strerror(errno);
  }
  if (ok) return {};
  ::unlink(target.c_str());
  return Error(failure);
}

}  // namespace

namespace {

// A relative copy name split into the folders below the base and the file name.
struct NameParts {
  std::vector<std::string> folders;
  std::string file;  // empty when the name has none
};

NameParts SplitCopyName(const fs::path& source, std::string_view name) {
  NameParts parts;
  std::string_view rest = name;
  for (size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
    std::string_view part = rest.substr(0, slash);
    rest.remove_prefix(slash + 1);
    // "." and ".." never climb, and no folder is hidden: leading dots are dropped, and a part of
    // nothing but dots is skipped, so the copy stays inside the base folder, where it is seen.
    part.remove_prefix(std::min(part.size(), part.find_first_not_of('.')));
    if (!part.empty()) parts.folders.emplace_back(part);
  }
  parts.file = rest;
  // A file name is never hidden or empty: a pattern whose tags all gave nothing (".w3g") takes
  // the source's own name.
  if (EqualsNoCase(parts.file, ".w3g")) {
    std::string own = CleanNameValue(source.stem().string());
    own.erase(0, std::min(own.size(), own.find_first_not_of('.')));
    parts.file = (own.empty() ? std::string("replay") : own) + ".w3g";
  }
  parts.file.erase(0, std::min(parts.file.size(), parts.file.find_first_not_of('.')));
  return parts;
}

// The destination in the folder: the file name, or with "?" the first number whose name is not
// taken. A name is taken by anything there, a symbolic link (even a dangling one) included, and
// by the destinations claimed by earlier dry runs. Empty when no number is free.
fs::path ChooseDestination(const fs::path& folder, const std::string& file, const std::set<fs::path>* claimed) {
  const size_t mark = file.find('?');
  if (mark == std::string::npos) return folder / file;
  auto taken = [&](const fs::path& p) {
    std::error_code e;
    return fs::exists(fs::symlink_status(p, e)) || (claimed && claimed->count(p));
  };
  for (int n = 1; n <= 1000000; ++n) {
    fs::path candidate = folder / (file.substr(0, mark) + std::to_string(n) + file.substr(mark + 1));
    if (!taken(candidate)) return candidate;
  }
  return {};
}

// Makes the folders below the base one at a time; each must be a folder of its own: a symbolic
// link there would lead the copy out of the base folder. The error, empty when all are there.
std::string MakeFolders(const fs::path& base, const std::vector<std::string>& folders) {
  std::error_code ec;
  fs::create_directories(base, ec);
  fs::path at = base;
  for (const std::string& part : folders) {
    at /= part;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (fs::is_symlink(status)) return at.string() + ": a symbolic link, not a folder of the target";
    if (!fs::exists(status)) {
      fs::create_directory(at, ec);
      if (ec) return at.string() + ": " + ec.message();
    } else if (!fs::is_directory(status)) {
      return at.string() + ": not a folder";
    }
  }
  return {};
}

// Puts the source at result.destination, whose folder is there.
void PlaceFile(const fs::path& source, bool move, CopyResult& result) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(result.destination, ec))) {
    result.error = "a symbolic link of this name exists";
    return;
  }
  if (fs::equivalent(source, result.destination, ec)) {
    result.ok = true;  // the file is there already
    return;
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
    return;
  }
  if (move) {
    fs::rename(source, result.destination, ec);
    if (!ec) {
      result.ok = true;
      return;
    }
  }
  // Written beside the destination and renamed into place: an interrupted copy leaves no half file.
  fs::path part = result.destination;
  part += ".part." + std::to_string(::getpid());
  ec.clear();
  if (Result<void> copied = CopyToNewFile(source, part); !copied) {
    result.error = copied.error().message();
    return;
  }
  fs::rename(part, result.destination, ec);
  if (ec) {
    result.error = ec.message();
    fs::remove(part, ec);
    return;
  }
  if (move) fs::remove(source, ec);
  result.ok = true;
}

}  // namespace

CopyResult CopyReplayTo(const fs::path& source, const fs::path& base, std::string_view name, bool move, bool dryRun,
                        std::set<fs::path>* claimed) {
  CopyResult result;
  const NameParts parts = SplitCopyName(source, name);
  if (parts.file.empty()) {
    result.error = "no file name";
    return result;
  }
  fs::path folder = base;
  for (const std::string& part : parts.folders) folder /= part;
  result.destination = ChooseDestination(folder, parts.file, claimed);
  if (result.destination.empty()) {
    result.error = "no free number";
    return result;
  }
  if (claimed) claimed->insert(result.destination);
  if (dryRun) {
    result.ok = true;
    return result;
  }
  result.error = MakeFolders(base, parts.folders);
  if (result.error.empty()) PlaceFile(source, move, result);
  return result;
}

}  // namespace vantor
