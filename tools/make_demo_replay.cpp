// Writes the bundled demo replay: a made-up 10-player game of DotA Allstars 6.60b, about 40
// minutes, played as a real game is played and reported as the real map reports it.
//
// Everything the players pick, learn and buy is taken by name from the 6.60b data tables that
// ship with Vantor, so the heroes, skills, items and recipes are the map's own: a captains-mode
// draft (bans and picks reported by the map), each player selecting his hero, learning its
// skills level by level, buying the parts and scrolls of recipe items, planting wards and
// walking to his lane; the map's stores report the mode, levels, kills with assists, creep
// figures, towers, barracks, runes, Roshan and the Aegis, the final figures and inventories,
// and the winner. Around that: chat in every mode, pings, a pause, a player who drops, and
// the players leaving at the end.
//
// usage: make_demo_replay OUTPUT.w3g DATAFILE (resources/dota/6.60b.txt)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "analysis/dota_data.h"
#include "core/object_id.h"
#include "replay/replay_types.h"
#include "support/build_game.h"
#include "support/replay_builder.h"

using vantor::DotaData;
using vantor::ItemKind;
using vantor::ObjectId;
using vantor::test::Bytes;
using vantor::test::PlayerActions;
using vantor::test::ReplayBuilder;

namespace {

constexpr uint32_t kSecond = 1000;
constexpr uint32_t kMinute = 60 * kSecond;
constexpr uint32_t kGameStart = 95 * kSecond;  // the map's start report: creeps spawn
constexpr uint32_t kEnd = 40 * kMinute + 12 * kSecond;

// A small fixed pseudo-random sequence, so every build writes the same file.
struct Dice {
  uint32_t state = 20090307;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  float around(float v, int spread) { return v + static_cast<float>(below(2 * spread + 1) - spread); }
};

// One thing that happens at a time: actions of a player, or a chat line.
struct Event {
  uint32_t time;
  uint8_t player;
  Bytes actions;
  int chatMode = -1;  // >= 0: a chat line in this mode (0 all, 1 allies, 2 observers, 3 private)
  std::string text;
};

struct Seat {
  const char* name;
  int color;                       // 1-5 Sentinel, 7-11 Scourge
  const char* hero;                // the hero's name in the tables
  float laneX, laneY;              // where he spends the laning phase
  uint32_t levelEvery;             // ms per level
  std::vector<const char*> items;  // what he buys, in order (recipe items are bought as parts)
};

uint8_t IdOf(int color) { return static_cast<uint8_t>(color <= 5 ? color : color - 1); }

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Demo {
 public:
  explicit Demo(const DotaData& data) : data_(data) {}

  int heroIndex(const char* name) const {
    for (const auto& h : data_.heroes)
      if (h.index > 0 && h.name == name && !h.unitIds.empty()) return h.index;
    std::fprintf(stderr, "make_demo_replay: no hero %s in the tables\n", name);
    std::exit(1);
  }
  // The item of that name that a player ends up holding (the assembled one for a recipe).
  int itemIndex(const char* name) const {
    int found = 0;
    for (const auto& i : data_.items)
      if (i.index > 0 && i.name == name && (found == 0 || i.kind == ItemKind::Assembled)) found = i.index;
    if (!found) {
      std::fprintf(stderr, "make_demo_replay: no item %s in the tables\n", name);
      std::exit(1);
    }
    return found;
  }
  // The id the shops sell an item under (its first id), or the map's own id of an assembled
  // item (the first id that is not one the tables made up).
  ObjectId shopId(int item) const { return data_.items[static_cast<size_t>(item)].ids.front(); }
  ObjectId mapId(int item) const {
    for (ObjectId id : data_.items[static_cast<size_t>(item)].ids)
      if (vantor::ObjectIdToText(id).rfind("Xx", 0) != 0) return id;
    return shopId(item);
  }
  // The purchases that make the item: the parts of its recipe (recursively) or the item itself;
  // a part the player already holds is used up instead of bought again.
  void parts(int item, std::vector<int>& held, std::vector<int>& out, bool top = true) const {
    if (!top) {
      auto have = std::find(held.begin(), held.end(), item);
      if (have != held.end()) {
        held.erase(have);
        return;
      }
    }
    for (const auto& r : data_.recipes) {
      if (r.result != item || !r.usable) continue;
      for (const auto& c : r.components)
        for (int n = 0; n < c.count; ++n) parts(c.item, held, out, false);
      return;
    }
    out.push_back(item);
  }

 private:
  const DotaData& data_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_demo_replay OUTPUT.w3g DATAFILE\n");
    return 2;
  }
  const std::string text = ReadFile(argv[2]);
  if (text.empty()) {
    std::fprintf(stderr, "make_demo_replay: cannot read %s\n", argv[2]);
    return 1;
  }
  const DotaData data = DotaData::Parse(text);
  const Demo demo(data);

  // Name, slot colour, hero, where he lanes, how fast he levels, what he buys.
  // clang-format off
  const std::vector<Seat> seats = {
      {"Nightfall", 1, "Vengeful Spirit", -6200, -1500, 95 * kSecond,
       {"Ring of Basilius", "Boots of Speed", "Power Treads", "Yasha", "Manta Style", "Ultimate Orb"}},
      {"Ravenholm", 2, "Lord of Olympia", -600, -600, 88 * kSecond,
       {"Null Talisman", "Boots of Speed", "Aghanim's Scepter", "Dagon"}},
      {"kiwi_tea", 3, "Crystal Maiden", 3200, -6700, 120 * kSecond,
       {"Observer Wards", "Boots of Speed", "Sentry Wards", "Mekansm", "Force Staff"}},
      {"Morrowind", 4, "Earthshaker", -6500, 2000, 105 * kSecond,
       {"Magic Wand", "Boots of Speed", "Kelen's Dagger", "Bracer", "Vanguard"}},
      {"L1ghtbringer", 5, "Juggernaut", 5000, -6500, 92 * kSecond,
       {"Wraith Band", "Phase Boots", "Battle Fury", "Monkey King Bar"}},
      {"DarkTerror", 7, "Butcher", -1200, 5200, 100 * kSecond,
       {"Bracer", "Boots of Speed", "Kelen's Dagger", "Hood of Defiance"}},
      {"Pudgelicious", 8, "Shadow Fiend", 300, 300, 90 * kSecond,
       {"Wraith Band", "Boots of Speed", "Power Treads", "Crystalys", "Buriza-do Kyanon"}},
      {"Veyra", 9, "Lich", 6000, -1200, 118 * kSecond,
       {"Observer Wards", "Magic Wand", "Boots of Speed", "Khadgar's Pipe of Insight"}},
      {"sn0wbound", 10, "Axe", 6300, -200, 102 * kSecond,
       {"Stout Shield", "Boots of Speed", "Kelen's Dagger", "Vanguard"}},
      {"TheAncientOne", 11, "Bloodseeker", 300, 6500, 96 * kSecond,
       {"Power Treads", "Sange", "Sange and Yasha", "Maelstrom"}},
  };
  // clang-format on
  const int captain[2] = {1, 7};
  const int dropColor = 11;  // loses his connection late in the game
  const uint32_t dropAt = 36 * kMinute;

  ReplayBuilder b;
  b.patch(26, 6059).game("dota -cm", "Maps\\Download\\DotA Allstars v6.60b.w3x", seats[0].name);
  for (const Seat& s : seats)
    b.human(IdOf(s.color), s.name, s.color > 6 ? 1 : 0, static_cast<uint8_t>(s.color), s.color > 6 ? 0x48 : 0x44);

  Dice dice;
  std::vector<Event> events;
  auto act = [&](uint32_t time, int color, Bytes actions) {
    events.push_back({time, IdOf(color), std::move(actions), -1, {}});
  };
  auto chat = [&](uint32_t time, int color, int mode, const char* line) {
    events.push_back({time, IdOf(color), {}, mode, line});
  };
  // The map's reports go through the sync of the first player's client.
  auto store = [&](uint32_t time, const std::string& mission, const std::string& key, int32_t value) {
    act(time, 1, b.storeInteger("dr.x", mission, key, static_cast<uint32_t>(value)));
  };

  // The mode, then the captains' draft: two bans each, then the picks in turn.
  act(3 * kSecond, 1, b.mapCommand("-cm"));
  store(4 * kSecond, "Data", "Modecm", 1);
  const char* bans[4] = {"Invoker", "Enigma", "Batrider", "Phantom Lancer"};
  for (int i = 0; i < 4; ++i)
    store((10 + 6 * i) * kSecond, "Data", "Ban" + std::to_string(captain[i % 2]),
          data.heroes[static_cast<size_t>(demo.heroIndex(bans[i]))].heroNumber);
  const int pickOrder[10] = {0, 5, 6, 1, 2, 7, 8, 3, 4, 9};  // seats: 1-2-2-2-2-1
  for (int i = 0; i < 10; ++i) {
    const Seat& s = seats[static_cast<size_t>(pickOrder[i])];
    const uint32_t t = (36 + 5 * i) * kSecond;
    store(t, "Data", "Pick" + std::to_string(s.color),
          data.heroes[static_cast<size_t>(demo.heroIndex(s.hero))].heroNumber);
  }

  struct Tally {
    int kills = 0, deaths = 0, assists = 0, creeps = 0, denies = 0, neutrals = 0, gold = 0, level = 1;
  };
  std::map<int, Tally> tally;
  std::map<int, std::vector<int>> finalItems;

  for (size_t n = 0; n < seats.size(); ++n) {
    const Seat& s = seats[n];
    const int hero = demo.heroIndex(s.hero);
    const auto& info = data.heroes[static_cast<size_t>(hero)];
    const uint32_t handle = 0x1000 + 0x40 * static_cast<uint32_t>(n);
    act(90 * kSecond + 400 * static_cast<uint32_t>(n), s.color, vantor::test::SelectUnit(info.unitIds.front(), handle));

    // Laning: right-clicks around the lane after the creeps spawn.
    for (int k = 0; k < 24; ++k)
      act(kGameStart + 5 * kSecond + static_cast<uint32_t>(k) * 9 * kSecond + 100 * static_cast<uint32_t>(n), s.color,
          vantor::test::RightClick(dice.around(s.laneX, 350), dice.around(s.laneY, 350)));

    // Levels: skills in the usual order (the three basic skills, the ultimate at 6, 11 and 16,
    // the attribute bonus after), reported by the map as it counts them.
    static const int kOrder[25] = {0, 1, 0, 1, 0, 3, 0, 1, 1, 2, 3, 2, 2, 2, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const uint32_t stop = s.color == dropColor ? dropAt : kEnd - 30 * kSecond;
    int level = 1;
    for (uint32_t t = kGameStart + 20 * kSecond; level <= 25 && t < stop;
         t += s.levelEvery + 6 * kSecond * (level / 6)) {
      const int slot = kOrder[level - 1];
      if (info.skillIds[static_cast<size_t>(slot)] != 0)
        act(t + 1500, s.color, vantor::test::LearnOrBuy(info.skillIds[static_cast<size_t>(slot)]));
      if (level >= 2) store(t, "Data", "Level" + std::to_string(level), s.color);
      tally[s.color].level = level;
      ++level;
    }

    // Shopping: the parts of each item, a few seconds apart, spread over the game.
    uint32_t t = 88 * kSecond + 300 * static_cast<uint32_t>(n);
    const uint32_t gap = (30 * kMinute) / static_cast<uint32_t>(s.items.size());
    int wardSlot = 0;
    for (const char* name : s.items) {
      const int item = demo.itemIndex(name);
      std::vector<int>& held = finalItems[s.color];
      std::vector<int> parts;
      demo.parts(item, held, parts);
      uint32_t when = t;
      for (int part : parts) {
        act(when, s.color, vantor::test::LearnOrBuy(demo.shopId(part)));
        when += 2500;
      }
      const std::string itemName = name;
      if (itemName == "Observer Wards" || itemName == "Sentry Wards") {
        // Both charges planted: at the rune spots and in the jungle.
        act(when + 40 * kSecond, s.color,
            vantor::test::UseItemAt(wardSlot, dice.around(-2200, 300), dice.around(1600, 300), true));
        act(when + 70 * kSecond, s.color,
            vantor::test::UseItemAt(wardSlot, dice.around(2900, 300), dice.around(-2700, 300), true));
        ++wardSlot;
      } else {
        held.push_back(item);
      }
      t += n == 0 && t < 3 * kMinute ? 90 * kSecond : gap;
    }
  }

  // Hero kills: killer, victim and helpers; the map reports the kill, then the assists.
  struct Kill {
    int minute, second, killer, victim;
    std::vector<int> assists;
  };
  const std::vector<Kill> kills = {
      {3, 12, 1, 9, {4}},         {4, 40, 8, 2, {}},       {6, 5, 7, 3, {10}},      {7, 30, 2, 8, {1}},
      {9, 2, 5, 10, {3}},         {10, 45, 11, 4, {7}},    {12, 10, 2, 7, {4, 1}},  {13, 55, 8, 5, {9}},
      {15, 20, 4, 11, {2, 5}},    {15, 24, 4, 9, {2}},     {17, 40, 10, 1, {7, 9}}, {18, 5, 5, 8, {3}},
      {20, 30, 2, 10, {4, 5, 1}}, {22, 15, 7, 3, {8}},     {23, 50, 5, 7, {2}},     {25, 5, 1, 11, {5}},
      {26, 40, 8, 4, {11, 10}},   {28, 10, 5, 9, {1, 3}},  {28, 14, 5, 10, {1}},    {28, 19, 2, 8, {4}},
      {30, 45, 9, 5, {7}},        {32, 20, 4, 7, {5, 2}},  {34, 2, 2, 11, {3}},     {35, 30, 5, 8, {1, 2}},
      {37, 10, 1, 9, {5}},        {38, 40, 5, 10, {2, 4}},
  };
  for (const Kill& k : kills) {
    const uint32_t t = static_cast<uint32_t>(k.minute) * kMinute + static_cast<uint32_t>(k.second) * kSecond;
    store(t, "Data", "Hero" + std::to_string(k.victim), k.killer);
    ++tally[k.killer].kills;
    ++tally[k.victim].deaths;
    uint32_t a = t + 50;
    for (int helper : k.assists) {
      store(a, "Data", "Assist" + std::to_string(helper), k.victim);
      ++tally[helper].assists;
      a += 50;
    }
  }

  // Buildings: Tower<side><level><lane> and Rax<side><lane><0 melee, 1 ranged>; the value is
  // the slot colour of the killer (0 and 6: the sides' own creeps).
  struct Building {
    int minute;
    const char* key;
    int killer;
  };
  const std::vector<Building> buildings = {
      {11, "Tower112", 5}, {13, "Tower111", 2},  {16, "Tower011", 8}, {19, "Tower110", 4}, {21, "Tower122", 3},
      {24, "Tower121", 1}, {27, "Tower012", 10}, {29, "Tower132", 5}, {30, "Rax121", 2},   {30, "Rax120", 5},
      {33, "Tower131", 2}, {34, "Rax111", 4},    {34, "Rax110", 1},   {38, "Tower142", 5}, {39, "Tower141", 2},
  };
  for (const Building& bd : buildings) {
    store(static_cast<uint32_t>(bd.minute) * kMinute + 20 * kSecond, "Data", bd.key, bd.killer);
  }

  // Runes (1 haste ... 5 invisibility): taken, some stored in a bottle and used later.
  store(6 * kMinute + 2 * kSecond, "Data", "RuneUse1", 2);
  store(8 * kMinute + 1 * kSecond, "Data", "RuneUse3", 8);
  store(10 * kMinute + 3 * kSecond, "Data", "RuneStore2", 2);
  store(10 * kMinute + 50 * kSecond, "Data", "RuneUse2", 2);
  store(14 * kMinute + 4 * kSecond, "Data", "RuneUse5", 7);
  store(18 * kMinute + 2 * kSecond, "Data", "RuneUse4", 5);
  // Roshan falls to the Sentinel (0); the Juggernaut takes the Aegis and loses it on his death.
  store(24 * kMinute + 30 * kSecond, "Data", "Roshan", 0);
  store(24 * kMinute + 32 * kSecond, "Data", "AegisOn", 5);
  store(30 * kMinute + 45 * kSecond, "Data", "AegisOff", 5);

  // Creep figures: the map reports them every five minutes; the final figures at the end.
  for (const Seat& s : seats) {
    Tally& t = tally[s.color];
    const bool carry = s.color == 5 || s.color == 8 || s.color == 1 || s.color == 11;
    const bool support = s.color == 3 || s.color == 9;
    const int perFive = carry ? 24 : support ? 7 : 15;
    for (int minute = 5; minute <= 40; minute += 5) {
      if (s.color == dropColor && static_cast<uint32_t>(minute) * kMinute > dropAt) break;
      t.creeps = perFive * minute / 5 + dice.below(6);
      t.denies = (carry ? 2 : 1) * minute / 5 + dice.below(3);
      t.neutrals = (carry ? 3 : 1) * minute / 5;
      store(static_cast<uint32_t>(minute) * kMinute + 7 * kSecond, "Data",
            "CK" + std::to_string(t.creeps) + "D" + std::to_string(t.denies) + "N" + std::to_string(t.neutrals),
            s.color);
    }
    t.gold = 250 + dice.below(1800);
  }
  // The Scourge gives up once its last barracks fall: the Sentinel's ancient is never in danger.
  const uint32_t endStats = 40 * kMinute;
  for (const Seat& s : seats) {
    const Tally& t = tally[s.color];
    const std::string mission = std::to_string(s.color);
    const int32_t figures[7] = {t.kills, t.deaths, t.creeps, t.denies, t.assists, t.gold, t.neutrals};
    for (int f = 0; f < 7; ++f) store(endStats, mission, std::to_string(f + 1), figures[f]);
    const int hero = demo.heroIndex(s.hero);
    store(endStats, mission, "9", static_cast<int32_t>(data.heroes[static_cast<size_t>(hero)].unitIds.front()));
    const auto& held = finalItems[s.color];
    for (size_t slot = 0; slot < 6 && slot < held.size(); ++slot)
      store(endStats, mission, std::string{'8', static_cast<char>('0' + slot)},
            static_cast<int32_t>(demo.mapId(held[slot])));
  }
  store(endStats + 2 * kSecond, "Global", "Winner", 1);

  // Chat, pings and the rest of a real game.
  struct Line {
    uint32_t time;
    int color;
    int mode;
    const char* text;
  };
  const std::vector<Line> lines = {
      {5 * kSecond, 2, 0, "gl hf"},
      {6 * kSecond, 8, 0, "glhf"},
      {50 * kSecond, 3, 1, "i can support"},
      {85 * kSecond, 1, 1, "vs top, zeus mid"},
      {92 * kSecond, 7, 1, "pudge top"},
      {2 * kMinute, 4, 1, "need wards?"},
      {4 * kMinute, 7, 0, "lol"},
      {7 * kMinute, 1, 1, "miss mid!!"},
      {7 * kMinute + 3000, 9, 1, "rune top"},
      {10 * kMinute, 5, 3, "can you gank bot after rune?"},
      {12 * kMinute, 2, 0, "lag, sorry"},
      {12 * kMinute + 15000, 7, 1, "rosh?"},
      {16 * kMinute, 3, 1, "push now"},
      {20 * kMinute, 8, 1, "def!!"},
      {24 * kMinute + 40000, 5, 1, "aegis on me"},
      {30 * kMinute, 4, 1, "b"},
      {36 * kMinute + 30000, 10, 1, "ff?"},
      {39 * kMinute + 50000, 7, 0, "gg"},
      {40 * kMinute + 5000, 1, 0, "gg wp"},
      {40 * kMinute + 7000, 8, 0, "gg"},
  };
  for (const Line& l : lines) chat(l.time, l.color, l.mode, l.text);
  for (const auto& [time, color] : std::vector<std::pair<uint32_t, int>>{{7 * kMinute, 1},
                                                                         {7 * kMinute + 3000, 9},
                                                                         {16 * kMinute, 3},
                                                                         {20 * kMinute, 8},
                                                                         {20 * kMinute + 900, 8},
                                                                         {30 * kMinute, 4}})
    act(time, color, b.ping(dice.around(0, 5000), dice.around(0, 5000)));
  act(12 * kMinute + 500, 2, b.pause());  // player 2 lags and pauses
  act(12 * kMinute + 4 * kSecond, 7, b.resume());

  // Everyday clicking: selections, groups, orders, for the APM and the action statistics.
  for (uint32_t t = 2 * kMinute; t < endStats; t += 500) {
    for (const Seat& s : seats) {
      if (s.color == dropColor && t >= dropAt) continue;
      if (dice.below(100) >= 45) continue;
      const int what = dice.below(10);
      Bytes a;
      if (what < 4)
        a = b.selection(static_cast<uint16_t>(1 + dice.below(3)));
      else if (what < 6)
        a = b.selectGroup(static_cast<uint8_t>(1 + dice.below(3)));
      else if (what < 8)
        a = b.pointOrder(0xD0000u + 0x100u + static_cast<uint32_t>(dice.below(80)), dice.around(0, 6000),
                         dice.around(0, 6000));
      else if (what < 9)
        a = b.ability(0xD0000u + 0x100u + static_cast<uint32_t>(dice.below(80)));
      else
        a = b.esc();
      act(t + 100 * static_cast<uint32_t>(s.color), s.color, std::move(a));
    }
  }

  // Write the stream: everything in time order, one time slot per moment.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.time < y.time; });
  uint32_t now = 0;
  size_t i = 0;
  bool dropped = false;
  while (i < events.size()) {
    const uint32_t t = events[i].time;
    if (!dropped && t > dropAt) {
      while (now + 30000 < dropAt) {
        b.timeSlot(30000);
        now += 30000;
      }
      b.timeSlot(static_cast<uint16_t>(dropAt - now));
      now = dropAt;
      b.leave(IdOf(dropColor), 0x01, 0x01, 1);  // connection lost
      dropped = true;
    }
    while (now + 30000 < t) {
      b.timeSlot(30000);
      now += 30000;
    }
    std::vector<PlayerActions> blocks;
    for (; i < events.size() && events[i].time == t; ++i) {
      if (events[i].chatMode >= 0)
        b.chat(events[i].player, static_cast<uint32_t>(events[i].chatMode), events[i].text);
      else
        blocks.push_back({events[i].player, events[i].actions});
    }
    b.timeSlot(static_cast<uint16_t>(t - now), blocks);
    now = t;
  }
  // The Scourge's players leave first, the Sentinel's last, the recorder (Nightfall) at the end.
  uint32_t counter = 2;
  for (int color = 7; color <= 10; ++color) {
    b.timeSlot(250);
    b.leave(IdOf(color), 0x01, 0x08, counter++);
  }
  for (int color = 2; color <= 5; ++color) {
    b.timeSlot(250);
    b.leave(IdOf(color), 0x01, 0x09, counter++);
  }
  b.timeSlot(1000);
  b.leave(1, 0x0C, 0x09, counter++);

  if (!b.writeFile(argv[1])) {
    std::fprintf(stderr, "make_demo_replay: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
