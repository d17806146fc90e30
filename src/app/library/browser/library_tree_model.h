#pragma once
// The library tree's replay part: the replay folder as its folders, or its replays grouped by
// the local year, month and day each was saved. Every node keeps its kind and its key: a folder's
// path with a trailing '/', a replay's path, or a date group's "|%Y", "|%Y|%m", "|%Y|%m|%d".
// A group's label carries the number of replays below it: "Sub (2)", "March (5)".

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/library/browser/browser_kinds.h"
#include "app/library/browser/replay_library.h"

namespace vantor {

struct BrowserNode {
  std::string label;
  std::string key;
  BrowserKind kind = kKindFolder;
  int replayCount = 0;  // replays below a folder or date group; 1 for a replay
  std::vector<BrowserNode> children;
};

// The library root for "replayPath", labelled "%s (%d)" with LibraryRootLabel and the number of
// replays found, keyed by the path with a trailing '/'. The folder tree descends into a folder
// only while fewer than maxFiles directory entries have been read; the date tree collects at
// most maxFiles entries. `now` decides the day groups "Today, ..." and "Yesterday, ...".
BrowserNode BuildFolderTree(const ReplayLibrary& library, const std::string& replayPath, int maxFiles);
BrowserNode BuildDateTree(const ReplayLibrary& library, const std::string& replayPath, int maxFiles, int64_t now);

// The library root's name: the last folder name of the path with a lower-case first letter
// upper-cased, "Replays" for a root folder or no path.
std::string LibraryRootLabel(const std::string& replayPath);
// A folder's key: its path with a trailing '/'.
std::string FolderKey(const std::filesystem::path& folder);

}  // namespace vantor
