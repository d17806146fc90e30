// vantor-cli search: the replays under a folder whose game cache summary passes the criteria
// (replays not cached yet are read and cached first).
//
//   vantor-cli search DIR [--player NAME]... [--hero NAME] [--mode M] [--version V[-V]]
//     [--min-length T] [--max-length T] [--after DATE] [--before DATE] [--chat TEXT] [--json]

#include <cstdio>
#include <ctime>
#include <string>

#include "analysis/dota_data.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/search/chat_search.h"
#include "app/library/cache/duplicate_games.h"
#include "app/library/search/search_criteria.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/local_time.h"
#include "core/text.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace {

namespace fs = std::filesystem;

// "75" seconds, "12:30" minutes and seconds, "1:02:03" hours too; -1 when not a time.
int64_t ParseDuration(const std::string& text) {
  int64_t total = 0;
  int parts = 0;
  size_t i = 0;
  // The bound is <= rather than <, so an empty text, or one that ends in a colon, still gets a
  // pass with an empty part and is turned down there.
  while (i <= text.size()) {
    size_t colon = text.find(':', i);
    std::string part = text.substr(i, colon == std::string::npos ? std::string::npos : colon - i);
    // Digits only, so signs and spaces fail, and at most six of them, so std::stoll can neither
    // throw nor overflow.
    if (part.empty() || part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos) return -1;
    // Each further part moves the sum up by a factor of 60: "1:02:03" goes 1, 62, 3723. Parts are
    // not held below 60, so "90:00" is accepted as 5400 seconds.
    total = total * 60 + std::stoll(part);
    ++parts;
    if (colon == std::string::npos) break;
    i = colon + 1;
  }
  // The result is in milliseconds, so "12:30" gives 750000. More than three parts is not a time.
  return parts <= 3 ? total * 1000 : -1;
}

// "YYYY-MM-DD" in local time at the given clock time; -1 when not a date.
int64_t ParseDate(const std::string& text, int hour, int minute, int second) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches leftover text: "2024-01-05x" fills four fields instead of three and is
  // refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
    return -1;
  return LocalTimeSeconds(y, m, d, hour, minute, second);
}

// Looks the name up in the tables of the newest version, ignoring case, and returns the number of
// the first hero that has it as any of its three names. 0 means no hero or no tables, which is why
// heroes without a positive number are passed over.
int HeroNumberByName(LibraryContext& library, const std::string& name) {
  DotaDataStore& store = library.store();
  auto data = store.LoadVersionData(store.NewestVersion());
  if (!data) return 0;
  for (int i = 1; i < data->HeroCount(); ++i) {
    const HeroInfo* hero = data->HeroByIndex(i);
    if (hero && hero->heroNumber > 0 &&
        (EqualsNoCase(hero->name, name) || EqualsNoCase(hero->properName, name) || EqualsNoCase(hero->shortName, name)))
      return hero->heroNumber;
  }
  return 0;
}

}  // namespace

int RunSearch(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv,
                  {VANTOR_LIBRARY_VALUE_OPTIONS, "--player", "--hero", "--mode", "--version", "--min-length",
                   "--max-length", "--after", "--before", "--chat", "--game", "--file"},
                  {"--json"}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail(
        "usage: vantor-cli search DIR [--player NAME]... [--hero NAME] [--mode M] [--version V[-V]] "
        "[--min-length T] [--max-length T] [--after DATE] [--before DATE] [--chat TEXT] [--json]");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());

  // Each option below overwrites just its own fields, so a condition that was not given keeps its
  // default.
  SearchCriteria criteria = SearchCriteria::Defaults(std::time(nullptr));
  std::vector<std::string> players = args.values("--player");
  // This has to come before the loop, which uses i directly as an index into criteria.players.
  if (players.size() > 5) return Fail("--player: at most five players");
  for (size_t i = 0; i < players.size(); ++i) {
    criteria.players[i].match = TextMatch::kMatches;
    criteria.players[i].name = Utf8ToUtf16(players[i]);
  }
  if (auto hero = args.value("--hero")) {
    int number = HeroNumberByName(library, *hero);
    if (!number) return Fail("--hero: no hero called '" + *hero + "' in the DotA data tables");
    // The hero goes with the first player condition (any player when no name was given).
    criteria.players[0].heroNumber = number;
  }
  if (auto mode = args.value("--mode")) criteria.mode = *mode;
  if (auto game = args.value("--game")) criteria.gameName = Utf8ToUtf16(*game);
  if (auto file = args.value("--file")) criteria.fileName = *file;
  if (auto version = args.value("--version")) {
    // The search starts at the second character, so a leading dash is not taken as the separator.
    // "6.48-6.49b" splits at position 4 into "6.48" and "6.49b"; without a dash substr takes the
    // whole text and both ends of the range are the same version.
    size_t dash = version->find('-', 1);
    auto from = ParseSearchVersion(version->substr(0, dash), true);
    auto to = dash == std::string::npos ? from : ParseSearchVersion(version->substr(dash + 1), true);
    if (!from || !to) return Fail("--version: a DotA version such as 6.49b, or a range 6.48-6.49b, not " + *version);
    criteria.mapVersionFrom = *from;
    criteria.mapVersionTo = *to;
  }
  // Both options share one body; the letters after the dashes tell them apart, "mi" for the lower
  // bound and "ma" for the upper.
  for (const char* option : {"--min-length", "--max-length"}) {
    if (auto text = args.value(option)) {
      int64_t ms = ParseDuration(*text);
      // The criteria hold 32-bit milliseconds, so a length above INT32_MAX (about 596 hours) is
      // refused before the cast can cut it.
      if (ms < 0 || ms > INT32_MAX)
        return Fail(std::string(option) + ": a time such as 45:00 or 1:02:03, not " + *text);
      (option[2] == 'm' && option[3] == 'i' ? criteria.lengthFrom : criteria.lengthTo) = static_cast<int32_t>(ms);
    }
  }
  // The two dates take the first second of the one day and the last second of the other, so the
  // range covers both named days in full.
  if (auto after = args.value("--after")) {
    criteria.savedFrom = ParseDate(*after, 0, 0, 0);
    if (criteria.savedFrom < 0) return Fail("--after: a date as YYYY-MM-DD, not " + *after);
  }
  if (auto before = args.value("--before")) {
    criteria.savedTo = ParseDate(*before, 23, 59, 59);
    if (criteria.savedTo < 0) return Fail("--before: a date as YYYY-MM-DD, not " + *before);
  }
  PlayerAliases aliases(library.settings().playerAliases);

  // Every replay under the folder is looked up in the cache (read when missing), on both cores.
  std::vector<fs::path> files = CollectReplayFiles({args.positional()[0]});
  CacheBuildOptions options;
  BuildCache(
      library.cache, files, [&] { return library.makeReader(); }, options);
  // Saved before any matching, so the replays just read need not be read again by a later search,
  // whatever this one finds.
  library.saveCache();

  // Must follow BuildCache, because the result is indexed by cache entry and new entries would
  // have no place in it. It is given the whole cache, so the game a replay duplicates can lie
  // outside DIR.
  std::vector<long> duplicates = FindDuplicateGames(library.cache);
  const auto chat = args.value("--chat");
  std::unique_ptr<ReplaySummaryReader> chatReader = chat ? library.makeReader(SummaryLoad::kFull) : nullptr;  // the chat needs a full load
  const bool json = args.has("--json");
  size_t found = 0;
  for (const fs::path& file : files) {
    // The entry is looked up by modification time and path together. A file without one is skipped
    // here but still counts in the total printed at the end.
    long index = library.cache.find(FileModificationTime(file), file.string());
    if (index < 0) continue;
    const CacheEntry& e = library.cache.entry(static_cast<size_t>(index));
    if (!MatchesSearch(e, file.stem().string(), criteria, aliases)) continue;
    // The full load is the costly step, so it comes last and only for replays that passed the
    // cached criteria. A replay that cannot be read counts as not matching. chatReader is null
    // without --chat, and the test of chat in front keeps it from being used then.
    if (chat && !(chatReader->read(file).ok && ChatContains(chatReader->replay(), *chat))) continue;
    ++found;
    // A negative value marks a game that duplicates no other entry.
    long first = duplicates[static_cast<size_t>(index)];
    std::string duplicateOf = first >= 0 ? library.cache.entry(static_cast<size_t>(first)).path : "";
    if (json) {
      std::printf("%s\n", JsonText(CacheEntryJson(e, duplicateOf)).c_str());
    } else {
      // The temporary strings behind these c_str() calls live until the whole printf statement
      // ends, so the pointers stay valid while it prints.
      std::printf("%s\t%s\t%s\t%s%s%s\n", file.c_str(), Utf16ToUtf8(e.gameName).c_str(),
                  FormatGameTime(e.length, 3).c_str(), e.mode.c_str(), duplicateOf.empty() ? "" : "\t[duplicate of ",
                  duplicateOf.empty() ? "" : (duplicateOf + "]").c_str());
    }
  }
  // The count goes to stderr, which leaves stdout with nothing but result rows for a pipe.
  if (!json) std::fprintf(stderr, "%zu of %zu replays match\n", found, files.size());
  return 0;
}

}  // namespace vantor::cli
