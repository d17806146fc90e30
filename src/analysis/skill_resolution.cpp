// Skill builds: a hero's learn-skill clicks placed on hero levels.
//
// A replay holds only the clicks on the learn menu, not the levels they were spent at, and
// players often click twice (the second click of a double click does nothing in the game when
// no point is left). The resolution walks the clicks in order and puts each one at the lowest
// level the game allows for the next point of that skill; a click that repeats the previous one
// quickly is dropped when the rest of the build still fits without it.

#include <algorithm>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"

namespace vantor {

namespace {

constexpr int kNever = 32;
// Resolution steps per hero. Each quick repeat may try the rest of the build twice, so crafted
// click series could take exponential time; real builds need a few hundred steps.
constexpr int kStepBudget = 200000;

bool FirstIdIs(const AbilityInfo* ability, const char (&text)[5]) {
  return ability && !ability->ids.empty() && ability->ids.front() == MakeObjectId(text);
}

class Resolver {
 public:
  Resolver(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay)
      : hero_(hero), data_(data), minor_(dotaMinor), repDelay_(repDelay) {}

  bool resolve(int from) {
    bool result = true;
    const int count = std::clamp(hero_.skillClickCount, 0, kSkillClickCapacity);
    for (int i = from; i < count; ++i) {
      SkillClick& click = hero_.skillClicks[static_cast<size_t>(i)];
      if (i > 0 && steps_ < kStepBudget) {
        const SkillClick& previous = hero_.skillClicks[static_cast<size_t>(i - 1)];
        if (click.ability == previous.ability &&
            static_cast<int64_t>(click.time) - previous.time < static_cast<int64_t>(repDelay_)) {
          if (resolve(i + 1)) {
            click.level = -1;
            return true;
          }
          undoFrom(i + 1, count);
        }
      }
      ++steps_;
      place(click, result);
    }
    return result;
  }

 private:
  int slotOfLevel(int level) const {
    const AbilityInfo* ability = data_.AbilityByIndex(hero_.skillAtLevel[static_cast<size_t>(level)]);
    return ability ? ability->slot : -1;
  }

  void place(SkillClick& click, bool& result) {
    click.level = -1;
    int points = 0;
    for (int l = 0; l < hero_.levelCount; ++l)
      if (hero_.skillAtLevel[static_cast<size_t>(l)] != 0 && slotOfLevel(l) == click.slot) ++points;
    const int j = RequiredLevel(points, click.slot, data_, click.ability, minor_);
    if (j >= kMaxHeroLevels) return;
    while (hero_.levelCount < j) {
      hero_.skillAtLevel[static_cast<size_t>(hero_.levelCount)] = 0;
      hero_.levelTime[static_cast<size_t>(hero_.levelCount)] = click.time;
      ++hero_.levelCount;
    }
    int level = -1;
    for (int l = j; l < hero_.levelCount; ++l) {
      if (hero_.skillAtLevel[static_cast<size_t>(l)] == 0) {
        level = l;
        break;
      }
    }
    if (level < 0 && hero_.levelCount < kMaxResolvedLevels) level = hero_.levelCount++;
    if (level < 0) return;
    hero_.skillAtLevel[static_cast<size_t>(level)] = click.ability;
    hero_.levelTime[static_cast<size_t>(level)] = click.time;
    click.level = level;
    // A later level learned long before this click: the click does not fit the build.
    if (level + 1 < hero_.levelCount && hero_.skillAtLevel[static_cast<size_t>(level + 1)] != 0 &&
        static_cast<int64_t>(hero_.levelTime[static_cast<size_t>(level + 1)]) + 30000 < click.time)
      result = false;
  }

  // Takes back what the clicks from `from` on were assigned, then drops empty trailing levels.
  void undoFrom(int from, int count) {
    for (int k = from; k < count; ++k) {
      SkillClick& click = hero_.skillClicks[static_cast<size_t>(k)];
      if (click.level >= 0 && click.level < kMaxHeroLevels) hero_.skillAtLevel[static_cast<size_t>(click.level)] = 0;
      click.level = -1;
    }
    while (hero_.levelCount > 0 && hero_.skillAtLevel[static_cast<size_t>(hero_.levelCount - 1)] == 0)
      --hero_.levelCount;
  }

  HeroRecord& hero_;
  const DotaData& data_;
  int32_t minor_;
  GameTime repDelay_;
  int steps_ = 0;
};

}  // namespace

int RequiredLevel(int points, int slot, const DotaData& data, int abilityIndex, int32_t dotaMinor) {
  const AbilityInfo* ability = data.AbilityByIndex(abilityIndex);
  // Skills with seven points, one every second level.
  if (FirstIdIs(ability, "A0V9") || FirstIdIs(ability, "A0VA") || FirstIdIs(ability, "A0VB"))
    return points < 7 ? 2 * points : kNever;
  // A four-point skill whose schedule changed with 6.54: levels 5, 10, 15, 20 before, then
  // levels 2, 7, 12, 17.
  if (FirstIdIs(ability, "A0VF")) {
    if (points >= 4) return kNever;
    return dotaMinor < 54 ? 5 * points + 4 : 5 * points + 1;
  }
  switch (slot) {
    case 3:  // ultimate: levels 6, 11, 16
      return points < 3 ? 5 * points + 5 : kNever;
    case 4:  // attribute bonus: ten points
      return points < 10 ? 2 * points : kNever;
    default:  // ordinary skills: four points at levels 1, 3, 5, 7
      return points < 4 ? 2 * points : kNever;
  }
}

void ResolveSkills(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay) {
  hero.levelCount = 0;
  hero.skillAtLevel.fill(0);
  hero.levelTime.fill(0);
  hero.skillClickCount = std::clamp(hero.skillClickCount, 0, kMaxStoredSkillClicks);
  for (int i = 0; i < hero.skillClickCount; ++i) hero.skillClicks[static_cast<size_t>(i)].level = -1;
  Resolver(hero, data, dotaMinor, repDelay).resolve(0);
}

SkillPoints SkillPointsAt(const HeroRecord& hero, const DotaData& data, GameTime time, int32_t dotaMajor) {
  SkillPoints points;
  if (dotaMajor != 6) return points;
  const int count = std::clamp(hero.levelCount, 0, kMaxHeroLevels);
  while (points.levels < count && hero.levelTime[static_cast<size_t>(points.levels)] <= time) {
    const AbilityInfo* ability = data.AbilityByIndex(hero.skillAtLevel[static_cast<size_t>(points.levels)]);
    if (ability && hero.skillAtLevel[static_cast<size_t>(points.levels)] != 0 && ability->slot >= 0 &&
        ability->slot < 5)
      ++points.perSlot[static_cast<size_t>(ability->slot)];
    ++points.levels;
  }
  return points;
}

}  // namespace vantor
