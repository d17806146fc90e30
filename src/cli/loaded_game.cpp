/*
 * Loads one replay and builds the report model from it, and writes finished text to a file or to
 * stdout. LoadGame sets up the DotA data before reading, because the analysis takes part in the
 * load through the hooks of the load options. The report is built last, from the replay as finally
 * read, with or without the analysis.
 */
#include "cli/loaded_game.h"

#include <cstdio>

#include "core/text.h"
#include "replay/replay_reader.h"

namespace vantor::cli {

bool LoadGame(const CliArgs& args, const std::string& file, LoadedGame& game, std::string* error) {
  if (!SetUpDota(args, game.dota, error)) return false;
  game.settings.relTime = !args.has("--abs-time");
  game.replay = std::make_unique<Replay>();
  ReplayReader reader;
  ReplayLoadOptions options = game.dota.app->loadOptions(game.dota.analysis.get());
  options.dotaVersion = game.dota.dotaVersion;
  bool loaded = reader.loadFile(*game.replay, file, options);
  // Only kMapData earns a second try; any other error is final.
  if (!loaded && reader.error() == ReplayError::kMapData) {
    std::string problem = game.dota.analysis->error().empty() ? reader.errorText() : game.dota.analysis->error();
    std::fprintf(stderr, "vantor-cli: %s: %s; read without the DotA analysis\n", file.c_str(), problem.c_str());
    ReplayLoadOptions plain = options;
    plain.hooks = nullptr;
    // The failed pass may have left data in the replay, so it is emptied before the file is read
    // again.
    game.replay->reset();
    loaded = reader.loadFile(*game.replay, file, plain);
  }
  if (!loaded) {
    if (error) *error = file + ": " + reader.errorText();
    return false;
  }
  game.replay->setFileInfo(file);
  GameReportOptions reportOptions = game.dota.app->reportOptions();
  reportOptions.file = file;
  game.report = BuildGameReport(*game.replay, reportOptions);
  return true;
}

bool WriteOutput(const CliArgs& args, std::string_view text, std::string* error) {
  auto out = args.value("-o");
  std::FILE* f = out ? std::fopen(out->c_str(), "wb") : stdout;
  if (!f) {
    if (error) *error = *out + ": cannot write";
    return false;
  }
  // On the terminal, a name or a chat line must not steer it (escape sequences); a file gets the
  // text as it is.
  std::string shown;
  if (!out) {
    shown = TerminalSafeText(text);
    // text now views shown, which is declared outside the block so that it lives until the write.
    text = shown;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The close or flush stands first so that it runs even after a short write; buffered data may
  // fail to go out only at this point.
  ok = (out ? std::fclose(f) : std::fflush(f)) == 0 && ok;
  if (!ok && error) *error = (out ? *out : std::string("stdout")) + ": write failed";
  return ok;
}

}  // namespace vantor::cli
