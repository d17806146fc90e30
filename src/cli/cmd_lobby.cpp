// vantor-cli lobby: reads the player names from a screenshot of the game lobby and reports what
// the game cache knows about them: games, best and worst kill-death result, share of games won,
// and who has played together before.
//
//   vantor-cli lobby SCREENSHOT.png|.jpg [--font SHEET.png] [--json] [--data-dir D]
//
// SHEET.png is a glyph sheet of the game's font (app/library/lobby/lobby_screenshot.h); without one the
// sheet "wc3font" of the resources is used.

#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

#include "app/library/lobby/lobby_analysis.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "cli/library_context.h"
#include "core/file_read.h"
#include "gamedata/images/image_decoders.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace {

// A screenshot file is a few megabytes; its picture is bounded by the decoder before it is
// allocated.
constexpr size_t kMaxScreenshotFileSize = size_t{64} << 20;

Result<RgbImage> ReadPicture(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FileReadResult read = ReadFileBounded(path, kMaxScreenshotFileSize, bytes); !read)
    return Error(path + ": " + read.message);
  Result<Image> image = DecodeScreenshot(bytes);
  bytes = {};
  if (!image)
    return Error(path + ": not a PNG or JPEG picture, damaged, or larger than " +
                 std::to_string(kMaxImagePixels >> 20) + " million pixels");
  RgbImage out;
  out.width = image->width;
  out.height = image->height;
  out.rgb.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 3);
  const uint8_t* in = image->pixels.data();
  for (uint8_t *o = out.rgb.data(), *end = o + out.rgb.size(); o != end; o += 3, in += 4) {
    o[0] = in[0];
    o[1] = in[1];
    o[2] = in[2];
  }
  return out;
}

}  // namespace

int RunLobby(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--font"}, {"--json"})) return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail("usage: vantor-cli lobby SCREENSHOT.png [--font SHEET.png] [--json] [--data-dir D]");
  Result<RgbImage> picture = ReadPicture(args.positional()[0]);
  if (!picture) return Fail(picture.error());
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  GlyphSheet sheet;
  if (const auto font = args.value("--font")) {
    Result<RgbImage> sheetImage = ReadPicture(*font);
    if (!sheetImage) return Fail(sheetImage.error());
    if (!sheet.load(*sheetImage)) return Fail(*font + ": not a glyph sheet (16 x 6 cells of 20 pixels)");
  } else if (!LoadShippedGlyphSheet(library.dota.app->resources(), sheet)) {
    return Fail("the resources hold no glyph sheet \"wc3font\"; give one with --font SHEET.png");
  }
  std::vector<LobbyPlayer> players = LobbyRows(RecogniseLobby(*picture, sheet));
  std::vector<std::string> report =
      AnalysePlayers(players, library.cache, {}, PlayerAliases(library.settings().playerAliases));
  const bool json = args.has("--json");
  for (size_t i = 0; i < players.size(); ++i) {
    const LobbyPlayer& p = players[i];
    const char* side = LobbySideName(LobbySideOf(p.color));
    if (json) {
      nlohmann::ordered_json j{{"side", side}, {"color", p.color}, {"name", p.name}, {"games", p.games}};
      if (p.unreadable) {  // written in letters the glyph sheet does not hold: no name, not a guess
        j["name"] = nullptr;
        j["unreadable"] = true;
      }
      if (p.hasKd) {
        j["bestKd"] = std::to_string(p.bestKills) + "-" + std::to_string(p.bestDeaths);
        j["worstKd"] = std::to_string(p.worstKills) + "-" + std::to_string(p.worstDeaths);
      }
      if (p.wonPercent() >= 0) j["wonPercent"] = p.wonPercent();
      std::printf("%s\n", JsonText(j).c_str());
    } else {
      if (i == 0 || LobbySideOf(p.color) != LobbySideOf(players[i - 1].color)) std::printf("%s\n", side);
      std::printf("  %-24s", LobbyRowName(p).c_str());
      if (p.games) std::printf(" %d games", p.games);
      if (p.hasKd) std::printf(", best %d-%d, worst %d-%d", p.bestKills, p.bestDeaths, p.worstKills, p.worstDeaths);
      if (p.wonPercent() >= 0) std::printf(", won %d%%", p.wonPercent());
      std::printf("\n");
    }
  }
  for (const std::string& line : report) {
    if (json)
      std::printf("%s\n", JsonText(nlohmann::ordered_json{{"together", line}}).c_str());
    else
      std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace vantor::cli
