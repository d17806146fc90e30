// vantor-cli stats: every cached game of a player (and of his other names, the setting
// "playerAliases"), one row each, with the sums over them. No replay is read.
//
//   vantor-cli stats PLAYER [--sort COLUMN] [--desc] [--json] [--data-dir D]

#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/dota_data.h"
#include "app/library/statistics/player_stats.h"
#include "cli/json_text.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/text.h"

namespace vantor::cli {

namespace {

// A row as one line: each column in its width, one space apart; a column of any length is set
// off by two spaces.
std::string RowLine(const PlayerGameRow& row, const std::string& heroName) {
  std::string line;
  for (const PlayerGameColumn& column : kPlayerGameColumns) {
    const std::string text = column.text(row, heroName);
    if (!column.width) {
      line += "  " + text;
      continue;
    }
    if (&column != &kPlayerGameColumns.front()) line += ' ';
    line += FormatText(column.rightAligned ? "%*s" : "%-*s", column.width, text.c_str());
  }
  return line;
}

}  // namespace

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
    std::string titles;
    for (int i = 0; i < kPlayerGameColumnCount; ++i) {
      const char* title = kPlayerGameColumns[static_cast<size_t>(i)].title;
      if (EqualsNoCase(title, *sort)) column = i;
      titles += (i ? ", " : "") + std::string(title);
    }
    if (column < 0) return Fail("--sort: one of " + titles);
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
      const std::string hero = tables.heroName(r.mapVersion, r.heroNumber);
      nlohmann::ordered_json j{{"path", r.path}, {"name", Utf16ToUtf8(r.name)}};
      for (const PlayerGameColumn& column : kPlayerGameColumns) {
        for (const PlayerGameField& field : column.fields) {
          if (field.key)
            j[field.key] =
                field.number ? nlohmann::ordered_json(field.number(r)) : nlohmann::ordered_json(column.text(r, hero));
        }
      }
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
  for (const PlayerGameRow& r : rows)
    std::printf("%s\n", RowLine(r, tables.heroName(r.mapVersion, r.heroNumber)).c_str());
  std::printf("%s\n", PlayerTotalsText(args.positional()[0], totals, heroName(totals.favouriteHero)).c_str());
  return 0;
}

}  // namespace vantor::cli
