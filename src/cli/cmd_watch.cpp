// vantor-cli watch: waits for new games in a replay folder (each new "LastReplay.w3g"), caches
// them and, with --copy-to, copies each under a name of its own; runs until interrupted.
//
//   vantor-cli watch DIR [--copy-to DIR [--pattern P]] [--count N] [--data-dir D]
//
// --count N stops after N new replays. Without --pattern the setting "copyFormat" names copies.
// A new file is taken once the game has finished writing it (see ReplayWatcher). On the way out
// it saves the cache and prints how many new replays it saw and copied.

#include <csignal>
#include <cstdio>
#include <thread>

#include "app/library/copying/replay_watcher.h"
#include "cli/library_context.h"
#include "core/text.h"

namespace vantor::cli {

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

int RunWatch(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--copy-to", "--pattern", "--count"}, {}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail("usage: vantor-cli watch DIR [--copy-to DIR [--pattern P]] [--count N] [--data-dir D]");
  fs::path folder = args.positional()[0];
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail(folder.string() + ": no such folder");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  long limit = args.value("--count") ? std::atol(args.value("--count")->c_str()) : 0;
  const std::string pattern = args.value("--pattern").value_or(library.settings().copyFormat);
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  auto reader = library.makeReader();
  std::optional<NewReplayCopy> copy;
  if (args.value("--copy-to")) copy = NewReplayCopy{*args.value("--copy-to"), pattern, folder};
  NewReplayWatcher watcher(folder, library.cache, reader.get(), copy);
  std::fprintf(stderr, "Watching %s (Ctrl+C stops)\n", watcher.file().c_str());
  long seen = 0, copies = 0;
  while (!gInterrupted && (limit <= 0 || seen < limit)) {
    std::optional<NewReplay> fresh = watcher.poll();
    if (!fresh) {
      for (int i = 0; i < 10 && !gInterrupted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    ++seen;
    if (!fresh->read.ok) {
      std::printf("New replay %s: %s\n", fresh->file.c_str(), fresh->read.reason.c_str());
      std::fflush(stdout);
      continue;
    }
    std::printf("New replay: %s (%s)\n", Utf16ToUtf8(fresh->read.entry.gameName).c_str(), fresh->file.c_str());
    if (fresh->copy && fresh->copy->ok) {
      ++copies;
      std::printf("  copied to %s\n", fresh->copy->destination.c_str());
    } else if (fresh->copy) {
      std::printf("  not copied: %s\n", fresh->copy->error.c_str());
    }
    std::fflush(stdout);
    library.saveCache();
  }
  const bool saved = library.saveCache();
  std::printf("Stopped: %ld new replay%s, %ld copied\n", seen, seen == 1 ? "" : "s", copies);
  std::fflush(stdout);
  return saved ? 0 : 1;
}

}  // namespace vantor::cli
