#pragma once
// The files of an installed Warcraft III: its archives, the maps it keeps, and the folder a
// replay's map path is relative to (the setting "warPath").
//
// The game stacks war3.mpq, war3x.mpq, war3xlocal.mpq and war3patch.mpq, searching the last one
// first, and looks for every file of a custom game under the prefix folder "Custom_V1" before the
// plain name (the game's overrides for custom games). A folder without archives, laid out as
// inside them, stands in for the game (tests, unpacked data).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "gamedata/file_source.h"
#include "gamedata/layered_file_source.h"  // kCustomGamePrefix

namespace vantor {

// The game's archives in the order the game stacks them (the last is searched first).
inline constexpr const char* kGameArchiveNames[] = {"war3.mpq", "war3x.mpq", "war3xlocal.mpq", "war3patch.mpq"};

// The game's archives in a Warcraft III folder (names in any case), or the folder itself when it
// holds none of them. An error when the folder does not exist or an archive cannot be opened.
Result<std::unique_ptr<FileSource>> OpenGameFiles(const std::filesystem::path& folder);

// A map: an MPQ archive (.w3x, .w3m), or a folder laid out as inside one (or a folder of its
// object data with the "Units\" tables at the top). An error when there is none or it cannot be
// opened.
Result<std::unique_ptr<FileSource>> OpenMapFiles(const std::filesystem::path& path);

// Where the map a replay names lies on this machine. The game record stores the path the game
// used, relative to the game's folder and with '\' separators ("Maps\Download\DotA.w3x"), or
// now and then absolute. An absolute path that exists is taken as it is (the user's replay names
// that file). Otherwise the path is looked up under warPath one component at a time, without
// regard to case; empty, "." and ".." components and drive letters are refused, so a replay
// never leads outside the game's folder. nullopt when no file is found.
std::optional<std::filesystem::path> FindReplayMap(std::string_view mapPath, const std::filesystem::path& warPath);

}  // namespace vantor
