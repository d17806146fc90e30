#include "replay/replay_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/file_read.h"

namespace vantor {

namespace {

// The wrapper some services put around a replay.
bool IsGrbnWrapped(std::span<const uint8_t> file) {
  return file.size() >= 4 && std::memcmp(file.data(), "GRBN", 4) == 0;
}

}  // namespace

bool ReplayReader::fail(ReplayError error, std::string text) {
  error_ = error;
  errorText_ = std::move(text);
  return false;
}

// A replay's file is never larger than what its blocks may inflate to; anything beyond that, a
// device or a pipe is refused before it fills memory.
bool ReplayReader::readDone(const FileReadResult& read) {
  if (read) return true;
  return fail(read.error == FileReadError::kTooLarge ? ReplayError::kTooLarge : ReplayError::kCannotOpen, read.message);
}

bool ReplayReader::readFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  return readDone(ReadFileBounded(path, kMaxReplayDataSize, out));
}

bool ReplayReader::readHeader(std::span<const uint8_t> file, ReplayHeader& h) {
  error_ = ReplayError::kNone;
  errorText_.clear();
  ByteReader in(file);
  if (file.size() < 48 || std::memcmp(file.data(), kReplaySignature, kReplaySignatureLength) != 0) {
    if (file.size() >= 48 && IsGrbnWrapped(file))
      return fail(ReplayError::kNotAReplay, "not a Warcraft III replay (wrapped file)");
    if (file.size() < 48 && file.size() >= static_cast<size_t>(kReplaySignatureLength) &&
        std::memcmp(file.data(), kReplaySignature, kReplaySignatureLength) == 0)
      return fail(ReplayError::kTruncatedHeader, "truncated header");
    return fail(ReplayError::kNotAReplay, "not a Warcraft III replay");
  }
  in.bytes(h.signature, 28);
  h.headerSize = in.u32();
  h.compressedSize = in.u32();
  h.headerVersion = in.u32();
  h.decompressedSize = in.u32();
  h.blockCount = in.u32();
  if (h.headerVersion == 0) {
    h.product = kProductClassic;
    h.unknown = in.u16();
    h.patchVersion = in.u16();
    h.build = in.u16();
    h.flags = in.u16();
    h.lengthMs = in.u32();
    h.checksum = in.u32();
  } else {
    h.product = in.u32();
    h.patchVersion = in.u32();
    h.unknown = 0;
    h.build = in.u16();
    h.flags = in.u16();
    h.lengthMs = in.u32();
    h.checksum = in.u32();
  }
  if (!in.ok()) return fail(ReplayError::kTruncatedHeader, "truncated header");
  // From patch 1.32 on the blocks have another header; those files are refused, not misread.
  if (h.headerVersion != 0 && h.patchVersion >= kFirstNewerContainerPatch)
    return fail(ReplayError::kNewerFormat, "newer replay format, not supported yet");
  return true;
}

// Adds up the sizes the block headers declare, before anything is allocated: a small file of
// blocks that each inflate to 32 KB of zeros could otherwise ask for gigabytes. Truncation is
// left to the block loop, which names the block.
bool ReplayReader::checkBlockSizes(std::span<const uint8_t> file, const ReplayHeader& h, uint64_t& total) {
  ByteReader in(file);
  in.seek(h.headerSize);
  total = 0;
  for (uint32_t block = 0; block < h.blockCount; ++block) {
    int32_t n = static_cast<int16_t>(in.u16());
    int32_t m = static_cast<int16_t>(in.u16());
    in.u32();
    if (!in.ok() || n < 0 || m < 0 || !in.skip(static_cast<size_t>(n))) break;
    total += static_cast<uint64_t>(m);
    if (total > kMaxReplayDataSize)
      return fail(ReplayError::kTooLarge, "the blocks inflate to more than " +
                                              std::to_string(kMaxReplayDataSize >> 20) +
                                              " MB, more than a replay can hold");
  }
  return true;
}

bool ReplayReader::inflate(Replay& replay, std::span<const uint8_t> file) {
  ReplayHeader& h = replay.header;
  if (!readHeader(file, h)) return false;
  ByteReader in(file);
  if (!in.seek(h.headerSize)) return fail(ReplayError::kTruncatedBlock, "truncated block 0 (header size beyond the file)");
  if (h.decompressedSize > kMaxReplayDataSize)
    return fail(ReplayError::kTooLarge, "the header declares " + std::to_string(h.decompressedSize) +
                                            " bytes of data, more than a replay can hold");
  uint64_t total = 0;
  if (!checkBlockSizes(file, h, total)) return false;

  ReplayData& data = replay.data;
  data.length = 0;
  data.pos = 0;
  data.reserveMore(static_cast<size_t>(total));  // one allocation: growing would copy the data again
  replay.endInventoryFlag = false;

  for (uint32_t block = 0; block < h.blockCount; ++block) {
    int32_t n = static_cast<int16_t>(in.u16());
    int32_t m = static_cast<int16_t>(in.u16());
    in.u32();  // block checksum, not verified
    if (!in.ok()) return fail(ReplayError::kTruncatedBlock, "truncated block " + std::to_string(block));
    if (n < 0 || m < 0) return fail(ReplayError::kBlockInflate, "block " + std::to_string(block) + " does not inflate");
    auto compressed = in.span(static_cast<size_t>(n));
    if (!in.ok()) return fail(ReplayError::kTruncatedBlock, "truncated block " + std::to_string(block));
    data.reserveMore(static_cast<size_t>(m));

    InflateResult r =
        inflater_.inflate(compressed, std::span<uint8_t>(data.bytes.get() + data.length, static_cast<size_t>(m)));
    // Only the output size counts: the game's blocks end without a final flush now and then.
    if (r.produced != static_cast<size_t>(m))
      return fail(ReplayError::kBlockInflate, "block " + std::to_string(block) + " does not inflate");
    data.length += static_cast<size_t>(m);
  }
  return true;
}

bool ReplayReader::load(Replay& replay, std::span<const uint8_t> file, const ReplayLoadOptions& options) {
  if (!inflate(replay, file)) return false;
  return parse(replay, options);
}

bool ReplayReader::parse(Replay& replay, const ReplayLoadOptions& options) {
  if (!parseOnce(replay, options)) return false;
  if (!options.hooks || !options.hooks->readAgain(replay)) return true;
  // Everything read from the data goes; the inflated data itself stays.
  const ReplayHeader header = replay.header;
  const size_t length = replay.data.length;
  replay.reset();
  replay.header = header;
  replay.data.length = length;
  return parseOnce(replay, options);
}

bool ReplayReader::parseOnce(Replay& replay, const ReplayLoadOptions& options) {
  error_ = ReplayError::kNone;
  replay.data.pos = 4;  // a 4-byte value precedes the game record
  if (!replay.readHostRecord() || !replay.readGameRecord()) {
    if (replay.tooManyPlayers()) return fail(ReplayError::kTooManyPlayers, "more than 16 players in the game record");
    return fail(ReplayError::kGameRecord, "the game record runs past the end of the data");
  }

  ReplayAnalysisHooks* hooks = options.hooks;
  replay.isDota = hooks ? hooks->detectDotaVersion(replay) : false;
  if (replay.isDota) {
    VersionNumber version = replay.dotaMajor * 2600 + replay.dotaMinor * 26 + replay.dotaLetter;
    if (options.dotaVersion) version = *options.dotaVersion;
    replay.dotaVersion = version;
    if (Result<void> data = hooks->ensureVersionData(replay, version); !data)
      return fail(ReplayError::kMapData, data.error().message());
  }

  replay.actionStreamStart = replay.data.pos;
  if (!replay.parseActionStream(options)) return fail(ReplayError::kGameRecord, "the action stream cannot be read");
  if (hooks) hooks->postProcess(replay);
  return true;
}

bool ReplayReader::loadFile(Replay& replay, const std::filesystem::path& path, const ReplayLoadOptions& options) {
  if (!readDone(ReadFileBounded(path, kMaxReplayDataSize, fileBuffer_))) return false;
  return load(replay, fileBuffer_.bytes(), options);
}

}  // namespace vantor
