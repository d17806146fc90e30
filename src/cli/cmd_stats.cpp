// vantor-cli stats: every cached game of a player (and of his other names, the setting
// "playerAliases"), one row each, with the sums over them. No replay is read.
//
//   vantor-cli stats PLAYER [--sort COLUMN] [--desc] [--json] [--data-dir D]

#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/dota_data.h"
#include "app/library/statistics/player_stats.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/text.h"
#include "cli/json_text.h"

namespace vantor::cli {

int RunStats(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--sort"}, {"--json", "--desc"}))
    return Fail(args.error());
  if (args.positional().size() != 1) return Fail("usage: vantor-cli stats PLAYER [--sort COLUMN] [--desc] [--json]");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  int column = 0;
  if (auto sort = args.value("--sort")) {
    column = -1;
    for (int i = 0; i < kPlayerGameColumns; ++i)
      if (EqualsNoCase(kPlayerGameColumnTitles[static_cast<size_t>(i)], *sort)) column = i;
    if (column < 0)
      return Fail(
          "--sort: one of Hero, K-D, CS, Lane, Gold, Avg. Gold, Level, Avg. Lvl, Score, Result, "
          "Left, Length, APM, Game name, Game date");
  }
  PlayerAliases aliases(library.settings().playerAliases);
  std::u16string name = Utf8ToUtf16(args.positional()[0]);
  std::vector<PlayerGameRow> rows = PlayerGames(library.cache, name, aliases);
  SortPlayerGames(rows, column, args.has("--desc"));
  // Each game's hero by the tables of its own version; the most played hero by the newest.
  GameTables tables(&library.store());
  auto heroName = [&](int number) { return HeroNameOf(tables.newest().get(), number); };
  PlayerTotals totals = SumPlayerGames(rows);
  if (args.has("--json")) {
    for (const PlayerGameRow& r : rows) {
      nlohmann::ordered_json j{{"path", r.path},
                               {"name", Utf16ToUtf8(r.name)},
                               {"hero", tables.heroName(r.mapVersion, r.heroNumber)},
                               {"heroNumber", r.heroNumber},
                               {"kills", r.kills},
                               {"deaths", r.deaths},
                               {"creepKills", r.creepKills},
                               {"creepDenies", r.creepDenies},
                               {"lane", LaneKindText(r.laneKind)},
                               {"gold", r.gold},
                               {"averageGold", r.averageGold},
                               {"level", r.level},
                               {"averageLevel", r.averageLevel},
                               {"ownScore", r.ownScore},
                               {"enemyScore", r.enemyScore},
                               {"result", ResultText(r.result)},
                               {"leftMs", r.left},
                               {"lengthMs", r.length},
                               {"apm", r.apm},
                               {"gameName", Utf16ToUtf8(r.gameName)},
                               {"fileTime", r.date}};
      std::printf("%s\n", JsonText(j).c_str());
    }
    nlohmann::ordered_json t{
        {"player", args.positional()[0]},
        {"games", totals.games},
        {"wins", totals.wins},
        {"losses", totals.losses},
        {"kills", totals.kills},
        {"deaths", totals.deaths},
        {"averageApm", totals.averageApm},
        {"playedMs", totals.playedMs},
        {"favouriteHero", totals.favouriteHero ? nlohmann::ordered_json(heroName(totals.favouriteHero)) : nullptr}};
    std::printf("%s\n", JsonText(t).c_str());
    return 0;
  }
  for (const PlayerGameRow& r : rows) {
    auto t = PlayerGameTexts(r, tables.heroName(r.mapVersion, r.heroNumber));
    std::printf("%-22s %-7s %-9s %-9s %6s %6s %3s %3s %-7s %-4s %-8s %-8s %4s  %s  %s\n", t[0].c_str(), t[1].c_str(),
                t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str(), t[8].c_str(),
                t[9].c_str(), t[10].c_str(), t[11].c_str(), t[12].c_str(), t[13].c_str(), t[14].c_str());
  }
  std::printf("%s\n", PlayerTotalsText(args.positional()[0], totals, heroName(totals.favouriteHero)).c_str());
  return 0;
}

}  // namespace vantor::cli
