// Ward sets among a player's purchases: counted by the item's name in any case, with their cost.

#include "export/ward_purchases.h"

#include <gtest/gtest.h>

#include "export/game_report.h"

namespace vantor {
namespace {

ReportItem Item(const char* name, int32_t cost) {
  ReportItem item;
  item.name = name;
  item.cost = cost;
  return item;
}

TEST(WardPurchases, CountsObserverAndSentrySetsByNameWithTheirGold) {
  PlayerReport player;
  player.items = {Item("Observer Wards", 200), Item("Boots of Speed", 500), Item("sentry wards", 200),
                  Item("OBSERVER WARDS", 200), Item("Observer Ward", 100)};
  WardPurchases wards = WardPurchasesOf(player);
  EXPECT_EQ(wards.observers, 2);
  EXPECT_EQ(wards.sentries, 1);
  EXPECT_EQ(wards.gold, 600);
}

TEST(WardPurchases, APlayerWithoutPurchasesHasNone) {
  WardPurchases wards = WardPurchasesOf(PlayerReport());
  EXPECT_EQ(wards.observers, 0);
  EXPECT_EQ(wards.sentries, 0);
  EXPECT_EQ(wards.gold, 0);
}

}  // namespace
}  // namespace vantor
