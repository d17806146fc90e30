// The HTML report and the preview page as a real browser draws them: Debian's chromium, headless,
// takes a screenshot of each into report_screenshots/ under the test's working folder (the build
// folder), for a person to look at. Chinese and Cyrillic names must render.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "export/fixed_report.h"
#include "report_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

bool HaveChromium() { return std::system("command -v chromium >/dev/null 2>&1") == 0; }

// Renders the page; the PNG's size, or 0 when none was written.
uintmax_t Screenshot(const fs::path& html, const fs::path& png) {
  fs::path profile = test::MakeTempDir("chromium_profile");
  fs::remove(png);
  std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--user-data-dir='" +
      profile.string() + "' --window-size=1000,700 --screenshot='" + png.string() + "' 'file://" + html.string() +
      "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  fs::remove_all(profile);
  std::error_code ec;
  return status == 0 && fs::exists(png, ec) ? fs::file_size(png, ec) : 0;
}

TEST(BrowserRenderTest, HtmlReportAndPreviewPage) {
  if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed";
  fs::path out = fs::absolute("report_screenshots");
  fs::create_directories(out);
  test::ReportGame g;
  g.rename(1, "十步杀一鸭");
  g.rename(2, "Борис<b>");
  g.replay->gameName.assign("506新手全进");
  GameReport model = g.model();
  ReportRequest request;
  request.detailed = {true, false, false, false, false, true, false, false, false, false};
  request.comment = "gg wp";
  request.value = 0xBFFBFFFF;  // Full, HTML
  request.extra = 1;
  std::ofstream(out / "report.html", std::ios::binary) << PreviewPage(&model, g.common, ReportSettings{}, request);
  request.value = 0x403C748F;  // Forum replay: the preview page of a BB-code report
  request.extra = 5;
  std::ofstream(out / "preview.html", std::ios::binary) << PreviewPage(&model, g.common, ReportSettings{}, request);
  EXPECT_GT(Screenshot(out / "report.html", out / "report.png"), 5000u);
  EXPECT_GT(Screenshot(out / "preview.html", out / "preview.png"), 5000u);
}

}  // namespace
}  // namespace vantor
