// vantor-cli report REPLAY [--format text|bbcode|html] [--preset NAME|N] [--options WORD,...]
//   [--player NAME ...] [--comment TEXT] [--strip-tags] [--html-page] [-o FILE]
// The fixed report of a DotA game. A preset gives the options and the format (built-ins
// "Minimal", "Forum replay", "Full", or 1-3); --options adds option words; --format overrides
// the preset's format. --player asks for the detailed report of a player (by name).

#include <cstdlib>

#include "analysis/icon_tiles.h"
#include "cli/loaded_game.h"
#include "core/text.h"
#include "export/fixed_report.h"
#include "export/report_facts.h"
#include "export/report_presets.h"
#include "gamedata/images/icon_store.h"

namespace vantor::cli {

int RunReport(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv,
                  {VANTOR_REPORT_VALUE_OPTIONS, "--format", "--preset", "--options", "--player", "--comment"},
                  {VANTOR_REPORT_SWITCHES, "--html-page", "--strip-tags"}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail(
        "usage: vantor-cli report REPLAY [--format text|bbcode|html] [--preset NAME|N] [--options WORD,...] "
        "[--player NAME ...] [--comment TEXT] [--strip-tags] [--html-page] [-o FILE]");
  ReportRequest request;
  const Preset& forum = BuiltinPresets()[1];
  request.value = forum.value;
  request.extra = forum.extra;
  if (auto preset = args.value("--preset")) {
    const Preset* found = nullptr;
    int number = std::atoi(preset->c_str());
    for (size_t i = 0; i < BuiltinPresets().size(); ++i)
      if (EqualsNoCase(BuiltinPresets()[i].name, *preset) || number == static_cast<int>(i) + 1)
        found = &BuiltinPresets()[i];
    if (!found) return Fail("--preset: Minimal, Forum replay, Full (or 1-3), not " + *preset);
    request.value = found->value;
    request.extra = found->extra;
  }
  if (auto words = args.value("--options")) {
    std::string unknown;
    auto bits = ParseOptionWords(*words, &unknown);
    if (!bits) {
      std::string list;
      for (int bit = 0; bit < 30; ++bit) list += std::string(bit ? "," : "") + std::string(OptionWord(bit));
      return Fail("--options: unknown word " + unknown + " (words: " + list + ")");
    }
    // Options alone (without a preset) start from none.
    if (!args.has("--preset")) request.value &= ~kOptionBits, request.extra = kExtraGameMode;
    request.value |= *bits;
  }
  if (auto format = args.value("--format")) {
    if (*format == "text")
      request.value = WithFormat(request.value, ReportFormat::kText);
    else if (*format == "bbcode")
      request.value = WithFormat(request.value, ReportFormat::kBbCode);
    else if (*format == "html")
      request.value = WithFormat(request.value, ReportFormat::kHtml);
    else
      return Fail("--format: text, bbcode or html, not " + *format);
  }
  request.comment = args.value("--comment").value_or("");
  request.stripTags = args.has("--strip-tags");
  LoadedGame game;
  if (Result<void> opened = LoadGame(args, args.positional().front(), game); !opened) return Fail(opened.error());
  for (const std::string& name : args.values("--player")) {
    bool found = false;
    for (int side = 0; side < 2; ++side) {
      const TeamReport* team = SideTeam(game.report, side);
      for (size_t i = 0; team && i < team->playerIds.size() && i < 5; ++i)
        if (const PlayerReport* p = game.report.player(team->playerIds[i]); p && p->name == name)
          request.detailed[static_cast<size_t>(side * 5) + i] = found = true;
    }
    if (!found) return Fail("--player: no player " + name + " on either side");
  }
  std::string text;
  if (args.has("--html-page")) {
    // The page carries its icons inside itself: the pictures of the resources (the game's art
    // imported with the tables), and tiles drawn for the icons without art.
    IconStore icons;
    if (game.dota.app->hasResources()) icons.loadIcons(game.dota.app->resources());
    DotaDataStore& store = game.dota.app->dotaData();
    std::shared_ptr<const DotaData> newest =
        store.NewestVersion() ? store.LoadVersionData(store.NewestVersion()) : nullptr;
    if (newest) AddDrawnTiles(icons, *newest, game.common());
    if (game.replay().dotaData) AddDrawnTiles(icons, *game.replay().dotaData, game.common(), newest.get());
    text = PreviewPage(&game.report, game.common(), game.settings, request, &icons);
  } else {
    text = GenerateReport(&game.report, game.common(), game.settings, request);
  }
  if (Result<void> written = WriteOutput(args, text); !written) return Fail(written.error());
  return 0;
}

}  // namespace vantor::cli
