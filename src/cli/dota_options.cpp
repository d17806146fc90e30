/*
 * Opens the application context the options ask for, then builds a DotaAnalysis on its data store.
 * The configuration starts from the context's settings and the options given replace single values
 * in it. Everything ends up in the caller's DotaSetup, which has to stay alive while the analysis
 * is in use.
 */
#include "cli/dota_options.h"

#include <unistd.h>

#include <iostream>

namespace vantor::cli {

Result<void> SetUpDota(const CliArgs& args, DotaSetup& dota) {
  std::optional<VersionNumber> version;
  if (auto v = args.value("--dota")) {
    version = ParseVersion(*v);
    if (!*version) return Error("--dota: not a DotA version: " + *v + " (give it as 6.84 or 6.83c)");
  }
  AppContextOptions options;
  options.dataDir = args.value("--data-dir").value_or("");
  if (auto data = args.value("--data")) options.resources = *data;
  Result<std::unique_ptr<AppContext>> app = AppContext::Open(options);
  if (!app) return Error((options.resources ? "--data: " : "") + app.error().message());
  dota.app = std::move(*app);

  DotaAnalysisConfig config = dota.app->analysisConfig();
  config.dotaVersion = version;
  dota.dotaVersion = version;
  // The question needs someone at a terminal; without one a missing version just fails.
  std::optional<std::string> mode = args.value("--data-mode");
  // An absent option equals none of these words, so the data mode from the settings stays in
  // force.
  if (mode == "copy") {
    config.dataSettings.dataMode = 1;
  } else if (mode == "map") {
    config.dataSettings.dataMode = 2;
  } else if (mode && *mode != "ask") {
    return Error("--data-mode: copy, map or ask, not " + *mode);
  } else if (mode == "ask") {
    config.dataSettings.dataMode = 0;
  }
  // Any mode but 1 or 2, from the option or the settings, means asking.
  if (config.dataSettings.dataMode != 1 && config.dataSettings.dataMode != 2) {
    config.dataSettings.dataMode = 0;
    if (isatty(0)) {
      // The data built or copied stays in memory for this run, so there is nothing to save.
      dota.prompt = std::make_unique<TerminalNoDataPrompt>(std::cin, std::cerr, false);
      // A plain pointer: dota.prompt keeps ownership.
      config.prompt = dota.prompt.get();
    } else {
      config.prompt = nullptr;
    }
  }
  if (auto map = args.value("--map")) config.mapPath = *map;
  // The copy for newAnalysis() must be taken first, as the next statement moves config away.
  dota.config = config;
  dota.analysis = std::make_unique<DotaAnalysis>(dota.app->dotaData(), std::move(config));
  return {};
}

}  // namespace vantor::cli
