// The item build as the builds page lists it: purchases with the recipes made, then the parts
// the assemblies used up, in time order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"
#include "support/build_game.h"

namespace vantor::test {
namespace {

// One expected line of the build list. The defaulted comparison lets EXPECT_EQ check whole
// vectors, so order, times and consumed flags must all match.
struct Row {
  std::string name;
  GameTime time;
  bool consumed;
  bool operator==(const Row&) const = default;
};

// Turns item indexes into names so that expectations stay readable. The lookup result is
// dereferenced unchecked, so every entry must name an item in `data`.
std::vector<Row> Rows(const std::vector<BuildEntry>& entries, const DotaData& data) {
  std::vector<Row> out;
  for (const BuildEntry& e : entries) out.push_back({data.ItemByIndex(e.item)->name, e.time, e.consumed});
  return out;
}

TEST(AssembledBuild, TwoPartsAndARecipeBecomeTheItemFollowedByTheUsedUpParts) {
  const DotaData& data = FixtureData684();
  ItemBuild build;
  // Appends at the current count and then advances it, so purchases fill the array in the order of
  // the calls.
  auto buy = [&](const char* name, GameTime t) {
    build.purchases[static_cast<size_t>(build.count++)] = {ItemIndex(data, name), t};
  };
  // Gauntlets, Circlet and recipe make the Bracer; the Boots belong to no assembly here and must
  // come out unconsumed.
  buy("Gauntlets of Strength", 600000);
  buy("Circlet of Nobility", 660000);
  buy("Boots of Speed", 690000);
  buy("Bracer Recipe", 720000);
  // Used-up parts keep their own purchase times and are only marked consumed. The Bracer is
  // stamped 720001, one millisecond after the recipe at 720000, which places it directly behind
  // the purchase that completed it.
  EXPECT_EQ(Rows(AssembledBuild(build, data, 6), data), (std::vector<Row>{{"Gauntlets of Strength", 600000, true},
                                                                          {"Circlet of Nobility", 660000, true},
                                                                          {"Boots of Speed", 690000, false},
                                                                          {"Bracer Recipe", 720000, true},
                                                                          {"Bracer", 720001, false}}));
  // Maps other than 6.xx: the purchases as they are.
  EXPECT_EQ(Rows(AssembledBuild(build, data, 5), data), (std::vector<Row>{{"Gauntlets of Strength", 600000, false},
                                                                          {"Circlet of Nobility", 660000, false},
                                                                          {"Boots of Speed", 690000, false},
                                                                          {"Bracer Recipe", 720000, false}}));
}

}  // namespace
}  // namespace vantor::test
