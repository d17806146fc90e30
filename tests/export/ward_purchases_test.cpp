// Ward sets among a player's purchases: counted by the item's English name in any case, else by
// the ward's picture (maps in other languages), with their cost.

#include "export/ward_purchases.h"

#include <gtest/gtest.h>

#include <vector>

#include "export/game_report.h"

namespace vantor {
namespace {

ReportItem Item(const char* name, int32_t cost, const char* icon = "") {
  ReportItem item;
  item.name = name;
  item.cost = cost;
  item.icon = icon;
  return item;
}

TEST(WardPurchases, CountsObserverAndSentrySetsByNameOrPictureWithTheirGold) {
  const std::vector<ReportItem> items = {
      Item("Observer Wards", 200), Item("Boots of Speed", 500, "BTNBootsOfSpeed"), Item("sentry wards", 200),
      Item("OBSERVER WARDS", 200), Item("Observer Ward", 100),
      // A 6.8x map of the platforms: Chinese names, the game's ward pictures.
      Item("侦察守卫", 75, "BTNSentryWard"), Item("岗哨守卫", 200, "BTNBlueSentryWard"),
      // The oldest maps gave both sets the yellow picture: the name tells.
      Item("Sentry Wards", 375, "BTNSentryWard")};
  WardPurchases wards = CountWardPurchases(items);
  EXPECT_EQ(wards.observers, 3);
  EXPECT_EQ(wards.sentries, 3);
  EXPECT_EQ(wards.gold, 1250);
}

TEST(WardPurchases, APlayerWithoutPurchasesHasNone) {
  WardPurchases wards = WardPurchasesOf(PlayerReport());
  EXPECT_EQ(wards.observers, 0);
  EXPECT_EQ(wards.sentries, 0);
  EXPECT_EQ(wards.gold, 0);
}

}  // namespace
}  // namespace vantor
