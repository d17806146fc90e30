// The value tree of a game as templates read it, and the built-in templates over it.

#include "export/template_tree.h"

#include <gtest/gtest.h>

#include "export/ext_presets.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

// Runs template texts over one small made-up game and compares what they print. RunOver takes a
// fresh model from the game, builds the value tree over it and hands back only the text, so an
// error message is compared like normal output. Tests that need another game change the replay
// before the call. The model is declared ahead of the engine and so outlives it.
std::string RunOver(ReportGame& g, const std::string& text) {
  GameReport model = g.model();
  auto engine = BuildTemplateTree(*g.replay, model, g.common, ReportSettings{});
  return RunTemplate(*engine, text).text;
}

TEST(TemplateTreeTest, PathsOfTheGame) {
  ReportGame g;
  struct Case {
    const char* text;
    const char* expected;
  };
  // An unknown variable replaces the whole output: the third lane case ends in {bob} and loses the
  // lanes already printed, while the same loop without it prints both. What follows the unknown
  // name stays in the message, as in ":stats".
  const Case cases[] = {
      {"{game}|{game:map}|{game:map:path}|{game:map:version}|{game:map:version:build}",
       "Fun game|DotA v6.84c|Maps\\Download|6.84c|c"},
      {"{game:observers}/{game:observers:count}/{game:players}", "Obs/1/3"},
      {"{game:length}={game:length:hours}h{game:length:minutes}m{game:length:totalminutes}", "40:00=0h40m40"},
      {"{game:kills} {game:winner} {game:winner:color} {replay} {replay:saver}", "3/1 Sentinel #FF0202 fun Unknown"},
      {"{for:game:players}{player}:{player:left}/{player:left:minutes}:{player:left:seconds} {endfor}",
       "Ann:End/40:00 Bob:11:04/12:34 "},
      {"{for:lanes}{lane}:{for:lane:sentinel}{player}{endfor}-{for:lane:scourge}{player}{endfor};{endfor}",
       "None:-Bob;Mid:Ann-;"},
      {"{for:scourge:lanes}{lane}={for:lane:players}{player}{endfor};{endfor}{bob}", "Unknown variable "},
      {"{for:scourge:lanes}{lane}={for:lane:players}{player}{endfor};{endfor}", "None=Bob;Mid=;"},
      {"{for:game:players:sentinel:players}{player:hero} {player:hero:level} {player:hero:pdicon} "
       "{player:lane}{endfor}",
       "Storm Walker 3 :storm: Mid"},
      {"{for:sentinel:players}{for:player:skills}{skill}{skill:level}@{skill:time},{endfor}{endfor}",
       "Static Bolt1@0:10,Storm Gust1@1:50,Static Bolt2@3:30,"},
      {"{for:sentinel:players}{for:player:items}{item}@{item:time}{if:item:combined}!{endif},{endfor}{endfor}",
       "Tango@0:30,Ironwood Branch@1:00,"},
      {"{for:sentinel:players}{for:player:inventory}{item:pdicon}{item}.{endfor}{endfor}",
       ":tango:Tango.None.None.None.None.None."},
      {"{for:sentinel:players}{for:player:killdetails}{killdetail:player:name} "
       "{killdetail:kills}/{killdetail:deaths}{endfor}{endfor}",
       "Bob 3/1"},
      {"{scourge:captain:name} {sentinel:captain} {bob:stats}", "Unknown variable :stats"},
      {"{for:scourge:players}{player:hero}{player:stats}{endfor}", "NoneKD: 1/3/0 CS: 0/0/?"},  // neutral kills unreported
      {"{if:draft}draft{else}none{endif}", "none"},
  };
  for (const Case& c : cases) {
    std::string out = RunOver(g, c.text);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST(TemplateTreeTest, DraftOrderWithUnevenTeams) {
  ReportGame g;
  auto& ev = g.replay->mapEvents;
  ev.firstDraftSide = 2;
  // Picks are hero indices. Scourge is 2 in firstDraftSide but row 1 in picks and pickCount.
  for (int i = 0; i < 3; ++i) ev.picks[1][static_cast<size_t>(i)] = i + 1;  // Scourge picks first
  ev.pickCount[1] = 3;
  ev.picks[0][0] = 4;
  ev.pickCount[0] = 1;
  std::string out = RunOver(
      g, "{draft:first}:{for:draft:picks}{pick:team:name}{endfor}/{for:draft:picks:sentinel}{pick:hero:name}{endfor}");
  // Sentinel has a single pick, placed second; once it is used up, the two picks Scourge has left
  // follow each other.
  EXPECT_EQ(out, "Scourge:ScourgeSentinelScourgeScourge/" + g.data.HeroByIndex(4)->name);
}

TEST(TemplateTreeTest, BuiltinTemplatesRunOverTheGame) {
  ReportGame g;
  for (int n = 1; n <= kBuiltinTemplateCount; ++n) {
    auto text = LoadBuiltinTemplate(nullptr, n);
    ASSERT_TRUE(text);
    GameReport model = g.model();
    // Built here rather than through RunOver, which drops the ok flag checked below.
    auto engine = BuildTemplateTree(*g.replay, model, g.common, ReportSettings{});
    TemplateResult result = RunTemplate(*engine, *text);
    EXPECT_TRUE(result.ok) << n << ": " << result.text;
    EXPECT_NE(result.text.find("Ann"), std::string::npos);
    // A leftover "{player" would mean that a variable was printed as plain text instead of being
    // replaced.
    EXPECT_EQ(result.text.find("{player"), std::string::npos) << result.text;
  }
}

}  // namespace
}  // namespace vantor
