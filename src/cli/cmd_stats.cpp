// vantor-cli stats: every cached game of a player (and of his other names, the setting
// "playerAliases"), one row each, with the sums over them. No replay is read.
//
//   vantor-cli stats PLAYER [--sort COLUMN] [--desc] [--json] [--data-dir D]

#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/dota_data.h"
#include "app/library/player_stats.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/text.h"

namespace vantor::cli {

namespace {

const char* const kColumns[] = {"Hero",  "K-D",    "CS",   "Lane",   "Gold", "Avg. Gold", "Level",    "Avg. Lvl",
                                "Score", "Result", "Left", "Length", "APM",  "Game name", "Game date"};

std::string LocalDate(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &tm));
}

}  // namespace

int RunStats(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--sort"}, {"--json", "--desc"}))
    return Fail(args.error());
  if (args.positional().size() != 1) return Fail("usage: vantor-cli stats PLAYER [--sort COLUMN] [--desc] [--json]");
  LibraryContext library;
  std::string error;
  if (!OpenLibrary(args, library, &error)) return Fail(error);
  int column = 0;
  if (auto sort = args.value("--sort")) {
    column = -1;
    for (int i = 0; i < 15; ++i)
      if (EqualsNoCase(kColumns[i], *sort)) column = i;
    if (column < 0)
      return Fail(
          "--sort: one of Hero, K-D, CS, Lane, Gold, Avg. Gold, Level, Avg. Lvl, Score, Result, "
          "Left, Length, APM, Game name, Game date");
  }
  PlayerAliases aliases(library.settings().playerAliases);
  std::u16string name = Utf8ToUtf16(args.positional()[0]);
  std::vector<PlayerGameRow> rows = PlayerGames(library.cache, name, aliases);
  SortPlayerGames(rows, column, args.has("--desc"));
  auto data = library.store().LoadVersionData(library.store().NewestVersion());
  auto heroName = [&](int number) -> std::string {
    const HeroInfo* hero = data ? data->HeroByNumber(number) : nullptr;
    return hero ? hero->name : number ? "Hero #" + std::to_string(number) : "No hero";
  };
  PlayerTotals totals = SumPlayerGames(rows);
  if (args.has("--json")) {
    for (const PlayerGameRow& r : rows) {
      nlohmann::ordered_json j{{"path", r.path},
                               {"name", Utf16ToUtf8(r.name)},
                               {"hero", heroName(r.heroNumber)},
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
      std::printf("%s\n", j.dump().c_str());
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
    std::printf("%s\n", t.dump().c_str());
    return 0;
  }
  for (const PlayerGameRow& r : rows) {
    std::string kd = r.kills >= 0 && r.deaths >= 0 ? FormatText("%d-%d", r.kills, r.deaths) : "";
    std::string cs = r.creepKills >= 0 && r.creepDenies >= 0 ? FormatText("%d/%d", r.creepKills, r.creepDenies) : "";
    std::string score = r.ownScore > 0 || r.enemyScore > 0 ? FormatText("%d/%d", r.ownScore, r.enemyScore) : "";
    std::string left = r.left < r.length ? FormatGameTime(r.left, 3) : "End";
    std::printf("%-22s %-7s %-9s %-9s %6d %6d %3s %3s %-7s %-4s %-8s %-8s %4d  %s  %s\n",
                heroName(r.heroNumber).c_str(), kd.c_str(), cs.c_str(), LaneKindText(r.laneKind), r.gold, r.averageGold,
                r.level ? std::to_string(r.level).c_str() : "",
                r.averageLevel ? std::to_string(r.averageLevel).c_str() : "", score.c_str(), ResultText(r.result),
                left.c_str(), FormatGameTime(r.length, 3).c_str(), r.apm, Utf16ToUtf8(r.gameName).c_str(),
                LocalDate(r.date).c_str());
  }
  std::printf("%s: %d games, %d won, %d lost", args.positional()[0].c_str(), totals.games, totals.wins, totals.losses);
  if (totals.gamesWithStats) std::printf(", K-D %d-%d", totals.kills, totals.deaths);
  if (totals.games)
    std::printf(", average APM %d, most played %s (%d)", totals.averageApm, heroName(totals.favouriteHero).c_str(),
                totals.favouriteHeroGames);
  std::printf("\n");
  return 0;
}

}  // namespace vantor::cli
