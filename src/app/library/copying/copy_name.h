#pragma once
// Names for copied replays: the "copyFormat" pattern language and the copy itself.
//
// A pattern is text with tags in angle brackets: the game's (<n>, a number that makes the name
// unique, <patch>, <map>, <length>, ...), per player <player ID>, <kills ID>, ... with ID a
// player number 1-10 (the Sentinel's five slots, then the Scourge's), "host" or "saver", and the
// source file's <file> and <path>; one table in copy_name.cpp gives each tag's value and its line
// of CopyPatternHelp. "\" and "/" separate folders. The result is a relative name ending in
// ".w3g", with at most one "?" (for <n>). A tag whose game lacks what it needs (a DotA game, the
// map's statistics, a player in that slot) inserts nothing.
//
// Values taken from the replay (names of the map, the game, players and heroes) are outside
// input: they never hold a folder separator, a control character or a character that common
// file systems refuse, and a value of nothing but dots inserts nothing. Copying skips "." and
// ".." components, so no name ever leaves the base folder.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "analysis/dota_data.h"
#include "replay/replay.h"

namespace vantor {

// The help text of the pattern language, as the settings view, the main window and
// "vantor-cli copy --help-pattern" show it: every tag with what it inserts.
const char* CopyPatternHelp();

struct CopyNameSource {
  const Replay* replay = nullptr;      // none: only the file tags expand
  const DotaData* data = nullptr;      // hero names for <hero ID>
  std::filesystem::path path;          // the source file
  std::filesystem::path replayFolder;  // "replayPath": <path> is relative to it
};

// The relative destination name of the source under the pattern.
std::string ExpandCopyName(const CopyNameSource& source, std::string_view pattern);

// A value taken from a replay, made safe as part of one file name (see above).
std::string CleanNameValue(std::string_view value);

struct CopyResult {
  bool ok = false;
  bool alreadyThere = false;  // the destination held the same bytes; nothing was written or moved
  std::filesystem::path destination;
  std::string error;
};

// Copies (or moves) the source into base under the relative name: folders are created, "?" is
// numbered 1, 2, ... to the first free name. An existing file is never replaced: when it holds
// the same bytes the copy counts as done (alreadyThere, the source stays), else it fails. The copy
// is written beside the destination and renamed into place, so an interrupted copy leaves no
// half file. With dryRun nothing is written; `claimed` (when given) holds the destinations of
// earlier dry-run copies, which count as taken.
CopyResult CopyReplayTo(const std::filesystem::path& source, const std::filesystem::path& base, std::string_view name,
                        bool move, bool dryRun = false, std::set<std::filesystem::path>* claimed = nullptr);

}  // namespace vantor
