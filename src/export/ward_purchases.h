#pragma once
// The ward sets a DotA player bought: how many Observer Wards and Sentry Wards appear among his
// purchases, and the gold they cost.

#include <cstdint>
#include <vector>

namespace vantor {

struct PlayerReport;
struct ReportItem;

struct WardPurchases {
  int observers = 0;
  int sentries = 0;
  int64_t gold = 0;
};

// The observer and sentry ward sets among purchases (by their English names, else by their
// pictures, which every version keeps).
WardPurchases CountWardPurchases(const std::vector<ReportItem>& items);
// The player's, as the game report counted them from his item build.
WardPurchases WardPurchasesOf(const PlayerReport& player);

}  // namespace vantor
