// Cutting the real replays of the shared test data: each cut file reads back with the same
// game (header fields other than sizes, length and checksums; players; action counts and
// statistics; leave records) and exactly the chat lines and pings that were asked to go missing.
// Every second replay is cut with one of the options in turn, the largest with every option; the
// action log of every replay is read with every action inside its player block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "replay/action_text.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RealReplays() {
  std::vector<fs::path> out;
  for (const char* folder : {"classic", "dota"})
    for (const auto& e : fs::directory_iterator(test::TestDataDir() / "replays" / folder))
      if (e.path().extension() == ".w3g") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

enum Option { kAllMessages, kObserverMessages, kAllPings, kObserverPings, kSelected, kOptionCount };
const char* kOptionNames[] = {"all messages", "observer messages", "all pings", "observer pings", "selected lines"};

// The messages the cut keeps, as comparable texts: chat lines, pings and system messages (map
// commands are left out: a removed ping or chat line can change which repeated command the
// reader shows).
std::vector<std::string> Comparable(const Replay& r, Option option, const std::set<int32_t>& selected) {
  std::vector<std::string> out;
  for (const ChatMessage& m : r.messages) {
    if (m.mode == kChatCommand) continue;
    const bool observer = r.player(m.playerId).isObserver();
    if (m.isChatLine()) {
      if (option == kAllMessages) continue;
      if (option == kObserverMessages && m.mode == kChatObservers) continue;
      if (option == kSelected && selected.count(m.sequence)) continue;
    }
    if (m.mode == kChatPing && (option == kAllPings || (option == kObserverPings && observer))) continue;
    out.push_back(FormatText("%d %d %d %d %.1f %.1f ", m.playerId, m.mode, m.eventType, m.time, static_cast<double>(m.x),
                             static_cast<double>(m.y)) +
                  m.text.str());
  }
  return out;
}

std::vector<std::string> AsIs(const Replay& r) { return Comparable(r, kOptionCount, {}); }

void CheckCut(const fs::path& file, Option option, ReplayReader& reader) {
  SCOPED_TRACE(file.filename().string() + ": " + kOptionNames[option]);
  auto original = std::make_unique<Replay>();
  ASSERT_TRUE(reader.loadFile(*original, file, {}));
  auto cut = std::make_unique<Replay>();
  ASSERT_TRUE(reader.loadFile(*cut, file, {}));

  std::set<int32_t> selected;
  std::vector<int32_t> numbers;
  if (option == kSelected) {
    // Every other line the workshop offers.
    std::vector<WorkshopChatLine> lines = WorkshopChatLines(*original);
    for (size_t i = 0; i < lines.size(); i += 2) selected.insert(lines[i].sequence);
    numbers.assign(selected.begin(), selected.end());
  }
  CutResult result = cut->cutStream(numbers, option == kAllMessages, option == kObserverMessages, option == kAllPings,
                                    option == kObserverPings);
  EXPECT_TRUE(result.notFound.empty());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(cut->writeReplay(bytes));

  auto again = std::make_unique<Replay>();
  ASSERT_TRUE(reader.load(*again, bytes, {})) << reader.errorText();
  const ReplayHeader& a = original->header;
  const ReplayHeader& b = again->header;
  EXPECT_EQ(std::string(a.signature, 28), std::string(b.signature, 28));
  EXPECT_EQ(a.headerSize, b.headerSize);
  EXPECT_EQ(a.headerVersion, b.headerVersion);
  EXPECT_EQ(a.product, b.product);
  EXPECT_EQ(a.patchVersion, b.patchVersion);
  EXPECT_EQ(a.unknown, b.unknown);
  EXPECT_EQ(a.build, b.build);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(b.lengthMs, static_cast<uint32_t>(original->endTime));

  EXPECT_EQ(again->gameName.view(), original->gameName.view());
  EXPECT_EQ(again->mapPath.view(), original->mapPath.view());
  EXPECT_EQ(again->endTime, original->endTime);
  EXPECT_EQ(again->leaveCount, original->leaveCount);
  EXPECT_EQ(again->saverId, original->saverId);
  EXPECT_EQ(again->winnerTeam, original->winnerTeam);
  ASSERT_EQ(again->playerCount, original->playerCount);
  for (uint8_t id : original->orderedIds()) {
    const ReplayPlayer& p = original->player(id);
    const ReplayPlayer& q = again->player(id);
    SCOPED_TRACE(p.name.str());
    EXPECT_EQ(q.name.view(), p.name.view());
    EXPECT_EQ(q.slotColor, p.slotColor);
    EXPECT_EQ(q.actionCount, p.actionCount);
    EXPECT_EQ(q.rightClicks, p.rightClicks);
    EXPECT_EQ(q.selects, p.selects);
    EXPECT_EQ(q.abilityUses, p.abilityUses);
    EXPECT_EQ(q.basicCommands, p.basicCommands);
    EXPECT_EQ(q.groupAssignCounts, p.groupAssignCounts);
    EXPECT_EQ(q.groupSelectCounts, p.groupSelectCounts);
    EXPECT_EQ(q.leaveTime, p.leaveTime);
    EXPECT_EQ(q.leaveResult, p.leaveResult);
    EXPECT_EQ(again->actions[static_cast<size_t>(q.orderIndex)].size(), original->actions[static_cast<size_t>(p.orderIndex)].size());
  }
  EXPECT_EQ(AsIs(*again), Comparable(*original, option, selected));

  // What the cutter says it removed is what went missing.
  int chat = 0, pings = 0;
  for (const ChatMessage& m : original->messages) {
    chat += m.isChatLine();
    pings += m.mode == kChatPing;
  }
  for (const ChatMessage& m : again->messages) {
    chat -= m.isChatLine();
    pings -= m.mode == kChatPing;
  }
  EXPECT_EQ(result.messagesRemoved, chat);
  EXPECT_EQ(result.pingsRemoved, pings);
}

TEST(CutCorpus, EveryReplayReadsBackWithExactlyTheRemovedMessagesMissing) {
  std::vector<fs::path> files = RealReplays();
  ASSERT_GT(files.size(), 40u);
  ReplayReader reader;
  fs::path largest;
  uintmax_t largestSize = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    // Every second replay (sanitizer builds are slow), each with the next option.
    if (i % 2 == 0) CheckCut(files[i], static_cast<Option>((i / 2) % kOptionCount), reader);
    if (fs::file_size(files[i]) > largestSize) {
      largestSize = fs::file_size(files[i]);
      largest = files[i];
    }
  }
  for (int option = 0; option < kOptionCount; ++option) CheckCut(largest, static_cast<Option>(option), reader);
}

TEST(CutCorpus, ActionLogOfEveryReplayStaysInsideItsBlocks) {
  ActionLogReader reader;
  ActionLog log;
  size_t lines = 0;
  for (const fs::path& file : RealReplays()) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(reader.readFile(file, nullptr, log)) << reader.errorText();
    // Up to patch 1.29 every action is known and every block decodes to its end. Later patches
    // bring actions of their own (0x7A in 1.31), after which a block resynchronises at its end.
    if (log.header.patchVersion < 30) {
      EXPECT_EQ(log.cutActions, 0u);
    }
    if (log.cutActions) std::printf("  %s: %u action(s) cut at their block's end\n", file.filename().c_str(), log.cutActions);
    EXPECT_FALSE(log.lines.empty());
    for (const ActionLogLine& l : log.lines) {
      ASSERT_GE(l.text.size(), 3u);
      EXPECT_GE(l.time, 0);
    }
    lines += log.lines.size();
  }
  EXPECT_GT(lines, 100000u);
}

}  // namespace
}  // namespace vantor
