#include "export/ward_purchases.h"

#include "core/text.h"
#include "export/game_report.h"

namespace vantor {

WardPurchases WardPurchasesOf(const PlayerReport& player) {
  WardPurchases out;
  for (const ReportItem& item : player.items) {
    if (EqualsNoCase(item.name, "Observer Wards"))
      ++out.observers;
    else if (EqualsNoCase(item.name, "Sentry Wards"))
      ++out.sentries;
    else
      continue;
    out.gold += item.cost;
  }
  return out;
}

}  // namespace vantor
