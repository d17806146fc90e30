// Names for copied replays: the pattern language, names from replay contents that never leave
// the target folder, and the numbering of <n>.

#include "app/library/copying/copy_name.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <unistd.h>

#include <fstream>

#include "support/build_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class CopyName : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("copy_name");
    source_ = dir_ / "Dota" / "IHL" / "LastReplay.w3g";
    fs::create_directories(source_.parent_path());
    std::ofstream(source_) << "replay";
    // 26 June 2007, 18:20:30 local time.
    std::tm tm{};
    tm.tm_year = 107;
    tm.tm_mon = 5;
    tm.tm_mday = 26;
    tm.tm_hour = 18;
    tm.tm_min = 20;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    struct timeval times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimes(source_.c_str(), times), 0);

    replay_ = std::make_unique<Replay>();
    Replay& r = *replay_;
    r.gameName.assign("dota -ap");
    r.mapPath.assign("Maps\\Download\\DotA Allstars 6.49b.w3x");
    r.hostName.assign("Host");
    r.header.patchVersion = 21;
    r.header.build = 6401;
    r.endTime = 3954000;
    r.isDota = true;
    r.dotaMajor = 6;
    r.dotaMinor = 49;
    r.dotaLetter = 1;
    r.builds.sentinelCount = 1;
    r.builds.scourgeCount = 1;
    r.builds.sentinelScore = 12;
    r.builds.scourgeScore = 7;
    r.mapEvents.hasMapStats = true;
    r.mapEvents.mapWinner = -4;
    AddPlayer(1, "Host", 1, 0);
    AddPlayer(2, "..", 7, 1);  // colour 7 is Scourge player 6
    r.saverId = 2;
  }
  void AddPlayer(uint8_t id, const char* name, uint8_t color, uint8_t team) {
    Replay& r = *replay_;
    ReplayPlayer& p = r.players[id];
    p.id = id;
    p.name.assign(name);
    p.slotStatus = 2;
    p.slotColor = p.color = color;
    p.team = team;
    p.mapStats.kills = id * 3;
    r.playerOrder[static_cast<size_t>(r.playerCount++)] = id;
  }
  std::string Expand(std::string_view pattern, bool withReplay = true) {
    CopyNameSource s{withReplay ? replay_.get() : nullptr, nullptr, source_, dir_};
    return ExpandCopyName(s, pattern);
  }
  fs::path dir_, source_;
  std::unique_ptr<Replay> replay_;
};

TEST_F(CopyName, Tags) {
  struct Case {
    const char* pattern;
    const char* name;
  };
  const Case cases[] = {
      {"Autocopy\\replay<n>", "Autocopy/replay?.w3g"},
      {"<date> <name>", "2007-06-26 dota -ap.w3g"},
      {"<date2>_<time>", "26-06-2007_18_20.w3g"},
      {"<patch> <version> <map>", "1.21 6.49b DotA Allstars 6.49b.w3g"},
      {"<sentinel>v<scourge> <sentinel kills>-<scourge kills>", "1v1 12-7.w3g"},
      {"<length>", "1:05:54.w3g"},
      {"<winner>", "Scourge.w3g"},  // judged by position, as <win ...> judges it
      {"<win 1> <win 6> <win host> <win saver>", "Lost Won Lost Won.w3g"},
      {"<player 1>,<kills 1>,<kills 6>,<kills host>", "Host,3,6,3.w3g"},
      {"<player saver>|<player 6>", ".w3g"},  // a name of dots inserts nothing
      {"<file> <path>", "LastReplay Dota/IHL/.w3g"},
      {"a<n>b<n>c", "a?bc.w3g"},
      {"keep<name", "keep.w3g"},
      {"/\\\\x:y?z<unknown>", "xyz.w3g"},
      {"caf\xc3\xa9", "caf.w3g"},  // bytes of a pattern above 127 are dropped
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.pattern), c.name) << c.pattern;
  EXPECT_EQ(Expand("<file>_<name>_<player 1>", false), "LastReplay__.w3g");
}

TEST_F(CopyName, NamesFromTheReplayNeverLeaveTheFolder) {
  struct Case {
    const char* gameName;
    const char* cleaned;
  };
  const Case cases[] = {
      {"../../etc/passwd", "....etcpasswd"},
      {"..", ""},
      {"a\\b/c", "abc"},
      {"tab\there\x7f", "tabhere"},
      {"no:*?\"<>|", "no"},
      {"剑狂 -ap", "剑狂 -ap"},
      {"broken \xff\xfe utf8", "broken  utf8"},
  };
  for (const Case& c : cases) {
    replay_->gameName.assign(c.gameName);
    EXPECT_EQ(Expand("<name>"), std::string(c.cleaned) + ".w3g") << c.gameName;
    CopyResult r = CopyReplayTo(source_, dir_ / "out", Expand("<name>/<name><n>"), false);
    ASSERT_TRUE(r.ok) << c.gameName << ": " << r.error;
    fs::path inside = r.destination.lexically_normal().lexically_relative(dir_ / "out");
    EXPECT_FALSE(inside.empty() || *inside.begin() == "..") << r.destination;
  }
  // Dots from the pattern itself climb nowhere either.
  CopyResult up = CopyReplayTo(source_, dir_ / "out", "../../x/./y.w3g", false, true);
  EXPECT_EQ(up.destination, dir_ / "out" / "x" / "y.w3g");
}

TEST_F(CopyName, NumbersFillTheFirstGap) {
  fs::path out = dir_ / "Autocopy";
  fs::create_directories(out);
  std::ofstream(out / "replay1.w3g") << 1;
  std::ofstream(out / "replay3.w3g") << 3;
  CopyResult r = CopyReplayTo(source_, dir_, "Autocopy/replay?.w3g", false);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.destination, out / "replay2.w3g");
  EXPECT_TRUE(fs::exists(source_));
  r = CopyReplayTo(source_, dir_, "Autocopy/replay?.w3g", false);
  EXPECT_EQ(r.destination, out / "replay4.w3g");
  // A dry run writes nothing but counts its own earlier names as taken.
  std::set<fs::path> claimed;
  EXPECT_EQ(CopyReplayTo(source_, dir_, "Autocopy/replay?.w3g", false, true, &claimed).destination,
            out / "replay5.w3g");
  EXPECT_EQ(CopyReplayTo(source_, dir_, "Autocopy/replay?.w3g", false, true, &claimed).destination,
            out / "replay6.w3g");
  EXPECT_FALSE(fs::exists(out / "replay5.w3g"));
  // A taken name without "?" never replaces the file there: the same bytes count as copied,
  // another file makes the copy fail and both files stay as they were.
  std::ofstream(out / "kept.w3g") << "another game";
  r = CopyReplayTo(source_, dir_, "Autocopy/kept.w3g", false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "a different file of this name exists");
  std::string kept;
  std::getline(std::ifstream(out / "kept.w3g"), kept);
  EXPECT_EQ(kept, "another game");
  r = CopyReplayTo(source_, dir_, "Autocopy/kept.w3g", true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(fs::exists(source_));
  r = CopyReplayTo(source_, dir_, "Autocopy/replay2.w3g", true);
  EXPECT_TRUE(r.ok && r.alreadyThere);
  EXPECT_TRUE(fs::exists(source_));
  // A move leaves no source behind.
  r = CopyReplayTo(source_, dir_, "moved.w3g", true);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(fs::exists(source_));
  EXPECT_TRUE(fs::exists(dir_ / "moved.w3g"));
}

// A target folder may hold symbolic links (planted, or left by the user): no copy writes through
// one to a place outside the target. Names are never hidden or empty, and direction overrides
// (U+202E shows "gepj.w3g" as "g3w.jpeg") are dropped.
TEST_F(CopyName, CopiesStayInTheTargetAndNamesStayVisible) {
  const fs::path out = dir_ / "out", outside = dir_ / "outside";
  fs::create_directories(out);
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, out / "linked");
  fs::create_symlink(outside / "victim.w3g", out / "dangling.w3g");
  fs::create_symlink(outside / "victim2.w3g", out / "taken1.w3g");
  const fs::path part = out / ("plain.w3g.part." + std::to_string(::getpid()));
  fs::create_symlink(outside / "victim3.w3g", part);
  struct Case {
    const char* name;
    const char* error;        // "" when the copy is made
    const char* destination;  // relative to out
  };
  const Case cases[] = {
      {"linked/x.w3g", "a symbolic link", ""},
      {"dangling.w3g", "a symbolic link of this name exists", ""},
      {"taken?.w3g", "", "taken2.w3g"},  // a link takes its number like a file
      {"plain.w3g", "File exists", ""},  // the part file is a link: not written through
      {".w3g", "", "LastReplay.w3g"},    // every tag empty: the source's name
      {".hidden/..x.w3g", "", "hidden/x.w3g"},
  };
  for (const Case& c : cases) {
    CopyResult r = CopyReplayTo(source_, out, c.name, false);
    if (*c.error) {
      EXPECT_FALSE(r.ok) << c.name;
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    } else {
      ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
      EXPECT_EQ(r.destination, out / c.destination) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_empty(outside)) << "nothing was written outside the target";
  EXPECT_EQ(CleanNameValue("gepj\u202E.w3g \u2066x\u2069\u200F"), "gepj.w3g x");
}

// The help is the list of tags the expansion knows: each tag it lists (with player 1 for ID)
// inserts something for a DotA game whose map reported its statistics, and a game that is not
// DotA keeps only the tags that need no DotA.
TEST_F(CopyName, EveryTagOfTheHelpInsertsAValue) {
  const DotaData& data = test::FixtureData684();
  Replay& r = *replay_;
  HeroRecord hero;
  hero.heroType = test::HeroIndex(data, "Storm Walker");
  r.builds.heroes.push_back(hero);
  r.players[1].build.mapHero = 0;
  r.players[1].mapStats.deaths = 4;
  r.players[1].mapStats.creepKills = 120;
  r.players[1].mapStats.creepDenies = 9;
  r.mapEvents.mapWinner = 1;
  const std::string help = CopyPatternHelp();
  std::vector<std::string> tags;
  for (size_t open = help.find('<'); open != std::string::npos; open = help.find('<', open + 1))
    tags.push_back(help.substr(open + 1, help.find('>', open) - open - 1));
  ASSERT_EQ(tags.size(), 23u);
  EXPECT_TRUE(help.starts_with("Specify the name of the destination file.\n"));
  EXPECT_TRUE(help.ends_with("<path> - original file path (e.g. \"Dota\\IHL\\\")"));
  const std::vector<std::string> dotaOnly = {"version",  "sentinel",  "scourge", "sentinel kills", "scourge kills",
                                             "winner",   "kills 1",   "deaths 1", "creeps 1",      "denies 1"};
  for (std::string tag : tags) {
    if (tag.ends_with(" ID")) tag.replace(tag.size() - 2, 2, "1");
    const std::string pattern = "<" + tag + ">";
    CopyNameSource dota{replay_.get(), &data, source_, dir_};
    EXPECT_NE(ExpandCopyName(dota, pattern), ".w3g") << pattern;
    r.isDota = false;
    const bool needsDota = std::find(dotaOnly.begin(), dotaOnly.end(), tag) != dotaOnly.end();
    EXPECT_EQ(ExpandCopyName(dota, pattern) == ".w3g", needsDota) << pattern << " outside DotA";
    r.isDota = true;
  }
  CopyNameSource dota{replay_.get(), &data, source_, dir_};
  EXPECT_EQ(ExpandCopyName(dota, "<hero 1> <deaths 1> <creeps 1>/<denies 1> <winner> <hero 6>"),
            "Ka 4 120/9 Sentinel .w3g");  // player 6 has no hero
}

}  // namespace
}  // namespace vantor
