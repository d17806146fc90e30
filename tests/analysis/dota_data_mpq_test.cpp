// The data tables over a real resource archive: fixture data files put into an MPQ archive with
// the MPQ writer, then read, extended and read again through MpqResourceArchive.

#include <gtest/gtest.h>

#include "analysis/dota_data_store.h"
#include "gamedata/mpq_resource_archive.h"
#include "support/dota_fixtures.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

TEST(DotaDataMpq, FixtureArchive) {
  auto dir = test::MakeTempDir("dota-data-mpq");
  const auto path = dir / "resources.mpq";
  auto missing = MpqResourceArchive::Open(path, false);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "No resource archive at " + path.string());
  {
    auto opened = MpqResourceArchive::Open(path, true);
    ASSERT_TRUE(opened) << opened.error().message();
    auto& archive = *opened;
    ASSERT_TRUE(test::FillArchiveFromFolder(*archive, test::DotaFixtureResources()));
  }
  const VersionNumber k684 = MakeVersion(6, 84), k685 = MakeVersion(6, 85);
  {
    auto opened = MpqResourceArchive::Open(path, false);
    ASSERT_TRUE(opened) << opened.error().message();
    auto& archive = *opened;
    DotaDataStore store(*archive);
    ASSERT_TRUE(store.LoadCommonData());
    EXPECT_EQ(store.VersionCount(), 2);
    EXPECT_EQ(store.NewestVersion(), k684);
    EXPECT_EQ(store.common()->TavernCount(), 2);
    auto data = store.LoadVersionData(k684);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->HeroCount(), 7);
    EXPECT_EQ(store.LoadVersionData(k684).get(), data.get());

    // Copying into a new version writes into the archive; rewriting a file reloads it.
    DataSettings settings{1, true};
    auto copied = store.EnsureVersionData(k685, "", settings, nullptr, nullptr);
    ASSERT_TRUE(copied) << copied.error().message();
    auto copy = store.LoadVersionData(k685);
    ASSERT_NE(copy, nullptr);
    const std::string only = "[HERO]\r\n\"Only\",\"o\",0,\"i\",0,1,,,,,,H001\r\n";
    ASSERT_TRUE(archive->writeFile("dota\\6.85.txt", std::vector<uint8_t>(only.begin(), only.end())));
    auto rewritten = store.LoadVersionData(k685);
    ASSERT_NE(rewritten, nullptr);
    EXPECT_NE(rewritten.get(), copy.get());
    EXPECT_EQ(rewritten->HeroCount(), 2);
    EXPECT_TRUE(archive->compact());
  }
  // Everything is still there after reopening.
  auto opened = MpqResourceArchive::Open(path, false);
  ASSERT_TRUE(opened) << opened.error().message();
  auto& archive = *opened;
  DotaDataStore store(*archive);
  ASSERT_TRUE(store.LoadCommonData());
  EXPECT_EQ(store.VersionCount(), 3);
  EXPECT_EQ(store.NewestVersion(), k685);
  EXPECT_NE(store.LoadVersionData(k684), nullptr);
}

}  // namespace
}  // namespace vantor
