// The game cache: the gamecache file byte for byte, damaged and old files, and how entries are
// found again by the replay file's modification time.

#include "app/library/cache/game_cache.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/version_number.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Writes the gamecache layout by hand, independently of the cache's own writer.
class FileBytes {
 public:
  // Numbers are copied as they lie in memory, low byte first on a little-endian machine. Every
  // writer returns the object, so a record can be written as one chain.
  FileBytes& i32(int32_t v) { return raw(&v, 4); }
  FileBytes& i64(int64_t v) { return raw(&v, 8); }
  FileBytes& i16(int16_t v) { return raw(&v, 2); }
  FileBytes& u8(uint8_t v) { return raw(&v, 1); }
  // The extra byte is the terminating zero, which ends the text in the file; no length is stored.
  FileBytes& text(const std::string& s) { return raw(s.c_str(), s.size() + 1); }
  // A wide text is a marker byte 1, its UTF-16 units and a two-byte zero: "dota -ap" takes 1 + 16
  // + 2 = 19 bytes.
  FileBytes& wide(const std::u16string& s) {
    u8(1);
    for (char16_t c : s) i16(static_cast<int16_t>(c));
    return i16(0);
  }
  FileBytes& raw(const void* p, size_t n) {
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    return *this;
  }
  // Starts an entry: its size is filled in by endEntry.
  FileBytes& beginEntry() {
    entryStart = bytes.size();
    return i32(0);
  }
  FileBytes& endEntry() {
    // The size counts its own four bytes, so the entry's start plus its size is the start of the
    // next entry.
    int32_t size = static_cast<int32_t>(bytes.size() - entryStart);
    std::memcpy(bytes.data() + entryStart, &size, 4);
    return *this;
  }
  std::vector<uint8_t> bytes;
  size_t entryStart = 0;
};

// One entry with every field: two players.
void AppendFullEntry(FileBytes& f, int64_t fileTime, const std::string& path) {
  // Time, field bits, last use and path open every entry; the fields named by the bits follow in a
  // fixed order. The bits claim the whole summary here, so leaving out or moving a field below
  // would shift everything after it.
  f.beginEntry().i64(fileTime).i32(static_cast<int32_t>(kSummaryBits)).i32(7).text(path);
  f.wide(u"dota -ap").text("1v1").i32(3723000).text("-apem").u8(2).i32(MakeVersion(6, 49, 'b')).i32(MakeVersion(1, 21));
  f.wide(u"Alice").wide(u"Bob");           // names
  f.u8(12).u8(40);                         // hero numbers
  f.i16(5).i16(2).i16(80).i16(10).i16(3);  // stats of Alice
  f.i16(2).i16(5).i16(60).i16(4).i16(1);   // stats of Bob
  f.i32(3723000).i32(3600000);             // leave times
  f.i32(9000).i32(7000);                   // build costs
  f.u8(18).u8(15);                         // levels
  f.u8(2).u8(1);                           // lanes
  f.u8(0).u8(1);                           // teams
  f.i16(150).i16(90);                      // apm
  // The winner is a signed byte: -3 is stored as 253 and must read back as -3.
  f.u8(static_cast<uint8_t>(-3));          // winner
  f.endEntry();
}

// The header is twelve bytes: version, number of entries, use counter. Both entries are 148 bytes
// long, since they differ only in time and in one letter of the path, so the file has 12 + 2 x 148
// = 308 bytes. Other tests compute offsets from this layout.
std::vector<uint8_t> FullFile() {
  FileBytes f;
  f.i32(5434).i32(2).i32(42);
  AppendFullEntry(f, 1182880800, "/replays/a.w3g");
  AppendFullEntry(f, 1182880900, "/replays/b.w3g");
  return f.bytes;
}

// The input comes from the hand-written layout, so a reader and a writer that share the same
// mistake cannot pass by agreeing with each other.
TEST(GameCacheFile, EveryFieldReadsBackAndWritesIdentically) {
  GameCache cache;
  std::vector<uint8_t> bytes = FullFile();
  GameCacheLoadResult r = cache.loadBytes(bytes);
  EXPECT_FALSE(r.damaged) << r.problem;
  ASSERT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.useCounter(), 42);
  const CacheEntry& e = cache.entry(0);
  EXPECT_EQ(e.fileTime, 1182880800);
  EXPECT_EQ(e.present, kSummaryBits);
  EXPECT_EQ(e.lastUse, 7);
  EXPECT_EQ(e.path, "/replays/a.w3g");
  EXPECT_EQ(e.gameName, u"dota -ap");
  EXPECT_EQ(e.ratio, "1v1");
  EXPECT_EQ(e.length, 3723000);
  EXPECT_EQ(e.mode, "-apem");
  EXPECT_EQ(e.playerCount, 2);
  EXPECT_EQ(e.mapVersion, MakeVersion(6, 49, 'b'));
  EXPECT_EQ(e.patchVersion, MakeVersion(1, 21));
  EXPECT_EQ(e.players[1].name, u"Bob");
  EXPECT_EQ(e.players[1].heroNumber, 40);
  EXPECT_EQ(e.players[0].stats, (std::array<int16_t, 5>{5, 2, 80, 10, 3}));
  EXPECT_EQ(e.players[1].leaveTime, 3600000);
  EXPECT_EQ(e.players[0].buildCost, 9000);
  EXPECT_EQ(e.players[0].heroLevel, 18);
  EXPECT_EQ(e.players[0].lane, 2);
  EXPECT_EQ(e.players[1].team, 1);
  EXPECT_EQ(e.players[0].apm, 150);
  EXPECT_EQ(e.winner, -3);
  // This covers the header as well: the cache has to write version 5434 and the unchanged counter
  // 42.
  EXPECT_EQ(cache.saveBytes(), bytes);
}

// In the newer numbering 5434 is 209 x 26 and 5330 is 205 x 26, the oldest version accepted, so
// 5329 falls just below it. In the older one 418 / 2 = 209 loads, while 400 / 2 = 200 is too old.
TEST(GameCacheFile, VersionsFrom205Load) {
  struct Case {
    int32_t stored;
    bool loads;
  };
  // Before 0.90 a version was stored as number x 2 + letter flag: 418 is 2.09 (5434).
  for (Case c :
       {Case{5330, true}, Case{5329, false}, Case{5434, true}, Case{9999, true}, Case{418, true}, Case{400, false}}) {
    // Only the version changes; the entries stay readable, so an empty cache can only mean that
    // the version was refused.
    std::vector<uint8_t> bytes = FullFile();
    std::memcpy(bytes.data(), &c.stored, 4);
    GameCache cache;
    cache.loadBytes(bytes);
    EXPECT_EQ(cache.count(), c.loads ? 2u : 0u) << c.stored;
  }
}

// The first entry announces just a length but carries a number and a text more. The reader has to
// go on from the entry's size, not from where its last known field ended; the complete second
// entry shows that it landed in the right place.
TEST(GameCacheFile, FieldsOfALaterVersionAreSkipped) {
  FileBytes f;
  f.i32(5500).i32(2).i32(1);
  f.beginEntry().i64(100).i32(kCacheLength).i32(0).text("/a.w3g").i32(60000).i32(12345).text("later").endEntry();
  AppendFullEntry(f, 200, "/b.w3g");
  GameCache cache;
  EXPECT_FALSE(cache.loadBytes(f.bytes).damaged);
  ASSERT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.entry(0).length, 60000);
  EXPECT_EQ(cache.entry(1).path, "/b.w3g");
  EXPECT_EQ(cache.entry(1).players[1].name, u"Bob");
}

// The version is the same 5434 as in the wide files, so it cannot tell the two kinds of text
// apart. The first byte does: 1 opens a wide text, anything else is already part of an 8-bit one.
TEST(GameCacheFile, OlderEightBitTextsAreWidened) {
  FileBytes f;
  f.i32(5434).i32(1).i32(1);
  f.beginEntry().i64(100).i32(kCacheGameName | kCachePlayerCount | kCacheNames).i32(0).text("/a.w3g");
  f.text("old game").u8(2).text("Ann").u8(0).endEntry();  // a lone 0 byte is the empty text
  GameCache cache;
  EXPECT_FALSE(cache.loadBytes(f.bytes).damaged);
  ASSERT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.entry(0).gameName, u"old game");
  EXPECT_EQ(cache.entry(0).players[0].name, u"Ann");
  EXPECT_EQ(cache.entry(0).players[1].name, u"");
}

TEST(GameCacheFile, DamageKeepsTheCompleteEntriesBeforeIt) {
  std::vector<uint8_t> full = FullFile();
  std::vector<uint8_t> tooMany = FullFile();
  // Second entry's player count (after size, time, present, lastUse, path, name, ratio, length, mode).
  size_t second = 12 + static_cast<size_t>(full[12] | (full[13] << 8));
  // The first entry's size, 148, puts the second at 12 + 148 = 160, and the fields before the
  // count take 68 bytes, which gives offset 228. The check below catches a sum that no longer fits
  // after a change to the full entry.
  size_t countAt = second + 4 + 8 + 4 + 4 + 15 + 1 + 18 + 4 + 4 + 6;
  ASSERT_EQ(tooMany[countAt], 2);
  tooMany[countAt] = 11;
  std::vector<uint8_t> hugeSize = FullFile();
  // The highest byte of the size turns 148 into more than two thousand million, still positive as
  // a signed number, so a check for negative sizes alone would not find it.
  hugeSize[second + 3] = 0x7F;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t entries;
  };
  // Cutting five bytes removes the second entry's winner and apm figures. Six bytes of header end
  // inside the number of entries, so nothing can be recovered there.
  for (const Case& c : {Case{"cut in the second entry", {full.begin(), full.end() - 5}, 1},
                        Case{"cut in the header", {full.begin(), full.begin() + 6}, 0},
                        Case{"eleven players", tooMany, 1}, Case{"size past the end", hugeSize, 1}}) {
    GameCache cache;
    GameCacheLoadResult r = cache.loadBytes(c.bytes);
    EXPECT_TRUE(r.damaged) << c.what;
    EXPECT_EQ(cache.count(), c.entries) << c.what;
    if (c.entries) {
      EXPECT_EQ(cache.entry(0).players[1].name, u"Bob") << c.what;
    }
  }
}

// No extra file lies beside this gamecache, so there is no checksum to compare and the entries
// before the damage are still used. The save then writes that one entry, while the copy beside it
// must keep the damaged bytes exactly.
TEST(GameCacheFile, ADamagedFileIsKeptBesideTheNewOne) {
  fs::path dir = test::MakeTempDir("gamecache_damaged");
  std::vector<uint8_t> full = FullFile();
  std::vector<uint8_t> cut(full.begin(), full.end() - 5);
  {
    std::ofstream out(dir / "gamecache", std::ios::binary);
    out.write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  }
  GameCache cache;
  GameCacheLoadResult r = cache.load(dir / "gamecache");
  EXPECT_TRUE(r.damaged);
  EXPECT_EQ(r.keptAs, dir / "gamecache.damaged");
  ASSERT_TRUE(cache.save(dir / "gamecache"));
  std::ifstream kept(dir / "gamecache.damaged", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(kept), {}), cut);
  GameCache again;
  EXPECT_FALSE(again.load(dir / "gamecache").damaged);
  EXPECT_EQ(again.count(), 1u);
  // A missing file is an empty cache, not damage.
  GameCache none;
  EXPECT_FALSE(none.load(dir / "nothing").damaged);
  EXPECT_EQ(none.count(), 0u);
}

TEST(GameCacheFile, UnreadableReplaysAndGameKeysSurviveASave) {
  fs::path dir = test::MakeTempDir("gamecache_extra");
  GameCache cache;
  cache.loadBytes(FullFile());
  // The tab in the path and the line break in the reason each come back as a space. After a reload
  // the replay is therefore found under the path with the space, as the query below asks for it.
  cache.markUnreadable("/r/new\tformat.w3g", {123, 4567, "newer replay format,\nnot supported"});
  cache.setGameKey("/replays/a.w3g", 1182880800, 0xABCDEF0123456789ull);
  ASSERT_TRUE(cache.save(dir / "gamecache"));
  GameCache again;
  again.load(dir / "gamecache");
  const UnreadableReplay* bad = again.unreadable("/r/new format.w3g");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->fileTime, 123);
  EXPECT_EQ(bad->size, 4567u);
  EXPECT_EQ(bad->reason, "newer replay format, not supported");
  EXPECT_EQ(again.gameKey(again.entry(0)), 0xABCDEF0123456789ull);
  // 0 means that no key is known for the entry.
  EXPECT_EQ(again.gameKey(again.entry(1)), 0u);
}

// Damage that still parses (a changed byte in a path or a figure) is found by the checksum kept
// in gamecache.extra; a gamecache without one (an older one) loads as it always did.
TEST(GameCacheFile, TheChecksumInTheExtraFileFindsDamageThatParses) {
  fs::path dir = test::MakeTempDir("gamecache_checksum");
  const fs::path file = dir / "gamecache";
  GameCache cache;
  cache.loadBytes(FullFile());
  ASSERT_TRUE(cache.save(file));
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The checksum lives only in the extra file; the gamecache itself must stay identical to the
  // hand-written layout.
  EXPECT_EQ(bytes, FullFile()) << "the format stays as it is";
  struct Case {
    const char* what;
    size_t offset;
  };
  // Offset 41 is the letter "a" of the file name, which the changed bits turn into "@"; the
  // counter goes from 42 to 11 and the winner from -3 to -36. All three results still parse, so
  // only the checksum can tell.
  const Case cases[] = {{"a byte of the first path", 12 + 4 + 8 + 4 + 4 + 9}, {"the use counter", 8}, {"the last byte", bytes.size() - 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    damaged[c.offset] ^= 0x21;
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    }
    GameCache again;
    GameCacheLoadResult r = again.load(file);
    EXPECT_TRUE(r.damaged) << c.what;
    // A wrong checksum does not say which entry is bad, so none is used, unlike a file without a
    // checksum that breaks off in the middle.
    EXPECT_EQ(again.count(), 0u) << c.what;
    EXPECT_FALSE(r.keptAs.empty()) << c.what;
  }
  // Without the extra file nothing is known about the file: it loads.
  fs::remove(dir / "gamecache.extra");
  // The file still has the changed last byte of the final round. That it loads with both entries
  // also shows that keeping a damaged file copies it and leaves the original in place.
  GameCache old;
  EXPECT_FALSE(old.load(file).damaged);
  EXPECT_EQ(old.count(), 2u);
}

// Two processes sharing a data folder: each saves what it added, nothing is lost.
TEST(GameCacheFile, TwoWritersKeepEachOthersEntries) {
  fs::path dir = test::MakeTempDir("gamecache_writers");
  const fs::path file = dir / "gamecache";
  GameCache first, second;
  // Both caches load before either one saves, so neither knows the other's entries and each save
  // has to take in what is on disk by then.
  first.load(file);
  second.load(file);
  auto entry = [](int64_t time, const std::string& path) {
    CacheEntry e;
    e.fileTime = time;
    e.path = path;
    e.present = kCacheMode;
    e.mode = path;
    return e;
  };
  for (int i = 0; i < 30; ++i) first.put(entry(1000 + i, "/a/" + std::to_string(i) + ".w3g"));
  // The times overlap with those of the first writer, so entries must be told apart by path as
  // well as time.
  for (int i = 0; i < 31; ++i) second.put(entry(1000 + i, "/b/" + std::to_string(i) + ".w3g"));
  second.setGameKey("/b/0.w3g", 1000, 77);
  ASSERT_TRUE(first.save(file));
  ASSERT_TRUE(second.save(file));
  first.put(entry(5000, "/a/late.w3g"));
  // The first writer's 30 entries are already on disk and must not be doubled: 30 + 31 + 1 = 62.
  // The game key set by the second writer has to outlive this save too, though the first never saw
  // it.
  ASSERT_TRUE(first.save(file));
  GameCache all;
  EXPECT_FALSE(all.load(file).damaged);
  EXPECT_EQ(all.count(), 62u);
  EXPECT_GE(all.findExact(1000, "/a/0.w3g"), 0);
  EXPECT_GE(all.findExact(1030, "/b/30.w3g"), 0);
  EXPECT_GE(all.findExact(5000, "/a/late.w3g"), 0);
  EXPECT_EQ(all.gameKey(all.entry(static_cast<size_t>(all.findExact(1000, "/b/0.w3g")))), 77u);
}

// ---- lookups

void SetTime(const fs::path& p, int64_t seconds) {
  struct timeval times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimes(p.c_str(), times), 0);
}

fs::path MakeFile(const fs::path& dir, const std::string& name, int64_t time) {
  fs::path p = dir / name;
  std::ofstream(p) << name;
  // The time is set after the temporary stream has closed, since writing would move it to the
  // present.
  SetTime(p, time);
  return p;
}

// The names in reads_ show how often a lookup had to go to the replay itself; an entry answered
// from the cache adds none.
class GameCacheLookup : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::MakeTempDir("gamecache_lookup"); }
  // A filler that records its calls and fills the fields it is told to.
  GameCache::Filler Filler(uint32_t bits, bool ok = true) {
    return [this, bits, ok](const fs::path& path, CacheEntry& e) -> Result<void> {
      // Recorded before the failure is returned, so a failed attempt counts as a read.
      reads_.push_back(path.filename().string());
      if (!ok) return Error("broken");
      e.present = bits;
      e.length = 1000;
      e.gameName = u"game";
      return {};
    };
  }
  fs::path dir_;
  std::vector<std::string> reads_;
};

// A rename keeps the modification time, and the old path no longer exists, so the entry of that
// second is taken over and given the new path.
TEST_F(GameCacheLookup, ARenamedReplayKeepsItsSummary) {
  GameCache cache;
  fs::path a = MakeFile(dir_, "a.w3g", 1000000);
  size_t i = cache.lookup(a, kSummaryBits, Filler(kSummaryBits));
  fs::path b = dir_ / "renamed.w3g";
  fs::rename(a, b);
  EXPECT_EQ(cache.lookup(b, kSummaryBits, Filler(kSummaryBits)), i);
  EXPECT_EQ(reads_, std::vector<std::string>{"a.w3g"});
  EXPECT_EQ(cache.entry(i).path, b.string());
  // Each lookup stamps the entry with the counter and then raises it: the first leaves 0, the
  // second 1, and the counter ends at 2.
  EXPECT_EQ(cache.entry(i).lastUse, 1);
  EXPECT_EQ(cache.useCounter(), 2);
}

TEST_F(GameCacheLookup, MissingBitsReadTheFileAgain) {
  GameCache cache;
  fs::path a = MakeFile(dir_, "a.w3g", 1000000);
  // The filler gives more than was asked for, and the additional length must be remembered for the
  // next lookup.
  cache.lookup(a, kCacheGameName, Filler(kCacheGameName | kCacheLength));
  cache.lookup(a, kCacheLength, Filler(kSummaryBits));  // held: only the path
  cache.lookup(a, kCacheMode, Filler(kSummaryBits));    // not held: read again
  EXPECT_EQ(reads_, (std::vector<std::string>{"a.w3g", "a.w3g"}));
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.entry(0).present, kSummaryBits);
}

// A failed read still makes an entry with its path but without field bits, so the next lookup
// finds bits missing and tries the file again in the same entry.
TEST_F(GameCacheLookup, AnUnreadableReplayStaysEmptyAndIsTriedAgain) {
  GameCache cache;
  fs::path a = MakeFile(dir_, "a.w3g", 1000000);
  size_t i = cache.lookup(a, kSummaryBits, Filler(kSummaryBits, false));
  EXPECT_EQ(cache.entry(i).present, 0u);
  EXPECT_EQ(cache.entry(i).path, a.string());
  cache.lookup(a, kSummaryBits, Filler(kSummaryBits, true));
  EXPECT_EQ(reads_.size(), 2u);
  EXPECT_EQ(cache.entry(i).present, kSummaryBits);
}

// Unlike after a rename, the first file still exists when the second is looked up, so its entry
// must not be taken over merely because the time matches.
TEST_F(GameCacheLookup, FilesOfTheSameSecondKeepTheirOwnEntries) {
  GameCache cache;
  fs::path a = MakeFile(dir_, "a.w3g", 1000000);
  fs::path b = MakeFile(dir_, "b.w3g", 1000000);
  size_t ia = cache.lookup(a, kSummaryBits, Filler(kSummaryBits));
  size_t ib = cache.lookup(b, kSummaryBits, Filler(kSummaryBits));
  EXPECT_NE(ia, ib);
  EXPECT_EQ(cache.lookup(a, kSummaryBits, Filler(kSummaryBits)), ia);
  EXPECT_EQ(reads_, (std::vector<std::string>{"a.w3g", "b.w3g"}));
  EXPECT_EQ(cache.entry(ia).path, a.string());
  EXPECT_EQ(cache.entry(ib).path, b.string());
}

// Thousands of replays sharing one modification time (a folder unzipped or copied with cp): each
// file is asked for at most once, not once for every other replay of that second.
TEST_F(GameCacheLookup, ManyFilesOfOneSecondAreEachReadOnce) {
  constexpr int kFiles = 3000;
  GameCache cache;
  for (int i = 0; i < kFiles; ++i) {
    CacheEntry e;
    e.fileTime = 1000000;
    // These files must really exist: an entry whose file is gone could pass for a renamed replay
    // and be taken over by one of the copies.
    e.path = MakeFile(dir_, "old" + std::to_string(i) + ".w3g", 1000000).string();
    e.present = kSummaryBits;
    // Put in directly, without a filler, so the reads counted below belong to the copies alone.
    cache.put(e);
  }
  std::vector<fs::path> copies;
  for (int i = 0; i < kFiles; ++i) copies.push_back(MakeFile(dir_, "new" + std::to_string(i) + ".w3g", 1000000));
  for (const fs::path& copy : copies) cache.lookup(copy, kSummaryBits, Filler(kSummaryBits));
  EXPECT_EQ(cache.count(), 2u * kFiles);
  EXPECT_EQ(reads_.size(), static_cast<size_t>(kFiles));
}

TEST_F(GameCacheLookup, StoreReplacesTheEntryOfTheFile) {
  GameCache cache;
  fs::path a = MakeFile(dir_, "a.w3g", 1000000);
  cache.lookup(a, kCacheGameName, Filler(kCacheGameName));
  CacheEntry summary;
  summary.present = kSummaryBits;
  summary.mode = "-ar";
  // The summary carries no time, path or last use; storing fills them in from the file and the
  // counter, and replaces the entry that the lookup made.
  size_t i = cache.store(summary, a);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.entry(i).mode, "-ar");
  EXPECT_EQ(cache.entry(i).fileTime, 1000000);
  EXPECT_EQ(cache.entry(i).path, a.string());
  EXPECT_EQ(cache.entry(i).lastUse, 1);
}

}  // namespace
}  // namespace vantor
