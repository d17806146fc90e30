// vantor-cli info REPLAY... [--json] [--chat]: header, settings, players, action statistics and chat
// of replays; for DotA games also the map version, mode, winner, teams, draft, buildings, heroes,
// builds and timelines. The facts come from the game report (export/game_report.h); where the
// DotA data come from is cli/dota_options.h.

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_args.h"
#include "cli/dota_options.h"
#include "cli/report_output.h"
#include "export/game_report.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace vantor::cli {

int RunInfo(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_DOTA_VALUE_OPTIONS}, {"--json", "--chat", "--events", "--timeline"}))
    return Fail(args.error());
  if (args.positional().empty())
    return Fail(
        "usage: vantor-cli info REPLAY... [--json] [--chat] [--events] [--timeline] [--dota VERSION] "
        "[--data-dir DIR] [--data DIR] [--data-mode copy|map|ask] [--map PATH]");
  DotaSetup dota;
  std::string dotaError;
  if (!SetUpDota(args, dota, &dotaError)) return Fail(dotaError);
  const bool asJson = args.has("--json");
  ReportOutputOptions output;
  output.chat = args.has("--chat");
  output.events = args.has("--events");
  output.timeline = args.has("--timeline");
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  ReplayLoadOptions options = dota.app->loadOptions(dota.analysis.get());
  options.dotaVersion = dota.dotaVersion;
  // A full load: the counts of chat lines, pings and system messages need it.
  int status = 0;
  bool first = true;
  for (const std::string& file : args.positional()) {
    replay->reset();
    bool loaded = reader.loadFile(*replay, file, options);
    std::string dotaProblem;
    if (!loaded && reader.error() == ReplayError::kMapData) {
      // A DotA game without data tables for its version: shown as any other game, with a note.
      dotaProblem = dota.analysis->error().empty() ? reader.errorText() : dota.analysis->error();
      std::fflush(stdout);
      std::fprintf(stderr, "vantor-cli: %s: %s; shown without the DotA analysis\n", file.c_str(), dotaProblem.c_str());
      ReplayLoadOptions plain = options;
      plain.hooks = nullptr;
      replay->reset();
      loaded = reader.loadFile(*replay, file, plain);
    }
    if (!loaded) {
      std::string reason = reader.errorText();
      std::fprintf(stderr, "vantor-cli: %s: %s\n", file.c_str(), reason.c_str());
      if (asJson) std::printf("%s\n", nlohmann::json({{"file", file}, {"error", reason}}).dump().c_str());
      status = 1;
      continue;
    }
    replay->setFileInfo(file);
    GameReportOptions reportOptions = dota.app->reportOptions();
    reportOptions.file = file;
    reportOptions.apmSeriesWidth = kInfoApmSeriesWidth;
    const GameReport report = BuildGameReport(*replay, reportOptions);
    if (asJson) {
      nlohmann::json j = ReportJson(report, output);
      if (!dotaProblem.empty()) j["dotaError"] = dotaProblem;
      std::printf("%s\n", j.dump().c_str());
    } else {
      if (!first) std::printf("\n");
      PrintReportText(report, output);
    }
    first = false;
    std::fflush(stdout);
  }
  return status;
}

}  // namespace vantor::cli
