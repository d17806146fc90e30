#pragma once
// The tiles that stand in for a version's hero, item and skill icons when the game's art is not
// at hand (drawn_tile.h draws them). What a tile says comes from the tables:
//   - a hero: his abbreviation from dota\common.txt (by hero number, the same in every version),
//     else his short name, on the colour of his primary attribute, which his tavern tells (in
//     older versions, whose taverns mixed the attributes, his tavern in the newest tables);
//   - an item: the initials of its name (of its icon's name when the name has no Latin letters),
//     on the colour of its kind: basic items by price, assembled items gold, recipe scrolls
//     parchment;
//   - a skill: the initials of its name, on the colour of its slot (the ultimate orange), with a
//     lit rim as the game's spell buttons have.
// Within one kind, two tiles of one colour never carry one label on 16 pixels: a label taken
// already is replaced by other letters of the name.

#include <string>
#include <vector>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "gamedata/images/drawn_tile.h"

namespace vantor {

class IconStore;

enum class HeroAttribute { kUnknown, kStrength, kAgility, kIntelligence };

// A tavern's primary attribute, from its name ("Strength (Sentinel) - Sunrise Tavern"); unknown
// for the taverns of older versions ("Sunrise Tavern"), which mixed the attributes.
HeroAttribute TavernAttribute(const DotaCommonData& common, int tavern);
// A hero's primary attribute: by his tavern, else by the tavern of the hero of his number in the
// reference tables (the newest, whose taverns say it); else unknown.
HeroAttribute HeroAttributeOf(const HeroInfo& hero, const DotaCommonData& common, const DotaData* reference);

struct IconTile {
  std::string icon;  // the icon name the tile stands in for
  TileDesign small;  // the 16-pixel tile (a label of at most three letters)
  TileDesign big;    // the 32-pixel tile ("big" + icon)
};

// One tile per icon name of the tables' heroes, items and skills (an icon shared by several
// entries takes the first of them), placeholders left out.
std::vector<IconTile> IconTiles(const DotaData& data, const DotaCommonData& common,
                                const DotaData* reference = nullptr);

// Draws the tiles of every icon of the tables that the store lacks (16 x 16 under the icon name,
// 32 x 32 under "big" + the icon name). Returns how many icons got tiles.
int AddDrawnTiles(IconStore& store, const DotaData& data, const DotaCommonData& common,
                  const DotaData* reference = nullptr);

}  // namespace vantor
