// Writes the bundled demo replay: a made-up 10-player DotA game of about 40 minutes with chat in
// every mode, map commands, pings, a pause, a player who drops and the end of the game.
// usage: make_demo_replay OUTPUT.w3g

#include <cstdio>
#include <string>
#include <vector>

#include "replay/replay_types.h"
#include "support/replay_builder.h"

using vantor::test::Bytes;
using vantor::test::PlayerActions;
using vantor::test::ReplayBuilder;

namespace {

// A small fixed pseudo-random sequence, so every build writes the same file.
struct Dice {
  uint32_t state = 20090307;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
  float coord() { return static_cast<float>(below(14000) - 7000); }
};

struct Line {
  int second;
  uint8_t player;
  uint32_t mode;  // 0 all, 1 allies, 2 observers, 3 private
  const char* text;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_replay OUTPUT.w3g\n");
    return 2;
  }
  ReplayBuilder b;
  b.patch(26, 6059).game("dota -apem", "Maps\\Download\\DotA Allstars v6.83d.w3x", "Nightfall");
  // Sentinel: colours 1-5 (team 0); Scourge: colours 7-11 (team 1). Races are fixed by the map.
  const char* sentinel[] = {"Nightfall", "Ravenholm", "kiwi_tea", "Morrowind", "L1ghtbringer"};
  const char* scourge[] = {"DarkTerror", "Pudgelicious", "Veyra", "sn0wbound", "TheAncientOne"};
  for (int i = 0; i < 5; ++i) b.human(static_cast<uint8_t>(1 + i), sentinel[i], 0, static_cast<uint8_t>(1 + i), 0x44);
  for (int i = 0; i < 5; ++i) b.human(static_cast<uint8_t>(6 + i), scourge[i], 1, static_cast<uint8_t>(7 + i), 0x48);

  const std::vector<Line> chat = {
      {3, 1, 0, "-apem"},          {5, 2, 0, "gl hf"},         {6, 8, 0, "glhf"},
      {9, 3, 1, "i go mid"},       {12, 6, 1, "top pls"},      {95, 4, 1, "need wards?"},
      {240, 7, 0, "lol"},          {410, 1, 1, "miss mid!!"},  {415, 9, 1, "rune top"},
      {600, 5, 3, "can you gank bot after rune?"},             {722, 2, 0, "lag, sorry"},
      {735, 6, 1, "rosh?"},        {980, 3, 1, "push now"},    {1200, 8, 1, "def!!"},
      {1490, 10, 0, "ss"},         {1800, 4, 1, "b"},          {2100, 7, 0, "gg"},
      {2220, 1, 0, "gg wp"},       {2225, 6, 0, "gg"},
  };
  const std::vector<std::pair<int, uint8_t>> pings = {{410, 1}, {415, 9}, {980, 3}, {1200, 8}, {1201, 8}, {1800, 4}};
  const int pauseAt = 720, resumeAt = 750;  // player 2 lags and pauses; player 6 resumes
  const int dropAt = 1500;                    // player 10 drops
  const int endAt = 2230;

  Dice dice;
  size_t nextChat = 0, nextPing = 0;
  for (int second = 0; second < endAt; ++second) {
    while (nextChat < chat.size() && chat[nextChat].second == second) {
      const Line& l = chat[nextChat++];
      // Commands for the map go to the map as action 0x60, everything else is chat.
      if (l.text[0] == '-')
        b.timeSlot(0, {{l.player, b.mapCommand(l.text)}});
      else
        b.chat(l.player, l.mode, l.text);
    }
    // Two slots per second; each active player does something now and then.
    for (int half = 0; half < 2; ++half) {
      std::vector<PlayerActions> blocks;
      for (uint8_t id = 1; id <= 10; ++id) {
        if (id == 10 && second >= dropAt) continue;
        if (dice.below(100) >= 55) continue;
        Bytes a;
        int what = dice.below(10);
        if (what < 5)
          a = b.targetOrder(vantor::kOrderRightClick, dice.coord(), dice.coord());
        else if (what < 6)
          a = b.selection(static_cast<uint16_t>(1 + dice.below(3)));
        else if (what < 7)
          a = b.selectGroup(static_cast<uint8_t>(1 + dice.below(3)));
        else if (what < 8)
          a = b.pointOrder(0xD0000u + 0x100u + static_cast<uint32_t>(dice.below(80)), dice.coord(), dice.coord());
        else if (what < 9)
          a = b.ability(0xD0000u + 0x100u + static_cast<uint32_t>(dice.below(80)));
        else
          a = b.esc();
        blocks.push_back({id, a});
      }
      if (half == 0 && second == pauseAt) blocks.push_back({2, b.pause()});
      if (half == 0 && second == resumeAt) blocks.push_back({6, b.resume()});
      if (half == 0 && second == 1) blocks.push_back({1, b.storeInteger("dr.x", "Global", "GameStart", 1)});
      if (half == 0 && nextPing < pings.size() && pings[nextPing].first == second) {
        blocks.push_back({pings[nextPing].second, b.ping(dice.coord(), dice.coord())});
        ++nextPing;
      }
      b.timeSlot(500, blocks);
    }
    if (second == dropAt) b.leave(10, 0x01, 0x01, 1);  // connection lost
  }
  // The Scourge gives up; the Sentinel's players leave last, the recorder (Nightfall) at the end.
  uint32_t counter = 2;
  for (uint8_t id = 6; id <= 9; ++id) {
    b.timeSlot(250);
    b.leave(id, 0x01, 0x08, counter++);
  }
  for (uint8_t id = 2; id <= 5; ++id) {
    b.timeSlot(250);
    b.leave(id, 0x01, 0x09, counter++);
  }
  b.timeSlot(1000);
  b.leave(1, 0x0C, 0x09, counter++);

  if (!b.writeFile(argv[1])) {
    std::fprintf(stderr, "make_demo_replay: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
