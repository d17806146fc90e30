/*
 * Loads a replay, cuts it in memory and writes the result to another file. The target is checked
 * before anything is read, and writing comes last, so an error in any earlier step leaves the disk
 * untouched.
 */
#include "app/replay_cut_file.h"

#include <memory>

#include "app/atomic_file.h"
#include "replay/replay_reader.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Equivalence needs an existing target; otherwise the normalized paths are compared below.
  if (fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

}  // namespace

Result<CutResult> CutReplayFile(const fs::path& source, const fs::path& target, const ReplayCutChoice& choice) {
  if (target.empty()) return Error("no file to write");
  if (SameFile(source, target)) return Error("refusing to write over the replay being cut: " + source.string());
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  if (!reader.loadFile(*replay, source, {})) return Error(source.string() + ": " + reader.errorText());
  CutResult result = replay->cutStream(choice.lines, choice.allMessages, choice.observerMessages, choice.allPings,
                                       choice.observerPings);
  if (!result.notFound.empty())
    return Error("chat line " + std::to_string(result.notFound.front()) + " is not in the replay");
  std::vector<uint8_t> bytes;
  if (!replay->writeReplay(bytes)) return Error("cannot write the cut replay");
  if (!WriteFileAtomically(target, bytes)) return Error("cannot write " + target.string());
  return result;
}

}  // namespace vantor
