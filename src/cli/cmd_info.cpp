// vantor-cli info REPLAY... [--json] [--chat]: header, settings, players, action statistics and chat
// of replays; for DotA games also the map version, mode, winner, teams, draft, buildings, heroes,
// builds and timelines. -j N reads N replays at once (default: one per core); the output keeps
// the order of the arguments. The facts come from the game report (export/game_report.h); where the
// DotA data come from is cli/dota_options.h.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/game_opener.h"
#include "cli/cli_args.h"
#include "cli/dota_options.h"
#include "cli/json_text.h"
#include "cli/report_output.h"
#include "core/ordered_work.h"
#include "export/game_report.h"

namespace vantor::cli {

namespace {

// One thread's DotA analysis and the opener (reader and scratch replay) that loads through it.
struct InfoWorker {
  std::unique_ptr<DotaAnalysis> analysis;
  std::unique_ptr<GameOpener> opener;
};

// What a worker found out about one file; printed on the main thread in the order of the files.
struct InfoResult {
  std::optional<GameReport> report;
  std::string error;        // the file cannot be read
  std::string dotaProblem;  // a DotA game shown without the DotA analysis, and why
};

}  // namespace

int RunInfo(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_DOTA_VALUE_OPTIONS, "-j"}, {"--json", "--chat", "--events", "--timeline"}))
    return Fail(args.error());
  if (args.positional().empty())
    return Fail(
        "usage: vantor-cli info REPLAY... [--json] [--chat] [--events] [--timeline] [-j THREADS] [--dota VERSION] "
        "[--data-dir DIR] [--data DIR] [--data-mode copy|map|ask] [--map PATH]");
  int jobs = DefaultWorkerCount();
  if (auto j = args.value("-j")) {
    if (!ParseJobs(*j, jobs)) return Fail("-j: a number of threads from 1 to 64, not " + *j);
  }
  DotaSetup dota;
  if (Result<void> set = SetUpDota(args, dota); !set) return Fail(set.error());
  const bool asJson = args.has("--json");
  ReportOutputOptions output;
  output.chat = args.has("--chat");
  output.events = args.has("--events");
  output.timeline = args.has("--timeline");
  const std::vector<std::string>& files = args.positional();
  jobs = std::min<int>(jobs, static_cast<int>(files.size()));
  // The action log (the setting "useLog") is one file written as the games are read: one game
  // after another, so its lines are never those of two games mixed.
  if (dota.app->settings().useLog) jobs = 1;
  std::vector<InfoWorker> workers(static_cast<size_t>(std::max(jobs, 1)));
  for (size_t w = 0; w < workers.size(); ++w) {
    workers[w].analysis = w == 0 ? std::move(dota.analysis) : dota.newAnalysis();
    workers[w].opener = std::make_unique<GameOpener>(workers[w].analysis.get());
  }

  // A full load: the counts of chat lines, pings and system messages need it.
  auto load = [&](size_t index, int worker) {
    GameOpenSteps steps;
    steps.apmSeriesWidth = kInfoApmSeriesWidth;
    OpenedGame opened = dota.app->openGame(*workers[static_cast<size_t>(worker)].opener, files[index], steps);
    InfoResult result;
    result.dotaProblem = std::move(opened.withoutAnalysis);
    if (!opened.ok()) {
      result.error = std::move(opened.error);
      return result;
    }
    result.report = std::move(opened.report);
    return result;
  };

  int status = 0;
  bool first = true;
  std::string text;  // one game's JSON, reused
  auto print = [&](size_t index, InfoResult& result) {
    const std::string& file = files[index];
    if (!result.dotaProblem.empty())
      std::fprintf(stderr, "vantor-cli: %s: %s; shown without the DotA analysis\n", file.c_str(),
                   result.dotaProblem.c_str());
    if (!result.report) {
      std::fprintf(stderr, "vantor-cli: %s: %s\n", file.c_str(), result.error.c_str());
      if (asJson) std::printf("%s\n", JsonText(nlohmann::json({{"file", file}, {"error", result.error}})).c_str());
      std::fflush(stdout);
      status = 1;
      return;
    }
    if (asJson) {
      text.clear();
      JsonWriter w(text);
      w.beginObject();
      WriteReportMembers(w, *result.report, output);
      if (!result.dotaProblem.empty()) w.key("dotaError").value(result.dotaProblem);
      w.endObject();
      text += '\n';
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      if (!first) std::printf("\n");
      PrintReportText(*result.report, output);
    }
    first = false;
    std::fflush(stdout);
  };
  RunInOrder<InfoResult>(files.size(), jobs, load, print);
  return status;
}

}  // namespace vantor::cli
