/*
 * Turns a replay into what the timeline draws at one clock time, and into ward and death maps for
 * a stretch of the game. BuildTimelineFrame fills a frame straight from the replay's records and
 * passes system messages through EventTextRuns, which splits their markup into coloured runs.
 * Heroes are looked up in two steps, from player to hero record to hero data, and a player for
 * whom either step fails has no hero here. Nothing is kept between calls, so moments can be asked
 * for in whatever order, but wards and messages must be sorted by time for the frame to be right.
 */
#include "export/timeline_frame.h"

#include <algorithm>
#include <cmath>

#include "analysis/dota_data.h"
#include "analysis/hero_builds.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

// The buildings by their fixed index: the Sentinel's towers, barracks, level-4 towers and World
// Tree (0-17), then the Scourge's (18-35).
constexpr BuildingSpot kBuildingSpots[kBuildingCount] = {
    {-6112, 1568, "AncientProtector"},
    {-6112, -1248, "AncientProtector"},
    {-6368, -4256, "AncientProtector"},
    {-1504, -1824, "AncientProtector"},
    {-3488, -3296, "AncientProtector"},
    {-4448, -4960, "AncientProtector"},
    {4960, -6752, "AncientProtector"},
    {-544, -6688, "AncientProtector"},
    {-3744, -6816, "AncientProtector"},
    {-6080, -4480, "AncientOfWar"},
    {-4416, -5312, "AncientOfWar"},
    {-4032, -7040, "AncientOfWar"},
    {-6656, -4480, "AncientOfLore"},
    {-4864, -4992, "AncientOfLore"},
    {-4032, -6528, "AncientOfLore"},
    {-5600, -5728, "AncientProtector"},
    {-5280, -6112, "AncientProtector"},
    {-5632, -6144, "WorldTree"},
    {-4704, 5920, "SpiritTower"},
    {32, 5920, "SpiritTower"},
    {2976, 5792, "SpiritTower"},
    {1056, -96, "SpiritTower"},
    {2528, 1824, "SpiritTower"},
    {3936, 3488, "SpiritTower"},
    {6048, -2080, "SpiritTower"},
    {6304, -96, "SpiritTower"},
    {6368, 2528, "SpiritTower"},
    {3392, 5504, "Crypt"},
    {4352, 3584, "Crypt"},
    {6656, 2880, "Crypt"},
    {3392, 6080, "TempleOfTheDamned"},
    {3904, 3904, "TempleOfTheDamned"},
    {6080, 2944, "TempleOfTheDamned"},
    {4832, 4832, "SpiritTower"},
    {5152, 4512, "SpiritTower"},
    {5184, 4864, "FrozenThrone"},
};

bool IsPlayerId(const Replay& replay, int id) {
  for (uint8_t listed : replay.orderedIds())
    if (listed == id) return true;
  return false;
}

// The result points into the replay's own hero list, so it must not outlive the replay. A negative
// or too large mapHero means no hero.
const HeroRecord* HeroOf(const Replay& replay, const ReplayPlayer& player) {
  const int index = player.build.mapHero;
  if (index < 0 || static_cast<size_t>(index) >= replay.builds.heroes.size()) return nullptr;
  return &replay.builds.heroes[static_cast<size_t>(index)];
}

// Null when the player has no hero record or the replay carries no hero data, so callers test the
// result before use.
const HeroInfo* HeroInfoOf(const Replay& replay, const ReplayPlayer& player) {
  const HeroRecord* hero = HeroOf(replay, player);
  return hero && replay.dotaData ? replay.dotaData->HeroByIndex(hero->heroType) : nullptr;
}

int SideOfColor(int color) { return color > 6 ? 1 : 0; }

// "Name" or, with the hero's short name, "Name (Short)".
std::string NameWithHero(const Replay& replay, const ReplayPlayer& player, std::string_view name, bool chatHeroes) {
  std::string text(name);
  // Without hero data or a short name the plain name stays, so no empty "()" is appended.
  if (chatHeroes)
    if (const HeroInfo* hero = HeroInfoOf(replay, player); hero && !hero->shortName.empty())
      text += " (" + hero->shortName + ")";
  return text;
}

// Moves the text gathered so far into a white run. It has to come before a coloured run is pushed,
// or the words would end up behind it; empty text makes no run.
void Flush(std::vector<TextRun>& runs, std::string& pending) {
  if (!pending.empty()) runs.push_back({pending, kWhite});
  pending.clear();
}

// Parses the digits of [begin, end) as a number; false when there are none or another character.
bool ParseNumber(std::string_view text, int& value) {
  // Nine digits at most: 999999999 still fits a 32-bit int, while ten digits could overflow it. On
  // a bad character the value is left half parsed, so it counts only when the result is true.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// Scales x from -7500..7400 and y from 7300 down to -7900 onto the picture; y is flipped because
// pixel rows grow downwards. On 512 x 480 pixels the point (-50, -300) lands at (256, 240).
// Nothing is clamped: x = 7400 gives the width itself, one past the last column.
PicturePoint MapToPicture(double x, double y, int width, int height) {
  return {static_cast<int>((x * (1.0 / 14900) + 7500.0 / 14900) * width + 0.5),
          static_cast<int>((y * (-1.0 / 15200) + 7300.0 / 15200) * height + 0.5)};
}

std::span<const BuildingSpot> BuildingSpots() { return kBuildingSpots; }

// Plain text collects in `pending` and becomes a white run when a coloured piece follows or the
// text ends. Items between two '@' are tried as side, rune, spree, multi-kill and then player;
// what fits none of them stays as written.
std::vector<TextRun> EventTextRuns(const Replay& replay, std::string_view markup, bool chatHeroes) {
  static const char* const kRunes[] = {"Haste", "Regeneration", "Double Damage", "Illusion", "Invisibility"};
  // Sprees by digit (3-9, 0 for ten or more): the words before, the spree and what follows.
  static const char* const kSpreeLead[] = {"is ", "", "", "is on a ", "is ", "has a ", "is ", "is ", "has a ", "is "};
  // The digit indexes all three spree tables directly. Slots 1 and 2 are empty fillers, which the
  // 'm' branch below never picks.
  static const char* const kSpree[] = {
      "beyond GODLIKE", "",       "", "killing spree", "dominating", "mega kill", "unstoppable", "wicked sick",
      "monster kill",   "GODLIKE"};
  static const char* const kSpreeTail[] = {". Someone KILL HIM!!!!!!", "", "", "!", "!", "!", "!!", "!!", "!!", "!!!"};
  static const char* const kMultiKills[] = {"Double Kill", "Triple Kill", "Ultra Kill", "Rampage"};

  std::vector<TextRun> runs;
  std::string pending;
  size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    if (c != '@') {
      pending += c;
      ++i;
      continue;
    }
    const size_t close = markup.find('@', i + 1);
    // A lone '@' with no partner is ordinary text, and so is everything after it.
    if (close == std::string_view::npos) {
      pending += markup.substr(i);
      break;
    }
    const std::string_view item = markup.substr(i + 1, close - i - 1);
    // A letter with one digit, such as "r3"; for other items the digit is -1.
    const bool digitItem = item.size() == 2 && item[1] >= '0' && item[1] <= '9';
    const int digit = digitItem ? item[1] - '0' : -1;
    if (const int side = item.size() == 1 ? SideOfTextMark(item[0]) : -1; side >= 0) {
      Flush(runs, pending);
      const SideNames& names = SideNamesOf(side);
      runs.push_back({names.title, PlayerColor(names.color)});
      i = close + 1;
    } else if (digitItem && item[0] == 'r' && digit >= 1 && digit <= 5) {
      Flush(runs, pending);
      runs.push_back({kRunes[digit - 1], EventColor(14 + digit)});
      i = close + 1;
    } else if (digitItem && item[0] == 'm' && (digit == 0 || digit >= 3)) {
      // "@m3@" gives a white "is on a ", "killing spree" in event colour 20, and "!". Digits 3-9
      // use colours 20-26, and 0, the highest spree, uses 27.
      pending += kSpreeLead[digit];
      Flush(runs, pending);
      runs.push_back({kSpree[digit], EventColor(digit == 0 ? 27 : 17 + digit)});
      // Flush has just emptied `pending`, so assigning loses nothing; the tail then joins the
      // words that follow in one white run.
      pending = kSpreeTail[digit];
      i = close + 1;
    } else if (digitItem && item[0] == 'k' && digit >= 2 && digit <= 5) {
      // "@k2@" reads "just got a Double Kill!" and "@k5@" reads "is on a Rampage!!!", in event
      // colours 28 and 31.
      pending += digit == 5 ? "is on a " : "just got a ";
      Flush(runs, pending);
      runs.push_back({kMultiKills[digit - 2], EventColor(26 + digit)});
      pending = digit == 2 ? "!" : "!!!";
      i = close + 1;
    } else {
      // A player: "@id@name" or "@id|colour@name"; anything else stays as written.
      const size_t bar = item.find('|');
      // A colour of -1 means the markup names none, and the player's own colour is used.
      int id = 0, color = -1;
      // The id must stay below 256 because it is narrowed to uint8_t further down, where 256 would
      // wrap to player 0.
      const bool isPlayer = ParseNumber(item.substr(0, bar), id) &&
                            (bar == std::string_view::npos || ParseNumber(item.substr(bar + 1), color)) && id < 256;
      if (!isPlayer) {
        // Only the opening '@' is consumed, so the closing one may still open a real item: "a@b
        // @r1@" gives "a@b " in white and then the Haste rune.
        pending += '@';
        ++i;
        continue;
      }
      // The name runs to the next space, tab or slash, or to the end of the text; that separator
      // is left for the next round as plain text.
      size_t end = close + 1;
      while (end < markup.size() && markup[end] != ' ' && markup[end] != '\t' && markup[end] != '/') ++end;
      const ReplayPlayer& player = replay.player(static_cast<uint8_t>(id));
      const std::string name =
          NameWithHero(replay, player, markup.substr(close + 1, end - close - 1), chatHeroes && IsPlayerId(replay, id));
      // An explicit colour 0 leaves the name within the surrounding white text instead of making a
      // run of its own.
      if (color == 0) {
        pending += name;
      } else {
        Flush(runs, pending);
        runs.push_back({name, PlayerColor(color < 0 ? player.color : color)});
      }
      i = end;
    }
  }
  Flush(runs, pending);
  return runs;
}

TimelineFrame BuildTimelineFrame(const Replay& replay, GameTime clock, const TimelineSettings& settings) {
  TimelineFrame frame;
  frame.clock = clock;
  if (!replay.isDota) return frame;

  if (settings.drawBuildings) {
    // Counts down, so the buildings with the lowest indexes are drawn last, over the others.
    for (int index = kBuildingCount - 1; index >= 0; --index) {
      const GameTime fell = replay.mapEvents.buildingDeathTimes[static_cast<size_t>(index)];
      // A death time of 0 means the building never fell. Otherwise it is gone from the very
      // millisecond of its fall.
      if (fell != 0 && clock >= fell) continue;
      const BuildingSpot& spot = kBuildingSpots[index];
      const int side = index < 18 ? 0 : 1;
      frame.buildings.push_back({index, side, spot.x, spot.y, spot.picture, PlayerColor(side == 0 ? 0 : 6)});
    }
  }

  if (settings.drawWards) {
    const auto& wards = replay.wards;
    // Finds the first ward placed after the clock, which needs the wards in time order; one placed
    // exactly at the clock already counts.
    auto after =
        std::upper_bound(wards.begin(), wards.end(), clock, [](GameTime t, const WardRecord& w) { return t < w.time; });
    const int64_t life = int64_t{settings.wardLife} * 1000;
    for (auto it = after; it != wards.begin();) {
      --it;
      // Walking back from the newest, the first expired ward ends the search, as those before it
      // are older still. With a life of 360 seconds, a ward placed at 60000 is gone at 420000.
      if (clock >= it->time + life) break;
      frame.wards.push_back({it->x, it->y, it->playerId, PlayerColor(replay.player(it->playerId).color), it->time});
    }
  }

  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& player = replay.player(id);
    const HeroInfo* hero = HeroInfoOf(replay, player);
    if (!hero) continue;
    float position[2], target[2];
    // A hero without a position at this moment is left out of the frame.
    if (!HeroPositionAt(replay, id, clock, position, target)) continue;
    frame.heroes.push_back({id, PlayerColor(player.color), SideOfColor(player.color), hero->index, hero->icon,
                            position[0], position[1], target[0], target[1]});
  }

  if (settings.drawChat || settings.drawPings) {
    const int64_t life = int64_t{settings.chatLife} * 1000;
    // Chat and pings share one walk back through the messages, so it must reach as far as the
    // longer-lived of the two. With a chat life of 1 second, stopping there would cut off pings
    // that last 2 seconds.
    const int64_t window = std::max<int64_t>(life, 2000);
    const auto& messages = replay.messages;
    auto after = std::upper_bound(messages.begin(), messages.end(), clock,
                                  [](GameTime t, const ChatMessage& m) { return t < m.time; });
    static const char* const kModes[] = {"[All] ", "[Allies] ", "[Observers] ", "[Private] "};
    for (auto it = after; it != messages.begin();) {
      --it;
      const int64_t elapsed = int64_t{clock} - it->time;
      if (elapsed >= window) break;
      const bool isChat = (it->mode >= kChatAll && it->mode <= kChatPrivate) || it->mode == kChatSystem;
      // The walk starts at the newest message, so the ten lines kept are the latest ten. Older
      // chat is then passed over, but the loop goes on for the pings.
      if (isChat && settings.drawChat && elapsed < life && frame.lines.size() < 10) {
        FrameTextLine line;
        line.time = it->time;
        // With a life of 16 seconds the line is opaque up to 12000 ms, then fades: at 14000 ms, 4
        // - 14000 / 16 / 250 = 0.5. A chat life of 0 never reaches this division, since `elapsed <
        // life` fails first.
        line.alpha = elapsed * 4 > life * 3 ? 4.0 - static_cast<double>(elapsed) / settings.chatLife / 250 : 1.0;
        if (it->mode == kChatSystem) {
          line.runs = EventTextRuns(replay, it->text.view(), settings.chatHeroes);
        } else {
          const ReplayPlayer& sender = replay.player(it->playerId);
          line.runs.push_back(
              {kModes[it->mode] + NameWithHero(replay, sender, sender.name.view(), settings.chatHeroes) + ": ",
               PlayerColor(sender.color)});
          // What a player typed goes in as it is; only system messages are read as markup, so an
          // '@' in chat stays an '@'.
          line.runs.push_back({std::string(it->text.view()), kWhite});
        }
        frame.lines.push_back(std::move(line));
      } else if (it->mode == kChatPing && settings.drawPings && elapsed < 2000) {
        // Full strength for the first second, then fading over the next: at 1250 ms the alpha is
        // 0.75 and the radius 250 / 10 = 25 pixels.
        const double alpha = elapsed > 1000 ? 2.0 - static_cast<double>(elapsed) / 1000 : 1.0;
        frame.pings.push_back({it->x, it->y, PlayerColor(replay.player(it->playerId).color),
                               static_cast<double>(elapsed % 500) / 10, alpha});
      }
    }
  }
  return frame;
}

std::optional<HeroCard> HeroCardAt(const Replay& replay, uint8_t playerId, GameTime clock) {
  const ReplayPlayer& player = replay.player(playerId);
  const HeroRecord* record = HeroOf(replay, player);
  // Missing hero data also means no card; this test must stay ahead of the dereference below.
  if (!record || !replay.dotaData || replay.dotaMajor != 6) return std::nullopt;
  const DotaData& data = *replay.dotaData;
  const HeroInfo* hero = data.HeroByIndex(record->heroType);
  if (!hero) return std::nullopt;
  HeroCard card;
  card.playerId = playerId;
  card.color = PlayerColor(player.color);
  card.playerName = std::string(player.name.view());
  card.heroName = hero->shortName;
  // Level and points per slot come from the same count at `clock`, so the two agree on the card.
  const SkillPoints points = SkillPointsAt(*record, data, clock, replay.dotaMajor);
  card.level = points.levels;
  const auto items = InventoryAt(player.build.itemBuild, data, clock, replay.dotaMajor);
  // Item 0 is an empty slot and keeps its empty string. The slot number is shared with card.items,
  // so the inventory must not hold more than kInventorySlots entries.
  for (size_t slot = 0; slot < items.size(); ++slot)
    if (items[slot] != 0) card.items[slot] = std::string(data.ItemIconName(items[slot]));
  for (int slot = 0; slot < 5; ++slot) {
    if (const AbilityInfo* skill = data.HeroSkill(hero->index, slot))
      card.skills[static_cast<size_t>(slot)] =
          HeroCardSkill{skill->index, skill->icon, points.perSlot[static_cast<size_t>(slot)]};
  }
  return card;
}

// Tests every ward on its own, so it needs no time order, and ignores how long wards live. The
// result keeps the replay's order.
std::vector<PlacedWard> WardsPlaced(const Replay& replay, GameTime from, GameTime to) {
  std::vector<PlacedWard> placed;
  for (const WardRecord& ward : replay.wards) {
    if (ward.time < from || ward.time > to) continue;
    const int side = SideOfColor(replay.player(ward.playerId).color);
    placed.push_back({ward.x, ward.y, ward.playerId, side, PlayerColor(side == 0 ? 0 : 6), ward.time});
  }
  return placed;
}

std::vector<DeathSpot> DeathSpots(const Replay& replay, GameTime from, GameTime to) {
  std::vector<DeathSpot> spots;
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& player = replay.player(id);
    const HeroInfo* hero = HeroInfoOf(replay, player);
    if (!hero) continue;
    const DotaPlayerStats& stats = player.mapStats;
    // Keeps the index within kMaxDeathRecords whatever the count says; deaths beyond that number
    // get no spot.
    const int deaths = std::clamp(stats.deathCount, 0, kMaxDeathRecords);
    for (int i = 0; i < deaths; ++i) {
      const GameTime died = stats.deathTimes[static_cast<size_t>(i)];
      if (died < from || died > to || died <= 0) continue;
      float position[2], target[2];
      // Asks for the position one millisecond before the death; the test above guarantees that
      // `died` is at least 1.
      if (!HeroPositionAt(replay, id, died - 1, position, target)) continue;
      spots.push_back({position[0], position[1], id, PlayerColor(player.color), hero->icon, died});
    }
  }
  // The spots were gathered player by player, so they are sorted into one timeline. Deaths at the
  // same millisecond come in no fixed order.
  std::sort(spots.begin(), spots.end(), [](const DeathSpot& a, const DeathSpot& b) { return a.time < b.time; });
  return spots;
}

GameTime SliderTickSpacing(GameTime length) {
  static constexpr std::pair<GameTime, GameTime> kSteps[] = {
      {19999, 1000},    {39999, 2000},     {99999, 5000},     {199999, 10000},    {599999, 30000},
      {1199999, 60000}, {2399999, 120000}, {5999999, 300000}, {11999999, 600000},
  };
  // The first limit not below the length wins, so the steps must stay in ascending order. A game
  // of 45 minutes (2700000 ms) gets a tick every 300000 ms, five minutes.
  for (const auto& [upTo, spacing] : kSteps)
    if (length <= upTo) return spacing;
  return 900000;
}

GameTime AdvanceClock(GameTime clock, int64_t elapsed, int speed, GameTime end) {
  const int64_t d = elapsed * speed;
  // Checked before adding, so the clock stops at 0 instead of going negative: at 5000, 100 ms at
  // speed -60 make d = -6000 and give 0.
  if (clock < -d) return 0;
  return static_cast<GameTime>(std::min<int64_t>(clock + d, end));
}

int StepSpeed(int speed, int step) {
  const int delta = -step;  // the spin's delta: negative for up
  int result = speed - delta;
  // Steps over 0 in the direction of travel: 1 down becomes -1, and -1 up becomes 1.
  if (result == 0) result = -delta;
  // Stepping up from 99 drops back to 30, and stepping down from -99 returns to -30.
  if (result >= 100) result = 30;
  if (result < -99) result = -30;
  return result;
}

}  // namespace vantor
