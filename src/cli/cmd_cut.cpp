// vantor-cli cut REPLAY -o OUT.w3g [--all-messages] [--observer-messages] [--all-pings]
//                      [--observer-pings] [--message N ...] [--list]
// Writes a copy of a replay without chosen chat lines and minimap pings. --list shows the chat
// lines that may be removed one by one (those of the first 15 seconds) with their numbers.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/replay_cut_file.h"
#include "cli/cli_args.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace vantor::cli {

namespace fs = std::filesystem;

int RunCut(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"-o", "--message"},
                  {"--all-messages", "--observer-messages", "--all-pings", "--observer-pings", "--list"}))
    return Fail(args.error());
  if (args.positional().size() != 1 || (!args.has("--list") && !args.has("-o")))
    return Fail(
        "usage: vantor-cli cut REPLAY -o OUT.w3g [--all-messages] [--observer-messages] [--all-pings] "
        "[--observer-pings] [--message N ...] [--list]");
  const fs::path source = args.positional()[0];

  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  if (!reader.loadFile(*replay, source, {})) return Fail(source.string() + ": " + reader.errorText());
  const std::vector<WorkshopChatLine> lines = WorkshopChatLines(*replay);

  if (args.has("--list")) {
    for (const WorkshopChatLine& l : lines) std::printf("%3d  %s\n", l.sequence, l.text.c_str());
    if (!args.has("-o")) return 0;
  }

  // Chat line numbers: repeated options or comma lists ("--message 1 --message 4,5").
  std::set<int32_t> removable;
  for (const WorkshopChatLine& l : lines) removable.insert(l.sequence);
  std::vector<int32_t> selected;
  std::string unknown;
  for (const std::string& value : args.values("--message")) {
    size_t start = 0;
    while (start <= value.size()) {
      size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      std::string item = value.substr(start, comma - start);
      start = comma + 1;
      char* end = nullptr;
      long n = std::strtol(item.c_str(), &end, 10);
      if (item.empty() || *end != 0 || n < 0 || n > 0x7FFFFFFF || !removable.count(static_cast<int32_t>(n))) {
        unknown += (unknown.empty() ? "" : ", ") + item;
        continue;
      }
      selected.push_back(static_cast<int32_t>(n));
    }
  }
  if (!unknown.empty())
    return Fail("no removable chat line " + unknown + " (see --list: only chat lines of the first 15 seconds)");

  const fs::path target = *args.value("-o");
  ReplayCutChoice choice{selected, args.has("--all-messages"), args.has("--observer-messages"), args.has("--all-pings"),
                         args.has("--observer-pings")};
  Result<CutResult> result = CutReplayFile(source, target, choice);
  if (!result) return Fail(result.error());
  std::printf("removed %d chat line(s) and %d ping(s); wrote %s\n", result->messagesRemoved, result->pingsRemoved,
              target.string().c_str());
  return 0;
}

}  // namespace vantor::cli
