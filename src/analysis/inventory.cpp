// The estimated inventory of a player at a moment: his purchases up to then, with every recipe
// he could have completed assembled (the most expensive recipes first), and the six most
// valuable of what remains.

#include <algorithm>
#include <climits>
#include <vector>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"

namespace vantor {

namespace {

// Recipes made from recipe results nest only a few levels in any real map; deeper nesting can
// only be a broken table.
constexpr int kMaxRecipeDepth = 8;
// How often one recipe may be made in one estimate; a build of 256 purchases cannot make more.
constexpr int kMaxMakesPerRecipe = kMaxPurchases;

struct OwnedItem {
  int32_t item = 0;
  GameTime time = 0;
  int32_t reservedBy = 0;  // the assembly that has set this entry aside (0 none)
};

class Assembler {
 public:
  Assembler(std::vector<OwnedItem>& owned, const DotaData& data, std::vector<OwnedItem>* consumed = nullptr)
      : owned_(owned), data_(data), consumed_(consumed) {}

  // Makes one `recipe` from the owned entries: the used entries are removed and the result is
  // appended 1 ms after the latest of them. On failure the list may be half changed; the caller
  // restores it.
  bool make(const RecipeInfo& recipe, int depth, GameTime* madeAt) {
    if (depth > kMaxRecipeDepth || !recipe.usable || recipe.components.empty() || recipe.result <= 0 ||
        recipe.result >= data_.ItemCount())
      return false;
    const int32_t me = ++lastToken_;
    int64_t latest = INT32_MIN;
    struct Plain {
      int32_t item;
      int count;
    };
    std::vector<Plain> plains;
    for (const RecipeComponent& component : recipe.components) {
      if (component.item <= 0 || component.count < 1 || component.count > kMaxPurchases) return false;
      const ItemInfo* info = data_.ItemByIndex(component.item);
      if (!info) return false;
      const RecipeInfo* sub = info->recipe >= 0 ? data_.RecipeByIndex(info->recipe) : nullptr;
      for (int k = 0; k < component.count; ++k) {
        int found = oldestFree(component.item);
        if (sub) {
          // An assembled component: one already owned, else made from the owned parts.
          if (found < 0) {
            GameTime subTime = 0;
            if (!make(*sub, depth + 1, &subTime)) return false;
            found = freeAt(component.item, subTime);
            if (found < 0) return false;
          }
          latest = std::max<int64_t>(latest, owned_[static_cast<size_t>(found)].time);
          if (consumed_) consumed_->push_back(owned_[static_cast<size_t>(found)]);
          owned_.erase(owned_.begin() + found);
        } else {
          if (found < 0) return false;
          owned_[static_cast<size_t>(found)].reservedBy = me;
          latest = std::max<int64_t>(latest, owned_[static_cast<size_t>(found)].time);
        }
      }
      if (!sub) plains.push_back({component.item, component.count});
    }
    const GameTime assembled = static_cast<GameTime>(std::min<int64_t>(latest + 1, INT32_MAX));
    // The plain parts leave the list: of each item, the newest entries at or before the assembly.
    for (const Plain& plain : plains) {
      for (int k = 0; k < plain.count; ++k) {
        for (size_t i = owned_.size(); i-- > 0;) {
          const OwnedItem& entry = owned_[i];
          if (entry.item == plain.item && entry.time <= assembled &&
              (entry.reservedBy == 0 || entry.reservedBy == me)) {
            if (consumed_) consumed_->push_back({entry.item, entry.time, 0});
            owned_.erase(owned_.begin() + static_cast<ptrdiff_t>(i));
            break;
          }
        }
      }
    }
    for (OwnedItem& entry : owned_)
      if (entry.reservedBy == me) entry.reservedBy = 0;
    owned_.push_back({recipe.result, assembled, 0});
    std::stable_sort(owned_.begin(), owned_.end(),
                     [](const OwnedItem& a, const OwnedItem& b) { return a.time < b.time; });
    *madeAt = assembled;
    return true;
  }

 private:
  int oldestFree(int32_t item) const {
    for (size_t i = 0; i < owned_.size(); ++i)
      if (owned_[i].item == item && owned_[i].reservedBy == 0) return static_cast<int>(i);
    return -1;
  }
  // The entry a nested assembly just made (the last free one of that item and time).
  int freeAt(int32_t item, GameTime time) const {
    for (size_t i = owned_.size(); i-- > 0;)
      if (owned_[i].item == item && owned_[i].time == time && owned_[i].reservedBy == 0) return static_cast<int>(i);
    return -1;
  }

  std::vector<OwnedItem>& owned_;
  const DotaData& data_;
  std::vector<OwnedItem>* consumed_;  // the entries used up, when the caller wants them
  int32_t lastToken_ = 0;
};

// The purchases made at or before `time`, in purchase order.
std::vector<OwnedItem> PurchasesUntil(const ItemBuild& build, GameTime time) {
  std::vector<OwnedItem> owned;
  const int count = std::clamp(build.count, 0, kMaxPurchases);
  owned.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    const ItemPurchase& purchase = build.purchases[static_cast<size_t>(i)];
    if (purchase.time <= time) owned.push_back({purchase.item, purchase.time, 0});
  }
  return owned;
}

// Makes every recipe, the most expensive first, as often as the owned items allow. The entries
// used up go to `consumed` when given.
void AssembleAll(std::vector<OwnedItem>& owned, const DotaData& data, std::vector<OwnedItem>* consumed) {
  Assembler assembler(owned, data, consumed);
  std::vector<OwnedItem> before;
  for (int r = 0; r < data.RecipeCount(); ++r) {
    const RecipeInfo* recipe = data.RecipeByIndex(r);
    for (int made = 0; recipe && made < kMaxMakesPerRecipe; ++made) {
      before = owned;
      const size_t consumedBefore = consumed ? consumed->size() : 0;
      GameTime at = 0;
      if (!assembler.make(*recipe, 0, &at)) {
        owned.swap(before);
        if (consumed) consumed->resize(consumedBefore);
        break;
      }
    }
  }
}

}  // namespace

std::vector<BuildEntry> AssembledBuild(const ItemBuild& build, const DotaData& data, int32_t dotaMajor) {
  std::vector<OwnedItem> owned = PurchasesUntil(build, INT32_MAX);
  std::vector<OwnedItem> consumed;
  if (dotaMajor == 6) AssembleAll(owned, data, &consumed);
  std::vector<BuildEntry> out;
  out.reserve(owned.size() + consumed.size());
  for (const OwnedItem& entry : owned) out.push_back({entry.item, entry.time, false});
  // An item made by one assembly and used by a bigger one is among the used-up entries.
  for (const OwnedItem& entry : consumed) out.push_back({entry.item, entry.time, true});
  std::stable_sort(out.begin(), out.end(), [](const BuildEntry& a, const BuildEntry& b) { return a.time < b.time; });
  return out;
}

std::array<int32_t, kInventorySlots> InventoryAt(const ItemBuild& build, const DotaData& data, GameTime time,
                                                 int32_t dotaMajor) {
  std::array<int32_t, kInventorySlots> slots{};
  if (dotaMajor != 6) return slots;
  std::vector<OwnedItem> owned = PurchasesUntil(build, time);
  AssembleAll(owned, data, nullptr);

  for (int32_t& slot : slots) {
    int best = -1;
    int bestCost = INT_MIN;
    for (size_t i = 0; i < owned.size(); ++i) {
      const ItemInfo* info = data.ItemByIndex(owned[i].item);
      const int cost = info ? info->cost : 0;
      if (best < 0 || cost > bestCost) {
        best = static_cast<int>(i);
        bestCost = cost;
      }
    }
    if (best < 0) break;
    slot = owned[static_cast<size_t>(best)].item;
    owned.erase(owned.begin() + best);
  }
  return slots;
}

}  // namespace vantor
