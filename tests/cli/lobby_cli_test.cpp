// vantor-cli lobby on a lobby picture: the names written in the lobby font are read, and a name in
// letters the glyph sheet does not hold is listed as unreadable (in JSON: no name), never as a
// guess made of the nearest Latin letters.

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/cli_runner.h"
#include "support/lobby_picture.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool WritePng(const Image& image, const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = image.order == ChannelOrder::kRgb ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

TEST(LobbyCli, ANameInLettersTheSheetLacksIsListedUnreadable) {
  ASSERT_TRUE(test::CliAvailable());
  // The lobby in the font the shipped glyph sheet is drawn from, one name in Chinese letters, as a
  // screen 768 pixels high shows it.
  std::ifstream in(VANTOR_FALLBACK_FONT, std::ios::binary);
  auto font = GlyphFont::Open({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, kLobbyFontPixels);
  ASSERT_TRUE(font) << font.error().message();
  const std::array<std::string, 12> names = {"Nightfall", "", "kiwi_tea", "", "", "Veyra"};
  Image lobby = test::DrawLobbyPicture(**font, names, 1024);
  test::WriteNameInFont(lobby, VANTOR_CJK_FONT, 1, U"天下无敌");
  const fs::path dir = test::MakeTempDir("lobby_cli");
  const fs::path picture = dir / "lobby.png";
  ASSERT_TRUE(WritePng(test::ShrinkLobbyPicture(lobby, 768), picture));
  const std::string args = "lobby " + test::ShellQuote(picture) + " --data-dir " + test::ShellQuote(dir / "data");

  test::CliResult text = test::RunCli(args);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind("Sentinel\n  Nightfall  ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("\n  (unreadable)  "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  kiwi_tea  "), std::string::npos) << text.out;

  test::CliResult machine = test::RunCli(args + " --json");
  ASSERT_EQ(machine.status, 0) << machine.err;
  std::vector<json> rows;
  std::istringstream lines(machine.out);
  for (std::string line; std::getline(lines, line);) rows.push_back(json::parse(line));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0]["name"], "Nightfall");
  EXPECT_FALSE(rows[0].contains("unreadable"));
  EXPECT_TRUE(rows[1]["name"].is_null());
  EXPECT_EQ(rows[1]["unreadable"], true);
  EXPECT_EQ(rows[1]["color"], 2);
  EXPECT_EQ(rows[2]["name"], "kiwi_tea");
  EXPECT_EQ(rows[3]["name"], "");
  EXPECT_FALSE(rows[3].contains("unreadable"));
  EXPECT_EQ(rows[5]["name"], "Veyra");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantor
