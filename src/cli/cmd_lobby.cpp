// vantor-cli lobby: reads the player names from a screenshot of the game lobby and reports what
// the game cache knows about them: games, best and worst kill-death result, share of games won,
// and who has played together before.
//
//   vantor-cli lobby SCREENSHOT.png [--font SHEET.png] [--json] [--data-dir D]
//
// SHEET.png is a glyph sheet of the game's font (app/library/lobby/lobby_screenshot.h); without one the
// sheet "wc3font" of the resources is used.

#include <png.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/library/lobby/lobby_analysis.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "cli/library_context.h"

namespace vantor::cli {

namespace {

bool ReadPng(const std::string& path, RgbImage& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  if (image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    error = path + ": picture too large";
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

int RunLobby(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--font"}, {"--json"})) return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail("usage: vantor-cli lobby SCREENSHOT.png [--font SHEET.png] [--json] [--data-dir D]");
  RgbImage picture;
  std::string error;
  if (!ReadPng(args.positional()[0], picture, error)) return Fail(error);
  LibraryContext library;
  if (!OpenLibrary(args, library, &error)) return Fail(error);
  GlyphSheet sheet;
  if (const auto font = args.value("--font")) {
    RgbImage sheetImage;
    if (!ReadPng(*font, sheetImage, error)) return Fail(error);
    if (!sheet.load(sheetImage)) return Fail(*font + ": not a glyph sheet (16 x 6 cells of 20 pixels)");
  } else if (!LoadShippedGlyphSheet(library.dota.app->resources(), sheet)) {
    return Fail("the resources hold no glyph sheet \"wc3font\"; give one with --font SHEET.png");
  }
  std::vector<LobbyPlayer> players = LobbyRows(RecogniseLobby(picture, sheet));
  std::vector<std::string> report =
      AnalysePlayers(players, library.cache, {}, PlayerAliases(library.settings().playerAliases));
  const bool json = args.has("--json");
  for (size_t i = 0; i < players.size(); ++i) {
    const LobbyPlayer& p = players[i];
    const char* side = LobbySideName(LobbySideOf(p.color));
    if (json) {
      nlohmann::ordered_json j{{"side", side}, {"color", p.color}, {"name", p.name}, {"games", p.games}};
      if (p.hasKd) {
        j["bestKd"] = std::to_string(p.bestKills) + "-" + std::to_string(p.bestDeaths);
        j["worstKd"] = std::to_string(p.worstKills) + "-" + std::to_string(p.worstDeaths);
      }
      if (p.wonPercent() >= 0) j["wonPercent"] = p.wonPercent();
      std::printf("%s\n", j.dump().c_str());
    } else {
      if (i == 0 || LobbySideOf(p.color) != LobbySideOf(players[i - 1].color)) std::printf("%s\n", side);
      std::printf("  %-24s", p.name.c_str());
      if (p.games) std::printf(" %d games", p.games);
      if (p.hasKd) std::printf(", best %d-%d, worst %d-%d", p.bestKills, p.bestDeaths, p.worstKills, p.worstDeaths);
      if (p.wonPercent() >= 0) std::printf(", won %d%%", p.wonPercent());
      std::printf("\n");
    }
  }
  for (const std::string& line : report) {
    if (json)
      std::printf("%s\n", nlohmann::ordered_json{{"together", line}}.dump().c_str());
    else
      std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace vantor::cli
