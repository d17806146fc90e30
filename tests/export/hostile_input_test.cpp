// Names, game names and chat are written by players: none of them may write markup of its own
// in any output form.

#include <gtest/gtest.h>

#include "export/chat_log.h"
#include "export/ext_presets.h"
#include "export/fixed_report.h"
#include "export/template_tree.h"
#include "report_game.h"

namespace vantor {
namespace {

using test::ReportGame;

// RTF groups balance when every unescaped brace is ours.
bool BracesBalance(std::string_view rtf) {
  // Number of groups open at this point. Falling below zero fails at once, so "}{" is refused
  // although its braces are equal in number.
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    // A backslash takes the next byte with it, so "\{", "\}" and "\\" don't count. Of a control
    // word such as "\par" this skips just the "p", which changes nothing.
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    if (rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

TEST(HostileInputTest, EveryFormKeepsPlayerTextsInert) {
  const std::string hostile[] = {
      "<script>alert(1)</script>", "[/color][url=http://evil.example]x[/url]",
      "{\\rtf1 \\par}}{",          std::string(3000, '['),
      "\xff\xfe<b>\xc3",           "Bob'\"&amp;",
  };
  for (const std::string& text : hostile) {
    // Each text gets its own game and goes in at every place a player can fill: player name, game
    // name, host name, a chat line and a system message that quotes it. The model is built after
    // that, so it carries the text too.
    ReportGame g;
    g.rename(2, text);
    g.replay->gameName.assignBytes(text);
    g.replay->hostName.assignBytes(text);
    g.say(2, kChatAll, 60000, text);
    g.say(0, kChatSystem, 61000, "@2@" + text + " was killed", 4);
    GameReport model = g.model();
    ReportRequest request;
    request.detailed = {true, true, true, true, true, true, true, true, true, true};
    request.extra = 5;
    std::vector<std::string> html, bb;
    // The three values differ only in their top two bits, and FormatOf tells from the value which
    // list the report belongs in. The preview page is HTML for each of them.
    for (uint32_t value : {0xBFFBFFFFu, 0x7FFBFFFFu, 0x3FFBFFFFu}) {
      request.value = value;
      std::string report = GenerateReport(&model, g.common, {}, request);
      std::string page = PreviewPage(&model, g.common, {}, request);
      (FormatOf(value) == ReportFormat::kHtml ? html : bb).push_back(report);
      html.push_back(page);
      // A plain text report was just put in the bb list. It has no markup to protect, so it is
      // taken out again, while its preview page stays under the HTML checks.
      if (FormatOf(value) == ReportFormat::kText) bb.pop_back();
    }
    auto engine = BuildTemplateTree(*g.replay, model, g.common, {});
    for (int n = 1; n <= kBuiltinTemplateCount; ++n)
      bb.push_back(RunTemplate(*engine, *LoadBuiltinTemplate(nullptr, n)).text);
    bb.push_back(ChatLogBbCode(*g.replay, g.model(), kChatFilterAll, {}));
    // A user's web page template: the values it inserts are escaped, its own markup is not.
    const std::string page = "<html><p title=\"{game:name}\">{game:host}</p>{for:sentinel:players}<b>{player:name}</b>{endfor}{for:scourge:players}<b>{player:name}</b>{endfor}{chatlog}";
    // The name ends in .txt, so the template has to be recognised as HTML by its content.
    ASSERT_TRUE(IsHtmlTemplate("mine.txt", page));
    TemplateResult own = RunTemplate(*engine, page, TemplateOutput::kHtml);
    ASSERT_TRUE(own.ok) << own.text;
    // The template's own tags and quote must come through unescaped; the loops below check the
    // inserted values.
    EXPECT_EQ(own.text.rfind("<html><p title=\"", 0), 0u) << own.text;
    html.push_back(own.text);
    for (const std::string& out : html) {
      EXPECT_EQ(out.find("<script"), std::string::npos) << text;
      // The template writes "<b>" itself, so the search includes the byte that follows the tag in
      // the hostile text.
      EXPECT_EQ(out.find("<b>\xc3"), std::string::npos) << text;
      EXPECT_EQ(out.find("Bob'"), std::string::npos) << text;
    }
    for (const std::string& out : bb) {
      EXPECT_EQ(out.find("[url"), std::string::npos) << text;
      // Stands for the text of 3000 brackets, which must not come through as a raw run.
      EXPECT_EQ(out.find("[[["), std::string::npos) << text;
    }
    std::string rtf = ChatLogRtf(*g.replay, g.model(), kChatFilterAll, {});
    EXPECT_TRUE(BracesBalance(rtf)) << text;
    // Characters outside ASCII have to be written as escapes. The loop variable is unsigned
    // because a signed char would be negative for such bytes and pass the test.
    for (unsigned char c : rtf) EXPECT_LT(c, 0x80) << text;
  }
}

}  // namespace
}  // namespace vantor
