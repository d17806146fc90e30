// Replay cutting on built replays: which chat lines and pings go, what stays, and that the
// written file reads back with the same game.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/replay_builder.h"

namespace vantor {
namespace {

using test::Bytes;
using test::ReplayBuilder;

// A failed read is recorded by EXPECT_TRUE and the replay is returned all the same, so a test runs
// on and its later checks may fail too. The reader ends with this function, so the returned replay
// is used without it.
std::unique_ptr<Replay> Load(const Bytes& file) {
  auto r = std::make_unique<Replay>();
  ReplayReader reader;
  EXPECT_TRUE(reader.load(*r, file, {})) << reader.errorText();
  return r;
}

// Alice and Bob play, Carol watches. Chat lines 0-4, pings of all three, and a two-target order
// and a map store in front of pings in the same block.
ReplayBuilder Game() {
  // The slots last 5000 + 5000 + 6000 + 1000 = 17000 ms, the end time checked after each cut.
  // Carol writes once to the observers and once to everybody, so removing observer messages must
  // go by the chat mode and not by the sender; her two pings do go by the sender. The ESC presses
  // stand near the pings so that a cut which loses its place shows in the action counts.
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1).observer(3, "Carol");
  b.chat(1, 0, "gl hf")                           // 0
      .chat(3, 2, "observers hello")              // 1
      .timeSlot(5000, {{1, b.ping(1, 1)}, {3, b.ping(3, 3)}})
      .chat(2, 1, "go mid")                       // 2
      .timeSlot(5000, {{1, b.twoTargetOrder(0x000D0012, 5, 5)}, {1, b.ping(1, 2)}, {1, b.esc()}})
      .chat(3, 0, "to everybody")                 // 3
      .timeSlot(6000, {{2, b.storeInteger("dr.x", "Data", "k", 1)}, {2, b.ping(2, 2)}, {3, b.esc()}, {3, b.ping(3, 4)}})
      .chat(1, 0, "late line")                    // 4
      .timeSlot(1000, {{1, b.esc()}})
      .leave(2, 1, 8, 1);
  return b;
}

// What is compared before and after a cut. The y of a ping is left out, so Alice's pings at (1, 1)
// and (1, 2) both appear as {1, 1} and differ just by their place in the list.
struct Kept {
  std::vector<std::string> chat;
  std::vector<std::pair<int, float>> pings;  // player, x
};

// System messages, such as the one for Bob's leaving, pass neither test and stay out of the
// comparison.
Kept Messages(const Replay& r) {
  Kept k;
  for (const ChatMessage& m : r.messages) {
    if (m.isChatLine()) k.chat.push_back(m.text.str());
    if (m.mode == kChatPing) k.pings.push_back({m.playerId, m.x});
  }
  return k;
}

// The first five members after the name are what cutStream is asked to do. The last two are what
// must remain, not what goes.
struct CutCase {
  const char* name;
  std::vector<int32_t> selected;
  bool allMessages, observerMessages, allPings, observerPings;
  std::vector<std::string> chat;
  std::vector<std::pair<int, float>> pings;
};

TEST(Cut, RemovesExactlyWhatWasAskedFor) {
  const Bytes file = Game().file();
  const std::vector<std::pair<int, float>> allPings = {{1, 1}, {3, 3}, {1, 1}, {2, 2}, {3, 3}};
  const std::vector<std::string> allChat = {"gl hf", "observers hello", "go mid", "to everybody", "late line"};
  const CutCase cases[] = {
      {"nothing", {}, false, false, false, false, allChat, allPings},
      {"all pings", {}, false, false, true, false, allChat, {}},
      {"observer pings", {}, false, false, false, true, allChat, {{1, 1}, {1, 1}, {2, 2}}},
      {"all messages", {}, true, false, false, false, {}, allPings},
      {"observer messages", {}, false, true, false, false, {"gl hf", "go mid", "to everybody", "late line"}, allPings},
      // The numbering counts every chat record, also those that the observer box removes.
      {"two lines and observers", {3, 0}, false, true, false, false, {"go mid", "late line"}, allPings},
      {"everything", {}, true, false, true, false, {}, {}},
  };
  // cutStream changes the replay in place, so each case loads the file again.
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Load(file);
    // A copy, because writeReplay updates the replay's own header.
    const ReplayHeader before = r->header;
    std::vector<uint32_t> counts;
    // Pings are not counted as actions, so the counts must be equal even after all pings are cut.
    // A difference means that a neighbouring action was lost or misread.
    for (uint8_t id : r->orderedIds()) counts.push_back(r->player(id).actionCount);
    CutResult result = r->cutStream(c.selected, c.allMessages, c.observerMessages, c.allPings, c.observerPings);
    EXPECT_TRUE(result.notFound.empty());
    EXPECT_EQ(result.messagesRemoved, static_cast<int>(allChat.size() - c.chat.size()));
    EXPECT_EQ(result.pingsRemoved, static_cast<int>(allPings.size() - c.pings.size()));
    Bytes out;
    ASSERT_TRUE(r->writeReplay(out));
    auto again = Load(out);
    Kept kept = Messages(*again);
    EXPECT_EQ(kept.chat, c.chat);
    EXPECT_EQ(kept.pings, c.pings);
    EXPECT_EQ(again->header.patchVersion, before.patchVersion);
    EXPECT_EQ(again->header.build, before.build);
    EXPECT_EQ(again->header.product, before.product);
    EXPECT_EQ(again->header.flags, before.flags);
    EXPECT_EQ(again->endTime, 17000);
    // Bob's leave record stands after the last time slot, so it is found again only if the stream
    // before it is still in step.
    EXPECT_TRUE(again->player(2).hasLeft);
    std::vector<uint32_t> countsAfter;
    for (uint8_t id : again->orderedIds()) countsAfter.push_back(again->player(id).actionCount);
    EXPECT_EQ(countsAfter, counts);
  }
}

TEST(Cut, UnknownLineNumbersAreReported) {
  auto r = Load(Game().file());
  std::vector<int32_t> selected = {9, 1, -2};
  CutResult result = r->cutStream(selected, false, false, false, false);
  EXPECT_EQ(result.messagesRemoved, 1);
  EXPECT_EQ(result.notFound, (std::vector<int32_t>{-2, 9}));
}

TEST(Cut, OldReplaysLoseTheir0x67Pings) {
  ReplayBuilder b;
  b.patch(6, 4656).human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  // Bob's ability stands between the two pings. It must survive the cut and is the one action
  // counted for him afterwards.
  b.timeSlot(100, {{1, b.ping(1, 2)}, {2, b.ability(0x000D0004)}, {2, b.ping(3, 4)}});
  auto r = Load(b.file());
  ASSERT_EQ(Messages(*r).pings.size(), 2u);
  CutResult result = r->cutStream({}, false, false, true, false);
  EXPECT_EQ(result.pingsRemoved, 2);
  Bytes out;
  ASSERT_TRUE(r->writeReplay(out));
  auto again = Load(out);
  EXPECT_TRUE(Messages(*again).pings.empty());
  EXPECT_EQ(again->player(2).actionCount, 1u);
}

TEST(Cut, PingBlockLengthsStayConsistent) {
  // A slot whose only block held nothing but pings keeps an empty block.
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0);
  b.timeSlot(100, {{1, b.ping(1, 1)}}).timeSlot(100, {{1, b.esc()}});
  auto r = Load(b.file());
  const size_t before = r->data.length;
  r->cutStream({}, false, false, true, false);
  // Only the 13 bytes of the ping action go. Its player number and the two-byte block length stay,
  // with the length now 0; dropping them as well would make the difference 16.
  EXPECT_EQ(r->data.length, before - 13);
  Bytes out;
  ASSERT_TRUE(r->writeReplay(out));
  auto again = Load(out);
  // The ESC press lies in the slot after the emptied one, so finding it shows that the first
  // slot's stored length was lowered too.
  EXPECT_EQ(again->player(1).escPresses, 1u);
  EXPECT_EQ(again->endTime, 200);
}

TEST(Cut, MalformedChatRecordsAreNotNumbered) {
  // A chat record with the chat flags but no room for a mode is no chat line for the decoder,
  // so it must not be one for the cutter either: line 0 is "first".
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0);
  // The raw record declares 3 bytes: the flags 0x20, 'x' and a terminator. Flags and a four-byte
  // mode alone would need 5.
  b.raw({0x20, 1, 3, 0, 0x20, 'x', 0}).chat(1, 0, "first").chat(1, 0, "second").timeSlot(100);
  auto r = Load(b.file());
  std::vector<WorkshopChatLine> lines = WorkshopChatLines(*r);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].sequence, 0);
  EXPECT_EQ(lines[0].text, "0:00 [All] Alice: first");
  const size_t before = r->data.length;
  CutResult result = r->cutStream(std::vector<int32_t>{0}, false, false, false, false);
  EXPECT_EQ(result.messagesRemoved, 1);
  EXPECT_TRUE(result.notFound.empty());
  EXPECT_EQ(r->data.length, before - (4 + 1 + 4 + 6));  // header, flags, mode, "first" and its terminator
  Bytes out;
  ASSERT_TRUE(r->writeReplay(out));
  EXPECT_EQ(Messages(*Load(out)).chat, std::vector<std::string>{"second"});
}

TEST(Workshop, FifteenSecondsIncludeTheirLastMillisecond) {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0);
  // The lines fall at 14999, 15000 and 15001 ms. The limit itself is still inside, so the first
  // two are offered and "after" is not.
  b.timeSlot(14999).chat(1, 0, "before").timeSlot(1).chat(1, 0, "at 15 s").timeSlot(1).chat(1, 0, "after");
  b.timeSlot(100);
  auto r = Load(b.file());
  std::vector<WorkshopChatLine> lines = WorkshopChatLines(*r);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "0:15 [All] Alice: at 15 s");
}

TEST(Workshop, ChatLinesOfTheFirstFifteenSeconds) {
  auto r = Load(Game().file());
  std::vector<WorkshopChatLine> lines = WorkshopChatLines(*r);
  // The four lines come at 0, 0, 5000 and 10000 ms.
  ASSERT_EQ(lines.size(), 4u);  // "late line" comes at 16 s
  EXPECT_EQ(lines[0].sequence, 0);
  EXPECT_EQ(lines[0].text, "0:00 [All] Alice: gl hf");
  EXPECT_EQ(lines[1].text, "0:00 [Observers] Carol: observers hello");
  EXPECT_EQ(lines[2].text, "0:05 [Allies] Bob: go mid");
  EXPECT_EQ(lines[3].sequence, 3);
}

}  // namespace
}  // namespace vantor
