#pragma once
// The options through which "vantor-cli info" finds the DotA data tables and treats a version
// without data: --data-dir (the data folder with config.cfg and resources.mpq), --data (a folder
// laid out as the resource archive, or an archive, instead), --data-mode (copy, map or ask; else
// the setting "dataMode", asking only on a terminal), --map (the map to build missing data from)
// and --dota (the version, for renamed maps). Everything else comes from the application
// context.

#include <memory>
#include <optional>
#include <string>

#include "analysis/dota_analysis.h"
#include "app/app_context.h"
#include "cli/cli_args.h"
#include "cli/terminal_no_data_prompt.h"

namespace vantor::cli {

// The value options the DotA set-up adds to a command.
#define VANTOR_DOTA_VALUE_OPTIONS "--dota", "--data", "--data-dir", "--data-mode", "--map"

struct DotaSetup {
  std::unique_ptr<AppContext> app;
  std::unique_ptr<TerminalNoDataPrompt> prompt;
  std::unique_ptr<DotaAnalysis> analysis;
  std::optional<VersionNumber> dotaVersion;  // --dota
  DotaAnalysisConfig config;                 // what `analysis` was made with

  // Another analysis like `analysis`, for a second thread of loads (the data store is shared).
  std::unique_ptr<DotaAnalysis> newAnalysis() const { return std::make_unique<DotaAnalysis>(app->dotaData(), config); }
};

// Reads the options. An error with a one-line reason when they cannot be used.
Result<void> SetUpDota(const CliArgs& args, DotaSetup& dota);

}  // namespace vantor::cli
