#include "analysis/hero_numbers.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <unordered_map>

namespace vantor {

namespace {

// A name's ASCII letters and digits in lower case: how names are compared (empty for names
// written in other scripts, which are then not compared at all).
std::string NameKey(std::string_view name) {
  std::string key;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

void AlignHeroNumbers(std::vector<HeroInfo>& heroes, const std::vector<HeroInfo>& known) {
  std::unordered_map<ObjectId, int> numberOfUnit;
  std::unordered_map<std::string, int> numberOfName;
  std::set<int> taken;
  for (size_t k = 1; k < known.size(); ++k) {
    if (known[k].heroNumber <= 0 || known[k].unitIds.empty()) continue;
    taken.insert(known[k].heroNumber);
    for (ObjectId unit : known[k].unitIds) numberOfUnit.emplace(unit, known[k].heroNumber);
    if (std::string key = NameKey(known[k].name); !key.empty()) numberOfName.emplace(key, known[k].heroNumber);
  }
  std::vector<size_t> unknown;
  for (size_t h = 1; h < heroes.size(); ++h) {
    auto match = std::find_if(heroes[h].unitIds.begin(), heroes[h].unitIds.end(),
                              [&](ObjectId unit) { return numberOfUnit.count(unit) != 0; });
    // A hero found by its unit; else by its name (6.49c gave the Lifestealer a new unit).
    auto byName = numberOfName.find(NameKey(heroes[h].name));
    if (match != heroes[h].unitIds.end())
      heroes[h].heroNumber = numberOfUnit[*match];
    else if (!heroes[h].unitIds.empty() && byName != numberOfName.end() && !byName->first.empty())
      heroes[h].heroNumber = byName->second;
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
