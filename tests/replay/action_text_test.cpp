// The action log: order names, object names in lines, the lines of every layout that matters,
// search, copy text, the player box and the log.txt lines of a full load.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "replay/actions/action_table.h"
#include "replay/action_text.h"
#include "replay/order_names.h"
#include "replay/replay.h"
#include "replay/replay_log.h"
#include "replay/replay_reader.h"
#include "support/replay_builder.h"

namespace vantor {
namespace {

using test::Bytes;
using test::PlayerActions;
using test::ReplayBuilder;

// A map that knows a few objects by id.
class FakeMap : public MapObjectNames {
 public:
  // The views handed out by objectName() point into these strings, so an entry must stay in place
  // while a view of it is in use.
  std::map<ObjectId, std::string> names;
  std::optional<std::string_view> objectName(ObjectId id) const override {
    auto it = names.find(id);
    if (it == names.end()) return std::nullopt;
    return std::string_view(it->second);
  }
};

// Two ids consist of letters and digits and one doesn't, which lets the tests tell an id
// recognised by its characters from one recognised through the map.
FakeMap Map() {
  FakeMap m;
  m.names[MakeObjectId("A0B7")] = "Blink Strike";
  m.names[MakeObjectId("H00A")] = "Sniper";
  m.names[MakeObjectId("I0_1")] = "Odd Item";  // not all letters and digits
  return m;
}

// Drops the times but keeps the three-digit player prefix of each stored line, so comparing these
// texts also checks who a line belongs to.
std::vector<std::string> Texts(const ActionLog& log) {
  std::vector<std::string> out;
  for (const ActionLogLine& l : log.lines) out.push_back(l.text);
  return out;
}

// Uses EXPECT because the fatal ASSERT macros work only in functions returning void. A failed read
// is reported with the reader's message, and the log is returned all the same. Without a map,
// object ids stay ids.
ActionLog Read(const ReplayBuilder& b, const MapObjectNames* map = nullptr) {
  ActionLog log;
  ActionLogReader reader;
  EXPECT_TRUE(reader.read(b.file(), map, log)) << reader.errorText();
  return log;
}

TEST(OrderNames, TableHas375SortedRowsAndTheFirstDuplicateWins) {
  auto table = OrderNames();
  // Fatal on purpose: front() and back() below need a table that isn't empty.
  ASSERT_EQ(table.size(), 375u);
  EXPECT_EQ(table.front().id, 0x000D0003u);
  EXPECT_STREQ(table.front().name, "smart");
  EXPECT_EQ(table.back().id, 0x000D02C0u);
  EXPECT_STREQ(table.back().name, "incineratearrowoff");
  // Equal neighbours are allowed since an id may occur twice; only a falling id breaks the order.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LE(table[i - 1].id, table[i].id) << i;
  EXPECT_STREQ(FindOrderName(0x000D01F2), "<tavern revive hero 5>");
  EXPECT_STREQ(FindOrderName(0x000D01F3), "nagabuild");
  // The reverse case of a repeated id: two different ids may share one name.
  EXPECT_STREQ(FindOrderName(0x000D01E9), "frostarmoron");
  EXPECT_STREQ(FindOrderName(0x000D01EA), "frostarmoron");
  EXPECT_EQ(FindOrderName(0x000D0005), nullptr);
}

TEST(OrderText, MapObjectsThenAlphanumericIdsThenNamesThenHex) {
  FakeMap map = Map();
  // An id packs its four characters with the first in the highest byte, so I0_1 is 49 30 5F 31 in
  // hex. The result for an object is the bracketed id and not its name; ExpandObjectNames puts the
  // name in later. Ids found nowhere print as eight hex digits.
  struct Case {
    uint32_t id;
    const MapObjectNames* map;
    const char* text;
  } cases[] = {
      {0x000D0012, &map, "move"},
      {0x000D0003, nullptr, "smart"},
      {0x000D01F2, &map, "<tavern revive hero 5>"},
      {0x000D0022, &map, "<swap item with 1>"},
      {0x000E0001, &map, "0x000E0001"},
      {0x000D0005, nullptr, "0x000D0005"},
      {MakeObjectId("A0B7"), &map, "[A0B7]"},
      {MakeObjectId("hfoo"), nullptr, "[hfoo]"},   // letters and digits: an id even without a map
      {MakeObjectId("I0_1"), &map, "[I0_1]"},      // a map object, though not alphanumeric
      {MakeObjectId("I0_1"), nullptr, "0x49305F31"},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderText(c.id, c.map), c.text) << std::hex << c.id;
}

TEST(ExpandObjectNames, ReplacesTokensOfMapObjects) {
  FakeMap map = Map();
  // A stored line starts with exactly three digits for the player, with no separator: "0030x10:
  // ..." is player 3 followed by "0x10: ...". The raw mode leaves the bracketed ids alone but
  // still takes the prefix off.
  struct Case {
    const char* line;
    bool raw;
    int player;
    const char* text;
  } cases[] = {
      {"0030x10: Immediate order: [A0B7] (flags: 0x0040)", false, 3, "0x10: Immediate order: [Blink Strike] (flags: 0x0040)"},
      {"0030x10: Immediate order: [A0B7] (flags: 0x0040)", true, 3, "0x10: Immediate order: [A0B7] (flags: 0x0040)"},
      {"012[H00A] and [A0B7]", false, 12, "[Sniper] and [Blink Strike]"},
      {"000[hfoo] stays", false, 0, "[hfoo] stays"},           // no object of the map
      {"001open [A0B7", false, 1, "open [A0B7"},                // no closing bracket
      {"001[xxH00A]", false, 1, "[Sniper]"},                    // the last four characters count
      {"001[x[H00A]]", false, 1, "[Sniper]]"},                  // the token runs to the first "]"
      {"255", false, 255, ""},
  };
  for (const Case& c : cases) {
    ExpandedLine e = ExpandObjectNames(c.line, c.raw, &map);
    EXPECT_EQ(e.playerId, c.player) << c.line;
    EXPECT_EQ(e.text, c.text) << c.line;
  }
}

// Returns the builder by value so that each test can add its own slots to a fresh game.
ReplayBuilder Game() {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1).observer(3, "Carol");
  return b;
}

TEST(ActionLog, LinesOfEveryLayout) {
  ReplayBuilder b = Game();
  Bytes noPosition = b.pointOrder(0x000D000F, 0, 0);
  // The last eight bytes of a point order are X and Y, four bytes each. With all bits set they
  // stand for "no position", and the expected line for this order leaves the coordinates out.
  for (int i = 0; i < 8; ++i) noPosition[noPosition.size() - 8 + i] = 0xFF;
  // The byte after 0x1E is the place in the queue. Place 2 reads as removing #2, while place 0 in
  // the next action reads as cancelling what is being trained.
  Bytes remove{0x1E, 2};
  test::PutU32(remove, MakeObjectId("hpea"));
  Bytes cancel{0x1E, 0};
  test::PutU32(cancel, MakeObjectId("Rhme"));
  // The second chat argument picks the audience: 0 is everyone, 2 the observers, and 7 here a
  // private message. The chats stand before the first time slot, so their time is 0. The slots add
  // 1000, 500 and 500 ms, and the leave record after them gets the sum, 2000.
  b.chat(1, 0, "gl hf")
      .chat(2, 2, "obs only")
      .chat(3, 7, "whisper")
      .timeSlot(1000, {{1, b.ability(MakeObjectId("A0B7"))},
                       {1, b.pointOrder(0x000D0012, 100, -200.25f)},
                       {2, noPosition},
                       {2, b.targetOrder(0x000D0003, 1.5f, 2.5f)},
                       {1, b.giveItem(3, 4)},
                       {1, b.twoTargetOrder(0x000D01F2, 5, 6)}})
      .timeSlot(500, {{1, b.selection(20)}, {1, b.assignGroup(9, 1)}, {1, b.selectGroup(0)}, {2, b.subgroup(MakeObjectId("H00A"))}})
      .timeSlot(500, {{2, b.allyOptions(0, 0x1F | 0x20 | 0x40 | 0x400)},
                      {2, b.allyOptions(0, 0)},
                      {1, b.transfer(1, 100, 50)},
                      {1, b.mapCommand("-apem")},
                      {1, b.esc()},
                      {3, b.ping(10, 20)},
                      {1, b.storeInteger("dr.x", "Data", "Hero1", MakeObjectId("H00A"))},
                      {1, b.storeInteger("dr.x", "1", "kills", 7)},
                      {1, b.storeString("a", "b", "c")},
                      {2, b.cheat(0x27)},
                      {2, b.cheat(0x26)},
                      {2, remove},
                      {2, cancel},
                      {1, b.saveGame("save.w3z")},
                      {1, {0x03, 0x02}},
                      {1, b.pause()},
                      {1, b.resume()}})
      .leave(2, 0x01, 0x08, 1);
  FakeMap map = Map();
  ActionLog log = Read(b, &map);
  // Twelve objects, although selection(20) records twenty: the line stops after the twelfth.
  const std::string sel = "0x0000100000002000, 0x0000100100002001, 0x0000100200002002, 0x0000100300002003, "
                          "0x0000100400002004, 0x0000100500002005, 0x0000100600002006, 0x0000100700002007, "
                          "0x0000100800002008, 0x0000100900002009, 0x0000100A0000200A, 0x0000100B0000200B";
  // Group numbers are shown as the keys on the keyboard: stored group 9 becomes 0 and stored group
  // 0 becomes 1. Stored integers print as an object id where they form one, as with H00A, and as a
  // decimal number otherwise, as with 7. The SyncStored lines carry player 000 although player 1
  // sent them, which makes them system lines for the search.
  std::vector<std::string> expected = {
      "001[All] gl hf",
      "002[Observers] obs only",
      "003[Private] whisper",
      "0010x10: Immediate order: [A0B7] (flags: 0x0040)",
      "0010x11: Point order: move (X: 100.0, Y: -200.2, flags: 0x0040)",
      "0020x11: Point order: attack (flags: 0x0040)",
      "0020x12: Target order: smart (X: 1.5, Y: 2.5, Target: 0x0000123400005678, flags: 0x0040)",
      "0010x13: Target+object order: dropitem (X: 3.0, Y: 4.0, Target: 0x0000010000000101, Object: 0x0000010200000103, "
      "flags: 0x0040)",
      "0010x14: Two points order: <tavern revive hero 5> (X: 5.0, Y: 6.0), smart (X: 15.0, Y: 16.0), flags: 0x0040",
      "0010x16: Add to selection: " + sel,
      "0010x17: Assign group 0: 0x0000100000002000",
      "0010x18: Select group 1",
      "0020x19: Select Subgroup: [H00A] 0x0000300000003001",
      "0020x50: Change ally options towards Alice: allied, vision, control, victory",
      "0020x50: Change ally options towards Alice: enemy",
      "0010x51: Send 100 gold and 50 lumber to Bob",
      "0010x60: [Chat command] -apem",
      "0010x61: Escape pressed",
      "0030x68: Map ping (X: 10.0, Y: 20.0)",
      "0000x6B: SyncStoredInteger (dr.x, Data, Hero1, [H00A])",
      "0000x6B: SyncStoredInteger (dr.x, 1, kills, 7)",
      "0000x6B: SyncStored? (a, b, c)",
      "0020x27: Single player cheat 'KeyserSoze' (Gives 0 Gold)",
      "0020x26: Single player cheat 'WhosYourDaddy' (God mode)",
      "0020x1E: Remove unit/upgrade #2 from queue ([hpea])",
      "0020x1E: Cancel training/upgrading [Rhme]",
      "0010x06: Saving game to save.w3z",
      "0010x03: Set game speed to 2",
      "0010x01: Pause game",
      "0010x02: Resume game",
      "002Left the game",
  };
  EXPECT_EQ(Texts(log), expected);
  EXPECT_EQ(log.lines[0].time, 0);
  // The slot's increment is added before its actions are read, so the first action of the first
  // slot is already at 1000.
  EXPECT_EQ(log.lines[3].time, 1000);
  EXPECT_EQ(log.lines.back().time, 2000);
  // Zero means every action was decoded to its end; a wrong length for one layout would misread
  // the actions behind it.
  EXPECT_EQ(log.cutActions, 0u);
  // The names are indexed by player id, not by position in the game.
  EXPECT_EQ(log.names[2].name, "Bob");
  // The observer was added without a colour and gets 12, outside the colours 0 and 1 given to the
  // two players.
  EXPECT_EQ(log.names[3].slotColor, 12);
  EXPECT_EQ(log.mapPath, "Maps\\Download\\Test.w3x");
}

TEST(ActionLog, OldPatchesUseOneFlagByteAndTheOldLayouts) {
  // Patch 6: one flags byte, no extra values, 0x67 pings; build 4656: old 0x19-0x1D.
  ReplayBuilder b;
  // The patch has to be set before any action is encoded, because ability() and ping() write the
  // layout of the builder's current patch.
  b.patch(6, 4656).human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  // In this build 0x1B is the ground item, 0x1C the hero revival and 0x1D the queue, whereas the
  // newer game above uses 0x1E for the queue. The zero after 0x1B belongs to the layout and isn't
  // shown.
  Bytes ground{0x1B, 0x00};
  test::PutU32(ground, 7);
  test::PutU32(ground, 8);
  Bytes revival{0x1C};
  test::PutU32(revival, 9);
  test::PutU32(revival, 10);
  Bytes queue{0x1D, 1};
  test::PutU32(queue, MakeObjectId("hfoo"));
  b.timeSlot(100, {{1, b.ability(0x000D0004)}, {1, b.subgroupOld(1)}, {1, {0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                   {1, ground}, {1, revival}, {1, queue}, {2, b.ping(1, 2)}, {2, {0x68}}});
  ActionLog log = Read(b);
  // The old subgroup action and 0x1A write no line, but their bytes must still be stepped over
  // correctly or the actions behind them would be lost.
  std::vector<std::string> expected = {
      "0010x10: Immediate order: stop (flags: 0x0040)",
      "0010x1B: Select ground item 0x0000000700000008",
      "0010x1C: Cancel hero revival 0x000000090000000A",
      "0010x1D: Remove unit/upgrade #1 from queue ([hfoo])",
      "0020x67: Map ping (X: 1.0, Y: 2.0)",
  };
  EXPECT_EQ(Texts(log), expected);
  EXPECT_EQ(log.cutActions, 1u);  // the lone 0x68 of old replays wants 16 more bytes
}

TEST(ActionLog, Build6040SplitsTheSubgroupAndGroundItemLayouts) {
  ReplayBuilder b;
  // A build between the two layouts: 0x19 already carries an object id as in newer games, while
  // 0x1C still means the hero revival as in build 4656. The 0x1A action writes no line.
  b.patch(14, 6040).human(1, "Alice", 0, 0);
  Bytes revival{0x1C};
  test::PutU32(revival, 1);
  test::PutU32(revival, 2);
  b.timeSlot(100, {{1, b.subgroup(MakeObjectId("hpea"))}, {1, {0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {1, revival}});
  ActionLog log = Read(b);
  std::vector<std::string> expected = {"0010x19: Select Subgroup: [hpea] 0x0000300000003001",
                                       "0010x1C: Cancel hero revival 0x0000000100000002"};
  EXPECT_EQ(Texts(log), expected);
}

TEST(ActionLog, PausedSlotsDoNotAdvanceTheClockAndOverrunsAreCutAtTheBlock) {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  // Each object takes eight bytes, so dropping four leaves the third one half there. The damage
  // must stay within this block, since player 2's escape follows in a block of its own.
  Bytes overrun = b.selection(3);
  overrun.resize(overrun.size() - 4);  // claims three objects, holds two and a half
  b.timeSlot(1000, {{1, b.pause()}, {2, overrun}, {2, b.esc()}})
      .timeSlot(5000, {{1, b.esc()}})
      .timeSlot(200, {{1, b.resume()}, {1, b.esc()}})
      .timeSlot(300, {{1, b.esc()}});
  ActionLog log = Read(b);
  // The lines are the pause, player 2's escape, the escape during the pause, the resume, the
  // escape after it and the last escape. The overrunning selection writes none and is only counted
  // in cutActions.
  ASSERT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[1].text, "0020x61: Escape pressed");  // the next block decodes again
  EXPECT_EQ(log.lines[2].time, 1000);  // paused
  EXPECT_EQ(log.lines[4].time, 1000);  // the slot of the resume still stands still
  // 1000 + 300: the 5000 ms of the paused slot and the 200 ms of the resuming one never count.
  EXPECT_EQ(log.lines[5].time, 1300);
  EXPECT_EQ(log.cutActions, 1u);
}

TEST(ActionLog, DamagedFilesGiveNoLines) {
  Bytes file = Game().timeSlot(100, {{1, {0x61}}}).file();
  ActionLog log;
  ActionLogReader reader;
  // The file ends three bytes early, so the read must fail as a whole and leave neither lines nor
  // player names behind.
  Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() - 3));
  EXPECT_FALSE(reader.read(cut, nullptr, log));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(log.names[1].name.empty());
  EXPECT_TRUE(reader.read(file, nullptr, log));  // the same reader goes on with the next file
  EXPECT_EQ(log.lines.size(), 1u);
}

ActionLog SearchLog() {
  ActionLog log;
  const char* texts[] = {"0010x12: Target order: attack (flags: 0x0040)", "0020x10: Immediate order: [H00A] (flags: 0x0040)",
                         "0010x61: Escape pressed", "002[All] ATTACK now", "0000x6B: SyncStoredInteger (a, b, c, 1)"};
  for (const char* t : texts) log.lines.push_back({t, 1000});
  return log;
}

TEST(ActionSearch, WrapsAroundInBothDirectionsWithFilterAndModes) {
  ActionLog log = SearchLog();
  FakeMap map = Map();
  struct Case {
    ActionSearchMode mode;
    const char* text;
    int32_t player;
    bool backward;
    std::optional<size_t> selected;
    std::optional<size_t> found;
  } cases[] = {
      {ActionSearchMode::kContains, "ATTACK", -1, false, std::nullopt, 0},  // no selection: from line 0
      {ActionSearchMode::kContains, "attack", -1, false, 0, 3},             // after the selected line
      {ActionSearchMode::kContains, "attack", -1, false, 3, 0},             // wraps at the end
      {ActionSearchMode::kContains, "attack", -1, true, std::nullopt, 3},   // backward: from the last line
      {ActionSearchMode::kContains, "attack", -1, true, 0, 3},              // wraps at the start
      {ActionSearchMode::kContains, "attack", 1, false, 0, 0},              // only player 1: itself again
      {ActionSearchMode::kContains, "sniper", -1, false, std::nullopt, 1},  // the text with names
      {ActionSearchMode::kContains, "[h00a]", -1, false, std::nullopt, 1},  // or the raw text
      {ActionSearchMode::kContains, "", 0, false, std::nullopt, 4},         // system lines
      {ActionSearchMode::kEquals, "0x61: escape PRESSED", -1, false, std::nullopt, 2},
      {ActionSearchMode::kEquals, "0x61: escape", -1, false, std::nullopt, std::nullopt},
      {ActionSearchMode::kStartsWith, "[all]", -1, false, std::nullopt, 3},
      {ActionSearchMode::kContains, "nothing like it", -1, false, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    ActionSearch s;
    s.mode = c.mode;
    s.text = c.text;
    s.player = c.player;
    s.backward = c.backward;
    EXPECT_EQ(FindActionLine(log, s, c.selected, &map), c.found) << c.text << " " << c.backward;
  }
  // With no lines there is no position to start from, and the default search must return nothing
  // instead of an index.
  EXPECT_EQ(FindActionLine(ActionLog(), ActionSearch(), std::nullopt, &map), std::nullopt);
}

TEST(ActionCopy, TimePlayerAndTextPerLine) {
  ActionLog log = SearchLog();
  log.names[1].name = "Alice";
  // 65000 ms is 1:05. Minutes are padded to three places, which gives the two leading spaces in
  // the expected text.
  log.lines[4].time = 65000;
  FakeMap map = Map();
  std::vector<size_t> selected = {1, 4};
  log.names[2].name = "Bob";
  // Lines are joined by a break with none after the last. Player 0 has no name, so a system line
  // goes straight from the time to the text.
  EXPECT_EQ(ActionLogCopyText(log, selected, false, &map, 0),
            "  0:01 <Bob> 0x10: Immediate order: [Sniper] (flags: 0x0040)\n  1:05 0x6B: SyncStoredInteger (a, b, c, 1)");
  EXPECT_EQ(ActionLogCopyText(log, std::vector<size_t>{1}, true, &map, 0), "  0:01 <Bob> 0x10: Immediate order: [H00A] (flags: 0x0040)");
  // Relative to the map's start report.
  EXPECT_EQ(ActionLogCopyText(log, std::vector<size_t>{4}, false, &map, 5000), "  1:00 0x6B: SyncStoredInteger (a, b, c, 1)");
}

TEST(PlayerBox, RacesForMeleeAndHeroesForDota) {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 7);
  // Player 1 selects an opeo and is shown with the orc icon below; player 2 does nothing and gets
  // "Empty".
  b.timeSlot(100, {{1, b.subgroup(MakeObjectId("opeo"))}});
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  ASSERT_TRUE(reader.load(*replay, b.file(), {}));
  auto entries = MakePlayerBoxEntries(*replay, nullptr);
  // Two general entries come first, then one per player. The check is fatal because the lines
  // below index into the list.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, u"All actions");
  // The value is what the search filters by: -1 stands for every player, and a player's entry
  // carries the player id.
  EXPECT_EQ(entries[0].value, -1);
  EXPECT_EQ(entries[1].icon, "IconReplay");
  EXPECT_EQ(entries[2].text, u"Alice");
  EXPECT_EQ(entries[2].icon, "orc");
  EXPECT_EQ(entries[3].icon, "Empty");
  EXPECT_EQ(entries[3].color, PlayerColor(7));

  // The flag is set by hand on the melee replay already loaded, so the same players can be listed
  // in the other form.
  replay->isDota = true;
  PlayerBoxTeams teams;
  teams.sentinel = {1};
  teams.scourge = {2};
  // Only player 2 gets a hero, which leaves player 1 to show the "No Hero" text and the empty
  // icon.
  teams.heroes[2] = {u"Lich", "BTNLich"};
  entries = MakePlayerBoxEntries(*replay, &teams);
  // The same two general entries, then a heading for each team followed by its players: 2 + (1 +
  // 1) + (1 + 1) = 6.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2].text, u"The Sentinel");
  EXPECT_EQ(entries[2].icon, "RedBullet");
  EXPECT_EQ(entries[3].text, u"Alice (No Hero)");
  EXPECT_EQ(entries[3].icon, "Empty");
  EXPECT_EQ(entries[4].text, u"The Scourge");
  EXPECT_EQ(entries[5].text, u"Bob (Lich)");
  EXPECT_EQ(entries[5].icon, "BTNLich");
  EXPECT_EQ(entries[5].value, 2);
}

// ---- log.txt

std::string LogOf(const ReplayBuilder& b, bool ignoreBasic, bool quick = false) {
  // The options hold only a pointer to the sink, so it is declared here to outlive the load; its
  // text is copied out at the end.
  StringLogSink sink;
  ReplayLoadOptions options;
  options.log = &sink;
  options.logIgnoreBasic = ignoreBasic;
  options.quick = quick;
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  EXPECT_TRUE(reader.load(*replay, b.file(), options));
  return sink.text;
}

TEST(LogFile, LinesOfAFullLoad) {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  b.timeSlot(30000).timeSlot(30000);  // increments are signed 16-bit values
  b.timeSlot(5000, {{1, b.pointOrder(0x000D0012, 1, 2)},
                     {1, b.pointOrder(0x000D0021, 1, 2)},
                     {2, b.selection(20)},
                     {2, b.selectGroup(9)},
                     {2, b.twoTargetOrder(MakeObjectId("A0B7"), 5, 6)},
                     {1, b.storeInteger("dr.x", "Data", "Hero1", 42)},
                     {1, b.pause()},
                     {1, b.esc()}});
  // log.txt pads player names to a fixed width and prints coordinates with six decimals, so the
  // strings searched for below must match down to the spaces. The three slots add up to 65000 ms,
  // hence 1:05.
  std::string full = LogOf(b, false);
  EXPECT_NE(full.find("1:05 Player: Alice           0x11: Ability. flags: 0x0040, ItemID: 0x000D0012, unknownA: 0xFFFFFFFF, "
                      "unknownB: 0xFFFFFFFF, X: 1.000000, Y: 2.000000\n"),
            std::string::npos)
      << full;
  EXPECT_NE(full.find("1:05 Player: Bob             0x14: Ability. flags: 0x0040, ItemID A: A0B7, unknownA: 0xFFFFFFFF, "
                      "unknownB: 0xFFFFFFFF, AX: 5.000000, AY: 6.000000, ItemID B: 0x000D0003, unknown: 0x000000000000000000, "
                      "BX: 15.000000, BY: 16.000000\n"),
            std::string::npos)
      << full;
  EXPECT_NE(full.find("1:05 Player: Bob             0x16: Change selection. mode: 0x01, n: 20\n  ID: 0x00001000 00002000\n"),
            std::string::npos);
  // The file writes the group number as stored, 0x09, where the action tab would show the key 0.
  EXPECT_NE(full.find("0x18: Select hotkey. group: 0x09, unknown: 0x03\n"), std::string::npos);
  EXPECT_NE(full.find("1:05 0x06B: SyncStoredInteger (dr.x, Data, Hero1, 42)\n"), std::string::npos);
  EXPECT_NE(full.find("1:05 Player: Alice           0x01: Pause game\n"), std::string::npos);
  size_t ids = 0;
  // Moves on by one character after each hit, so the next search can't find the same place again.
  for (size_t at = full.find("  ID: "); at != std::string::npos; at = full.find("  ID: ", at + 1)) ++ids;
  EXPECT_EQ(ids, 20u);  // every object of the selection, where the tab shows 12
  EXPECT_EQ(full.find("0x61"), std::string::npos);  // escape writes no line

  // Leaving out basic actions goes by the order: of two point orders built alike, 0x000D0012
  // disappears and 0x000D0021 stays. Selections aren't dropped.
  std::string basic = LogOf(b, true);
  EXPECT_EQ(basic.find("ItemID: 0x000D0012"), std::string::npos);  // a move order is basic
  EXPECT_NE(basic.find("ItemID: 0x000D0021"), std::string::npos);
  EXPECT_NE(basic.find("0x16: Change selection"), std::string::npos);

  EXPECT_EQ(LogOf(b, false, true), "");  // quick loads write nothing
}

// One Action is reused for a whole stream and a decode writes only the fields of its own kind:
// every action must read the same whatever came before it, so the lines of a stream and of the
// same actions in reverse order are the same lines.
TEST(LogFile, AnActionReadsTheSameAfterAnyOther) {
  // One newer and one older game, so that both sets of layouts are covered.
  for (uint32_t patch : {26u, 6u}) {
    ReplayBuilder forward, backward;
    forward.patch(patch, patch == 26 ? 6059 : 4656).human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
    backward.patch(patch, patch == 26 ? 6059 : 4656).human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
    // All actions are encoded by one builder, so both streams get exactly the same bytes and
    // differ only in their order. Both builders have the same patch, which makes the bytes valid
    // in either.
    const ReplayBuilder& b = forward;
    // Kinds with many fields stand next to kinds with few, and some occur twice with different
    // contents, so a value left over from the previous action would change a line. Pause and
    // resume are absent because their effect depends on order by design.
    std::vector<PlayerActions> actions = {
        {1, b.ability(0x000D0021)},
        {1, b.pointOrder(0x000D0012, 1, 2)},
        {1, b.targetOrder(MakeObjectId("A0B7"), 3, 4)},
        {1, b.giveItem(5, 6)},
        {1, b.twoTargetOrder(MakeObjectId("A0B7"), 7, 8)},
        {1, b.ability(0x000D0003)},
        {2, b.selection(3)},
        {2, b.assignGroup(2, 1)},
        {2, b.selectGroup(9)},
        {2, patch == 26 ? b.subgroup(MakeObjectId("Hpal")) : b.subgroupOld(1)},
        {1, b.allyOptions(1, 0x5F)},
        {1, b.transfer(1, 100, 50)},
        {1, b.mapCommand("-apem")},
        {1, b.ping(9, 10)},
        {1, b.storeInteger("dr.x", "Data", "Hero1", 42)},
        {1, b.storeString("a", "b", "c")},
        {1, b.cheat(0x27)},
        {1, b.cheat(0x20)},
        {1, b.cheat(0x2E)},
        {1, b.saveGame("save.w3z")},
        {1, b.esc()},
    };
    // Everything goes into a single slot, so reversing the order leaves every line's time
    // unchanged.
    forward.timeSlot(100, actions);
    backward.timeSlot(100, std::vector<PlayerActions>(actions.rbegin(), actions.rend()));
    std::vector<std::string> texts = Texts(Read(forward)), reversed = Texts(Read(backward));
    // Keeps the comparison from passing on two empty logs. Two actions may go without a line; the
    // old subgroup action is one that writes none.
    ASSERT_GE(texts.size(), actions.size() - 2) << patch;
    std::sort(texts.begin(), texts.end());
    std::sort(reversed.begin(), reversed.end());
    EXPECT_EQ(texts, reversed) << patch;
    // Sorting single lines would scatter the "  ID:" lines, and a selection that lost its objects
    // to another could go unnoticed. They are therefore glued to the line that introduces them
    // before the sort. std::exchange hands over the finished line and empties the buffer for the
    // next one.
    auto lines = [](const std::string& log) {
      std::vector<std::string> out;
      std::string current;
      for (char c : log) {  // a selection's object lines belong to its first line
        if (c != '\n') current += c;
        else if (!current.starts_with("  ID:") || out.empty()) out.push_back(std::exchange(current, {}));
        else out.back() += std::exchange(current, {});
      }
      std::sort(out.begin(), out.end());
      return out;
    };
    EXPECT_EQ(lines(LogOf(forward, false)), lines(LogOf(backward, false))) << patch;
  }
}

TEST(LogFile, OneFlagByteIsSignExtended) {
  ReplayBuilder b;
  b.patch(12, 6000).human(1, "Alice", 0, 0);
  Bytes a = b.ability(0x000D0021);
  // Byte 0 is the action id and byte 1 the single flags byte. 0x80 read as a signed byte is -128,
  // which is 0xFF80 in 16 bits.
  a[1] = 0x80;
  b.timeSlot(100, {{1, a}});
  EXPECT_NE(LogOf(b, false).find("0x10: Ability. flags: 0xFF80, ItemID: 0x000D0021, unknownA"), std::string::npos);
}

TEST(ActionTab, TheClockNeverGoesNegative) {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0);
  // 32767 is the largest increment a slot can hold. 66000 such slots add up to 2162622000 ms, more
  // than the 2147483647 an int can hold.
  for (int i = 0; i < 66000; ++i) b.timeSlot(32767, {{1, b.esc()}});
  ActionLog log = Read(b);
  ASSERT_EQ(log.lines.size(), 65538u);  // the lines of the slots that fit
  // 65538 * 32767 = 2147483646, one below the largest int; one more slot would overflow. Reading
  // ends there, still counts as a success, and streamStop says why it ended.
  EXPECT_EQ(log.lines.back().time, 65538 * 32767);
  // Fatal, so that a failure is reported once and not for tens of thousands of lines.
  for (const ActionLogLine& line : log.lines) ASSERT_GE(line.time, 0);
  EXPECT_FALSE(log.streamStop.empty());
}

TEST(ActionTable, SizesFollowThePatchAndBuild) {
  const ActionTable now(26, 6059);
  const ActionTable old(6, 4656);
  const ActionTable keys(10031, 6072);  // 1.31
  // The size is that of the action itself, not of the bytes handed in: the first case passes seven
  // bytes and gets 6, made up of the id, one flags byte and a four-byte order. The full 0x6B is 1
  // + 2 + 2 + 2 + 4 = 11, counting the NUL after each text. No value means the bytes run out
  // before the action does.
  struct Case {
    Bytes bytes;
    const ActionTable* layout;
    std::optional<size_t> size;
  } cases[] = {
      {{0x10, 0, 0, 0, 0, 0, 0}, &old, 6},  // one flags byte, no extra values
      {{0x61}, &now, 1},
      {{0x16, 1, 2, 0}, &now, std::nullopt},  // two objects announced, none there
      {{0x6B, 'a', 0, 'b', 0, 'c', 0, 1, 2, 3, 4}, &now, 11},
      {{0x6B, 'a', 0, 'b', 0}, &now, std::nullopt},
      {{0x99, 0}, &now, 2},  // unknown: id and one byte
      {{0x1A}, &now, 1},
      {{0x1A}, &old, std::nullopt},
      {{0x7A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, &keys, 21},  // a key event
      {{0x7A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, &now, 2},  // unknown before 1.31
  };
  // The id is cast to int because an 8-bit value would be printed as a character.
  for (const Case& c : cases) EXPECT_EQ(c.layout->length(c.bytes), c.size) << int(c.bytes[0]);
}

}  // namespace
}  // namespace vantor
