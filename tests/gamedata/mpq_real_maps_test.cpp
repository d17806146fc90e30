// Every real map in the shared test data opens; every file whose name is known (list file or the
// well-known map file names) extracts with the block table's size; every other file is read by
// slot with its key found from known plain values, or fails with an error code, never a crash.

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "gamedata/mpq/mpq.h"
#include "gamedata/mpq/mpq_file_source.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

std::vector<std::filesystem::path> Maps() {
  std::vector<std::filesystem::path> maps;
  for (const char* sub : {"maps/dota", "maps/other"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(test::TestDataDir() / sub, ec))
      if (e.is_regular_file()) maps.push_back(e.path());
  }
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
    ASSERT_TRUE(archive) << MpqErrorText(MpqLastError(lib));
    for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive.get(), name);
    int named = 0, unnamedRead = 0;
    std::map<int, int> failures;
    std::vector<uint8_t> data;
    for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
      auto info = MpqEntryDetails(archive.get(), slot);
      if (!info || !(info->flags & kMpqFlagExists)) continue;
      auto name = MpqEntryName(archive.get(), slot);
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
        failures[MpqLastError(lib)]++;
      }
    }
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
    if (path.parent_path().filename() != "dota") continue;
    SCOPED_TRACE(path.filename().string());
    auto source = MpqFileSource::OpenArchive(path);
    ASSERT_TRUE(source);
    std::vector<uint8_t> data;
    EXPECT_TRUE(source->readFile("Units\\UnitData.slk", data) || source->readFile("war3map.w3u", data));
    EXPECT_TRUE(source->readFile("war3map.j", data) || source->readFile("Scripts\\war3map.j", data));
    EXPECT_GT(data.size(), 100000u);
    EXPECT_TRUE(source->readFile("war3map.w3a", data));
    EXPECT_TRUE(source->readFile("units/itemdata.slk", data));  // case and '/' do not matter
    auto names = source->listFiles();
    EXPECT_GT(names.size(), 20u);
  }
}

}  // namespace
}  // namespace vantor
