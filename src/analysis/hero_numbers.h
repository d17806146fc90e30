#pragma once
// A hero's number is what the game cache, the player statistics and the forum tags key on, so
// the same hero must keep it from one map version to the next. The maps' own numbers (the hero
// unit's "points") do not stay: DotA renumbered most heroes in 6.41, Enigma moved from 15 to 95
// in 6.60, and the Scourge's heroes moved again before 6.84. What a hero does keep is its unit
// type (but for the Lifestealer, whose unit changed in 6.49c) and its name, so the numbers of
// heroes already known are taken over by unit id, else by name.

#include <vector>

#include "analysis/dota_data.h"

namespace vantor {

// Gives every hero of `heroes` (from index 1) that shares a unit id with a hero of `known` that
// hero's number; a hero sharing none takes the number of the known hero of the same name (names
// compared by their ASCII letters and digits, any case). A hero `known` does not hold keeps its own number unless a
// known hero (or a hero aligned before it) has that number; then it gets the next number above all numbers in use (at
// most 255; 0 when none is left).
void AlignHeroNumbers(std::vector<HeroInfo>& heroes, const std::vector<HeroInfo>& known);

}  // namespace vantor
