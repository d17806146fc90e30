// Every real map in the shared test data opens; every file whose name is known (list file or the
// well-known map file names) extracts with the block table's size; every other file is read by
// slot with its key found from known plain values, or fails with an error code, never a crash.

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "mpq/mpq.h"
#include "gamedata/mpq_file_source.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// Collects the regular files directly inside the two map folders; subfolders are not entered. An
// empty result is a normal outcome, and both callers turn it into a skipped test.
std::vector<std::filesystem::path> Maps() {
  std::vector<std::filesystem::path> maps;
  for (const char* sub : {"maps/dota", "maps/other"}) {
    std::error_code ec;
    // With the error_code overload a missing folder yields an empty range instead of an exception,
    // so a checkout that has just one of the two folders still tests the maps it has.
    for (const auto& e : std::filesystem::directory_iterator(test::TestDataDir() / sub, ec))
      if (e.is_regular_file()) maps.push_back(e.path());
  }
  // Directory iteration order is unspecified; sorting gives the same test and log order on each
  // run.
  std::sort(maps.begin(), maps.end());
  return maps;
}

TEST(MpqRealMaps, EveryMapOpensAndItsKnownFilesExtract) {
  auto maps = Maps();
  if (maps.empty()) GTEST_SKIP() << "no maps in " << test::TestDataDir();
  MpqLibrary lib;
  MpqInit(lib);
  for (const auto& path : maps) {
    SCOPED_TRACE(path.filename().string());
    MpqArchiveHandle archive(MpqOpenArchive(lib, path, kMpqOpenExisting));
    // ASSERT leaves the whole test, so a map that does not open also ends the run for the maps
    // after it. The EXPECT checks below let the loop go on.
    ASSERT_TRUE(archive) << MpqErrorText(MpqLastError(lib));
    // The results are dropped on purpose: a map need not contain each known name.
    for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive.get(), name);
    int named = 0, unnamedRead = 0;
    std::map<int, int> failures;
    std::vector<uint8_t> data;
    for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
      auto info = MpqEntryDetails(archive.get(), slot);
      if (!info || !(info->flags & kMpqFlagExists)) continue;
      auto name = MpqEntryName(archive.get(), slot);
      // A slot with a name goes through the lookup by name, so that path is tested too; the others
      // can be reached by slot number alone.
      MpqFileHandle file(name ? MpqOpenFile(archive.get(), *name, kMpqRead) : MpqOpenFileBySlot(archive.get(), slot));
      bool ok = file && MpqReadAll(file.get(), data);
      if (name) {
        EXPECT_TRUE(ok) << *name << ": " << MpqErrorText(MpqLastError(lib));
        EXPECT_EQ(data.size(), info->fileSize) << *name;
        ++named;
      } else if (ok) {
        EXPECT_EQ(data.size(), info->fileSize);
        ++unnamedRead;
      } else {
        // Failing to read an unnamed file does not fail the test. It is tallied by error code, so
        // two slots failing with the same code print as one entry with count 2.
        failures[MpqLastError(lib)]++;
      }
    }
    // Keeps the test from passing on an archive whose loop found almost nothing: at least 21 named
    // files are needed.
    EXPECT_GT(named, 20);
    std::cout << path.filename().string() << ": " << named << " named files read, " << unnamedRead
              << " unnamed files read by slot";
    for (auto [code, count] : failures) std::cout << ", " << count << " failed with " << code;
    std::cout << "\n";
  }
}

TEST(MpqRealMaps, DotaMapsCarryTheirObjectDataAndScript) {
  auto maps = Maps();
  if (maps.empty()) GTEST_SKIP() << "no maps";
  for (const auto& path : maps) {
    // Maps from the other folder are not required to carry these files.
    if (path.parent_path().filename() != "dota") continue;
    SCOPED_TRACE(path.filename().string());
    auto opened = MpqFileSource::OpenArchive(path);
    ASSERT_TRUE(opened) << opened.error().message();
    auto& source = *opened;
    std::vector<uint8_t> data;
    // The second name is tried only when the first read fails, so either form of the unit data is
    // enough.
    EXPECT_TRUE(source->readFile("Units\\UnitData.slk", data) || source->readFile("war3map.w3u", data));
    EXPECT_TRUE(source->readFile("war3map.j", data) || source->readFile("Scripts\\war3map.j", data));
    // Measures the script, the last file read into the shared buffer, so this check has to stay
    // ahead of the next readFile.
    EXPECT_GT(data.size(), 100000u);
    EXPECT_TRUE(source->readFile("war3map.w3a", data));
    EXPECT_TRUE(source->readFile("units/itemdata.slk", data));  // case and '/' do not matter
    auto names = source->listFiles();
    EXPECT_GT(names.size(), 20u);
  }
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// Compaction of real protected maps: encrypted files (some key-adjusted, most without a known
// name) move to new offsets and still read byte for byte the same.
TEST(MpqRealMaps, CompactionKeepsEveryFileOfRealMaps) {
  const char* picks[] = {"maps/dota/DotA Allstars v6.38b.w3x", "maps/dota/Dota Allstars 6.48b AIplus 1.52.w3x",
                         "maps/other/inwc3_wc3libs__src__test__resources__wc3data__Map__Forest_Defense_0.18w_sign.w3x"};
  auto dir = test::MakeTempDir("mpq_real_compact");
  int done = 0;
  for (const char* pick : picks) {
    std::filesystem::path source = test::TestDataDir() / pick;
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) continue;
    SCOPED_TRACE(pick);
    std::filesystem::path copy = dir / source.filename();
    // Compaction rewrites the archive in place, so it works on a copy and the shared test data
    // stays untouched.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    // The copy can inherit read-only permissions from its source, which would block opening it for
    // writing.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    MpqLibrary lib;
    MpqInit(lib);
    MpqArchiveHandle archive(MpqOpenArchive(lib, copy, kMpqOpenOrCreate));
    ASSERT_TRUE(archive) << MpqErrorText(MpqLastError(lib));
    for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive.get(), name);
    // Maps slot number to content, leaving out slots that cannot be opened or read. The archive is
    // captured by reference, so both calls need it still open.
    auto readAll = [&] {
      std::map<uint32_t, std::vector<uint8_t>> files;
      for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
        if (!MpqEntryInUse(archive.get(), slot)) continue;
        MpqFileHandle f(MpqOpenFileBySlot(archive.get(), slot));
        std::vector<uint8_t> data;
        if (f && MpqReadAll(f.get(), data)) files[slot] = std::move(data);
      }
      return files;
    };
    auto before = readAll();
    ASSERT_EQ(MpqCompactArchive(archive.get()), 0) << MpqErrorText(MpqLastError(lib));
    // The source still has the size from before compaction. The result may exceed it by up to
    // 16384 bytes, so an archive with no space to reclaim also passes.
    EXPECT_LE(std::filesystem::file_size(copy), std::filesystem::file_size(source) + 16384);
    auto after = readAll();
    // Equal counts, together with the lookup of each earlier slot below, show that no slot was
    // lost and none became newly readable.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [slot, data] : before) {
      auto name = MpqEntryName(archive.get(), slot);
      if (name && *name == "(listfile)") continue;  // rewritten by the compaction
      // count() comes first because operator[] would insert an empty entry for a missing slot, and
      // an empty file would then compare equal.
      EXPECT_TRUE(after.count(slot) && after[slot] == data) << "slot " << slot << " " << (name ? *name : "");
    }
    // Closes the archive first, so that the reopening starts from what is on disk.
    archive.reset();
    MpqArchiveHandle reopened(MpqOpenArchive(lib, copy, kMpqOpenExisting));
    ASSERT_TRUE(reopened);
    ++done;
  }
  if (!done) GTEST_SKIP() << "no maps";
}

}  // namespace
}  // namespace vantor
