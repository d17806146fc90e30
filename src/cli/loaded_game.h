#pragma once
// One replay loaded for the report commands (report, template, chat), with the DotA options
// of "info" (--dota, --data, --data-dir, --data-mode, --map) and the report settings (--abs-time).

#include <memory>
#include <string>

#include "cli/cli_args.h"
#include "app/game_opener.h"
#include "cli/dota_options.h"
#include "export/game_report.h"
#include "export/report_settings.h"
#include "replay/replay.h"

namespace vantor::cli {

#define VANTOR_REPORT_VALUE_OPTIONS VANTOR_DOTA_VALUE_OPTIONS, "-o"
#define VANTOR_REPORT_SWITCHES "--abs-time"

struct LoadedGame {
  DotaSetup dota;
  std::unique_ptr<GameOpener> opener;
  GameReport report;  // the model of the loaded replay
  ReportSettings settings;
  const Replay& replay() const { return opener->replay(); }
  const DotaCommonData& common() const { return *dota.app->dotaData().common(); }
};

// Sets up the DotA tables and loads the replay; a DotA game without tables for its version is
// loaded without the analysis (with a note on stderr). An error with a one-line reason.
Result<void> LoadGame(const CliArgs& args, const std::string& file, LoadedGame& game);

// Writes text to the file of -o, or to stdout. An error with a reason.
Result<void> WriteOutput(const CliArgs& args, std::string_view text);

}  // namespace vantor::cli
