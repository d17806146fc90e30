/*
 * Loads one replay into a LoadedGame and writes finished text to its destination. LoadGame goes in
 * order: SetUpDota fills game.dota, the opener is built on the analysis in it, and the report is
 * moved out of the opened result once that has proved good. WriteOutput does not depend on a
 * loaded game; -o alone decides between a file and stdout.
 */
#include "cli/loaded_game.h"

#include <cstdio>

#include "core/text.h"

namespace vantor::cli {

Result<void> LoadGame(const CliArgs& args, const std::string& file, LoadedGame& game) {
  if (Result<void> dota = SetUpDota(args, game.dota); !dota) return dota;
  game.settings.relTime = !args.has("--abs-time");
  game.opener = std::make_unique<GameOpener>(game.dota.analysis.get());
  OpenedGame opened = game.dota.app->openGame(*game.opener, file);
  if (!opened.withoutAnalysis.empty())
    std::fprintf(stderr, "vantor-cli: %s: %s; read without the DotA analysis\n", file.c_str(),
                 opened.withoutAnalysis.c_str());
  if (!opened.ok()) return Error(file + ": " + opened.error);
  game.report = std::move(*opened.report);
  return {};
}

Result<void> WriteOutput(const CliArgs& args, std::string_view text) {
  auto out = args.value("-o");
  std::FILE* f = out ? std::fopen(out->c_str(), "wb") : stdout;
  if (!f) return Error(*out + ": cannot write");
  // On the terminal, a name or a chat line must not steer it (escape sequences); a file gets the
  // text as it is.
  std::string shown;
  // shown is declared outside this block because text becomes a view of it and is still read by
  // the write below.
  if (!out) {
    shown = TerminalSafeText(text);
    text = shown;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered bytes may fail only at this point. ok stands last in the condition so that the file
  // is closed after a failed write too.
  ok = (out ? std::fclose(f) : std::fflush(f)) == 0 && ok;
  if (!ok) return Error((out ? *out : std::string("stdout")) + ": write failed");
  return {};
}

}  // namespace vantor::cli
