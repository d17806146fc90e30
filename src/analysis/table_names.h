#pragma once
// One name for one hero, item or skill across the map versions.
//
// A version's tables name their entries as its map does. Maps of the same version exist in
// several languages, and some tables come from variants of a map whose texts were translated by
// machine ("Kohler The dagger" for the Kelen's Dagger); a player reading a game of that version
// wants the names he knows. The objects keep their ids from one version to the next (a hero its
// unit type, an item its item and unit types, a skill its ability id), so a table can take the
// names of the same objects from tables in the language wanted.

#include <vector>

#include "analysis/dota_data.h"

namespace vantor {

// How many entries took a name from the sources.
struct TakenNames {
  int heroes = 0;
  int items = 0;
  int abilities = 0;
};

// Renames the heroes, items and abilities of `tables` after the entries of `sources` (the first
// source that knows an entry wins) that stand for the same object:
// - a hero: the source hero sharing a unit id, else the one with the same hero number (the
//   numbers are kept across versions); it takes the name and the proper name;
// - an item or an ability: the source entry sharing one of its ids. The ids the tables make up
//   for assembled items are no game objects and never match. An item named in two languages
//   ("血棘BloodThorn") keeps to its English end: an id match naming another item is dropped
//   (the maps gave old ids to new items), and with no other match the English end is the name.
//   An item sharing no id takes the
//   name of a source item its name ends with (compared on ASCII letters and digits): maps in
//   other languages often keep the English name behind their own ("斯嘉蒂之眼Eye of Skadi"); an
//   upgrade level known only by a made-up id ("Dagon 3") takes the new name of its first level
//   with its own level number. A skill sharing no id and named in another script takes the
//   name of the skill in the same slot of the same hero (found by unit).
// Entries no source knows, and source entries without a name, leave the name as it is. Ids,
// numbers, icons and order do not change.
TakenNames TakeNames(DotaData& tables, const std::vector<const DotaData*>& sources);

// Whether the id is one the tables made up for an assembled item ("Xx01"): such ids mean
// different items in different versions.
bool IsMadeUpItemId(ObjectId id);

}  // namespace vantor
