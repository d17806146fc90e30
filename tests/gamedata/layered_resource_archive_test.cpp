// The user's resource archive over the program's: reads find the upper file first, the names of
// both are listed once, writes go up, and a file the upper archive gains is noticed.

#include "gamedata/layered_resource_archive.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantor {
namespace {

std::string Read(const ResourceArchive& a, std::string_view name) {
  std::vector<uint8_t> out;
  if (!a.readFile(name, out)) return "<missing>";
  return std::string(out.begin(), out.end());
}

TEST(LayeredResourceArchive, UpperHidesLowerAndTakesTheWrites) {
  auto upper = std::make_unique<MemoryResourceArchive>();
  auto lower = std::make_unique<MemoryResourceArchive>();
  upper->writeText("dota\\6.85.txt", "mine");
  upper->writeText("dota\\Common.txt", "user common");
  lower->writeText("dota\\common.txt", "shipped common");
  lower->writeText("dota\\6.60b.txt", "shipped");
  MemoryResourceArchive* upperView = upper.get();
  LayeredResourceArchive layered(std::move(upper), std::move(lower));

  EXPECT_EQ(Read(layered, "dota\\common.txt"), "user common");
  EXPECT_EQ(Read(layered, "dota\\6.60b.txt"), "shipped");
  EXPECT_EQ(Read(layered, "dota\\6.99.txt"), "<missing>");
  std::vector<std::string> names = layered.listFiles();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dota\\6.60b.txt", "dota\\6.85.txt", "dota\\Common.txt"}));

  const uint64_t shippedStamp = layered.fileStamp("dota\\6.60b.txt");
  EXPECT_NE(shippedStamp, 0u);
  const std::string text = "regenerated";
  ASSERT_TRUE(layered.writeFile("dota\\6.60b.txt", std::vector<uint8_t>(text.begin(), text.end())));
  EXPECT_EQ(Read(*upperView, "dota\\6.60b.txt"), "regenerated");
  EXPECT_EQ(Read(layered, "dota\\6.60b.txt"), "regenerated");
  EXPECT_NE(layered.fileStamp("dota\\6.60b.txt"), shippedStamp);
  EXPECT_EQ(layered.fileStamp("dota\\6.99.txt"), 0u);
}

}  // namespace
}  // namespace vantor
