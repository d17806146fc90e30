// Decoder rules on replays made by ReplayBuilder: container, game record, action stream.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "support/replay_builder.h"

namespace vantor {
namespace {

using test::Bytes;
using test::PlayerActions;
using test::ReplayBuilder;

// Keeps the reader next to the replay it filled, so that a test can still ask error() and
// errorText() after a failed load. The arrow reaches the replay (l->endTime), the dot the result
// itself (l.ok, l.reader). Assigning a new result to the same variable replaces both objects, so
// pointers into the old replay end there.
struct Loaded {
  std::unique_ptr<Replay> replay = std::make_unique<Replay>();
  std::unique_ptr<ReplayReader> reader = std::make_unique<ReplayReader>();
  bool ok = false;
  Replay* operator->() { return replay.get(); }
};

// Each call uses a new replay and a new reader, so nothing carries over between cases. A failure
// is only noted in ok, never asserted here, because many tests expect one. Tests that must succeed
// check l.ok before they read the replay.
Loaded Load(const Bytes& file, ReplayLoadOptions options = {}) {
  Loaded l;
  l.ok = l.reader->load(*l.replay, file, options);
  return l;
}
// The file is built at the time of the call, so a test can load a builder, change its settings and
// load it again.
Loaded Load(const ReplayBuilder& b, ReplayLoadOptions options = {}) { return Load(b.file(), options); }

// Two humans in two teams, the usual start of a test game.
ReplayBuilder TwoPlayers() {
  // Alice is player 1 in team 0 with colour 0, Bob player 2 in team 1 with colour 1. Tests look
  // players up by id (players[1] is Alice) but action lists by order in the game (actions[0] is
  // hers).
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  return b;
}

// ---------------------------------------------------------------- container

TEST(Container, OldHeaderLayoutLoadsAsReignOfChaos) {
  ReplayBuilder b = TwoPlayers();
  b.headerVersion(0).patch(6, 4656).timeSlot(100);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok) << l.reader->errorText();
  EXPECT_EQ(l->header.headerVersion, 0u);
  EXPECT_EQ(l->header.headerSize, kHeaderSizeV0);
  EXPECT_EQ(l->header.product, kProductClassic);
  EXPECT_EQ(l->header.patchVersion, 6u);
  EXPECT_EQ(l->header.build, 4656);
  EXPECT_EQ(l->header.lengthMs, 100u);
  EXPECT_EQ(l->players[2].name.view(), "Bob");
}

TEST(Container, OldHeaderKeepsTheUnknownWord) {
  Bytes file = TwoPlayers().headerVersion(0).patch(5, 4531).file();
  // The word is stored low byte first, so 0x34 and 0x12 read as 0x1234. The patch is checked as
  // well, because a reader that took both fields as one number would get it wrong. Changing the
  // finished file leaves its header checksum stale, which reading tolerates.
  file[0x30] = 0x34;
  file[0x31] = 0x12;
  Loaded l = Load(file);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->header.unknown, 0x1234);
  EXPECT_EQ(l->header.patchVersion, 5u);
}

TEST(Container, LargerHeaderSizeMovesTheBlocks) {
  // A header of 0x80 bytes puts the first block 60 bytes later than the usual 0x44. The end time
  // of 250 can only come out if the blocks are looked for at the declared size and not at a fixed
  // offset.
  Loaded l = Load(TwoPlayers().headerSize(0x80).timeSlot(250));
  ASSERT_TRUE(l.ok) << l.reader->errorText();
  EXPECT_EQ(l->header.headerSize, 0x80u);
  EXPECT_EQ(l->endTime, 250);
}

TEST(Container, ChecksumsAreNotVerifiedWhenReading) {
  // Other tests here rely on this rule: they change bytes of a finished file without renewing its
  // checksums and still expect the load to succeed, or to fail for the reason they name.
  Bytes file = TwoPlayers().timeSlot(100).file();
  file[0x40] ^= 0xFF;         // header checksum
  file[0x44 + 4] ^= 0xFF;     // first block's checksum
  EXPECT_TRUE(Load(file).ok);
}

TEST(Container, FailuresNameTheirReason) {
  const Bytes good = TwoPlayers().timeSlot(100).file();
  struct Case {
    const char* what;
    Bytes file;
    ReplayError error;
    const char* text;
  };
  Bytes notReplay = good;
  notReplay[3] = 'x';
  // The signature survives in these 40 bytes, so the file counts as a cut replay and not as a
  // foreign file. The empty file in the table has no signature and gets the other error.
  Bytes shortHeader(good.begin(), good.begin() + 40);
  // 56 bytes reach past the first 0x30 bytes of the header but not to its end at 0x44, so this cut
  // falls into the part whose layout depends on the header version.
  Bytes cutTail(good.begin(), good.begin() + 56);
  // The block header stays whole and still declares its full compressed size, which now reaches
  // three bytes past the end of the file.
  Bytes cutBlock(good.begin(), good.end() - 3);
  Bytes shortInflate = good;  // declares more output than the block holds
  shortInflate[0x44 + 2] = 0x10;
  shortInflate[0x44 + 3] = 0x20;  // 0x2010 bytes instead of 0x2000
  Bytes newer = good;
  newer[0x34] = 0x30;  // patch 10032
  newer[0x35] = 0x27;
  Bytes wrapped = good;
  // A wrapped file shares its error code with any foreign file; just the text tells the two apart,
  // so the table compares code and text.
  std::memcpy(wrapped.data(), "GRBN", 4);
  Case cases[] = {
      {"wrong signature", notReplay, ReplayError::kNotAReplay, "not a Warcraft III replay"},
      {"short file", shortHeader, ReplayError::kTruncatedHeader, "truncated header"},
      {"cut header tail", cutTail, ReplayError::kTruncatedHeader, "truncated header"},
      {"cut block", cutBlock, ReplayError::kTruncatedBlock, "truncated block 0"},
      {"block inflates short", shortInflate, ReplayError::kBlockInflate, "block 0 does not inflate"},
      {"patch 1.32 container", newer, ReplayError::kNewerFormat, "newer replay format, not supported yet"},
      {"GRBN wrapper", wrapped, ReplayError::kNotAReplay, "not a Warcraft III replay (wrapped file)"},
      {"empty", Bytes{}, ReplayError::kNotAReplay, "not a Warcraft III replay"},
  };
  // Every damaged file differs from the good one in a single way, so the reported reason can be
  // tied to that change. The texts are compared whole, and rewording a message in the reader means
  // changing this table too.
  for (const Case& c : cases) {
    Loaded l = Load(c.file);
    EXPECT_FALSE(l.ok) << c.what;
    EXPECT_EQ(l.reader->error(), c.error) << c.what;
    EXPECT_EQ(l.reader->errorText(), c.text) << c.what;
  }
}

TEST(Container, DataBeyondTheLimitIsRefusedBeforeInflating) {
  // The limit has to hold on two paths: for the size the header declares and for the sum of the
  // sizes the blocks declare. A file can be modest in one and excessive in the other, so each path
  // has its own case and its own text.
  Bytes declaresTooMuch = TwoPlayers().timeSlot(100).file();
  // Low byte first these four bytes are 0x10000000, which is the 268435456 in the expected text.
  const uint8_t size256Mb[4] = {0x00, 0x00, 0x00, 0x10};  // the header's decompressed size
  std::memcpy(&declaresTooMuch[0x28], size256Mb, 4);
  // The first case takes the number of zero blocks that fit into the limit and adds one, so the
  // total passes the limit by no more than one block.
  struct Case {
    const char* what;
    Bytes file;
    const char* text;
  } cases[] = {
      {"blocks of zeros past 128 MB",
       test::ZeroBlockReplay(TwoPlayers(), kMaxReplayDataSize / test::kZeroBlockSize + 1),
       "the blocks inflate to more than 128 MB, more than a replay can hold"},
      {"header declares 256 MB", declaresTooMuch,
       "the header declares 268435456 bytes of data, more than a replay can hold"},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.file);
    EXPECT_FALSE(l.ok) << c.what;
    EXPECT_EQ(l.reader->error(), ReplayError::kTooLarge) << c.what;
    EXPECT_EQ(l.reader->errorText(), c.text) << c.what;
    EXPECT_LT(l->data.capacity, size_t{1} << 20) << c.what;  // refused before allocating
  }
  // Below the limit the same kind of file is inflated (and then fails on its content).
  Loaded under = Load(test::ZeroBlockReplay(TwoPlayers(), 64));
  EXPECT_NE(under.reader->error(), ReplayError::kTooLarge);
}

TEST(Container, ShortLastBlockFailsTheWholeLoad) {
  // Three blocks; the last one declares more than it inflates to.
  ReplayBuilder b = TwoPlayers();
  for (int i = 0; i < 3000; ++i) b.timeSlot(100, {{1, b.esc()}});
  Bytes file = b.file();
  // With at least two blocks the damaged one isn't the first, so good blocks come before it when
  // the load fails.
  ASSERT_GE(Load(file)->header.blockCount, 2u);
  // Walk to the last block and raise its declared size.
  size_t at = 0x44;
  // A block starts with eight bytes, the first two of them its compressed size, low byte first.
  // Each step therefore adds 8 plus that size, and the loop stops one block early so that the
  // offset ends on the last block's header.
  for (uint32_t i = 0; i + 1 < Load(file)->header.blockCount; ++i) at += 8 + (file[at] | (file[at + 1] << 8));
  // The two bytes make 0x2101, or 8449, more than the 0x2000 bytes a block holds. Unlike an action
  // stream that breaks off, which keeps what was read, a bad block fails the load even when all
  // blocks before it were good.
  file[at + 2] = 0x01;
  file[at + 3] = 0x21;
  Loaded l = Load(file);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.reader->error(), ReplayError::kBlockInflate);
}

TEST(Container, TwoLoadsInARowEqualOneFreshLoad) {
  ReplayBuilder big = TwoPlayers();
  // The first game leaves something in each place compared below: a chat line, counted actions,
  // action records and a leave record. The second game has none of these, so a leftover shows up
  // as a difference from the fresh load.
  big.chat(1, 0, "hello").timeSlot(100, {{1, big.selection(2)}, {2, big.esc()}}).leave(2, 1, 8, 1);
  ReplayBuilder small = TwoPlayers();
  small.timeSlot(50);
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  ASSERT_TRUE(reader.load(*replay, big.file(), {}));
  // The reset between the loads is the step under test. Code that reuses a Replay has to make the
  // same call, and a field added to Replay has to be cleared there.
  replay->reset();
  ASSERT_TRUE(reader.load(*replay, small.file(), {}));
  Loaded fresh = Load(small);
  EXPECT_EQ(replay->messages.size(), fresh->messages.size());
  EXPECT_EQ(replay->players[1].actionCount, fresh->players[1].actionCount);
  EXPECT_EQ(replay->players[2].hasLeft, fresh->players[2].hasLeft);
  EXPECT_EQ(replay->actions[0].size(), fresh->actions[0].size());
  EXPECT_EQ(replay->lostTeam, fresh->lostTeam);
  EXPECT_EQ(replay->endTime, 50);
}

// ---------------------------------------------------------------- game record

// A slot record grows with the patches: 1.02 has 7 bytes, 1.03 adds the computer strength
// (8 bytes up to 1.06), 1.07 the handicap (9 bytes). A record read with the wrong length shifts
// every slot after it. Both sides of each step, and a computer slot whose strength names it.
TEST(GameRecord, SlotRecordSizeFollowsThePatch) {
  struct Case {
    uint32_t patch;
    size_t recordBytes;
    bool strength, handicap;
  };
  const Case cases[] = {{2, 7, false, false}, {3, 8, true, false}, {5, 8, true, false},
                        {6, 8, true, false},  {7, 9, true, true},  {26, 9, true, true}};
  for (const Case& c : cases) {
    ReplayBuilder b;
    test::SlotSpec s;
    s.playerId = 1;
    s.team = 1;
    s.color = 4;
    // The value holds bit 0x40 on top of the race bit 0x04. The race must still come out as Night
    // Elf, so the extra bit must not take part in the comparison.
    s.raceFlags = 0x44;
    s.aiLevel = 2;
    s.handicap = 70;
    // Alice's slot is written first and carries the values that differ from the defaults. Bob and
    // the computer come after it, so a record length that is off by one byte spoils their colour
    // and race even if Alice's own fields look right.
    b.patch(c.patch, 4000).host(1, "Alice").slot(s).human(2, "Bob", 0, 3, 0x08);
    // The builder writes the record of the patch: one slot more is that many bytes more.
    const size_t before = b.data().size();
    b.computer(1, 5, 2, 0x08);
    ASSERT_EQ(b.data().size() - before, c.recordBytes) << c.patch;
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << c.patch;
    const ReplayPlayer& a = l->players[1];
    EXPECT_EQ(a.team, 1) << c.patch;
    EXPECT_EQ(a.color, 4) << c.patch;
    EXPECT_EQ(a.race, kRaceNightElf) << c.patch;
    EXPECT_EQ(a.aiLevel, c.strength ? 2 : 1) << c.patch;    // absent: Normal
    EXPECT_EQ(a.handicap, c.handicap ? 70 : 100) << c.patch;  // absent: 100%
    EXPECT_EQ(l->players[2].color, 3) << c.patch;
    EXPECT_EQ(l->players[2].race, kRaceUndead) << c.patch;
    // The computer: id 128 + the players listed before it, its colour and its strength's name.
    const ReplayPlayer& cpu = l->players[130];
    EXPECT_TRUE(cpu.isComputer) << c.patch;
    EXPECT_EQ(cpu.color, 5) << c.patch;
    EXPECT_EQ(cpu.race, kRaceUndead) << c.patch;
    EXPECT_EQ(cpu.name.view(), c.strength ? "Computer (Insane)" : "Computer (Normal)") << c.patch;
  }
}

TEST(GameRecord, NamesHostsAndComputers) {
  ReplayBuilder b;
  b.host(1, "Host\rName");
  // Player 3 is listed with an empty name, for which the loader puts in "Player 3" from the id.
  for (uint8_t id = 2; id <= 8; ++id) b.player(id, id == 3 ? "" : "P");
  // Each listed human gets a slot, since a listed player without one counts as an observer and
  // hasObservers would then be true at the end of the test.
  for (uint8_t id = 1; id <= 8; ++id) b.slot({id, 2, false, static_cast<uint8_t>(id % 2), static_cast<uint8_t>(id - 1)});
  b.computer(1, 9, 2).computer(0, 10, 0);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l->players[1].isHost);
  // One name is kept in three forms: the display name loses the carriage return, while the raw
  // bytes and the UTF-16 text keep it. Code that must match the recorded bytes needs the raw form.
  EXPECT_EQ(l->players[1].name.view(), "HostName");
  EXPECT_EQ(l->players[1].rawName.view(), "Host\rName");
  EXPECT_EQ(l->players[1].nameWide.view(), u"Host\rName");
  EXPECT_EQ(l->players[3].name.view(), "Player 3");
  ASSERT_EQ(l->playerCount, 10);
  // A computer has no id in the file. It gets 128 plus the number of players before it: eight
  // humans make the first computer 136, and the second one, with nine before it, 137.
  EXPECT_EQ(l->playerOrder[8], 136);
  EXPECT_EQ(l->players[136].name.view(), "Computer (Insane)");
  EXPECT_EQ(l->players[136].nameWide.view(), u"Computer (Insane)");
  EXPECT_TRUE(l->players[136].isComputer);
  EXPECT_EQ(l->players[136].color, 9);
  EXPECT_EQ(l->players[136].orderIndex, 8);
  EXPECT_EQ(l->players[137].name.view(), "Computer (Easy)");
  EXPECT_FALSE(l->hasObservers);
}

TEST(GameRecord, SettingsStringDecodes) {
  ReplayBuilder b = TwoPlayers();
  // speed 0 (stored as 0x01 with a clear mask bit), visibility bit 2, observers 3, teams together;
  // fixed teams; full shared control, random hero, random races.
  b.game("Name", "Maps\\x.w3x", "Creator").settings(0, 0x04 | 0x30 | 0x40, 1, 0x07);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->speed, 0);
  // Visibility is the position of the set bit: 0x04 is bit 2 and gives 2, while 0x01 in the second
  // half of the test is bit 0 and gives 0.
  EXPECT_EQ(l->visibility, 2);
  // The observer setting is put together from two arguments of settings(). The bits 0x30 of the
  // second give 3 here; below, 0x40 in the fourth gives 4 for referees although the second has no
  // observer bits.
  EXPECT_EQ(l->observers, 3);
  EXPECT_TRUE(l->teamsTogether);
  EXPECT_TRUE(l->fixedTeams);
  EXPECT_TRUE(l->fullSharedControl);
  EXPECT_TRUE(l->randomHero);
  EXPECT_TRUE(l->randomRaces);
  EXPECT_EQ(l->mapPath.view(), "Maps\\x.w3x");
  EXPECT_EQ(l->hostName.view(), "Creator");
  EXPECT_EQ(l->gameName.view(), "Name");
  // Shared control starts from the game's setting.
  EXPECT_TRUE(l->players[1].sharedControl[5]);

  b.settings(2, 0x01, 0, 0x40);  // referees
  l = Load(b);
  EXPECT_EQ(l->observers, 4);
  EXPECT_EQ(l->visibility, 0);
  EXPECT_FALSE(l->fixedTeams);
}

TEST(GameRecord, ObserversBySlotColourOrMissingSlot) {
  ReplayBuilder b = TwoPlayers();
  b.observer(3, "Watcher");
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l->hasObservers);
  EXPECT_TRUE(l->players[3].isObserver());
  EXPECT_FALSE(l->players[2].isObserver());

  ReplayBuilder c = TwoPlayers();
  // Here player() adds to the player list alone, while human() also seats the player. Without a
  // slot there is no colour or team to judge by, and the loader treats the player as an observer.
  c.player(4, "Listed but seated nowhere");
  l = Load(c);
  EXPECT_TRUE(l->hasObservers);
  EXPECT_TRUE(l->players[4].isObserver());
}

TEST(GameRecord, TwentyFourSlotGamesSeatObserversInTeam24) {
  ReplayBuilder b;
  b.patch(29, 6060).human(1, "Alice", 0, 12).human(2, "Bob", 1, 22);
  // The watcher has the ordinary colour 0, so team 24 alone makes him an observer, while colours
  // 12 and 22 above remain players.
  b.player(3, "Watcher").slot({3, 2, false, 24, 0});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_FALSE(l->players[1].isObserver());
  EXPECT_FALSE(l->players[2].isObserver());
  EXPECT_TRUE(l->players[3].isObserver());
}

// Up to 1.28 a game has twelve colours and a colour above 11 is an observer's, whatever his team;
// from 1.29 on colours 12-23 play and the observers sit in team 24.
TEST(GameRecord, ObserverSeatsChangeWithPatch129) {
  struct Case {
    uint32_t patch;
    uint8_t team, color;
    bool observer;
  };
  // The first two pairs give the same seat to both patches and expect opposite answers. The last
  // pair holds the highest colour that still plays: 11 in patch 28 and 23 in patch 29.
  const Case cases[] = {{28, 0, 12, true}, {29, 0, 12, false}, {28, 24, 0, false}, {29, 24, 0, true},
                        {28, 1, 11, false}, {29, 1, 23, false}};
  for (const Case& c : cases) {
    ReplayBuilder b;
    b.patch(c.patch, 6059).human(1, "Alice", 0, 0).human(2, "Seat", c.team, c.color);
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << c.patch;
    EXPECT_EQ(l->players[2].isObserver(), c.observer) << c.patch << " team " << int(c.team) << " colour " << int(c.color);
    EXPECT_EQ(l->hasObservers, c.observer) << c.patch << " team " << int(c.team) << " colour " << int(c.color);
    EXPECT_FALSE(l->players[1].isObserver()) << c.patch;
  }
}

TEST(GameRecord, AdditionalDataSizeSaysHowManyBytesFollow) {
  // Size 2 is written by patch 1.30.2 and later; size 8 carries the runtime value.
  ReplayBuilder b;
  // The three players carry 2, 8 and 1 additional bytes. Each name starts right after the bytes of
  // the player before, so a fixed skip would garble Bob or Carol, and the slot table after the
  // list would be missed too.
  b.patch(10030, 6061).host(1, "Alice", 2).player(2, "Bob", 8, 0xABCDEF).player(3, "Carol", 1);
  b.slot({1, 2, false, 0, 0}).slot({2, 2, false, 1, 1}).slot({3, 2, false, 1, 2});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok) << l.reader->errorText();
  ASSERT_EQ(l->playerCount, 3);
  EXPECT_EQ(l->players[2].name.view(), "Bob");
  EXPECT_EQ(l->players[2].runtime, 0xABCDEFu);
  EXPECT_EQ(l->players[3].name.view(), "Carol");
  EXPECT_EQ(l->players[3].color, 2);
}

TEST(GameRecord, MoreThanSixteenPlayersRejectTheFile) {
  ReplayBuilder b;
  b.host(1, "P1");
  // Together with the host this lists 17 players, one more than allowed. The file is refused as a
  // whole; the surplus player isn't just dropped.
  for (uint8_t id = 2; id <= 17; ++id) b.player(id, "P");
  Loaded l = Load(b);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.reader->error(), ReplayError::kTooManyPlayers);
}

TEST(GameRecord, RecordRunningPastTheDataFailsTheLoad) {
  ReplayBuilder b = TwoPlayers();
  Bytes data = b.data();
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  for (size_t cut : {size_t{6}, size_t{20}, data.size() - 30}) {
    replay->reset();
    // parse() starts from data that is already inflated, so no header has been read. The patch has
    // to be set by hand because the slot record size and the action layouts depend on it.
    replay->header.patchVersion = 26;
    // Room is made before the copy, and the length is set by hand afterwards, because the bytes
    // are written straight into the buffer behind the replay's back.
    replay->data.reserveMore(cut);
    std::memcpy(replay->data.bytes.get(), data.data(), cut);
    replay->data.length = cut;
    EXPECT_FALSE(reader.parse(*replay, {})) << cut;
    EXPECT_EQ(reader.error(), ReplayError::kGameRecord);
  }
}

TEST(ConvertReplayText, KeepsCarriageReturnsOnlyInUtf16AndReplacesBadBytes) {
  FixedText<256> text;
  FixedText16<256> wide;
  // The byte 0xFF is never valid in UTF-8 and becomes U+FFFD, while the last three bytes are one
  // good character, U+4E2D. The replacement takes three bytes for one, so the text grows from 6 to
  // 7 bytes even though the carriage return goes.
  text.assignBytes("a\r\xFF\xE4\xB8\xAD");
  ConvertReplayText(text, &wide);
  EXPECT_EQ(text.view(), "a\xEF\xBF\xBD\xE4\xB8\xAD");
  EXPECT_EQ(wide.view(), u"a\r\uFFFD\u4E2D");
  // A text that converts to nothing stays as it was.
  text.assignBytes("\r");
  ConvertReplayText(text, &wide);
  EXPECT_EQ(text.view(), "\r");
}

// ---------------------------------------------------------------- action stream

TEST(ActionStream, PauseStopsTheClockFromTheNextSlot) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100)
      .timeSlot(100, {{1, b.pause()}})  // this slot's time still counts
      .timeSlot(500)                    // paused
      .timeSlot(100, {{2, Bytes{0x02, 0x01}}})  // resume and pause again in one slot
      .timeSlot(700)
      .timeSlot(100, {{1, b.resume()}})
      .timeSlot(40);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  // The first two slots count, 100 + 100 = 200, the second because the pause takes effect only
  // after it. The slots of 500, 100, 700 and 100 ms pass with the clock stopped, even those that
  // resume the game. The last slot adds 40.
  EXPECT_EQ(l->endTime, 240);
  ASSERT_EQ(l->messages.size(), 4u);
  EXPECT_EQ(l->messages[0].text.view(), "Alice has paused the game.");
  EXPECT_EQ(l->messages[1].text.view(), "Bob has resumed the game.");
  EXPECT_EQ(l->messages[0].mode, kChatSystem);
  EXPECT_EQ(l->messages[0].eventType, kMessagePauseSave);
  // The final resume is stamped 200, the time at which the clock stood still, not the time that
  // really went by.
  EXPECT_EQ(l->messages[3].time, 200);
}

TEST(ActionStream, TheClockStopsTheStreamBeforeItOverflows) {
  // 66,000 slots of 32,767 ms come to 2,162,622,000 ms, past the largest GameTime. The stream
  // ends after the last slot that fits (65,538 slots), and no time is negative.
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100, {{1, b.esc()}});
  for (int i = 0; i < 66000; ++i) b.timeSlot(32767, {{1, b.esc()}});
  b.chat(2, 0, "too late");
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick);
    ReplayLoadOptions options;
    options.quick = quick;
    Loaded l = Load(b, options);
    ASSERT_TRUE(l.ok);
    // After the first slot, 65537 slots of 32767 ms give 2147450979. That leaves 32668 below the
    // 32-bit limit of 2147483647, less than one more slot, so the stream stops here.
    EXPECT_EQ(l->endTime, 100 + 65537 * 32767);
    EXPECT_GE(l->endTime, 0);
    EXPECT_FALSE(l->actionStreamStop.empty());
    EXPECT_EQ(l->player(1).escPresses, 65538u);
    for (const ChatMessage& m : l->messages) EXPECT_GE(m.time, 0);
    // A quick load builds no history, so there only the counter shows where the stream stopped. In
    // a full load the counter and the list must agree.
    if (!quick) {
      ASSERT_EQ(l->actions[l->player(1).orderIndex].size(), 65538u);
      EXPECT_EQ(l->actions[l->player(1).orderIndex].back().time, l->endTime);
    }
  }
}

TEST(ActionStream, AnOrdinaryStreamHasNoStopReason) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(32767).timeSlot(32767);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->endTime, 65534);
  EXPECT_TRUE(l->actionStreamStop.empty());
}

TEST(ActionStream, FlagsAndExtraValuesFollowThePatch) {
  // Patch 6: one flags byte, no extra values; 12: one byte; 13: two bytes.
  for (uint32_t patch : {6u, 12u, 13u, 26u}) {
    ReplayBuilder b = TwoPlayers();
    b.patch(patch, 5000).timeSlot(
        100, {{1, b.pointOrder(0xD000F, 10.5f, -20.f)}, {1, b.ability(0xD0100)}, {1, b.esc()}});
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok);
    const ReplayPlayer& p = l->players[1];
    // The ESC press comes last as a probe: if an order before it is read with the wrong length for
    // the patch, the press is swallowed or misread. The order 0xD000F counts as a basic command,
    // 0xD0100 does not.
    EXPECT_EQ(p.basicCommands, 1u) << patch;
    EXPECT_EQ(p.escPresses, 1u) << patch;
    EXPECT_EQ(p.actionCount, 3u) << patch;
    // Three actions are counted but two recorded: the point order and the ESC press. The ability
    // used without a target has no position to record.
    ASSERT_EQ(l->actions[0].size(), 2u) << patch;
    EXPECT_EQ(l->actions[0][0].kind, kActionBasicCommand);
    EXPECT_FLOAT_EQ(l->actions[0][0].x, 10.5f);
    EXPECT_FLOAT_EQ(l->actions[0][0].y, -20.f);
  }
}

// Which layout 0x19 has: the 12-byte unit type and object from build 6040 or any patch after
// 14, else the one-byte subgroup number, which counts when it is neither 0 nor 255. An action
// read with the wrong length would swallow the ESC press that follows it.
TEST(ActionStream, SubgroupLayoutFollowsPatchAndBuild) {
  struct Case {
    uint32_t patch;
    uint16_t build;
    bool newLayout;
  };
  // The two rows of patch 14 lie on either side of build 6040. The row of patch 15 has a lower
  // build than that and still uses the new layout, so a test of the build alone would be wrong.
  const Case cases[] = {{13, 6031, false}, {14, 6039, false}, {14, 6040, true}, {15, 6000, true}};
  for (const Case& c : cases) {
    ReplayBuilder b = TwoPlayers();
    b.patch(c.patch, c.build);
    if (c.newLayout)
      b.timeSlot(100, {{1, b.subgroup(MakeObjectId("opeo"))}, {1, b.esc()}});
    else
      b.timeSlot(100, {{1, b.subgroupOld(2)}, {1, b.subgroupOld(0)}, {1, b.subgroupOld(255)}, {1, b.esc()}});
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << c.patch << "/" << c.build;
    const ReplayPlayer& p = l->players[1];
    EXPECT_EQ(p.escPresses, 1u) << c.patch << "/" << c.build;
    EXPECT_EQ(p.subgroupSelects, c.newLayout ? 0u : 1u) << c.patch << "/" << c.build;
    // In the old layout the subgroup number 2 and the ESC press make two actions, as 0 and 255
    // don't count. In the new layout only the press counts.
    EXPECT_EQ(p.actionCount, c.newLayout ? 1u : 2u) << c.patch << "/" << c.build;  // only old numbers count
    // The new layout names a unit type, and the loader takes the race from it. The old one carries
    // just a number, so the race stays 0.
    EXPECT_EQ(p.detectedRace, c.newLayout ? static_cast<uint32_t>(kRaceOrc) : 0u) << c.patch << "/" << c.build;
  }
}

TEST(ActionStream, Build6040SplitsTheSubgroupAndSelectLayouts) {
  // Build 6040 with patch 14: 0x19 already has the 12-byte layout, 0x1A-0x1D still the old ones.
  ReplayBuilder b = TwoPlayers();
  b.patch(14, 6040);
  Bytes actions = b.subgroup(MakeObjectId("opeo"));
  Bytes old1C(9, 0);
  old1C[0] = 0x1C;  // old: 8 bytes
  Bytes old1D(6, 0);
  old1D[0] = 0x1D;  // old: 5 bytes
  for (const Bytes* part : {&old1C, &old1D}) actions.insert(actions.end(), part->begin(), part->end());
  actions.push_back(0x61);
  b.timeSlot(100, {{1, actions}});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->players[1].detectedRace, kRaceOrc);
  EXPECT_EQ(l->players[1].escPresses, 1u);
  // The three are 0x1C, 0x1D and the ESC press. The subgroup action in its new layout does not
  // count.
  EXPECT_EQ(l->players[1].actionCount, 3u);

  // Build 6031 (patch 13): the old one-byte subgroup number.
  ReplayBuilder c = TwoPlayers();
  c.patch(13, 6031).timeSlot(100, {{1, c.subgroupOld(2)}, {1, c.subgroupOld(0)}, {1, c.esc()}});
  l = Load(c);
  EXPECT_EQ(l->players[1].subgroupSelects, 1u);
  EXPECT_EQ(l->players[1].actionCount, 2u);
}

// Actions 0x1A-0x1D took their later meanings after build 6040 (or any patch after 14), one build
// after 0x19 did: before, 0x1A is a 9-byte selection, 0x1C cancels a hero's revival (8 bytes)
// and 0x1D removes from the queue (5 bytes); after, 0x1A has no payload, 0x1C selects a ground
// item (9 bytes) and 0x1D cancels a revival (8 bytes). Read with the other table, the ESC press
// at the end is swallowed.
TEST(ActionStream, SelectGroundItemLayoutFollowsPatchAndBuild) {
  struct Case {
    uint32_t patch;
    uint16_t build;
    bool newLayout;
  };
  const Case cases[] = {{14, 6000, false}, {14, 6040, false}, {14, 6041, true}, {15, 6000, true}, {26, 6059, true}};
  for (const Case& c : cases) {
    ReplayBuilder b = TwoPlayers();
    b.patch(c.patch, c.build);
    Bytes actions;
    if (c.newLayout) {
      // None of the payload bytes is zero, so a payload read with the other table does not pass
      // quietly: its bytes are taken for actions of their own, and 1 would be a pause.
      actions = {0x1A, 0x1C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x1D, 1, 2, 3, 4, 5, 6, 7, 8};
    } else {
      actions = {0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x1C, 1, 2, 3, 4, 5, 6, 7, 8, 0x1D, 1, 2, 3, 4, 5};
    }
    actions.push_back(0x61);
    b.timeSlot(100, {{1, actions}});
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << c.patch << "/" << c.build;
    const ReplayPlayer& p = l->players[1];
    EXPECT_EQ(p.escPresses, 1u) << c.patch << "/" << c.build;
    // 0x1A counts in neither layout; 0x1C, 0x1D and the ESC press in both.
    EXPECT_EQ(p.actionCount, 3u) << c.patch << "/" << c.build;
  }
}

// Up to patch 1.02 a record 0x20 is not chat but a length byte and that many bytes, like 0x22.
// Either record read the other way takes the time slot after it along.
TEST(ActionStream, ChatRecordsStartWithPatch3) {
  for (uint32_t patch : {2u, 3u}) {
    ReplayBuilder b = TwoPlayers();
    b.patch(patch, 4531);
    if (patch >= 3)
      b.chat(1, 0, "gg");
    else
      b.raw({0x20, 4, 0x20, 0, 0, 0});  // as chat: player 4, 32 bytes
    b.timeSlot(100, {{2, b.esc()}});
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << patch;
    // The press sits in the time slot right after the record, so it is found only if the record
    // was given its proper length.
    EXPECT_EQ(l->players[2].escPresses, 1u) << patch;
    EXPECT_EQ(l->endTime, 100) << patch;
    size_t chat = 0;
    for (const ChatMessage& m : l->messages) chat += m.mode <= 3;
    EXPECT_EQ(chat, patch >= 3 ? 1u : 0u) << patch;
    EXPECT_EQ(l->players[1].saidGG, patch >= 3) << patch;
  }
}

TEST(ActionStream, CountsEveryCategory) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100, {{1, b.targetOrder(kOrderRightClick, 1, 2)},
                   {1, b.targetOrder(0xD0200, 3, 4)},
                   {1, b.twoTargetOrder(kOrderRightClick, 5, 6)},
                   {1, b.giveItem(7, 8)},
                   {1, b.selection(3)},
                   {1, b.assignGroup(2, 1)},
                   {1, b.assignGroup(12, 1)},  // groups above 11 count nothing
                   {1, b.selectGroup(2)},
                   {1, b.selectGroup(20)},  // counted, no per-group counter
                   {1, b.targetOrder(0xD0012, 0, 0)}});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  const ReplayPlayer& p = l->players[1];
  EXPECT_EQ(p.rightClicks, 2u);
  EXPECT_EQ(p.abilityUses, 1u);
  EXPECT_EQ(p.basicCommands, 1u);
  EXPECT_EQ(p.itemGives, 1u);
  EXPECT_EQ(p.selects, 1u);
  EXPECT_EQ(p.groupAssigns, 1u);
  EXPECT_EQ(p.groupAssignCounts[2], 1u);
  // Groups 2 and 20 both count as a selection, but only group 2 has a counter of its own, so the
  // sum of groupSelectCounts can be lower than groupSelects. An assignment to a group above 11 is
  // dropped altogether.
  EXPECT_EQ(p.groupSelects, 2u);
  EXPECT_EQ(p.groupSelectCounts[2], 1u);
  // Ten actions are recorded and nine count, the assignment to group 12 being the one left out.
  // The history below has the same nine in the same order.
  EXPECT_EQ(p.actionCount, 9u);
  std::vector<int> kinds;
  for (const ActionRecord& r : l->actions[0]) kinds.push_back(r.kind);
  EXPECT_THAT(kinds, ::testing::ElementsAre(kActionRightClick, kActionAbility, kActionRightClick, kActionGiveItem,
                                            kActionSelect, kActionGroupAssign, kActionGroupSelect, kActionGroupSelect,
                                            kActionBasicCommand));
}

TEST(ActionStream, InvalidCoordinatesMakeNoHistoryRecord) {
  ReplayBuilder b = TwoPlayers();
  Bytes a = b.pointOrder(0xD0200, 0, 0);
  // The order ends with x and y, four bytes each, so x starts eight bytes before the end. As a
  // float these bits are not a number. Such a value must stay out of the history, while the use of
  // the ability still counts.
  std::memset(a.data() + a.size() - 8, 0xFF, 4);  // x = 0xFFFFFFFF
  b.timeSlot(100, {{1, a}});
  Loaded l = Load(b);
  EXPECT_EQ(l->players[1].abilityUses, 1u);
  EXPECT_TRUE(l->actions[0].empty());
}

TEST(ActionStream, ChatModesAndFfGg) {
  ReplayBuilder b = TwoPlayers();
  b.chat(1, 0, "GG").chat(2, 0, "gg wp").chat(2, 1, "gg").chat(1, 0, "ff").chat(2, 9, "private").timeSlot(100);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l->players[1].saidGG);
  EXPECT_TRUE(l->players[1].saidFF);
  // Bob's "gg wp" went to all but is five bytes long, and his "gg" was short enough but went to
  // allies, so neither counts.
  EXPECT_FALSE(l->players[2].saidGG);
  ASSERT_EQ(l->messages.size(), 5u);
  EXPECT_EQ(l->messages[4].mode, kChatPrivate);
  // Sequence numbers start at 0, so the fifth message has number 4.
  EXPECT_EQ(l->messages[4].sequence, 4);
  EXPECT_EQ(l->messages[2].mode, kChatAllies);

  ReplayLoadOptions quick;
  quick.quick = true;
  l = Load(b, quick);
  EXPECT_TRUE(l->messages.empty());
  // A quick load keeps no messages but still notes "ff" and "gg" (the winner guess counts them).
  EXPECT_TRUE(l->players[1].saidGG);
  EXPECT_TRUE(l->players[1].saidFF);
  EXPECT_FALSE(l->players[2].saidGG);
}

// "ff" and "gg" count in lines to all of at most four bytes: both sides of the length and the
// mode, in a full and a quick load.
TEST(ActionStream, FfGgLineBoundaries) {
  struct Case {
    uint32_t mode;
    const char* text;
    bool gg;
  };
  // Capitals and leading blanks don't matter, but a blank between the letters does. Both "gg!!"
  // and "  GG" are exactly four bytes long and still count.
  const Case cases[] = {{0, "gg!!", true}, {0, "gg wp", false}, {0, "g g", false},
                        {1, "gg", false},  {2, "gg", false},    {0, "  GG", true}};
  for (bool quick : {false, true}) {
    for (const Case& c : cases) {
      ReplayBuilder b = TwoPlayers();
      b.chat(1, c.mode, c.text).timeSlot(100);
      ReplayLoadOptions options;
      options.quick = quick;
      Loaded l = Load(b, options);
      ASSERT_TRUE(l.ok);
      EXPECT_EQ(l->players[1].saidGG, c.gg) << c.text << " mode " << c.mode << (quick ? " quick" : "");
      EXPECT_FALSE(l->players[1].saidFF) << c.text;
    }
  }
}

TEST(ActionStream, LongChatIsCut) {
  ReplayBuilder b = TwoPlayers();
  b.chat(1, 0, std::string(2000, 'x')).chat(2, 0, "next");
  Loaded l = Load(b);
  ASSERT_EQ(l->messages.size(), 2u);
  EXPECT_EQ(l->messages[0].text.size(), 1023u);
  // Only the stored text is cut. The reader still has to pass over all 2000 bytes, or this second
  // message would start in the middle of the first.
  EXPECT_EQ(l->messages[1].text.view(), "next");
}

TEST(ActionStream, RepeatedMapCommandsAreShownOnce) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100, {{1, b.mapCommand("-apem")}})
      .chat(2, 0, "hi")
      .timeSlot(100, {{2, b.mapCommand("-x")}})
      .timeSlot(100, {{1, b.mapCommand("-apem")}})  // repeats Alice's last entry: dropped
      .timeSlot(100, {{1, b.mapCommand("-ma")}});
  Loaded l = Load(b);
  std::vector<std::string> texts;
  for (const ChatMessage& m : l->messages) texts.push_back(m.text.str());
  // A command is compared with the same player's last entry, not with the last message shown.
  // Bob's chat and his "-x" stand between Alice's two "-apem", and the second one is dropped all
  // the same.
  EXPECT_THAT(texts, ::testing::ElementsAre("-apem", "hi", "-x", "-ma"));
  EXPECT_EQ(l->messages[0].mode, kChatCommand);
}

TEST(ActionStream, BlocksResynchroniseTheDecoder) {
  ReplayBuilder b = TwoPlayers();
  Bytes overrun = {0x16, 0x01, 0xFF, 0x00};  // claims 255 units, block ends
  b.timeSlot(100, {{1, Bytes{}},                  // empty block
                   {1, Bytes{0x15, 0x61, 0x61}},  // unknown 0x15 skips one byte, then one ESC
                   {2, overrun},
                   {2, b.esc()}});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->players[1].escPresses, 1u);
  // The selection breaks off at the end of its block and counts nothing. The next block is found
  // by the declared length of this one, so Bob's ESC press after it is still read.
  EXPECT_EQ(l->players[2].selects, 0u);
  EXPECT_EQ(l->players[2].escPresses, 1u);
}

TEST(ActionStream, TruncatedStreamKeepsWhatWasRead) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100, {{1, b.esc()}});
  // The slot announces 0x40 = 64 bytes and 0x64 = 100 ms, but only two bytes follow.
  Bytes tail = {0x1F, 0x40, 0x00, 0x64, 0x00, 0x01, 0x10};  // a slot claiming more than is left
  b.raw(tail);
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->players[1].escPresses, 1u);
  // The time of the cut slot is added before its blocks are read, hence 100 + 100 = 200, although
  // none of its actions count.
  EXPECT_EQ(l->endTime, 200);
}

TEST(ActionStream, LeaveRecordsAndTheWinner) {
  struct Case {
    const char* what;
    uint32_t reason1, result1, reason2, result2;
    bool continueGame;
    int winner;
    uint32_t lost;
  } cases[] = {
      {"remote player lost", 0x01, 0x08, 0x0C, 0x01, false, -1, 1u << 1},
      {"remote player won", 0x01, 0x09, 0x0C, 0x01, false, 1, 0},
      {"saver won", 0x01, 0x07, 0x0C, 0x09, false, 0, 0},
      {"saver lost", 0x01, 0x07, 0x0C, 0x08, false, -1, 1u << 0},
      {"saver left after continue", 0x01, 0x07, 0x0C, 0x07, true, 0, 0},
      {"saver left", 0x01, 0x07, 0x0C, 0x07, false, -1, 1u << 0},
      {"saver left with 0x0B", 0x01, 0x07, 0x0C, 0x0B, false, 0, 0},
      {"local before saver: lost", 0x0C, 0x08, 0x01, 0x01, false, 1, 0},
      {"local before saver: won", 0x0C, 0x09, 0x01, 0x01, false, 15, 0},
  };
  for (const Case& c : cases) {
    ReplayBuilder b = TwoPlayers();
    // Alice presses ESC or continues the game before anyone leaves. The two rows with result 7 for
    // the saver differ in nothing else: after continuing, her team 0 wins; without it, bit 0 of
    // lostTeam is set instead.
    b.timeSlot(1000, {{1, c.continueGame ? b.continueGame() : b.esc()}})
        .leave(2, c.reason1, c.result1, 5)
        .timeSlot(500)
        .leave(1, c.reason2, c.result2, 7);
    Loaded l = Load(b);
    ASSERT_TRUE(l.ok) << c.what;
    EXPECT_EQ(l->winnerTeam, c.winner) << c.what;
    // lostTeam is a mask with one bit per team, so Bob's team 1 gives 1 << 1. A team can be marked
    // as lost while winnerTeam stays -1.
    EXPECT_EQ(l->lostTeam, c.lost) << c.what;
    EXPECT_EQ(l->saverId, 1) << c.what;
    EXPECT_EQ(l->leaveCount, 2) << c.what;
    EXPECT_EQ(l->players[2].leaveTime, 1000) << c.what;
    EXPECT_EQ(l->players[1].leaveTime, 1500) << c.what;
    EXPECT_TRUE(l->players[2].hasLeft);
    // Only the player who is not the last to leave gets a message.
    int leaveMessages = 0;
    for (const ChatMessage& m : l->messages)
      if (m.eventType == kMessageLeave && m.mode == kChatSystem) ++leaveMessages;
    EXPECT_EQ(leaveMessages, 1) << c.what;
    EXPECT_EQ(l->messages.back().text.view(), "@2@Bob has left the game.") << c.what;
  }
}

TEST(ActionStream, ComputersKeepTheSaverUnknown) {
  ReplayBuilder b = TwoPlayers();
  // Without the computer the same two reasons and results make Alice the saver and team 0 the
  // winner, as in the "saver won" row above. The computer never writes a leave record, and the
  // saver then stays 0.
  b.computer(1, 5).timeSlot(100).leave(2, 1, 7, 1).leave(1, 0x0C, 0x09, 2);
  Loaded l = Load(b);
  EXPECT_EQ(l->leaveCount, 2);
  EXPECT_EQ(l->saverId, 0);
  EXPECT_EQ(l->winnerTeam, 15);
}

TEST(ActionStream, SystemMessagesForControlResourcesCheatsAndPings) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(100, {{1, b.allyOptions(1, 0x40)},
                   {1, b.allyOptions(1, 0x40)},  // already shared: no second message
                   {1, b.allyOptions(1, 0x00)},
                   {2, b.transfer(0, 150, 20)},
                   {2, b.cheat(0x26)},
                   {2, b.cheat(0x27)},
                   {1, b.ping(100, -200)},
                   {1, b.saveGame("save.w3z")}});
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  std::vector<std::string> texts;
  for (const ChatMessage& m : l->messages)
    if (m.mode == kChatSystem) texts.push_back(m.text.str());
  // Sharing control and sending resources name the other side by slot, not by player id: slot 1 is
  // Bob and slot 0 is Alice. The mark before a name, such as "@2@", does hold the player id.
  EXPECT_THAT(texts, ::testing::ElementsAre("@1@Alice shares control with @2@Bob.",
                                            "@1@Alice disables control sharing with @2@Bob.",
                                            "@2@Bob sends @1@Alice 150 gold and 20 lumber.",
                                            "Bob uses a cheat WhosYourDaddy (God mode).",
                                            "Bob uses a cheat KeyserSoze (Gives you X Gold).",
                                            "Alice has saved the game to save.w3z."));
  // The setting follows the last change and not the number of messages: the repeated share gave
  // none, and the third action took the sharing back.
  EXPECT_FALSE(l->players[1].sharedControl[1]);
  const ChatMessage* ping = nullptr;
  for (const ChatMessage& m : l->messages)
    if (m.mode == kChatPing) ping = &m;
  ASSERT_NE(ping, nullptr);
  EXPECT_FLOAT_EQ(ping->x, 100);
  EXPECT_FLOAT_EQ(ping->y, -200);
  EXPECT_EQ(ping->playerId, 1);
  EXPECT_EQ(l->messages[0].textWide.view(), u"@1@Alice shares control with @2@Bob.");
}

TEST(ActionStream, OldPingLayout) {
  ReplayBuilder b = TwoPlayers();
  b.patch(6, 4656).timeSlot(100, {{1, b.ping(5, 6)}, {1, Bytes{0x68}}, {1, b.esc()}});  // 0x68: 16 bytes before 1.07
  Bytes block = b.data();
  Loaded l = Load(b);
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l->messages.size(), 1u);
  EXPECT_EQ(l->messages[0].mode, kChatPing);
}

// Records every hook call.
class RecordingHooks : public ReplayAnalysisHooks {
 public:
  // The letter is a number counted from 0, so 2 stands for 'c' and the version is the 6.83c the
  // test expects. The return value says whether the replay is a DotA game at all.
  bool detectDotaVersion(Replay& r) override {
    r.dotaMajor = 6;
    r.dotaMinor = 83;
    r.dotaLetter = 2;
    return dota;
  }
  Result<void> ensureVersionData(Replay&, VersionNumber v) override {
    // The version is noted before the possible failure, so a test can see which tables were asked
    // for even when the load is refused.
    version = v;
    if (!haveData) return Error("no tables of the test");
    return {};
  }
  void detectGameMode(Replay&, uint8_t, std::string_view c) override { modes.emplace_back(c); }
  // The text arrives as a view and is copied into a string here, because the test compares it
  // after the load has ended.
  void handleSwitchCommand(Replay&, ActionParseState&, uint8_t, std::string_view c) override { switches.emplace_back(c); }
  void handleSyncStoredInteger(Replay&, ActionParseState& s, uint8_t, std::string_view, std::string_view m,
                               std::string_view k, uint32_t v) override {
    // Notes the mission, key, value and game time in one line, such as "Data/Hero1=5@100", so one
    // comparison covers them all. The first of the three strings is left out.
    stores.push_back(std::string(m) + "/" + std::string(k) + "=" + std::to_string(v) + "@" + std::to_string(s.time));
  }
  void onUnitAction(Replay&, ActionParseState&, const UnitAction& a) override { unitActions.push_back(a); }
  void onSubgroupSelect(Replay&, ActionParseState&, uint8_t, ObjectId unit, uint32_t, uint32_t) override {
    subgroups.push_back(unit);
  }
  void postProcess(Replay&) override { ++postProcessed; }
  size_t nameWithScore(const Replay&, uint8_t, char* out, size_t capacity) override {
    std::string_view s = "Bob (3/1)";
    // The name is cut to the buffer the caller gives and no final zero is written, so the returned
    // length is the only mark of its end.
    size_t n = std::min(s.size(), capacity);
    std::memcpy(out, s.data(), n);
    return n;
  }

  bool dota = true;
  bool haveData = true;
  VersionNumber version = 0;
  std::vector<std::string> modes, switches, stores;
  std::vector<UnitAction> unitActions;
  std::vector<ObjectId> subgroups;
  int postProcessed = 0;
};

TEST(AnalysisHooks, ReceiveStoresCommandsAndUnitActions) {
  ReplayBuilder b = TwoPlayers();
  b.timeSlot(10000, {{1, b.mapCommand("-apsd")}})
      .timeSlot(6000, {{1, b.mapCommand("-switch 2")}})
      .timeSlot(100, {{2, b.storeInteger("dr.x", "Data", "Hero1", 0x4E303055)},
                      {2, b.storeString("dr.x", "3", "9")},
                      {1, b.ability(0xD0100)},
                      {1, b.targetOrder(kOrderRightClick, 1, 2)},
                      {1, b.subgroup(MakeObjectId("Hpal"))}})
      .leave(2, 1, 7, 1)
      .timeSlot(100)
      .leave(1, 0x0C, 0x09, 2);
  RecordingHooks hooks;
  ReplayLoadOptions options;
  // The options hold just a pointer, so the hooks object has to outlive every load made with them.
  // It also gathers calls over all loads, which is why the lists are checked before the second
  // one.
  options.hooks = &hooks;
  Loaded l = Load(b, options);
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l->isDota);
  EXPECT_EQ(hooks.version, MakeVersion(6, 83, 'c'));
  EXPECT_THAT(hooks.modes, ::testing::ElementsAre("-apsd"));
  // Both map commands reach the switch handler, while the game mode hook got only "-apsd".
  EXPECT_THAT(hooks.switches, ::testing::ElementsAre("-apsd", "-switch 2"));
  // The time is 10000 + 6000 + 100 = 16100, since a slot's own time counts before its actions run.
  // The value is 0x4E303055 in decimal. The stored string in the same slot makes no entry.
  EXPECT_THAT(hooks.stores, ::testing::ElementsAre("Data/Hero1=1311780949@16100"));
  ASSERT_EQ(hooks.unitActions.size(), 2u);
  EXPECT_EQ(hooks.unitActions[1].actionId, 0x12);
  EXPECT_TRUE(hooks.unitActions[1].hasPosition);
  EXPECT_THAT(hooks.subgroups, ::testing::ElementsAre(MakeObjectId("Hpal")));
  EXPECT_EQ(hooks.postProcessed, 1);
  EXPECT_EQ(l->messages.back().text.view(), "@2@Bob (3/1) has left the game.");

  // A version override replaces the version read from the map.
  options.dotaVersion = MakeVersion(6, 88, 'f');
  l = Load(b, options);
  // The hooks still report 6.83c for the map, but the version given in the options wins, both for
  // the tables asked for and in the replay.
  EXPECT_EQ(hooks.version, MakeVersion(6, 88, 'f'));
  EXPECT_EQ(l->dotaVersion, MakeVersion(6, 88, 'f'));

  // Missing data tables fail the load.
  hooks.haveData = false;
  l = Load(b, options);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.reader->error(), ReplayError::kMapData);
  EXPECT_EQ(l.reader->errorText(), "no tables of the test");  // the analysis says why
}

// ---------------------------------------------------------------- writer and helpers

TEST(Writer, RoundTripKeepsTheHeaderAndData) {
  ReplayBuilder b = TwoPlayers();
  b.patch(26, 6059).chat(1, 0, "hello").timeSlot(1234, {{2, b.esc()}});
  Bytes file = b.file();
  Loaded l = Load(file);
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l->header.lengthMs, 1234u);
  EXPECT_EQ(l->header.decompressedSize, b.data().size());
  EXPECT_EQ(l->header.blockCount, 1u);
  EXPECT_EQ(l->header.compressedSize, file.size());  // what the game stores: the whole file
  // The stored checksums are the writer's.
  EXPECT_EQ(HeaderChecksum(std::span<const uint8_t>(file.data(), 0x44), 1), l->header.checksum);
  // Writing the loaded replay again gives the same blocks; the header now counts the padding
  // of the last block as data.
  Bytes again;
  // Writing also updates the header of the replay it writes from, so the checks of l->header after
  // this line see the new sizes and not the ones that were loaded.
  ASSERT_TRUE(l->writeReplay(again));
  ASSERT_EQ(again.size(), file.size());
  // The comparison starts at 0x44 because the headers may differ: the declared data size has
  // changed from the real length to a whole block.
  EXPECT_TRUE(std::equal(again.begin() + 0x44, again.end(), file.begin() + 0x44));
  EXPECT_EQ(l->header.decompressedSize, kWriteBlockSize);
  EXPECT_EQ(l->header.lengthMs, 1234u);
}

TEST(Writer, DataOfWholeBlocksGetsNoPadding) {
  auto replay = std::make_unique<Replay>();
  replay->header.headerVersion = 1;
  replay->header.patchVersion = 26;
  replay->data.reserveMore(2 * kWriteBlockSize);
  // The filler is no game record, so the file is read back with inflate() alone; a full load would
  // go on to parse it. Two blocks going in and two coming out show that no extra block of padding
  // was added.
  std::memset(replay->data.bytes.get(), 0x1F, 2 * kWriteBlockSize);
  replay->data.length = 2 * kWriteBlockSize;
  Bytes file;
  ASSERT_TRUE(replay->writeReplay(file));
  EXPECT_EQ(replay->header.blockCount, 2u);
  auto loaded = std::make_unique<Replay>();
  ReplayReader reader;
  ASSERT_TRUE(reader.inflate(*loaded, file));
  EXPECT_EQ(loaded->data.length, 2 * kWriteBlockSize);
}

TEST(Helpers, FoldAndCrc) {
  // 0xCBF43926 is the well-known check value of the common CRC-32 for the digits 1 to 9.
  EXPECT_EQ(Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("123456789"), 9)), 0xCBF43926u);
  // Folding combines the upper and the lower 16 bits by exclusive or, here to 0x444C.
  EXPECT_EQ(Fold(0x12345678u), 0x1234 ^ 0x5678);
}

TEST(Helpers, ApmAndRelativeTime) {
  ReplayPlayer p;
  p.actionCount = 300;
  p.leaveTime = 60000;
  EXPECT_EQ(ApmOf(p), 300u);
  p.leaveTime = 0;
  // A player without a leave time has no rate at all, which also avoids a division by zero.
  // Callers have to check for the empty result.
  EXPECT_FALSE(ApmOf(p).has_value());
  p.actionCount = 100000;  // 100000 x 60000 does not fit in 32 bits
  p.leaveTime = 600000;
  // 100000 x 60000 / 600000 = 10000. The product of six thousand million needs 64 bits on the way,
  // though the result is small.
  EXPECT_EQ(ApmOf(p), 10000u);

  auto r = std::make_unique<Replay>();
  r->gameStartTime = 90000;
  // With the flag set the time counts from the start of the game: 754000 - 90000 = 664000 ms, or
  // 11:04. Without it the full 754 seconds give 12:34.
  EXPECT_EQ(FormatRelativeTime(*r, 754000, 3, true), "11:04");
  EXPECT_EQ(FormatRelativeTime(*r, 754000, 3, false), "12:34");
}

// The whole file arrives in one read sized by the file, and a file of no size still reads.
TEST(ReplayReader, ReadsWholeFilesOfEverySize) {
  // The process id keeps test runs at the same time from writing to, or removing, each other's
  // files.
  const auto folder = std::filesystem::temp_directory_path() / "vantor-read" / std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  ReplayReader reader;
  for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{200001}}) {
    std::vector<uint8_t> written(size);
    // The product alone would repeat every 256 bytes. The second term shifts the pattern, so a
    // piece read twice or put in the wrong place shows up.
    for (size_t i = 0; i < size; ++i) written[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const auto path = folder / std::to_string(size);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(written.data()),
                                                static_cast<std::streamsize>(size));
    std::vector<uint8_t> read(3, 0xAA);  // a reused buffer holds an older file
    ASSERT_TRUE(reader.readFile(path, read)) << size;
    EXPECT_EQ(read, written) << size;
  }
  std::vector<uint8_t> none;
  EXPECT_FALSE(reader.readFile(folder / "missing", none));
  EXPECT_EQ(reader.error(), ReplayError::kCannotOpen);
  std::filesystem::remove_all(folder);
}

TEST(Replay, SetFileInfoMakesTheDisplayTexts) {
  auto r = std::make_unique<Replay>();
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and the expected date is
  // the 7th of March, with the day first.
  t.tm_year = 2009 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 21;
  t.tm_min = 5;
  // A negative value lets mktime find out whether summer time applies. It reads the fields as
  // local time, so the expected texts hold in whatever time zone the test runs, as long as they
  // are formatted in local time too.
  t.tm_isdst = -1;
  r->setFileInfo("/x/y.w3g", std::mktime(&t));
  EXPECT_EQ(r->fileDateTimeText.view(), "07/03/2009 21:05");
  EXPECT_EQ(r->fileDateText.view(), "07-03-2009");
  EXPECT_EQ(r->fileClockText.view(), "21_05");
  EXPECT_EQ(r->filePath, "/x/y.w3g");
}

}  // namespace
}  // namespace vantor
