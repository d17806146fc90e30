// vantor-cli cache: fills and shows the game cache of the data folder.
//
//   vantor-cli cache build DIR... [-j N] [--retry] [--data-dir D] [--data ...] [--dota V]
//   vantor-cli cache list [--json] [--data-dir D]
//   vantor-cli cache show FILE [--json] [--data-dir D]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/library/cache/cache_builder.h"
#include "app/library/cache/duplicate_games.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/ordered_work.h"
#include "core/text.h"
#include "core/version_number.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace {

namespace fs = std::filesystem;

// Prints one entry as indented text. The reason in bad is used only for an entry with nothing read
// (present is 0), and bad may be null there, in which case the line just says "not read".
void PrintEntryText(const CacheEntry& e, const std::string& duplicateOf, const UnreadableReplay* bad) {
  std::printf("%s\n", e.path.c_str());
  if (e.present == 0) {
    std::printf("  not read%s%s\n", bad ? ": " : "", bad ? bad->reason.c_str() : "");
    return;
  }
  std::printf("  Game: %s\n", Utf16ToUtf8(e.gameName).c_str());
  std::printf("  Length %s, mode %s, %s%s, patch %s\n", FormatGameTime(e.length, 3).c_str(),
              e.mode.empty() ? "-" : e.mode.c_str(), e.mapVersion ? "DotA " : "not DotA",
              e.mapVersion ? FormatVersion(e.mapVersion).c_str() : "", FormatVersion(e.patchVersion).c_str());
  if (!e.ratio.empty()) std::printf("  Players %s, winner code %d\n", e.ratio.c_str(), e.winner);
  // The second condition keeps the index below kCacheMaxPlayers even if the stored count is
  // larger.
  for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k) {
    const CachePlayer& p = e.players[static_cast<size_t>(k)];
    // The stats are not stored in printing order: kills and deaths are 0 and 1, assists are 4, and
    // the two CS numbers sit between them at 2 and 3.
    std::printf("    %-24s team %u hero %3u level %2u K/D/A %d/%d/%d CS %d/%d gold %d lane %u APM %d left %s\n",
                Utf16ToUtf8(p.name).c_str(), p.team, p.heroNumber, p.heroLevel, p.stats[0], p.stats[1], p.stats[4],
                p.stats[2], p.stats[3], p.buildCost, p.lane, p.apm, FormatGameTime(p.leaveTime, 3).c_str());
  }
  if (!duplicateOf.empty()) std::printf("  Duplicate of %s\n", duplicateOf.c_str());
}

// Checks all arguments, collects the replays below the given folders, lets BuildCache read them
// with several workers and saves the cache once at the end.
int Build(const CliArgs& args, LibraryContext& library) {
  const auto& pos = args.positional();
  if (pos.size() < 2) return Fail("usage: vantor-cli cache build DIR... [-j N] [--retry] [--data-dir D]");
  int workers = DefaultWorkerCount();
  if (auto j = args.value("-j")) {
    // atoi gives 0 for a text that does not start with a number, and the range check below refuses
    // that.
    workers = std::atoi(j->c_str());
    if (workers < 1 || workers > 64) return Fail("-j: a number of workers from 1 to 64, not " + *j);
  }
  // The first positional argument is the word "build" itself, so the folders start at the second.
  std::vector<fs::path> roots(pos.begin() + 1, pos.end());
  // Every root is checked before the first file is read, so a mistyped last folder does not show
  // up only after a long run.
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (!fs::exists(root, ec)) return Fail(root.string() + ": no such file or folder");
  }
  std::vector<fs::path> files = CollectReplayFiles(roots);
  // Descriptor 2 is stderr, where the progress line goes. It redraws itself with a carriage
  // return, so it is left out when stderr is redirected to a file or pipe.
  const bool terminal = isatty(2);
  const auto start = std::chrono::steady_clock::now();
  CacheBuildOptions options;
  options.workers = workers;
  options.retryUnreadable = args.has("--retry");
  auto lastShown = start;
  if (terminal) {
    options.progress = [&](const CacheBuildProgress& p) {
      auto now = std::chrono::steady_clock::now();
      // Redraws at most every 200 ms. The last call, with done equal to total, always gets
      // through, because it has to show the final count and end the line.
      if (p.done < p.total && now - lastShown < std::chrono::milliseconds(200)) return;
      lastShown = now;
      double seconds = std::chrono::duration<double>(now - start).count();
      // Example: 300 of 900 files after 10 s make 30 files/s, so the other 600 need 20 s, passed
      // to FormatGameTime as 20000 ms. Both conditions guard against dividing by zero at the very
      // start.
      double rate = seconds > 0 ? static_cast<double>(p.done) / seconds : 0;
      int left = rate > 0 ? static_cast<int>(static_cast<double>(p.total - p.done) / rate) : 0;
      std::fprintf(stderr, "\r%zu/%zu files, %.1f files/s, %s left   ", p.done, p.total, rate,
                   FormatGameTime(left * 1000, 3).c_str());
      if (p.done == p.total) std::fprintf(stderr, "\n");
    };
  }
  // Hands over a function that makes readers instead of one reader, so BuildCache decides how many
  // it needs.
  CacheBuildReport report = BuildCache(
      library.cache, files, [&] { return library.makeReader(); }, options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (const FileFailure& f : report.failures)
    std::fprintf(stderr, "vantor-cli: %s: %s\n", f.path.c_str(), f.reason.c_str());
  std::printf("%zu files: %zu read, %zu already cached, %zu unreadable, %zu known unreadable (%.2f s, %d workers)\n",
              report.total, report.read, report.fromCache, report.failures.size(), report.knownUnreadable, seconds,
              workers);
  // Unreadable replays are listed above but do not fail the command; after the build only a failed
  // save gives exit code 1.
  if (!library.saveCache()) return 1;
  return 0;
}

int List(const CliArgs& args, LibraryContext& library) {
  const bool json = args.has("--json");
  // Runs parallel to the cache entries: duplicates[i] is the index of the entry that entry i
  // repeats, or negative when there is none.
  std::vector<long> duplicates = FindDuplicateGames(library.cache);
  for (size_t i = 0; i < library.cache.count(); ++i) {
    const CacheEntry& e = library.cache.entry(i);
    std::string duplicateOf = duplicates[i] >= 0 ? library.cache.entry(static_cast<size_t>(duplicates[i])).path : "";
    const UnreadableReplay* bad = e.present == 0 ? library.cache.unreadable(e.path) : nullptr;
    if (json) {
      auto j = CacheEntryJson(e, duplicateOf);
      if (bad) j["unreadable"] = bad->reason;
      std::printf("%s\n", JsonText(j).c_str());
    } else {
      std::string players;
      for (int k = 0; k < e.playerCount && k < kCacheMaxPlayers; ++k)
        players += (k ? ", " : "") + Utf16ToUtf8(e.players[static_cast<size_t>(k)].name);
      // One tab-separated line per entry, with "-" as the length when nothing was read. The
      // strings made inside the call live until printf returns, so their c_str() pointers hold,
      // including the one of duplicateOf + "]".
      std::printf("%s\t%s\t%s\t%s\t%s%s%s\n", e.path.c_str(), Utf16ToUtf8(e.gameName).c_str(),
                  e.present ? FormatGameTime(e.length, 3).c_str() : "-", e.ratio.c_str(), players.c_str(),
                  duplicateOf.empty() ? "" : "\t[duplicate of ",
                  duplicateOf.empty() ? "" : (duplicateOf + "]").c_str());
    }
  }
  return 0;
}

// Shows one replay by way of the cache: lookup gets a callback that reads the file and fills the
// entry, then the cache is saved and the entry printed. An unreadable file is still printed, with
// its reason.
int Show(const CliArgs& args, LibraryContext& library) {
  const auto& pos = args.positional();
  if (pos.size() != 2) return Fail("usage: vantor-cli cache show FILE [--json] [--data-dir D]");
  fs::path file = pos[1];
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Fail(file.string() + ": no such file");
  auto reader = library.makeReader();
  std::string failure;
  // The callback also copies the reason into failure, because lookup returns just an index. An
  // empty failure therefore means that no read went wrong in this run.
  size_t index = library.cache.lookup(file, kSummaryBits, [&](const fs::path& path, CacheEntry& e) -> Result<void> {
    SummaryResult r = reader->read(path);
    if (!r.ok) {
      failure = r.reason;
      return Error(r.reason);
    }
    // Assigning r.entry replaces the whole entry, path included. The path the cache gave it is set
    // aside first and put back, and the game key is stored under that same path.
    std::string keepPath = e.path;
    e = r.entry;
    e.path = keepPath;
    e.fileTime = FileModificationTime(path);
    library.cache.setGameKey(keepPath, e.fileTime, r.gameKey);
    return {};
  });
  library.saveCache();
  const CacheEntry& e = library.cache.entry(index);
  // Has to come after lookup, which may add the entry; the result is then read at that entry's
  // index.
  std::vector<long> duplicates = FindDuplicateGames(library.cache);
  std::string duplicateOf =
      duplicates[index] >= 0 ? library.cache.entry(static_cast<size_t>(duplicates[index])).path : "";
  if (args.has("--json")) {
    auto j = CacheEntryJson(e, duplicateOf);
    if (!failure.empty()) j["unreadable"] = failure;
    std::printf("%s\n", JsonText(j).c_str());
  } else {
    // Wraps the reason in the type PrintEntryText expects. That function reads only the reason, so
    // the two zeros never show.
    UnreadableReplay bad{0, 0, failure};
    PrintEntryText(e, duplicateOf, failure.empty() ? nullptr : &bad);
  }
  return failure.empty() ? 0 : 1;
}

}  // namespace

// Options are parsed before the action is known, so one list serves all three actions and "cache
// list --retry" is accepted without effect. The library is opened before the action word is
// checked.
int RunCache(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "-j"}, {"--json", "--retry"})) return Fail(args.error());
  const auto& pos = args.positional();
  if (pos.empty()) return Fail("usage: vantor-cli cache build|list|show ...");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  if (pos[0] == "build") return Build(args, library);
  if (pos[0] == "list") return List(args, library);
  if (pos[0] == "show") return Show(args, library);
  return Fail("unknown cache action '" + pos[0] + "' (build, list, show)");
}

}  // namespace vantor::cli
