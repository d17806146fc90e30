#pragma once
// Cutting a replay file: chosen chat lines and minimap pings taken out of a replay and the
// result written as a new replay (replay/replay.h: Replay::cutStream and writeReplay). The
// replay read is never written: a target that is the source file (by path, link or hard link)
// is refused, and the copy is written through a temporary file renamed into place, so a failed
// save leaves whatever file had the target's name as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "replay/replay.h"

namespace vantor {

struct ReplayCutChoice {
  std::vector<int32_t> lines;  // chat line numbers (WorkshopChatLine::sequence)
  bool allMessages = false;
  bool observerMessages = false;
  bool allPings = false;
  bool observerPings = false;
};

// Reads source afresh, cuts it and writes target: what was removed, or an error with a one-line
// reason.
Result<CutResult> CutReplayFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                const ReplayCutChoice& choice);

}  // namespace vantor
