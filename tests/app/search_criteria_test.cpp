// The replay search over game cache summaries: game modes, texts, bounds, player conditions and
// player aliases.

#include "app/library/search/search_criteria.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Each row runs one game mode text against one criterion through GameModeMatches, and the order of
// the codes never matters in these rows.
TEST(SearchGameMode, Codes) {
  struct Case {
    const char* game;
    const char* criterion;
    ModeMatch match;
    bool passes;
  };
  // kContains wants the criterion's codes in the game, kContainedBy wants the game's codes in the
  // criterion, and kMatches wants both: "-emap" matches "-apem" because each holds ap and em.
  // "Normal mode" in any case counts as a game without codes, so it is contained by every
  // criterion but contains only the empty one. "-wtf" behaves the same way here, while "-ap"
  // against an empty criterion fails kMatches because its code is left over.
  const Case cases[] = {
      {"-apem", "ap", ModeMatch::kContains, true},
      {"-ap", "ap", ModeMatch::kContains, true},
      {"-ar", "ap", ModeMatch::kContains, false},
      {"-apem", "apem", ModeMatch::kMatches, true},
      {"-emap", "-apem", ModeMatch::kMatches, true},
      {"-ap", "apem", ModeMatch::kMatches, false},
      {"-ap", "apemso", ModeMatch::kContainedBy, true},
      {"-emso", "apemso", ModeMatch::kContainedBy, true},
      {"-apar", "apemso", ModeMatch::kContainedBy, false},
      {"-APEM", "ap", ModeMatch::kContains, false},  // the game's codes are lower-case letters
      {"-apem", "AP", ModeMatch::kContains, true},
      {"-apap", "apap", ModeMatch::kContains, true},
      {"-ap", "apap", ModeMatch::kContains, false},  // a matched code is used up
      {"Normal mode", "", ModeMatch::kContains, true},
      {"Normal mode", "ap", ModeMatch::kContains, false},
      {"normal MODE", "ap", ModeMatch::kContainedBy, true},
      {"-wtf", "", ModeMatch::kMatches, true},
      {"-wtf", "wt", ModeMatch::kMatches, false},
      {"-ap", "", ModeMatch::kContains, true},
      {"-ap", "", ModeMatch::kMatches, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameModeMatches(c.game, c.criterion, c.match), c.passes)
        << c.game << " / " << c.criterion << " / " << static_cast<int>(c.match);
}

TEST(SearchText, MatchModesIgnoreCase) {
  EXPECT_TRUE(TextMatches(u"Dota -AP no noobs", u"-ap", TextMatch::kContains));
  EXPECT_TRUE(TextMatches(u"Dota -AP", u"", TextMatch::kContains));
  EXPECT_TRUE(TextMatches(u"Dota -AP", u"", TextMatch::kStartsWith));
  // An empty pattern is contained in and starts any text, but kMatches compares the whole text, so
  // only an empty text could pass.
  EXPECT_FALSE(TextMatches(u"Dota -AP", u"", TextMatch::kMatches));
  // Case folding has to reach beyond ASCII, since Ä and ä differ in the 16-bit text.
  EXPECT_TRUE(TextMatches(u"ÄRGER", u"ärger", TextMatch::kMatches));
  EXPECT_FALSE(TextMatches(u"Dota -AP", u"ota", TextMatch::kStartsWith));
  EXPECT_TRUE(TextMatches(std::string_view("Replay12"), "replay", TextMatch::kStartsWith));
}

// The second argument says whether the letter counts: with true "6.49b" keeps its b, with false
// "1.14b" parses as plain 1.14.
TEST(SearchVersion, Texts) {
  EXPECT_EQ(ParseSearchVersion("6.49b", true), MakeVersion(6, 49, 'b'));
  EXPECT_EQ(ParseSearchVersion("1.14b", false), MakeVersion(1, 14));
  // Refused are a one-digit minor part, a capital letter, two letters, a comma for the dot and an
  // empty text. "0.99" has a valid shape and is still refused.
  for (const char* bad : {"0.99", "6.5", "6.49B", "6.49bc", "6,49", ""})
    EXPECT_FALSE(ParseSearchVersion(bad, true)) << bad;
}

// The one game behind the MatchesSearch tests. The bounds below are written against these exact
// values, so changing a field here moves the edge that several cases probe.
CacheEntry Game() {
  CacheEntry e;
  // Marks the summary as present. The unreadable entry in the next test leaves this out, along
  // with the players.
  e.present = kSummaryBits;
  e.fileTime = 1182880800;
  e.gameName = u"dota -ap";
  e.mode = "-apem";
  // Lengths are in milliseconds: 45 minutes is 2,700,000.
  e.length = 45 * 60000;
  e.mapVersion = MakeVersion(6, 49, 'b');
  e.patchVersion = MakeVersion(1, 14, 'b');
  // Must agree with the rows filled below, since the player bounds are tested against two players.
  e.playerCount = 2;
  e.players[0].name = u"Alice";
  e.players[0].heroNumber = 12;
  e.players[1].name = u"Bob";
  e.players[1].heroNumber = 40;
  return e;
}

TEST(SearchMatch, DefaultsMatchEveryGameWithAPlayerRow) {
  SearchCriteria c = SearchCriteria::Defaults(1300000000);
  EXPECT_TRUE(MatchesSearch(Game(), "replay", c));
  CacheEntry unreadable;
  unreadable.fileTime = 1182880800;
  EXPECT_FALSE(MatchesSearch(unreadable, "replay", c));
  // The saved range ends at the end of the day.
  SearchCriteria today = SearchCriteria::Defaults(Game().fileTime - 3600);
  // The game is 3600 seconds later than the time given to Defaults and still passes, because the
  // upper bound is moved to the end of that day.
  EXPECT_TRUE(MatchesSearch(Game(), "replay", today));
  // Two days back leaves a clear margin: even the end of that day lies well before the game's
  // time, whatever hour it was saved.
  SearchCriteria before = SearchCriteria::Defaults(Game().fileTime - 86400 * 2);
  EXPECT_FALSE(MatchesSearch(Game(), "replay", before));
}

TEST(SearchMatch, Bounds) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything. Those that need the
    // game's time call Game() again.
    void (*set)(SearchCriteria&);
    bool passes;
  };
  const Case cases[] = {
      {"map 6.48-6.49 excludes 6.49b",
       [](SearchCriteria& c) {
         // A version with a letter sorts after the same version without one, so 6.49b lies above
         // an upper bound of 6.49.
         c.mapVersionFrom = MakeVersion(6, 48);
         c.mapVersionTo = MakeVersion(6, 49);
       },
       false},
      {"map 6.49b-6.49b", [](SearchCriteria& c) { c.mapVersionFrom = c.mapVersionTo = MakeVersion(6, 49, 'b'); }, true},
      {"patch ignores the letter",
       [](SearchCriteria& c) { c.patchVersionFrom = c.patchVersionTo = MakeVersion(1, 14); }, true},
      {"length from 45:00", [](SearchCriteria& c) { c.lengthFrom = 45 * 60000; }, true},
      {"length to 44:59", [](SearchCriteria& c) { c.lengthTo = 45 * 60000 - 1000; }, false},
      {"length to 45:00", [](SearchCriteria& c) { c.lengthTo = 45 * 60000; }, true},
      {"length from 45:01", [](SearchCriteria& c) { c.lengthFrom = 45 * 60000 + 1000; }, false},
      {"three players or more", [](SearchCriteria& c) { c.playersFrom = 3; }, false},
      {"two players or more", [](SearchCriteria& c) { c.playersFrom = 2; }, true},
      {"at most two players", [](SearchCriteria& c) { c.playersTo = 2; }, true},
      {"at most one player", [](SearchCriteria& c) { c.playersTo = 1; }, false},
      {"map from 6.49b", [](SearchCriteria& c) { c.mapVersionFrom = MakeVersion(6, 49, 'b'); }, true},
      {"map from 6.49c", [](SearchCriteria& c) { c.mapVersionFrom = MakeVersion(6, 49, 'c'); }, false},
      {"saved from its second", [](SearchCriteria& c) { c.savedFrom = Game().fileTime; }, true},
      {"saved from the second after", [](SearchCriteria& c) { c.savedFrom = Game().fileTime + 1; }, false},
      {"saved up to its second", [](SearchCriteria& c) { c.savedTo = Game().fileTime; }, true},
      {"saved up to the second before", [](SearchCriteria& c) { c.savedTo = Game().fileTime - 1; }, false},
      {"file name starts with rep",
       [](SearchCriteria& c) {
         // Compared with the name "replay7" passed in the loop, ignoring case.
         c.fileName = "REP";
         c.fileNameMatch = TextMatch::kStartsWith;
       },
       true},
      {"game name matches",
       [](SearchCriteria& c) {
         // "dota" is only the beginning of "dota -ap", and kMatches needs the whole name.
         c.gameName = u"dota";
         c.gameNameMatch = TextMatch::kMatches;
       },
       false},
      {"empty name, any hero: any row", [](SearchCriteria& c) { c.players[4].match = TextMatch::kStartsWith; }, true},
      {"hero of Bob", [](SearchCriteria& c) { c.players[0].heroNumber = 40; }, true},
      {"Alice with Bob's hero",
       [](SearchCriteria& c) {
         // Name and hero must hold for the same player row: Alice has hero 12, and 40 belongs to
         // Bob, so no single row satisfies both.
         c.players[0] = {TextMatch::kMatches, u"alice", 40};
       },
       false},
      {"Alice and Bob",
       [](SearchCriteria& c) {
         // Both conditions must find a row. A hero number of 0 accepts any hero, so the second one
         // rests on "OB" being part of "Bob".
         c.players[0] = {TextMatch::kMatches, u"alice", 12};
         c.players[1] = {TextMatch::kContains, u"OB", 0};
       },
       true},
      {"Carol",
       [](SearchCriteria& c) {
         // The slot of a condition is not the slot of a player. This third condition searches the
         // rows of a two-player game and fails only because nobody is called Carol.
         c.players[2] = {TextMatch::kContains, u"carol", 0};
       },
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so no bound set by an earlier row carries over.
    SearchCriteria criteria = SearchCriteria::Defaults(1300000000);
    c.set(criteria);
    EXPECT_EQ(MatchesSearch(Game(), "replay7", criteria), c.passes) << c.what;
  }
}

TEST(SearchMatch, AliasesFindAPersonUnderAnyName) {
  // People are separated by semicolons, the person's name stands before the equals sign and the
  // aliases after it, split by commas with surrounding spaces dropped. The blank part and
  // "broken", which has no equals sign, must not disturb the entries around them.
  PlayerAliases aliases(u"Al = Alice, Alicia; ; broken; Bo=Bob");
  EXPECT_EQ(aliases.person(u"ALICIA"), u"Al");
  // A name without an alias stands for itself, so searches for unlisted players work unchanged.
  EXPECT_EQ(aliases.person(u"Carol"), u"Carol");
  // Case folds up to the last letter of each alphabet.
  EXPECT_EQ(PlayerAliases(u"Z=ZORRO").person(u"zorro"), u"Z");
  EXPECT_EQ(PlayerAliases(u"Я=ЯША").person(u"яша"), u"Я");
  SearchCriteria c = SearchCriteria::Defaults(1300000000);
  c.players[0] = {TextMatch::kMatches, u"alicia", 0};
  // Without aliases "alicia" is compared with "Alice" and "Bob" directly and matches neither. With
  // them, both "alicia" and "Alice" resolve to Al.
  EXPECT_FALSE(MatchesSearch(Game(), "r", c));
  EXPECT_TRUE(MatchesSearch(Game(), "r", c, aliases));
  // The person's own name works as a search text too, and the hero condition still applies to the
  // row found: Alice played hero 12.
  c.players[0] = {TextMatch::kMatches, u"Al", 12};
  EXPECT_TRUE(MatchesSearch(Game(), "r", c, aliases));
}

}  // namespace
}  // namespace vantor
