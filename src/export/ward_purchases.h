#pragma once
// The ward sets a DotA player bought: how many Observer Wards and Sentry Wards appear among his
// purchases, and the gold they cost.

#include <cstdint>

namespace vantor {

struct PlayerReport;

struct WardPurchases {
  int observers = 0;
  int sentries = 0;
  int64_t gold = 0;
};

// Items named "Observer Wards" or "Sentry Wards" (any case) among the player's purchases.
WardPurchases WardPurchasesOf(const PlayerReport& player);

}  // namespace vantor
