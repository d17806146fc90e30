// Fuzzes the DotA data file readers: any bytes as a version data file and as dota\common.txt.
// Checks that every index the post-load step produces stays inside its table and that writing
// the tables and reading them back keeps the number of entries.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckIndices(const vantor::DotaData& data) {
  using namespace vantor;
  Check(data.HeroCount() >= 1 && data.HeroCount() <= kMaxHeroes);
  Check(data.ItemCount() >= 1 && data.ItemCount() <= kMaxItems);
  Check(data.AbilityCount() >= 1 && data.AbilityCount() <= kMaxAbilities);
  Check(data.RecipeCount() <= kMaxRecipes);
  for (const auto& hero : data.heroes) {
    Check(hero.unitIds.size() <= static_cast<size_t>(kMaxHeroUnitIds));
    Check(hero.heroNumber >= 0 && hero.heroNumber <= 255);
    for (int skill : hero.skills) Check(skill >= 0 && skill < data.AbilityCount());
  }
  for (const auto& ability : data.abilities) {
    Check(ability.owner >= 0 && ability.owner < data.HeroCount());
    Check(ability.slot >= 0 && ability.slot <= 4);
  }
  for (int r = 0; r < data.RecipeCount(); ++r) {
    const RecipeInfo& recipe = data.recipes[r];
    Check(recipe.result >= 0 && recipe.result < data.ItemCount());
    for (const auto& part : recipe.components) Check(part.item >= 0 && part.item < data.ItemCount());
    if (recipe.usable) {
      Check(recipe.result != 0 && recipe.components.size() <= static_cast<size_t>(kMaxRecipeComponents));
      Check(data.items[recipe.result].recipe >= 0);
    }
  }
  for (const auto& item : data.items) {
    Check(item.recipe >= -1 && item.recipe < data.RecipeCount());
    if (item.recipe >= 0) Check(data.recipes[item.recipe].usable);
    (void)data.ItemIconName(item.index);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  vantor::DotaData data = vantor::DotaData::Parse(text);
  CheckIndices(data);

  vantor::DotaData back = vantor::DotaData::Parse(vantor::FormatVersionData(data, vantor::ReferenceData::Of(data)));
  CheckIndices(back);
  // The written file has one placeholder line more for heroes and items.
  if (data.HeroCount() < vantor::kMaxHeroes) Check(back.HeroCount() == data.HeroCount() + 1);
  if (data.ItemCount() < vantor::kMaxItems) Check(back.ItemCount() == data.ItemCount() + 1);
  Check(back.AbilityCount() == data.AbilityCount());
  Check(back.RecipeCount() == data.RecipeCount());

  vantor::DotaCommonData common = vantor::DotaCommonData::Parse(text);
  Check(common.TavernCount() <= vantor::kMaxTaverns);
  Check(common.forumItemTags.size() <= vantor::kMaxForumItemTags);
  for (const auto& tavern : common.taverns) (void)common.ForumItemTag(tavern.name);
  return 0;
}
