// vantor-cli actions REPLAY [--raw] [--player NAME|ID] [--find TEXT] [--map PATH] [--war3 DIR]
//                          [--log FILE [--ignore-basic]]
// Every command of a replay as a "time player text" line; with the map's object data, object
// ids are shown as the objects' names.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/action_log_map.h"
#include "cli/cli_args.h"
#include "cli/game_folder_option.h"
#include "core/text.h"
#include "gamedata/game_files.h"
#include "replay/action_text.h"
#include "replay/replay.h"
#include "replay/replay_log.h"
#include "replay/replay_reader.h"

namespace vantor::cli {
namespace {

namespace fs = std::filesystem;

// Tells a player id from a player name for --player; an empty text counts as a name and then
// matches nobody.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The replay may be read twice. The first pass has to do without a map, because the path of the
// map is only known from the replay itself; once a map is open, the second pass fills the same log
// again with its help.
int RunActions(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"--player", "--find", "--map", "--war3", "--data-dir", "--log"},
                  {"--raw", "--ignore-basic"}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail(
        "usage: vantor-cli actions REPLAY [--raw] [--player NAME|ID] [--find TEXT] [--map PATH] [--war3 DIR] "
        "[--data-dir DIR] "
        "[--log FILE [--ignore-basic]]");
  const fs::path replayPath = args.positional()[0];

  ActionLog log;
  ActionLogReader reader;
  if (!reader.readFile(replayPath, nullptr, log)) return Fail(replayPath.string() + ": " + reader.errorText());

  // The map: given, or found under the game folder the way the game stored its path.
  GameFolder game;
  if (Result<void> opened = OpenGameFolder(args, game); !opened) return Fail(opened.error());
  std::unique_ptr<ActionLogMap> map;
  std::optional<fs::path> mapFile;
  if (auto given = args.value("--map")) {
    mapFile = fs::path(*given);
  } else if (!game.folder.empty()) {
    mapFile = FindReplayMap(log.mapPath, game.folder);
    // A map that is not found under the game folder costs only a warning, and the listing goes on
    // without it. A map file that was chosen but does not open ends the command below, whether it
    // came from --map or from the search.
    if (!mapFile) std::fprintf(stderr, "vantor-cli: Could not locate the map at %s.\n", log.mapPath.c_str());
  }
  if (mapFile) {
    map = ActionLogMap::Open(*mapFile, game.files.get());
    if (!map) return Fail("Could not locate the map at " + mapFile->string() + ".");
    // Read again so that object ids of the map show in brackets.
    if (!reader.readFile(replayPath, map.get(), log)) return Fail(replayPath.string() + ": " + reader.errorText());
  }

  ActionSearch filter;
  if (auto player = args.value("--player")) {
    // Digits are taken as an id, so a player whose name consists of digits alone has to be picked
    // by id.
    if (AllDigits(*player)) {
      // Four digits are enough to get past 255 and too few to overflow stoi: 99999999999 is cut to
      // 9999 and refused.
      filter.player = std::stoi(player->substr(0, 4));
      if (filter.player > 255) return Fail("no player " + *player);
    } else {
      // The loop stops once a player is set, so the lowest id wins when two names differ only in
      // case. Id 0 can be given as a number but is not searched by name.
      for (int id = 1; id < 256 && filter.player < 0; ++id)
        if (!log.names[id].name.empty() && EqualsNoCase(log.names[id].name, *player)) filter.player = id;
      if (filter.player < 0) return Fail("no player named '" + *player + "' in " + replayPath.string());
    }
  }
  if (auto find = args.value("--find")) filter.text = *find;

  // Holds positions in log.lines, not copies: ActionLogCopyText takes the whole log and this list
  // of indexes.
  std::vector<size_t> shown;
  for (size_t i = 0; i < log.lines.size(); ++i)
    if (ActionLineMatches(log.lines[i], filter, map.get())) shown.push_back(i);
  const bool raw = args.has("--raw");
  std::string text = ActionLogCopyText(log, shown, raw, map.get(), 0);
  if (!text.empty()) std::printf("%s\n", text.c_str());
  // Goes to stderr so that stdout carries nothing but the action lines and can be piped.
  if (log.cutActions)
    std::fprintf(stderr, "vantor-cli: %u action(s) ran past their player block and were left out\n", log.cutActions);

  // Loads the replay once more, this time through ReplayReader with the sink attached. It runs
  // after the listing, so a failure here gives an error code although the lines are already
  // printed. --ignore-basic has an effect only in this block.
  if (auto logFile = args.value("--log")) {
    FileLogSink sink;
    if (!sink.open(*logFile)) return Fail("cannot write " + *logFile);
    ReplayLoadOptions options = game.app->loadOptions(nullptr);
    // The options hold a bare pointer, so the sink must stay alive until loadFile returns.
    options.log = &sink;
    options.logIgnoreBasic = args.has("--ignore-basic");
    auto replay = std::make_unique<Replay>();
    ReplayReader loader;
    if (!loader.loadFile(*replay, replayPath, options)) return Fail(replayPath.string() + ": " + loader.errorText());
  }
  return 0;
}

}  // namespace vantor::cli
