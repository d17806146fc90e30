// Tiles for the icons of the shipped tables: every hero, item and skill of a version gets a tile
// that a player tells apart from the others on 16 pixels, in the colour of its kind.

#include "analysis/icon_tiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/version_number.h"
#include "gamedata/images/icon_store.h"
#include "support/image_fixtures.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::string ReadResource(const std::string& name) {
  std::ifstream in(fs::path(VANTOR_SOURCE_DIR) / "resources" / "dota" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const DotaCommonData& Common() {
  static const DotaCommonData common = DotaCommonData::Parse(ReadResource("common.txt"));
  return common;
}

TEST(IconTiles, TavernsTellTheHeroesPrimaryAttribute) {
  struct Case {
    const char* tavern;
    HeroAttribute attribute;
  };
  // Newer taverns say it in their names (English or Chinese).
  const Case cases[] = {
      {"Strength (Sentinel) - Sunrise Tavern", HeroAttribute::kStrength},
      {"Sunrise Tavern", HeroAttribute::kUnknown},  // older taverns mixed the attributes
      {"智力（天灾军团 - 1）", HeroAttribute::kIntelligence},
      {"敏捷（近卫军团 - 2）", HeroAttribute::kAgility},
  };
  for (const Case& c : cases) {
    int index = -1;
    for (int i = 0; i < Common().TavernCount(); ++i)
      if (Common().TavernByIndex(i)->name == c.tavern) index = i;
    ASSERT_GE(index, 0) << c.tavern;
    EXPECT_EQ(TavernAttribute(Common(), index), c.attribute) << c.tavern;
  }
  EXPECT_EQ(TavernAttribute(Common(), 99), HeroAttribute::kUnknown);

  // A hero of an older version takes the attribute of his number in the newest tables: the
  // Pandaren Brewmaster of 6.45 stood in a tavern of mixed heroes.
  const DotaData old = DotaData::Parse(ReadResource("6.45.txt"));
  const DotaData newest = DotaData::Parse(ReadResource("6.88f.txt"));
  const HeroInfo* panda = old.HeroByNumber(30);
  ASSERT_TRUE(panda);
  EXPECT_EQ(HeroAttributeOf(*panda, Common(), nullptr), HeroAttribute::kUnknown);
  EXPECT_EQ(HeroAttributeOf(*panda, Common(), &newest), HeroAttribute::kStrength);
  EXPECT_EQ(HeroAttributeOf(*old.HeroByNumber(5), Common(), &newest), HeroAttribute::kIntelligence);  // Rylai
}

TEST(IconTiles, EveryIconOfEveryShippedVersionHasATileDistinctAt16Pixels) {
  const DotaData newest = DotaData::Parse(ReadResource("6.88f.txt"));
  for (const auto& entry : fs::directory_iterator(fs::path(VANTOR_SOURCE_DIR) / "resources" / "dota")) {
    const std::string version = entry.path().stem().string();
    if (!ParseVersion(version)) continue;
    SCOPED_TRACE(version);
    const DotaData data = DotaData::Parse(ReadResource(entry.path().filename().string()));
    IconStore store;
    const int added = AddDrawnTiles(store, data, Common(), &newest);
    std::vector<IconTile> tiles = IconTiles(data, Common(), &newest);
    EXPECT_EQ(added, static_cast<int>(tiles.size()));
    // Every hero, item and skill icon is covered.
    for (const HeroInfo& hero : data.heroes) {
      if (hero.index == 0 || hero.icon == "Empty") continue;
      EXPECT_TRUE(store.iconPicture(hero.icon) && store.iconPicture("big" + hero.icon)) << hero.icon;
    }
    for (const ItemInfo& item : data.items) {
      if (item.index == 0 || item.icon == "emptyslot") continue;  // the placeholder's picture ships
      EXPECT_TRUE(store.iconPicture(item.icon)) << item.icon;
    }
    for (const AbilityInfo& skill : data.abilities) {
      if (skill.index == 0 || skill.icon.empty()) continue;  // ids the map lists with no skill
      EXPECT_TRUE(store.iconPicture(skill.icon)) << skill.icon;
    }
    // Any two tiles of one version differ clearly on 16 pixels: in colour, or in at least four
    // pixels of their letters.
    std::vector<const Image*> pictures;
    for (const IconTile& tile : tiles) pictures.push_back(store.iconPicture(tile.icon));
    for (size_t i = 0; i < tiles.size(); ++i)
      for (size_t j = i + 1; j < tiles.size(); ++j)
        ASSERT_GE(test::DifferingPixels(*pictures[i], *pictures[j]), 4)
            << tiles[i].icon << " (" << tiles[i].small.label << ") and " << tiles[j].icon << " ("
            << tiles[j].small.label << ")";
  }
}

TEST(IconTiles, HeroesByAttributeItemsByKindSkillsBySlot) {
  const DotaData data = DotaData::Parse(ReadResource("6.60b.txt"));
  std::map<std::string, IconTile> byIcon;
  for (IconTile& tile : IconTiles(data, Common())) byIcon[tile.icon] = tile;
  struct Case {
    const char* icon;
    const char* small;
    const char* big;
  };
  // Heroes by the abbreviations players use, one of four letters whole on the big tile; items by
  // their initials; the recipe scroll.
  const Case cases[] = {
      {"BTNJaina", "CM", "CM"},          {"BTNSorceress", "LIN", "LINA"},   {"BTNTreant", "TRE", "TRE"},
      {"BTNBootsOfSpeed", "BS", "BS"},
      {"BTNDaggerOfEscape", "KD", "KD"}, {"BTNSnazzyScroll", "RCP", "RCP"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(byIcon.count(c.icon)) << c.icon;
    EXPECT_EQ(byIcon[c.icon].small.label, c.small) << c.icon;
    EXPECT_EQ(byIcon[c.icon].big.label, c.big) << c.icon;
  }
  // One colour per attribute; a hero and a skill look different even with one label.
  EXPECT_EQ(byIcon["BTNJaina"].small.colour, byIcon["BTNSorceress"].small.colour);          // both intelligence
  EXPECT_NE(byIcon["BTNJaina"].small.colour, byIcon["BTNTreant"].small.colour);             // strength
  EXPECT_NE(byIcon["BTNTreant"].small.colour, byIcon["BTNSpiderBlack"].small.colour);       // agility
  EXPECT_NE(byIcon["BTNBootsOfSpeed"].small.colour, byIcon["BTNHornOfDoom"].small.colour);  // Satanic is assembled
  const AbilityInfo* ultimate = data.HeroSkill(data.HeroByNumber(11)->index, 3);
  const AbilityInfo* first = data.HeroSkill(data.HeroByNumber(11)->index, 0);
  ASSERT_TRUE(ultimate && first);
  EXPECT_NE(byIcon[ultimate->icon].small.colour, byIcon[first->icon].small.colour);
  EXPECT_EQ(byIcon[first->icon].small.frame, TileFrame::kBevel);
}

}  // namespace
}  // namespace vantor
