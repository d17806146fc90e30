// vantor-cli copy: copies (or moves) replays under names built from their games.
//
//   vantor-cli copy SRC... --to DIR --pattern PATTERN [--move] [--dry-run] [--json]
//
// SRC are replays or folders (every replay below them). The names follow the "copyFormat"
// pattern language (vantor-cli copy --help-pattern prints it); <path> is relative to the
// setting "replayPath". Each copy is also stored in the game cache.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "app/library/cache/cache_builder.h"
#include "app/library/copying/copy_name.h"
#include "cli/library_context.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace fs = std::filesystem;

int RunCopy(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--to", "--pattern"},
                  {"--move", "--dry-run", "--json", "--help-pattern"}))
    return Fail(args.error());
  if (args.has("--help-pattern")) {
    std::printf("%s\n", CopyPatternHelp());
    return 0;
  }
  if (args.positional().empty() || !args.value("--to"))
    return Fail("usage: vantor-cli copy SRC... --to DIR [--pattern PATTERN] [--move] [--dry-run] [--json]");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  const std::string pattern = args.value("--pattern").value_or(library.settings().copyFormat);
  const fs::path target = *args.value("--to");
  const bool dryRun = args.has("--dry-run"), move = args.has("--move"), json = args.has("--json");
  std::vector<fs::path> roots(args.positional().begin(), args.positional().end());
  std::vector<fs::path> files = CollectReplayFiles(roots);
  auto reader = library.makeReader();
  std::set<fs::path> claimed;
  int status = 0;
  for (const fs::path& file : files) {
    SummaryResult read = reader->read(file);
    CopyNameSource source;
    source.path = file;
    source.replayFolder = library.settings().replayPath;
    if (read.ok) {
      source.replay = &reader->replay();
      source.data = &reader->data();
    }
    std::string name = ExpandCopyName(source, pattern);
    CopyResult copied = CopyReplayTo(file, target, name, move, dryRun, &claimed);
    if (copied.ok && read.ok && !dryRun) {
      library.cache.store(read.entry, copied.destination);
      library.cache.setGameKey(copied.destination.string(), FileModificationTime(copied.destination), read.gameKey);
    }
    if (!copied.ok) {
      std::fprintf(stderr, "vantor-cli: %s: %s\n", file.c_str(), copied.error.c_str());
      status = 1;
    }
    if (json) {
      nlohmann::ordered_json j{{"path", file.string()}, {"name", name}};
      j["destination"] = copied.ok ? nlohmann::ordered_json(copied.destination.string()) : nullptr;
      if (!read.ok) j["unreadable"] = read.reason;
      std::printf("%s\n", JsonText(j).c_str());
    } else if (copied.ok) {
      std::printf("%s -> %s\n", file.c_str(), copied.destination.c_str());
    }
  }
  if (!dryRun) library.saveCache();
  return status;
}

}  // namespace vantor::cli
