// The real DotA games of the shared test data: their maps were renamed by the hosting platform,
// so they are DotA only when told the version. With the fixture tables every one must load.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/dota_data.h"
#include "support/dota_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RealDotaGames() {
  std::vector<fs::path> files;
  fs::path dir = test::TestDataDir() / "replays" / "dota";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".w3g") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

test::Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return test::Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(EventsRealGames, AllLoadAsDotaWithTheVersionGiven) {
  auto files = RealDotaGames();
  if (files.empty()) GTEST_SKIP() << "no real DotA games in the test data";
  EXPECT_EQ(files.size(), 24u);
  test::DotaLoadSettings settings;
  settings.dotaVersion = MakeVersion(6, 84);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    test::Bytes bytes = ReadAll(file);
    auto load = test::LoadDota(bytes, settings);
    ASSERT_TRUE(load->ok) << load->error;
    const Replay& r = *load->replay;
    EXPECT_TRUE(r.isDota);
    EXPECT_EQ(r.dotaMinor, 84);
    EXPECT_FALSE(r.gameModeText.empty());
    // Every kill, tower and draft report names a slot; nothing may land on player id 0.
    EXPECT_EQ(r.player(0).mapStats.kills, 0);
    for (int i = 0; i < r.mapEvents.heroPoolCount; ++i) EXPECT_NE(load->replay->dotaData->HeroByIndex(r.mapEvents.heroPool[i]), nullptr);

    // Without the version the renamed map is DotA by its content (the fixture tables know none
    // of its ids, so without tables), and the load still succeeds.
    auto plain = test::LoadDota(bytes);
    ASSERT_TRUE(plain->ok) << plain->error;
    EXPECT_TRUE(plain->replay->isDota);
    EXPECT_EQ(plain->replay->dotaVersionSource, DotaVersionSource::kContent);
  }
}

// The one LAN game that carries the map's integer stores: mode, levels, Roshan and a hero report.
TEST(EventsRealGames, LanGameStores) {
  fs::path file = test::TestDataDir() / "replays" / "dota" / "zhangbo2008_DOTAexitingReplay__jingcai__ba91e92.w3g";
  if (!fs::exists(file)) GTEST_SKIP() << "test data missing";
  test::DotaLoadSettings settings;
  settings.dotaVersion = MakeVersion(6, 84);
  auto load = test::LoadDota(ReadAll(file), settings);
  ASSERT_TRUE(load->ok) << load->error;
  const Replay& r = *load->replay;
  EXPECT_TRUE(r.mapEvents.hasMapStats);
  EXPECT_EQ(r.gameModeText.view().substr(0, 3), "-ap");
  bool roshan = false;
  for (const std::string& text : load->events(9)) roshan |= text.rfind("Roshan has been slain by @", 0) == 0;
  EXPECT_TRUE(roshan);
}

}  // namespace
}  // namespace vantor
