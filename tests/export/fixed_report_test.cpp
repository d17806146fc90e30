// The fixed report's formats over a small game.

#include "export/fixed_report.h"

#include <gtest/gtest.h>

#include "gamedata/images/icon_store.h"
#include "gamedata/images/png_file.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

// An image folder the user set.
ReportSettings WithImageFolder() {
  // The address ends in a slash because the file name is put straight after it, as in the
  // BTNBranch.gif link expected below.
  ReportSettings s;
  s.imageUrl = "https://img.test/dota/";
  return s;
}

// Builds the model anew on each call, so changes a test makes to the game beforehand show up in
// the report. The request is a copy; setting value and extra here leaves the caller's untouched.
std::string Report(ReportGame& g, uint32_t value, uint32_t extra, ReportRequest request = {},
                   const ReportSettings& settings = WithImageFolder()) {
  request.value = value;
  request.extra = extra;
  GameReport model = g.model();
  return GenerateReport(&model, g.common, settings, request);
}

TEST(FixedReportTest, MinimalPlainText) {
  ReportGame g;
  // The whole text is compared, so a stray line, blank or heading from an option that is off fails
  // the test.
  EXPECT_EQ(Report(g, 0x0004108A, 1),
            "Date: 01/02/2024 20:15\nMap: DotA 6.84c\nGame mode: -ap\nGame length: 40:00\n"
            "\nSentinel:\nAnn - Storm Walker (Mid)\n\nScourge:\nBob - No Hero\n");
}

TEST(FixedReportTest, PlayerLinePartsInTextAndBbCode) {
  ReportGame g;
  uint32_t all = kOptPlayerList | kOptLevel | kOptKillDeath | kOptCreepDeny | kOptGold | kOptApm | kOptLeft | kOptItems;
  // Parts without content are left out, not printed empty: Bob has no hero and no items, so his
  // line has no level and no item list.
  std::string text = Report(g, all, 0);
  EXPECT_NE(text.find("Ann - Storm Walker, level 3, K/D: 3/1, CS: 0/0, build: 1234 gold, items [Tango, Ironwood "
                      "Branch], APM: 100\n"),
            std::string::npos)
      << text;
  // Bob left at 12:34, 11:04 after the map's start report.
  EXPECT_NE(text.find("Bob - No Hero, K/D: 1/3, CS: 0/0, build: 0 gold, APM: 318, left: 11:04\n"), std::string::npos)
      << text;
  // WithFormat puts the output format into the same number as the options. With icons on, Ann's
  // hero is a picture before her name instead of text after it.
  std::string bb = Report(g, WithFormat(all | kOptIcons | kOptColored, ReportFormat::kBbCode), kExtraPlayDotaIcons);
  EXPECT_NE(bb.find("[color=#FF0202][size=3]Sentinel:[/size][/color]\n:storm: [color=#0041FF]Ann[/color], level 3"),
            std::string::npos)
      << bb;
  // The forum has a tag for Tango but none for the branch, which falls back to a picture from the
  // user's folder.
  EXPECT_NE(bb.find("items: :tango: [img]https://img.test/dota/BTNBranch.gif[/img], APM"), std::string::npos) << bb;
  EXPECT_NE(bb.find("\n[color=#1FBF00][size=3]Scourge:[/size][/color]\n[color=#E45AAF]Bob[/color] - No Hero"),
            std::string::npos)
      << bb;
}

TEST(FixedReportTest, HtmlWithoutResultHasNoKillColumns) {
  ReportGame g;
  // 0 stands for a game without a known winner; the kill column and the score must then disappear
  // even though the options ask for them.
  g.replay->mapEvents.mapWinner = 0;
  std::string html = Report(g, 0xBFFBFFFF, 1);
  EXPECT_EQ(html.find("<th width='40'>KD</th>"), std::string::npos);
  EXPECT_EQ(html.find("Game score"), std::string::npos);
  EXPECT_NE(html.find("<tr><th>Name</th><th>Level</th><th width='50'>Cost</th><th>Items</th><th width='40'>APM</th>"
                      "<th width='40'>Left</th></tr>\n"),
            std::string::npos)
      << html;
  // The side heading has to span the whole table: 6 is the number of columns left in the header
  // above, and it must change with them.
  EXPECT_NE(html.find("<tr><td colspan='6'><font color='#FF0202' size='+1'>Sentinel:</font></td></tr>\n"),
            std::string::npos);
}

TEST(FixedReportTest, GroupByLaneDetailedReportAndComment) {
  ReportGame g;
  // A lane that is none of the three headings: Ann is listed directly under her side, and the lane
  // headings are printed although they stay empty.
  g.ann().build.lane = 4;
  ReportRequest request;
  request.detailed[0] = true;
  request.comment = "<b>gg</b>";
  std::string text = Report(g,
                            kOptPlayerList | kOptLane | kOptGroupByLane | kOptSkillBuild | kOptSkillTime |
                                kOptItemBuild | kOptItemTime | kOptItemCost,
                            0, request);
  // Skill and item names are padded to the longest in their list so that the times line up: "Storm
  // Gust" gets one extra space to match "Static Bolt". In plain text the comment keeps its tags as
  // typed.
  EXPECT_EQ(text,
            "Sentinel:\nAnn - Storm Walker\nTop:\nMid:\nBot:\n\nScourge:\nBob - No Hero\nTop:\nMid:\nBot:\n"
            "\nDetailed report for Ann:\nSkill build:\n   1. Static Bolt (0:10)\n   2. Storm Gust  (1:50)\n"
            "   3. Static Bolt (3:30)\nItem build:\n  Tango           (0:30)     90 gold\n"
            "  Ironwood Branch (1:00)     53 gold\n\nComment:\n<b>gg</b>\n");
  // For HTML the option does not delete the tags but escapes them, so that the browser shows them
  // as text.
  request.stripTags = true;
  std::string html = Report(g, WithFormat(kOptDateTime, ReportFormat::kHtml), 0, request);
  EXPECT_NE(html.find("<pre>&lt;b&gt;gg&lt;/b&gt;</pre>"), std::string::npos);
}

TEST(FixedReportTest, PreconditionsAndPreviewPages) {
  ReportGame g;
  ReportRequest request;
  request.value = 0x403C748F;
  // The checks run in order: no model at all first, then a game that is not DotA. Each returns a
  // message in place of the report.
  EXPECT_EQ(GenerateReport(nullptr, g.common, {}, request), "No replay loaded");
  GameReport model = g.model();
  model.isDota = false;
  EXPECT_EQ(GenerateReport(&model, g.common, {}, request), "Replay is not DotA game");
  model.isDota = true;
  request.extra = 5;
  // The request is a BB-code one, yet the page has to show in a browser: pictures become img
  // elements from the user's folder, and no forum tag such as :storm: may be left as text.
  std::string page = PreviewPage(&model, g.common, WithImageFolder(), request);
  EXPECT_NE(page.find("<font color='#151515'>Winner: Sentinel</font>"), std::string::npos);
  EXPECT_NE(page.find("<img src='https://img.test/dota/BTNStormWalker.gif'> "), std::string::npos) << page;
  EXPECT_EQ(page.find(":storm:"), std::string::npos);
  request.value = WithFormat(request.value, ReportFormat::kScript);
  // The script format yields an empty string and no message, even for a valid game.
  EXPECT_EQ(GenerateReport(&model, g.common, {}, request), "");
}

// Without an image folder (the default) there is no address to link: the reports name their
// heroes, items and skills, and the preview page carries the pictures of the icon store inside
// itself, naming only what the store lacks.
TEST(FixedReportTest, WithoutAnImageFolderNamesInReportsAndEmbeddedPicturesInThePreview) {
  ReportGame g;
  ReportRequest request;
  request.detailed[0] = true;
  const uint32_t options = kOptPlayerList | kOptItems | kOptIcons | kOptSkillBuild | kOptItemBuild;
  for (ReportFormat format : {ReportFormat::kBbCode, ReportFormat::kHtml}) {
    // The settings are passed explicitly because the helper's default would set an image folder.
    std::string report = Report(g, WithFormat(options, format), 0, request, ReportSettings{});
    EXPECT_EQ(report.find("[img]"), std::string::npos) << report;
    EXPECT_EQ(report.find("<img"), std::string::npos) << report;
    EXPECT_EQ(report.find(".gif"), std::string::npos) << report;
    EXPECT_NE(report.find("Ann"), std::string::npos);
    EXPECT_NE(report.find(" - Storm Walker"), std::string::npos) << report;
    EXPECT_NE(report.find("Tango, Ironwood Branch"), std::string::npos) << report;
    EXPECT_NE(report.find("Static Bolt"), std::string::npos) << report;
  }
  // The forum's own tags are no links: they stay.
  std::string forum = Report(g, WithFormat(options, ReportFormat::kBbCode), kExtraPlayDotaIcons, request, {});
  EXPECT_NE(forum.find(":storm: "), std::string::npos) << forum;

  // The preview: the hero's picture (its big form) and the first item's are in the store, the
  // branch's is not, so the items are named; skills without a picture keep their names alone.
  IconStore store;
  Image hero = *Image::Create(32, 32);
  // A pattern instead of a blank image, so that the data address compared below can come only from
  // this picture. The values wrap at 256.
  for (size_t i = 0; i < hero.pixels.size(); ++i) hero.pixels[i] = static_cast<uint8_t>(i * 7);
  // Stored under the "big" name alone, while the page labels it BTNStormWalker: the preview has to
  // look for the large form itself.
  store.addDrawnIcon("bigBTNStormWalker", hero);
  store.addDrawnIcon("BTNTango", *Image::Create(16, 16));
  GameReport model = g.model();
  for (ReportFormat format : {ReportFormat::kBbCode, ReportFormat::kHtml}) {
    request.value = WithFormat(options, format);
    std::string page = PreviewPage(&model, g.common, ReportSettings{}, request, &store);
    // The picture is expected inside the page as an encoded PNG with its real size, so the page
    // needs no other file or server.
    const std::string heroPicture =
        "<img src='" + PngDataAddress(hero) + "' width='32' height='32' alt='BTNStormWalker'>";
    EXPECT_NE(page.find(heroPicture), std::string::npos) << page;
    EXPECT_EQ(page.find("https:"), std::string::npos) << page;
    // The hero's picture replaces the name, so the text after the player must be gone.
    EXPECT_EQ(page.find(" - Storm Walker"), std::string::npos) << page;
    // One missing picture is enough to have the whole item list written as names.
    EXPECT_NE(page.find("Tango, Ironwood Branch"), std::string::npos) << page;
    EXPECT_NE(page.find("alt='BTNTango'> Tango"), std::string::npos) << page;  // the item build
    // Without a store the page names everything, like the reports.
    std::string bare = PreviewPage(&model, g.common, ReportSettings{}, request);
    EXPECT_EQ(bare.find("<img"), std::string::npos) << bare;
  }
}

}  // namespace
}  // namespace vantor
