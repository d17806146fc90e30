#include "analysis/hero_numbers.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace vantor {

void AlignHeroNumbers(std::vector<HeroInfo>& heroes, const std::vector<HeroInfo>& known) {
  std::unordered_map<ObjectId, int> numberOfUnit;
  std::set<int> taken;
  for (size_t k = 1; k < known.size(); ++k) {
    if (known[k].heroNumber <= 0) continue;
    taken.insert(known[k].heroNumber);
    for (ObjectId unit : known[k].unitIds) numberOfUnit.emplace(unit, known[k].heroNumber);
  }
  std::vector<size_t> unknown;
  for (size_t h = 1; h < heroes.size(); ++h) {
    auto match = std::find_if(heroes[h].unitIds.begin(), heroes[h].unitIds.end(),
                              [&](ObjectId unit) { return numberOfUnit.count(unit) != 0; });
    if (match != heroes[h].unitIds.end())
      heroes[h].heroNumber = numberOfUnit[*match];
    else
      unknown.push_back(h);
  }
  for (size_t h : unknown) {
    int& number = heroes[h].heroNumber;
    if (number > 0 && !taken.count(number)) {
      taken.insert(number);
      continue;
    }
    number = taken.empty() ? 1 : *taken.rbegin() + 1;
    if (number > 255) number = 0;
    if (number) taken.insert(number);
  }
}

}  // namespace vantor
