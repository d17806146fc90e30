// The chat log's three forms over a small game, the filters and the search.

#include "export/chat_log.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/text.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

// Leaves the hero out after a player's name, so the expected lines read "Ann" and not "Ann
// (hero)".
ReportSettings NoHeroes() {
  ReportSettings s;
  s.chatHeroes = false;
  return s;
}

// Compares the body of the document literally and checks the map from messages to view lines that
// the search later relies on.
TEST(ChatLogTest, RtfDocumentLinesGapsAndViewLines) {
  ReportGame g;
  std::vector<int32_t> lines;
  std::string rtf = ChatLogRtf(*g.replay, g.model(), kChatFilterAll, NoHeroes(), &lines);
  // The empty first entry of the table is RTF's automatic colour, so \cf numbers start at 1 for
  // player slot 0. Ann's \cf2 is therefore slot 1 and Bob's \cf8 slot 7.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi{\\fonttbl\\f0\\fnil Georgia;}{\\colortbl;\\red255\\green2\\blue2;", 0), 0u);
  EXPECT_NE(rtf.find("\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green255\\blue0;"),
            std::string::npos);
  size_t body = rtf.find("}\\f0\\cf14\\fs20\\pard\n");
  ASSERT_NE(body, std::string::npos);
  // 20 is the length of the marker searched for above, its newline included; change both together.
  EXPECT_EQ(rtf.substr(body + 20),
            "-0:45\t [All] {\\cf2 Ann:} hi all\\line\n"
            "\\line\n1:05\t [Allies] {\\cf8 Bob:} ok \\u123?go\\u125? \\\\ now\\line\n"
            "1:35\t {\\cf2 Ann} killed {\\cf8 Bob's} hero!\\line\n"
            "\\line\n2:05\t {\\cf2 Ann} is on a {\\cf20 killing spree}! and took {\\cf16 Regeneration} for {\\cf1 The "
            "Sentinel}\\line\n"
            "}");
  EXPECT_EQ(lines, (std::vector<int32_t>{0, 2, 3, 5, -1}));
}

// The colour table of an RTF chat document: entry 1 onwards.
std::vector<Color> ColourTable(const std::string& rtf) {
  std::vector<Color> colours;
  size_t at = rtf.find("{\\colortbl;");
  size_t end = rtf.find('}', at);
  // 11 is the length of the searched prefix, including the semicolon of the automatic colour.
  // Index i of the result is therefore \cf(i+1).
  std::string table = rtf.substr(at + 11, end - at - 11);
  int r = 0, g = 0, b = 0;
  for (size_t pos = 0; std::sscanf(table.c_str() + pos, "\\red%d\\green%d\\blue%d;", &r, &g, &b) == 3;
       pos = table.find(';', pos) + 1)
    colours.push_back(MakeColor(r, g, b));
  return colours;
}

// Tries three palettes on black, white and a dark blue, and demands the minimum contrast for every
// table entry, not just the player colours.
TEST(ChatLogTest, ColoursAreLiftedUntilTheyReadOnTheBackground) {
  ReportGame g;
  for (int32_t palette : {0, 1, 2})
    for (Color background : {MakeColor(0, 0, 0), kWhite, MakeColor(20, 20, 40)}) {
      ReportSettings s = NoHeroes();
      s.chatColors = palette;
      s.chatBg = background;
      // The plain text colour is a table entry too (\cf14), so it has to suit the background as
      // well.
      s.chatFg = background == kWhite ? MakeColor(0, 0, 0) : kWhite;
      std::vector<Color> colours = ColourTable(ChatLogRtf(*g.replay, g.model(), kChatFilterAll, s, nullptr));
      // The count is asserted first, because a table that failed to parse would be empty and the
      // loop below would pass without checking anything.
      ASSERT_EQ(colours.size(), 31u);
      for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_GE(ContrastRatio(colours[i], background), kReadableContrast)
            << "palette " << palette << ", background " << background << ", entry " << i + 1;
    }
  // On black the blue, dark green and brown slots are lifted; red, which reads, is kept; the
  // lifted colours keep their hue (the strongest channel stays the strongest).
  std::vector<Color> onBlack = ColourTable(ChatLogRtf(*g.replay, g.model(), kChatFilterAll, NoHeroes(), nullptr));
  EXPECT_EQ(onBlack[0], PlayerColor(0));
  for (int slot : {1, 10, 11}) {
    Color lifted = onBlack[static_cast<size_t>(slot)], original = PlayerColor(slot);
    EXPECT_NE(lifted, original) << slot;
    EXPECT_GT(RelativeLuminance(lifted), RelativeLuminance(original)) << slot;
    // Gives the index of the largest channel, with ties going to red, then green. Comparing it
    // before and after lifting shows that the hue was not turned.
    auto strongest = [](Color c) {
      int r = ColorRed(c), gr = ColorGreen(c), b = ColorBlue(c);
      return r >= gr && r >= b ? 0 : gr >= b ? 1 : 2;
    };
    EXPECT_EQ(strongest(lifted), strongest(original)) << slot;
  }
}

// The two forms differ in more than tags: BB code pads the minutes (01:05), ends lines with CRLF
// and has no blank separator lines, while the plain text keeps the 1:05 style and the gaps of the
// RTF view. Braces and backslashes need no escape in either.
TEST(ChatLogTest, BbCodeAndTextForms) {
  ReportGame g;
  EXPECT_EQ(
      ChatLogBbCode(*g.replay, g.model(), kChatFilterAll, NoHeroes()),
      "[font=\"Courier New\"]-0:45 [/font][font=\"Verdana\"][All] [color=#0041FF]Ann:[/color] hi all[/font]\r\n"
      "[font=\"Courier New\"]01:05 [/font][font=\"Verdana\"][Allies] [color=#E45AAF]Bob:[/color] ok {go} \\ "
      "now[/font]\r\n"
      "[font=\"Courier New\"]01:35 [/font][font=\"Verdana\"][color=#0041FF]Ann[/color] killed "
      "[color=#E45AAF]Bob's[/color] hero![/font]\r\n"
      "[font=\"Courier New\"]02:05 [/font][font=\"Verdana\"][color=#0041FF]Ann[/color] is on a [color=#00FF40]killing "
      "spree[/color]! and took [color=#00FF00]Regeneration[/color] for [color=#FF0202]The Sentinel[/color][/font]\r\n");
  EXPECT_EQ(ChatLogText(*g.replay, g.model(), kChatFilterAll, NoHeroes()),
            "-0:45\t [All] Ann: hi all\n\n1:05\t [Allies] Bob: ok {go} \\ now\n1:35\t Ann killed Bob's hero!\n"
            "\n2:05\t Ann is on a killing spree! and took Regeneration for The Sentinel\n");
}

TEST(ChatLogTest, EventMarkup) {
  ReportGame g;
  GameReport model = g.model();
  // Taken from the game data, so the expected text follows the hero that the sample game gives
  // Ann.
  std::string sw = g.data.HeroByIndex(g.replay->builds.heroes[0].heroType)->shortName;
  struct Case {
    std::string markup, rtf;
  };
  // A tag with a player number colours the name after it and, with the last argument true, adds
  // the hero. A number after the bar overrides the colour: |3 gives \cf4 even for the unknown
  // player 999, and |0 leaves the name plain. Unknown runes such as r9 vanish, a lone @ inside a
  // word stays, and a tag cut off at the end of the text is dropped.
  const Case cases[] = {
      {"@u@ and @n@", "{\\cf7 The Scourge} and {\\cf13 Neutral Creeps}"},
      {"@r1@@r5@@r9@.", "{\\cf15 Haste}{\\cf19 Invisibility}."},
      {"@m0@ @k5@", "is {\\cf27 beyond GODLIKE}. Someone KILL HIM!!!!!! is on a {\\cf31 Rampage}!!!"},
      {"@2@Bob/Ann", "{\\cf8 Bob}/Ann"},
      {"@1@Ann hits", "{\\cf2 Ann (" + sw + ")} hits"},
      {"@2|0@Bob x", "Bob x"},
      {"@7@Nobody x", "Nobody x"},
      {"@999|3@Far", "{\\cf4 Far}"},
      {"mail@host @12", "mail@host "},
      {"@2|4", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EventMarkupToRtf(*g.replay, model, c.markup, true), c.rtf) << c.markup;
}

TEST(ChatLogTest, EscapeRtf) {
  // Characters outside ASCII are written as decimal code units, 0x0416 being 1046, each followed
  // by the ? that readers without Unicode show instead. Braces take the same form; a backslash is
  // doubled.
  EXPECT_EQ(EscapeRtf(u"a{b}c\\d\u0416\u4E2D"), "a\\u123?b\\u125?c\\\\d\\u1046?\\u20013?");
}

// Chat mode 1 is let through by bit 1, private chat by bit 3 and commands by bit 20. System
// messages of kind 0 and pings pass even an empty filter, while kind 4 needs bit 8.
TEST(ChatLogTest, FilterRuleAndDialog) {
  EXPECT_TRUE(ChatFilterPasses(0x2, 1, 0));
  EXPECT_FALSE(ChatFilterPasses(0x1, 1, 0));
  EXPECT_TRUE(ChatFilterPasses(0x8, kChatPrivate, 0));
  EXPECT_FALSE(ChatFilterPasses(~0x8u, kChatPrivate, 0));
  EXPECT_TRUE(ChatFilterPasses(0x100000, kChatCommand, 0));
  EXPECT_FALSE(ChatFilterPasses(0x0, kChatCommand, 0));
  EXPECT_TRUE(ChatFilterPasses(0, kChatSystem, 0));
  EXPECT_TRUE(ChatFilterPasses(0x100, kChatSystem, 4));
  EXPECT_FALSE(ChatFilterPasses(~0x100u, kChatSystem, 4));
  EXPECT_TRUE(ChatFilterPasses(0, kChatPing, 0));
  // Not DotA: eight boxes; confirming clears every hidden kind.
  EXPECT_EQ(ChatFilterDialogResult(kChatFilterAll, true), 0x1000EFu);
  // State 2 is a partly ticked group and 1 a full one. A click on a partly ticked group fills it,
  // here to bits 0-3 and 20, and a click on the full group clears it.
  EXPECT_EQ(ChatFilterGroupState(0x1, 0, false), 2);
  EXPECT_EQ(ChatFilterGroupClick(0x1, 0, false), 0x10000Fu);
  EXPECT_EQ(ChatFilterGroupClick(0x10000F, 0, false), 0u);
  EXPECT_EQ(ChatFilterGroupState(0xE0, 1, true), 1);
}

// The search takes the line map of the rendered view, so it must be filled by ChatLogRtf with the
// same filter first. The text match ignores case: NOW finds the "now" in message 1.
TEST(ChatLogTest, SearchWrapsSkipsHiddenAndReportsNothing) {
  ReportGame g;
  std::vector<int32_t> lines;
  ChatLogRtf(*g.replay, g.model(), kChatFilterAll, NoHeroes(), &lines);
  ChatSearch text{ChatSearchMode::kTextContains, u"NOW", 0};
  EXPECT_EQ(FindChatMessage(*g.replay, lines, text, 0, true), std::optional<size_t>(1));
  EXPECT_EQ(FindChatMessage(*g.replay, lines, text, 3, true), std::optional<size_t>(1));  // wraps
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kTextStartsWith, u"HI", 0}, 2, false),
            std::optional<size_t>(0));
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kTextEquals, u"hi", 0}, 0, true), std::nullopt);
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kPlayerChat, u"", 2}, 0, true),
            std::optional<size_t>(1));
  // The Sentinel is a side and writes no chat, so this finds nothing, while the event search below
  // finds message 3, which names it.
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kPlayerChat, u"", kPickSentinel}, 0, true),
            std::nullopt);
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kPlayerEvent, u"", kPickSentinel}, 0, true),
            std::optional<size_t>(3));
  EXPECT_EQ(FindChatMessage(*g.replay, lines, {ChatSearchMode::kPlayerEvent, u"", 2}, 3, true),
            std::optional<size_t>(2));
  // "Find prev" from the first line starts at the hidden ping (it counts) and wraps.
  EXPECT_EQ(FindChatMessage(*g.replay, lines, text, 0, false), std::optional<size_t>(1));
  // The same search with a line for every message finds nothing, so the result depends on the line
  // map and not on the chat alone.
  std::vector<int32_t> allShown = {0, 1, 2, 3, 4};
  EXPECT_EQ(FindChatMessage(*g.replay, allShown, text, 0, false), std::nullopt);
  // The list mixes sides and players. A player without a hero still gets an entry, with the
  // "Empty" icon.
  auto choices = ChatPlayerChoices(*g.replay, g.model());
  ASSERT_EQ(choices.size(), 5u);
  EXPECT_EQ(choices[0].label, "The Sentinel");
  EXPECT_EQ(choices[1].label, "Ann (Storm Walker)");
  EXPECT_EQ(choices[3].label, "Bob (No Hero)");
  EXPECT_EQ(choices[3].icon, "Empty");
  EXPECT_EQ(choices[4].value, kPickNeutral);
}

}  // namespace
}  // namespace vantor
