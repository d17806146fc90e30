// Who won: the DotA winner field decoded once (the report, the game cache's readers and the copy
// names read it), and the winner resolved from it and the leave results.

#include "export/game_winner.h"

#include <gtest/gtest.h>

#include <memory>

#include "replay/replay.h"

namespace vantor {
namespace {

TEST(GameWinner, EveryDotaWinnerCode) {
  const struct {
    int32_t code;
    int side;
    WinnerSource source;
    bool reported;
  } cases[] = {
      {1, 0, WinnerSource::kMap, true},
      {2, 1, WinnerSource::kMap, true},
      {-1, 0, WinnerSource::kChat, false},
      {-2, 1, WinnerSource::kChat, false},
      // The heroes' positions at the end: on the real games with a winner the map's texts tell
      // (the throne or the tree under attack), the guess named the side that won.
      {-3, 0, WinnerSource::kPosition, false},
      {-4, 1, WinnerSource::kPosition, false},
      {0, -1, WinnerSource::kNone, false},
      {7, -1, WinnerSource::kNone, true},  // a report naming no side
      {-5, -1, WinnerSource::kNone, false},
  };
  for (const auto& c : cases) {
    const DotaWinner w = DecodeDotaWinner(c.code);
    EXPECT_EQ(w.side, c.side) << c.code;
    EXPECT_EQ(w.source, c.source) << c.code;
    EXPECT_EQ(w.reported, c.reported) << c.code;
  }
}

// The DotA field first; the leave results otherwise, in DotA only when they name a side.
TEST(GameWinner, ResolvedFromTheMapElseTheLeaveResults) {
  const struct {
    bool dota;
    int32_t mapWinner;
    int32_t leaveWinner;  // Replay::winnerTeam: 15 the saver's team
    int team;
    WinnerSource source;
  } cases[] = {
      {true, -4, 0, 1, WinnerSource::kPosition},
      {true, 1, -1, 0, WinnerSource::kMap},
      {true, 0, 1, 1, WinnerSource::kLeaveRecords},
      {true, 0, 3, -1, WinnerSource::kNone},
      {true, 0, -1, -1, WinnerSource::kNone},
      {false, -3, 3, 3, WinnerSource::kLeaveRecords},  // no DotA field outside DotA
      {false, 0, 15, 2, WinnerSource::kLeaveRecords},
      {false, 0, -1, -1, WinnerSource::kNone},
  };
  for (const auto& c : cases) {
    auto replay = std::make_unique<Replay>();
    replay->isDota = c.dota;
    replay->mapEvents.mapWinner = c.mapWinner;
    replay->winnerTeam = c.leaveWinner;
    replay->saverId = 4;
    replay->players[4].id = 4;
    replay->players[4].team = 2;
    const GameWinner w = ResolveWinner(*replay);
    EXPECT_EQ(w.team, c.team) << c.dota << " " << c.mapWinner << " " << c.leaveWinner;
    EXPECT_EQ(w.source, c.source) << c.dota << " " << c.mapWinner << " " << c.leaveWinner;
  }
}

}  // namespace
}  // namespace vantor
