// The real replays of the shared test data: every classic and DotA replay loads in full and in
// quick mode with the facts an independent reader found; newer files are refused with a reason;
// the writer's checksum functions reproduce the checksums the game stored; damaged files never
// crash the loader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/byte_reader.h"
#include "replay/action_text.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

fs::path ReplayDir() { return test::TestDataDir() / "replays"; }

std::vector<fs::path> Replays(const std::string& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(ReplayDir() / folder))
    if (e.path().extension() == ".w3g") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const json& Expected() {
  static const json expected = [] {
    std::ifstream in(ReplayDir() / "expected.json");
    return json::parse(in);
  }();
  return expected;
}

std::string Key(const fs::path& path) { return path.parent_path().filename().string() + "/" + path.filename().string(); }

void CheckAgainstExpected(const Replay& r, const json& e, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(r.header.patchVersion, e["patch"].get<uint32_t>());
  EXPECT_EQ(r.header.build, e["build"].get<uint32_t>());
  EXPECT_EQ(r.header.headerVersion, e["headerVersion"].get<uint32_t>());
  EXPECT_EQ(r.header.lengthMs, e["lengthMs"].get<uint32_t>());
  EXPECT_EQ(r.header.product == kProductExpansion ? "W3XP" : "WAR3", e["product"].get<std::string>());
  EXPECT_EQ(r.gameName.view(), e["gameName"].get<std::string>());
  EXPECT_EQ(r.mapPath.view(), e["mapPath"].get<std::string>());
  EXPECT_EQ(r.hostName.view(), e["creator"].get<std::string>());
  EXPECT_EQ(r.speed, e["speed"].get<int>());
  const json& players = e["players"];
  ASSERT_EQ(static_cast<size_t>(r.playerCount), players.size());
  std::string host;
  for (int i = 0; i < r.playerCount; ++i) {
    const ReplayPlayer& p = r.players[r.playerOrder[i]];
    const json& ep = players[i];
    EXPECT_EQ(p.id, ep["id"].get<int>()) << i;
    EXPECT_EQ(p.name.view(), ep["name"].get<std::string>()) << i;
    // Players of files without a slot table have no team or colour to compare.
    if (ep.contains("team")) {
      EXPECT_EQ(p.team, ep["team"].get<int>()) << p.name.view();
      EXPECT_EQ(p.color, ep["color"].get<int>()) << p.name.view();
      EXPECT_EQ(p.isComputer, ep["computer"].get<bool>()) << p.name.view();
    }
    if (p.isHost) host = p.name.str();
  }
  EXPECT_EQ(host, e["host"].get<std::string>());
}

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, LoadsFullAndQuickWithTheExpectedFacts) {
  auto files = Replays(GetParam());
  ASSERT_FALSE(files.empty());
  ReplayReader reader;
  auto full = std::make_unique<Replay>();
  auto quick = std::make_unique<Replay>();
  for (const fs::path& file : files) {
    const std::string key = Key(file);
    ASSERT_TRUE(Expected().contains(key)) << key;
    const json& e = Expected()[key];
    full->reset();
    ASSERT_TRUE(reader.loadFile(*full, file, {})) << key << ": " << reader.errorText();
    CheckAgainstExpected(*full, e, key + " (full)");

    ReplayLoadOptions q;
    q.quick = true;
    quick->reset();
    ASSERT_TRUE(reader.loadFile(*quick, file, q)) << key << ": " << reader.errorText();
    CheckAgainstExpected(*quick, e, key + " (quick)");

    // Quick loads leave the lists empty but gather the same statistics.
    EXPECT_TRUE(quick->messages.empty()) << key;
    EXPECT_EQ(quick->endTime, full->endTime) << key;
    EXPECT_EQ(quick->winnerTeam, full->winnerTeam) << key;
    EXPECT_EQ(quick->saverId, full->saverId) << key;
    for (int i = 0; i < full->playerCount; ++i) {
      const ReplayPlayer& a = full->players[full->playerOrder[i]];
      const ReplayPlayer& b = quick->players[quick->playerOrder[i]];
      EXPECT_EQ(a.actionCount, b.actionCount) << key << " " << a.name.view();
      EXPECT_EQ(a.leaveTime, b.leaveTime) << key << " " << a.name.view();
      EXPECT_TRUE(quick->actions[i].empty());
    }
    // The recorded length counts every time slot; the game clock stands still while paused.
    EXPECT_LE(full->endTime, static_cast<GameTime>(full->header.lengthMs) + 1000) << key;
    EXPECT_GT(full->endTime, static_cast<GameTime>(full->header.lengthMs) / 2) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CorpusTest, ::testing::Values("classic", "dota"));

TEST(Corpus, SecondLoadIntoTheSameReplayEqualsAFreshLoad) {
  ReplayReader reader;
  auto reused = std::make_unique<Replay>();
  auto files = Replays("dota");
  // Load a big game first so that the second, smaller one meets leftovers if reset misses any.
  ASSERT_TRUE(reader.loadFile(*reused, files.front(), {}));
  for (const fs::path& file : {files.back(), files[files.size() / 2]}) {
    reused->reset();
    ASSERT_TRUE(reader.loadFile(*reused, file, {}));
    auto fresh = std::make_unique<Replay>();
    ASSERT_TRUE(ReplayReader().loadFile(*fresh, file, {}));
    EXPECT_EQ(reused->messages.size(), fresh->messages.size());
    EXPECT_EQ(reused->endTime, fresh->endTime);
    EXPECT_EQ(reused->leaveCount, fresh->leaveCount);
    for (int id = 0; id < kMaxPlayerIds; ++id) {
      EXPECT_EQ(reused->players[id].actionCount, fresh->players[id].actionCount) << id;
      EXPECT_EQ(reused->players[id].name.view(), fresh->players[id].name.view()) << id;
    }
    for (int i = 0; i < kActionHistoryLists; ++i) EXPECT_EQ(reused->actions[i].size(), fresh->actions[i].size());
  }
}

TEST(Corpus, KeyEventsOfPatch131StayInsideTheirBlocks) {
  // Patch 1.31 records pressed and released keys as action 0x7A (an object, the event, the key
  // and the modifier keys); this replay holds 493 of them.
  const fs::path file = ReplayDir() / "classic" / "PBug90_w3gjs__test__replays__131__action0x7a.w3g";
  ActionLog log;
  ActionLogReader reader;
  ASSERT_TRUE(reader.readFile(file, nullptr, log)) << reader.errorText();
  EXPECT_EQ(log.cutActions, 0u);
  EXPECT_TRUE(log.streamStop.empty());
}

TEST(Corpus, NewerFilesAreRefusedWithAReason) {
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  for (const fs::path& file : Replays("newer")) {
    const json& e = Expected()[Key(file)];
    replay->reset();
    EXPECT_FALSE(reader.loadFile(*replay, file, {})) << file;
    const std::string expected = e["error"].get<std::string>();
    if (expected == "not a replay") {
      EXPECT_EQ(reader.error(), ReplayError::kNotAReplay) << file;
      EXPECT_NE(reader.errorText().find("not a Warcraft III replay"), std::string::npos);
    } else {
      EXPECT_EQ(reader.error(), ReplayError::kNewerFormat) << file;
      EXPECT_EQ(reader.errorText(), "newer replay format, not supported yet");
      EXPECT_EQ(replay->header.patchVersion, e["patch"].get<uint32_t>());
    }
  }
}

TEST(Corpus, WriterChecksumsMatchTheStoredOnes) {
  for (const fs::path& file : Replays("classic")) {
    SCOPED_TRACE(Key(file));
    std::vector<uint8_t> bytes = ReadAll(file);
    ReplayHeader h;
    ReplayReader reader;
    ASSERT_TRUE(reader.readHeader(bytes, h));
    EXPECT_EQ(HeaderChecksum(std::span<const uint8_t>(bytes.data(), h.headerSize), h.headerVersion), h.checksum);
    // The header as the writer lays it out reproduces the file's bytes.
    std::vector<uint8_t> laid;
    LayoutHeader(h, laid);
    EXPECT_TRUE(std::equal(laid.begin(), laid.end(), bytes.begin()));

    ByteReader in(bytes);
    in.seek(h.headerSize);
    for (uint32_t b = 0; b < h.blockCount; ++b) {
      uint16_t n = in.u16();
      uint16_t m = in.u16();
      uint32_t stored = in.u32();
      auto compressed = in.span(n);
      ASSERT_TRUE(in.ok());
      EXPECT_EQ(BlockChecksum(n, m, compressed), stored) << "block " << b;
    }
  }
}

// ISA-L inflates every block of every real replay to the same bytes as zlib, and never needs
// zlib to take over.
TEST(Corpus, IsalAndZlibInflateEveryBlockAlike) {
  ReplayReader isal(InflateBackend::kIsal), zlib(InflateBackend::kZlib);
  auto a = std::make_unique<Replay>(), b = std::make_unique<Replay>();
  for (const char* folder : {"classic", "dota"}) {
    for (const fs::path& file : Replays(folder)) {
      SCOPED_TRACE(Key(file));
      std::vector<uint8_t> bytes = ReadAll(file);
      a->reset();
      b->reset();
      ASSERT_TRUE(isal.inflate(*a, bytes)) << isal.errorText();
      ASSERT_TRUE(zlib.inflate(*b, bytes)) << zlib.errorText();
      ASSERT_EQ(a->data.length, b->data.length);
      EXPECT_EQ(std::memcmp(a->data.bytes.get(), b->data.bytes.get(), a->data.length), 0);
    }
  }
  EXPECT_EQ(isal.inflater().zlibFallbacks(), 0u);
}

// The header's "compressed size" of every readable real replay is what the writer's rule gives
// over the file's own blocks (the size of the container; one file has bytes after it).
TEST(Corpus, WriterCompressedSizeRuleMatchesTheStoredOne) {
  std::vector<fs::path> files = Replays("classic");
  for (const auto& f : Replays("dota")) files.push_back(f);
  for (const fs::path& file : files) {
    std::vector<uint8_t> bytes = ReadAll(file);
    ReplayHeader h;
    ReplayReader reader;
    ASSERT_TRUE(reader.readHeader(bytes, h)) << Key(file);
    ByteReader in(bytes);
    in.seek(h.headerSize);
    uint64_t payload = 0;
    for (uint32_t b = 0; b < h.blockCount; ++b) {
      uint16_t n = in.u16();
      in.u16();
      in.u32();
      in.span(n);
      payload += n;
    }
    ASSERT_TRUE(in.ok()) << Key(file);
    EXPECT_EQ(ContainerSize(h.headerSize, h.blockCount, payload), h.compressedSize) << Key(file);
  }
}

// Cuts every replay at sampled offsets and flips sampled bytes of its file and of its inflated
// data: each load answers true or false and nothing else happens (the sanitizer build watches).
TEST(Corpus, DamagedFilesNeverCrash) {
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  std::vector<fs::path> files = Replays("classic");
  for (const auto& f : Replays("dota")) files.push_back(f);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int loads = 0;
  for (const fs::path& file : files) {
    std::vector<uint8_t> bytes = ReadAll(file);
    // Cut the file: inside the header, at its end, in the first blocks, and at random places.
    std::vector<size_t> cuts = {0, 20, 47, 48, 0x43, 0x44, 0x4C, 0x60, 0x200, bytes.size() - 1};
    for (int i = 0; i < 6; ++i) cuts.push_back(next() % bytes.size());
    for (size_t cut : cuts) {
      if (cut > bytes.size()) continue;
      replay->reset();
      (void)reader.load(*replay, std::span<const uint8_t>(bytes.data(), cut), {});
      ++loads;
    }
    // Flip bytes of the file (header fields and compressed data).
    for (int i = 0; i < 8; ++i) {
      std::vector<uint8_t> damaged = bytes;
      size_t at = i < 4 ? 0x1C + next() % 0x28 : next() % damaged.size();
      damaged[at] ^= static_cast<uint8_t>(1 + next() % 255);
      replay->reset();
      (void)reader.load(*replay, damaged, {});
      ++loads;
    }
    // Damage the inflated data itself: the game record and the first part of the stream.
    replay->reset();
    ASSERT_TRUE(reader.inflate(*replay, bytes));
    const size_t keep = std::min<size_t>(replay->data.length, 48 * 1024);
    std::vector<uint8_t> plain(replay->data.bytes.get(), replay->data.bytes.get() + keep);
    const ReplayHeader header = replay->header;
    for (int i = 0; i < 12; ++i) {
      std::vector<uint8_t> damaged = plain;
      size_t span = i < 6 ? std::min<size_t>(keep, 600) : keep;  // half of them in the game record
      for (int k = 0; k < 1 + i % 3; ++k) damaged[next() % span] = static_cast<uint8_t>(next());
      size_t length = i % 4 == 3 ? next() % keep : keep;  // and some cut short as well
      for (bool quick : {false, true}) {
        replay->reset();
        replay->header = header;
        replay->data.reserveMore(length);
        std::memcpy(replay->data.bytes.get(), damaged.data(), length);
        replay->data.length = length;
        ReplayLoadOptions options;
        options.quick = quick;
        (void)reader.parse(*replay, options);
        ++loads;
      }
    }
  }
  EXPECT_GT(loads, 1000);
}

}  // namespace
}  // namespace vantor
