// vantor-cli heroes: the hero chart, how often each hero was played over the game cache, by
// tavern; optionally only one player's games and games whose mode contains a text; with --hero,
// the games of one hero.
//
//   vantor-cli heroes [--player NAME] [--mode TEXT] [--hero NAME] [--json] [--data-dir D]

#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/dota_data.h"
#include "app/library/statistics/hero_chart.h"
#include "cli/library_context.h"
#include "core/text.h"
#include "cli/json_text.h"

namespace vantor::cli {

// Answers from the game cache in one of two ways, after opening the library and loading the data
// tables of one version. With --hero the text is resolved to a hero number, the games of that hero
// are printed and the function returns before any counting. Otherwise CountHeroGames counts once
// for the whole chart, and the tavern loop only looks the numbers up while it prints. Both ways
// use the same filter, so --player and --mode act alike in each.
int RunHeroes(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--player", "--mode", "--hero"}, {"--json"}))
    return Fail(args.error());
  if (!args.positional().empty())
    return Fail("usage: vantor-cli heroes [--player NAME] [--mode TEXT] [--hero NAME] [--json]");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  DotaDataStore& store = library.store();
  // The startup version goes first, and the newest one stands in when there is none. Only hero
  // names, numbers and tavern places come from these tables; the games themselves come from the
  // cache.
  VersionNumber version = store.StartupVersion() ? store.StartupVersion() : store.NewestVersion();
  auto data = store.LoadVersionData(version);
  if (!data) return Fail("no DotA data tables (give --data, or put resources.mpq into the data folder)");
  HeroChartFilter filter;
  // Leaving out --player does not mean all players: the name then comes from the setting ownNames.
  filter.playerName =
      args.value("--player") ? Utf8ToUtf16(*args.value("--player")) : FirstOwnName(library.settings().ownNames);
  filter.modeText = args.value("--mode").value_or("");
  const bool json = args.has("--json");
  if (auto heroText = args.value("--hero")) {
    const HeroInfo* hero = nullptr;
    // Indexes start at 1 and may have gaps, hence the null check. The loop stops at the first
    // match, so when a text fits several heroes the lowest index wins.
    for (int i = 1; i < data->HeroCount() && !hero; ++i) {
      const HeroInfo* h = data->HeroByIndex(i);
      if (h && (EqualsNoCase(h->name, *heroText) || EqualsNoCase(h->properName, *heroText) ||
                EqualsNoCase(h->shortName, *heroText)))
        hero = h;
    }
    if (!hero) return Fail("--hero: no hero called '" + *heroText + "'");
    for (const HeroGameRow& r : HeroGames(library.cache, hero->heroNumber, filter)) {
      if (json)
        std::printf("%s\n", JsonText(nlohmann::ordered_json{{"path", r.path},
                                                   {"gameName", Utf16ToUtf8(r.gameName)},
                                                   {"score", r.score},
                                                   {"level", r.level},
                                                   {"gold", r.gold}}).c_str());
      else
        std::printf("%s\t%s\t%d\t%d\t%s\n", Utf16ToUtf8(r.gameName).c_str(), r.score.c_str(), r.level, r.gold,
                    r.path.c_str());
    }
    return 0;
  }
  std::array<int, 256> counts = CountHeroGames(library.cache, *data, filter);
  auto common = store.common();
  TavernLists taverns = BuildTavernLists(*data, common.get());
  for (int t = 0; t < kChartTaverns; ++t) {
    // Without the common data the taverns are still printed, just with an empty name.
    const TavernInfo* tavern = common ? common->TavernByIndex(taverns.tavern[static_cast<size_t>(t)]) : nullptr;
    std::string tavernName = tavern ? tavern->name : "";
    if (!json) std::printf("%s %s\n", DotaSideName(TavernBoxSide(t)), tavernName.c_str());
    for (int index : taverns.heroes[static_cast<size_t>(t)]) {
      const HeroInfo* hero = data->HeroByIndex(index);
      // The lists hold indexes into the hero table, while the counts are kept by hero number, so
      // the hero has to be looked up first. The mask keeps the subscript within the 256 slots: 261
      // would read slot 5.
      int games = counts[static_cast<size_t>(hero->heroNumber & 0xFF)];
      if (json)
        std::printf("%s\n", JsonText(nlohmann::ordered_json{{"tavern", taverns.tavern[static_cast<size_t>(t)]},
                                                   {"tavernName", tavernName},
                                                   {"hero", hero->name},
                                                   {"heroNumber", hero->heroNumber},
                                                   {"games", games}}).c_str());
      else
        std::printf("  %-32s %d\n", hero->name.c_str(), games);
    }
  }
  return 0;
}

}  // namespace vantor::cli
