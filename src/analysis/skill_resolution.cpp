// Skill builds: a hero's learn-skill clicks placed on hero levels.
//
// A replay holds only the clicks on the learn menu, not the levels they were spent at, and the
// game records a click even when it refused it: the ultimate pressed before level 6, a skill
// above the level it may have, a click with no skill point left (the second click of a double
// click). The resolution walks the clicks in order and puts each one at the lowest level the game
// allows for the next point of that skill; a click that repeats the previous one quickly is
// dropped when the rest of the build still fits without it.
//
// That placement fills a level left empty with a click made minutes later when an earlier click
// had to wait for its level (an ultimate pressed at level 3 goes to level 6), so level 4 can read
// as learned after level 6. A hero reaches his levels one after another, so such a build is
// replaced by the most plausible one that keeps the clicks' order: every kept click goes above
// the levels before it, levels are left empty only where a skill's own schedule forces it, and a
// click that would need more empty levels than it is worth counts as refused by the game. When
// the map reported the hero's level-ups, a click is kept only at a level the hero had reached
// when it was made.

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"

namespace vantor {

namespace {

constexpr int kNever = 32;
// Resolution steps per hero. Each quick repeat may try the rest of the build twice, so crafted
// click series could take exponential time; real builds need a few hundred steps.
constexpr int kStepBudget = 200000;

// The skill a click learns: the tables' ability, else the id the click named.
int64_t SkillKey(const SkillClick& click) {
  return click.ability != 0 ? click.ability : (int64_t{1} << 32) | click.id;
}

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
        if (SkillKey(click) == SkillKey(previous) &&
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
  void place(SkillClick& click, bool& result) {
    click.level = -1;
    // Points are counted per skill: in the skill-mixing modes a hero has several skills of the
    // same slot, each with its own levels.
    int points = 0;
    for (const SkillClick* earlier = hero_.skillClicks.data(); earlier != &click; ++earlier)
      if (earlier->level >= 0 && SkillKey(*earlier) == SkillKey(click)) ++points;
    const int j = RequiredLevel(points, click.slot, data_, click.ability, minor_);
    if (j >= kMaxHeroLevels) return;
    while (hero_.levelCount < j) {
      hero_.skillAtLevel[static_cast<size_t>(hero_.levelCount)] = 0;
      hero_.levelTime[static_cast<size_t>(hero_.levelCount)] = click.time;
      taken_[static_cast<size_t>(hero_.levelCount)] = false;
      ++hero_.levelCount;
    }
    int level = -1;
    for (int l = j; l < hero_.levelCount; ++l) {
      if (!taken_[static_cast<size_t>(l)]) {
        level = l;
        break;
      }
    }
    if (level < 0 && hero_.levelCount < kMaxResolvedLevels) level = hero_.levelCount++;
    if (level < 0) return;
    hero_.skillAtLevel[static_cast<size_t>(level)] = click.ability;
    hero_.levelTime[static_cast<size_t>(level)] = click.time;
    taken_[static_cast<size_t>(level)] = true;
    click.level = level;
    // A later level learned long before this click: the click does not fit the build.
    if (level + 1 < hero_.levelCount && taken_[static_cast<size_t>(level + 1)] &&
        static_cast<int64_t>(hero_.levelTime[static_cast<size_t>(level + 1)]) + 30000 < click.time)
      result = false;
  }

  // Takes back what the clicks from `from` on were assigned, then drops empty trailing levels.
  void undoFrom(int from, int count) {
    for (int k = from; k < count; ++k) {
      SkillClick& click = hero_.skillClicks[static_cast<size_t>(k)];
      if (click.level >= 0 && click.level < kMaxHeroLevels) {
        hero_.skillAtLevel[static_cast<size_t>(click.level)] = 0;
        taken_[static_cast<size_t>(click.level)] = false;
      }
      click.level = -1;
    }
    while (hero_.levelCount > 0 && !taken_[static_cast<size_t>(hero_.levelCount - 1)]) --hero_.levelCount;
  }

  HeroRecord& hero_;
  const DotaData& data_;
  int32_t minor_;
  GameTime repDelay_;
  int steps_ = 0;
  std::array<bool, kMaxHeroLevels> taken_{};  // levels holding a click (an unknown skill has index 0)
};

void ClearBuild(HeroRecord& hero) {
  hero.levelCount = 0;
  hero.skillAtLevel.fill(0);
  hero.levelTime.fill(0);
  for (int i = 0; i < hero.skillClickCount; ++i) hero.skillClicks[static_cast<size_t>(i)].level = -1;
}

// Levels follow one another in time, and with the map's level-ups known no level is learned
// before the hero reached it.
bool BuildIsConsistent(const HeroRecord& hero, std::span<const GameTime> levelsReached) {
  const int count = std::clamp(hero.levelCount, 0, kMaxHeroLevels);
  for (int l = 1; l < count; ++l)
    if (hero.levelTime[static_cast<size_t>(l)] < hero.levelTime[static_cast<size_t>(l - 1)]) return false;
  if (levelsReached.empty()) return true;
  std::array<bool, kMaxHeroLevels> taken{};
  for (int i = 0; i < std::clamp(hero.skillClickCount, 0, kSkillClickCapacity); ++i) {
    const int level = hero.skillClicks[static_cast<size_t>(i)].level;
    if (level >= 0 && level < kMaxHeroLevels) taken[static_cast<size_t>(level)] = true;
  }
  for (int l = 0; l < count; ++l) {
    if (static_cast<size_t>(l) >= levelsReached.size()) return false;
    if (taken[static_cast<size_t>(l)] &&
        hero.levelTime[static_cast<size_t>(l)] < levelsReached[static_cast<size_t>(l)])
      return false;
  }
  return true;
}

// The build that keeps the clicks' order, found by trying every choice of kept and refused
// clicks (plans that reach the same points per skill and the same level merge, keeping the
// better). A kept click earns 3, or 5 when its skill is never pressed again (a refused click is
// usually pressed again once the hero may learn it), and each level it leaves empty below it
// costs 2: an ultimate pressed at level 4 and again later counts as refused, while one pressed at
// level 5 waits for level 6. A quick repeat of the click before it costs 6 more: a double click
// counts twice only when that spares several empty levels. Of plans of equal worth the one that
// kept the earlier click wins. Points are counted per ability, not per slot, so that clicks on
// abilities the tables give another hero (a map that differs from the tables) do not use up each
// other's points.
class PlausibleBuilder {
 public:
  PlausibleBuilder(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay,
                   std::span<const GameTime> levelsReached)
      : hero_(hero), data_(data), minor_(dotaMinor), repDelay_(repDelay), reached_(levelsReached) {}

  void build() {
    const int count = hero_.skillClickCount;
    std::vector<int64_t> abilities;  // the distinct skills clicked; a plan counts points per ability
    std::vector<int> local(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int64_t ability = SkillKey(hero_.skillClicks[static_cast<size_t>(i)]);
      auto at = std::find(abilities.begin(), abilities.end(), ability);
      local[static_cast<size_t>(i)] = static_cast<int>(at - abilities.begin());
      if (at == abilities.end()) abilities.push_back(ability);
    }
    // A refused click is usually pressed again later (not just double-clicked); one that never is
    // was most likely learned.
    std::vector<bool> pressedAgain(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
      const GameTime time = hero_.skillClicks[static_cast<size_t>(i)].time;
      for (int k = i + 1; k < count && !pressedAgain[static_cast<size_t>(i)]; ++k)
        pressedAgain[static_cast<size_t>(i)] =
            local[static_cast<size_t>(k)] == local[static_cast<size_t>(i)] &&
            static_cast<int64_t>(hero_.skillClicks[static_cast<size_t>(k)].time) - time >=
                static_cast<int64_t>(repDelay_);
    }
    // Each plan's points take whole 8-byte words, the bytes past the last ability zero, so that
    // plans hash and compare a word at a time.
    width_ = std::max<size_t>(8, (abilities.size() + 7) / 8 * 8);
    Plans plans, next;
    plans.add(std::vector<uint8_t>(width_, 0).data(), width_, 0, 0, -1, PlanHash(0));
    steps_.assign(static_cast<size_t>(count), {});
    for (int i = 0; i < count; ++i) {
      const SkillClick& click = hero_.skillClicks[static_cast<size_t>(i)];
      const bool quickRepeat = i > 0 && SkillKey(hero_.skillClicks[static_cast<size_t>(i - 1)]) == SkillKey(click) &&
                               static_cast<int64_t>(click.time) - hero_.skillClicks[static_cast<size_t>(i - 1)].time <
                                   static_cast<int64_t>(repDelay_);
      // The level the click's next point needs, by the points it has: the same for every plan.
      std::array<int, kPointsTabled> required;
      for (int points = 0; points < kPointsTabled; ++points)
        required[static_cast<size_t>(points)] = RequiredLevel(points, click.slot, data_, click.ability, minor_);
      const size_t a = static_cast<size_t>(local[static_cast<size_t>(i)]);
      const int earned = pressedAgain[static_cast<size_t>(i)] ? 3 : 5;
      next.clear();
      beginStep(plans.size() * 2);
      auto& choices = steps_[static_cast<size_t>(i)];
      choices.reserve(plans.size() * 2);
      uint8_t* kept = scratch(width_);
      for (size_t p = 0; p < plans.size(); ++p) {
        const uint8_t* points = plans.points(p, width_);
        const int have = points[a];
        const int levels = plans.levels[p];
        const int worth = plans.worth[p];
        const int choice = plans.choice[p];
        const uint64_t hash = plans.hash[p];
        const int need = have < kPointsTabled ? required[static_cast<size_t>(have)]
                                              : RequiredLevel(have, click.slot, data_, click.ability, minor_);
        const int level = std::max(levels, need);
        const bool reachable = reached_.empty() || (static_cast<size_t>(level) < reached_.size() &&
                                                    click.time >= reached_[static_cast<size_t>(level)]);
        if (need < kNever && level < kMaxResolvedLevels && reachable) {
          std::copy(points, points + width_, kept);
          kept[a] = static_cast<uint8_t>(have + 1);
          choices.push_back({choice, level});
          const uint64_t keptHash = hash ^ LevelsHash(levels) ^ LevelsHash(level + 1) ^ PointHash(a, have) ^
                                    PointHash(a, have + 1);
          offer(next, kept, level + 1, worth + earned - 2 * (level - levels) - (quickRepeat ? 6 : 0),
                static_cast<int>(choices.size() - 1), keptHash);
        }
        choices.push_back({choice, -1});
        offer(next, plans.points(p, width_), levels, worth, static_cast<int>(choices.size() - 1), hash);
      }
      if (next.size() > kMaxPlans) next.keepBest(kMaxPlans, width_);
      std::swap(plans, next);
    }
    if (count == 0) return;
    size_t best = 0;
    for (size_t k = 1; k < plans.size(); ++k)
      if (plans.worth[k] > plans.worth[best]) best = k;
    // Walk the choices back from the best plan, then write the build in click order.
    int choice = plans.choice[best];
    for (int i = count - 1; i >= 0; --i) {
      const Choice& c = steps_[static_cast<size_t>(i)][static_cast<size_t>(choice)];
      hero_.skillClicks[static_cast<size_t>(i)].level = c.level;
      if (i > 0) choice = c.previous;
    }
    for (int i = 0; i < count; ++i) {
      SkillClick& click = hero_.skillClicks[static_cast<size_t>(i)];
      if (click.level < 0) continue;
      while (hero_.levelCount <= click.level) {
        hero_.skillAtLevel[static_cast<size_t>(hero_.levelCount)] = 0;
        hero_.levelTime[static_cast<size_t>(hero_.levelCount)] = click.time;
        ++hero_.levelCount;
      }
      hero_.skillAtLevel[static_cast<size_t>(click.level)] = click.ability;
    }
  }

 private:
  // Plans kept per click; real builds never come near it, it bounds crafted click series.
  static constexpr size_t kMaxPlans = 1024;
  // No skill takes more than ten points; the required levels of more are asked one by one.
  static constexpr int kPointsTabled = 12;

  // The plans of one step, side by side: the points per distinct ability of plan p are
  // points[p * width, (p + 1) * width), width a multiple of 8.
  struct Plans {
    std::vector<uint8_t> pointsData;
    std::vector<int> levels;     // levels of the build so far
    std::vector<int> worth;
    std::vector<int> choice;     // the choice that made it, in this click's step
    std::vector<uint64_t> hash;  // of points and levels (PlanHash)
    size_t size() const { return levels.size(); }
    const uint8_t* points(size_t p, size_t width) const { return pointsData.data() + p * width; }
    void clear() {
      pointsData.clear();
      levels.clear();
      worth.clear();
      choice.clear();
      hash.clear();
    }
    void add(const uint8_t* points, size_t width, int planLevels, int planWorth, int planChoice, uint64_t planHash) {
      pointsData.insert(pointsData.end(), points, points + width);
      levels.push_back(planLevels);
      worth.push_back(planWorth);
      choice.push_back(planChoice);
      hash.push_back(planHash);
    }
    // The `keep` plans of the highest worth, in their order among equals: a counting sort, as
    // worths lie close together (stable_sort over every plan of every long build took a third
    // of the search).
    void keepBest(size_t keep, size_t width) {
      const auto [low, high] = std::minmax_element(worth.begin(), worth.end());
      const size_t range = static_cast<size_t>(static_cast<int64_t>(*high) - *low) + 1;
      std::vector<size_t> order(size());
      if (range <= 4 * size()) {
        std::vector<size_t> start(range + 1, 0);  // by worth from the highest down
        for (int w : worth) ++start[static_cast<size_t>(*high - w) + 1];
        for (size_t k = 1; k <= range; ++k) start[k] += start[k - 1];
        for (size_t p = 0; p < size(); ++p) order[start[static_cast<size_t>(*high - worth[p])]++] = p;
      } else {
        for (size_t p = 0; p < order.size(); ++p) order[p] = p;
        std::stable_sort(order.begin(), order.end(), [this](size_t x, size_t y) { return worth[x] > worth[y]; });
      }
      order.resize(keep);
      Plans kept;
      for (size_t p : order) kept.add(points(p, width), width, levels[p], worth[p], choice[p], hash[p]);
      std::swap(*this, kept);
    }
  };
  struct Choice {
    int previous = -1;  // the choice of the step before that made the plan
    int level = -1;     // the level the click took, -1 refused
  };

  uint8_t* scratch(size_t n) {
    scratch_.resize(n + 1);
    return scratch_.data();
  }

  // A plan's hash is the levels' part xor one part per ability with points, so that taking a
  // click changes it by four parts, without reading the plan's points again.
  static uint64_t Mix(uint64_t x) {
    x = (x ^ (x >> 31)) * 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 29)) * 0xBF58476D1CE4E5B9ull;
    return x ^ (x >> 32);
  }
  static uint64_t LevelsHash(int levels) { return Mix(static_cast<uint64_t>(levels) + 1); }
  static uint64_t PointHash(size_t ability, int points) {
    return points == 0 ? 0 : Mix((static_cast<uint64_t>(ability) << 8 | static_cast<uint64_t>(points)) + (1ull << 40));
  }
  static uint64_t PlanHash(int levels) { return LevelsHash(levels); }  // no points yet

  // Plans that reach the same points per ability and the same levels merge: the first one offered
  // keeps its place, the better one its worth and choice. The merge finds them in a hash table
  // of plan numbers, open addressing, emptied per step by a step stamp.
  void beginStep(size_t offers) {
    size_t slots = 64;
    while (slots < offers * 2) slots *= 2;
    if (slots > table_.size()) {
      table_.assign(slots, Slot{});
      stamp_ = 0;
    }
    mask_ = table_.size() - 1;
    ++stamp_;
  }
  void offer(Plans& next, const uint8_t* points, int levels, int worth, int choice, uint64_t hash) {
    for (size_t at = static_cast<size_t>(hash) & mask_;; at = (at + 1) & mask_) {
      Slot& slot = table_[at];
      if (slot.stamp != stamp_) {
        slot = Slot{stamp_, static_cast<int>(next.size()), hash};
        next.add(points, width_, levels, worth, choice, hash);
        return;
      }
      const size_t p = static_cast<size_t>(slot.plan);
      if (slot.hash == hash && next.levels[p] == levels && SamePoints(points, next.points(p, width_))) {
        if (worth > next.worth[p]) {
          next.worth[p] = worth;
          next.choice[p] = choice;
        }
        return;
      }
    }
  }

  static uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  bool SamePoints(const uint8_t* x, const uint8_t* y) const {
    for (size_t k = 0; k < width_; k += 8)
      if (Word(x + k) != Word(y + k)) return false;
    return true;
  }

  struct Slot {
    uint32_t stamp = 0;
    int plan = -1;
    uint64_t hash = 0;
  };

  HeroRecord& hero_;
  const DotaData& data_;
  int32_t minor_;
  GameTime repDelay_;
  std::span<const GameTime> reached_;
  size_t width_ = 0;
  std::vector<std::vector<Choice>> steps_;
  std::vector<Slot> table_;
  size_t mask_ = 0;
  uint32_t stamp_ = 0;
  std::vector<uint8_t> scratch_;
};

void PlausibleBuild(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay,
                    std::span<const GameTime> levelsReached) {
  PlausibleBuilder(hero, data, dotaMinor, repDelay, levelsReached).build();
}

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

void ResolveSkills(HeroRecord& hero, const DotaData& data, int32_t dotaMinor, GameTime repDelay,
                   std::span<const GameTime> levelsReached) {
  hero.skillClickCount = std::clamp(hero.skillClickCount, 0, kMaxStoredSkillClicks);
  ClearBuild(hero);
  Resolver(hero, data, dotaMinor, repDelay).resolve(0);
  if (!BuildIsConsistent(hero, levelsReached)) {
    ClearBuild(hero);
    PlausibleBuild(hero, data, dotaMinor, repDelay, levelsReached);
  }
}

void AnchorSkillBuildsToMapLevels(Replay& replay, const DotaData& data, const AnalysisOptions& options) {
  auto& heroes = replay.builds.heroes;
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& player = replay.player(id);
    const int32_t index = player.build.mapHero;
    if (player.mapStats.level < 2 || index < 0 || static_cast<size_t>(index) >= heroes.size()) continue;
    const size_t reached = static_cast<size_t>(std::min(player.mapStats.level, kMaxLevelTimes));
    ResolveSkills(heroes[static_cast<size_t>(index)], data, replay.dotaMinor, options.repDelay,
                  std::span<const GameTime>(player.mapStats.levelTimes.data(), reached));
  }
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
