#include "export/ward_purchases.h"

#include "core/text.h"
#include "export/game_report.h"

namespace vantor {

namespace {

// 0 no ward, 1 observer, 2 sentry. The English names first; maps in other languages name them
// their own way ("侦察守卫", or a machine translation), but keep the game's ward pictures: the
// observer wards the yellow sentry ward's, the sentry wards the blue one's. (The oldest maps
// gave both the yellow picture; their English names tell them apart.)
int WardKind(const ReportItem& item) {
  if (EqualsNoCase(item.name, "Observer Wards")) return 1;
  if (EqualsNoCase(item.name, "Sentry Wards")) return 2;
  if (EqualsNoCase(item.icon, "BTNSentryWard")) return 1;
  if (EqualsNoCase(item.icon, "BTNBlueSentryWard")) return 2;
  return 0;
}

}  // namespace

WardPurchases CountWardPurchases(const std::vector<ReportItem>& items) {
  WardPurchases out;
  for (const ReportItem& item : items) {
    const int kind = WardKind(item);
    if (kind == 0) continue;
    ++(kind == 1 ? out.observers : out.sentries);
    out.gold += item.cost;
  }
  return out;
}

WardPurchases WardPurchasesOf(const PlayerReport& player) { return player.wardPurchases; }

}  // namespace vantor
