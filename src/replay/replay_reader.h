#pragma once
// Reading a .w3g file: header, zlib blocks, then the game record and the action stream.
//
// A ReplayReader owns the scratch memory of loading (the file buffer and the inflater's state)
// and is reused across loads; one reader serves one thread at a time. Two readers with two
// Replay objects load independently.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/file_read.h"
#include "core/inflater.h"
#include "replay/replay.h"

namespace vantor {

enum class ReplayError {
  kNone,
  kCannotOpen,       // the file cannot be read
  kNotAReplay,       // no signature
  kTruncatedHeader,  // the header tail is cut off
  kNewerFormat,      // the container of patch 1.32 and later
  kTruncatedBlock,   // a block header or block data is cut off
  kBlockInflate,     // a block does not inflate to its declared size
  kGameRecord,       // the game record runs past the end of the data
  kTooManyPlayers,   // more than 16 players listed
  kMapData,          // the data tables of the detected DotA version cannot be loaded
  kTooLarge,         // the blocks would inflate to more than kMaxReplayDataSize
};

// The most decompressed data a replay may hold. The longest real games inflate to about 10 MB;
// a file that declares more is refused before anything is allocated for it.
inline constexpr size_t kMaxReplayDataSize = size_t{128} << 20;

class ReplayReader {
 public:
  explicit ReplayReader(InflateBackend backend = InflateBackend::kIsal) : inflater_(backend) {}
  ReplayReader(const ReplayReader&) = delete;
  ReplayReader& operator=(const ReplayReader&) = delete;

  // The whole load sequence into `replay` (call replay.reset() first). False on failure, with
  // error() and errorText() telling why.
  bool load(Replay& replay, std::span<const uint8_t> file, const ReplayLoadOptions& options);
  bool loadFile(Replay& replay, const std::filesystem::path& path, const ReplayLoadOptions& options);

  // Everything after the blocks, on replay.data as it stands: game record, map data, action
  // stream, post-processing.
  bool parse(Replay& replay, const ReplayLoadOptions& options);

  // The header alone.
  bool readHeader(std::span<const uint8_t> file, ReplayHeader& header);
  // Header and blocks into replay.data, nothing parsed (also the benchmark's floor).
  bool inflate(Replay& replay, std::span<const uint8_t> file);

  ReplayError error() const { return error_; }
  // "not a Warcraft III replay", "block 3 does not inflate", ...
  const std::string& errorText() const { return errorText_; }

  const Inflater& inflater() const { return inflater_; }

  // Reads a whole file into the reader's reused buffer.
  bool readFile(const std::filesystem::path& path, std::vector<uint8_t>& out);

 private:
  // One reading of the game record, the action stream and the post-processing.
  bool parseOnce(Replay& replay, const ReplayLoadOptions& options);
  bool fail(ReplayError error, std::string text);
  // True when the file was read; else fails with the reason.
  bool readDone(const FileReadResult& read);
  // Checks the block headers and sums what the blocks inflate to (into total).
  bool checkBlockSizes(std::span<const uint8_t> file, const ReplayHeader& header, uint64_t& total);

  FileBuffer fileBuffer_;
  Inflater inflater_;
  ReplayError error_ = ReplayError::kNone;
  std::string errorText_;
};

}  // namespace vantor
