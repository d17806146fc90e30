#include "views/shell/screenshots.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "app/library/cache/cache_builder.h"
#include "app/library/lobby/lobby_screenshot.h"
#include "app/library/statistics/player_stats.h"
#include "app/update_check.h"
#include "core/text.h"
#include "views/library/desktop_library.h"
#include "views/library/search_dlg.h"
#include "views/settings/settings_dlg.h"
#include "views/shell/vantor_dlg.h"
#include "views/tools/hero_chart.h"
#include "views/tools/screenshot_dlg.h"
#include "views/tools/tavern_list.h"
#include "views/tools/update_dlg.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

Result<QString> Save(QWidget& window, const fs::path& folder, const char* name) {
  QApplication::processEvents();
  QPixmap picture = window.grab();
  QString path = QString::fromStdString((folder / (std::string(name) + ".png")).string());
  if (!picture.save(path, "PNG")) return Error("cannot write " + path.toStdString());
  return path;
}

}  // namespace

QImage DrawGlyphLobby(const GlyphSheet& sheet, const std::array<std::string, 12>& names) {
  QImage lobby(1365, 1024, QImage::Format_RGB888);
  lobby.fill(QColor(10, 12, 20));
  const RgbImage& glyphs = sheet.image();
  for (size_t row = 0; row < names.size(); ++row) {
    int x = kLobbyNameX;
    for (char c : names[row]) {
      const int code = static_cast<unsigned char>(c);
      const int width = sheet.width(code);
      if (!width) continue;
      // The sheet has 16 glyphs to a row and starts at code 32. The letter g is code 103: column
      // 103 % 16 = 7, row 103 / 16 - 2 = 4 of the first grid, and cell row 103 / 16 + 4 = 10 for
      // its tail.
      const int left = (code % 16) * GlyphSheet::kCell,
                base = (code / 16 - 2) * GlyphSheet::kCell + GlyphSheet::kBaseline;
      // The glyph above its baseline, and the parts below it (the tails of g, j, p, q, y and the
      // underscore) from the sheet's second grid.
      const int below = (code / 16 + 4) * GlyphSheet::kCell;
      for (int i = 0; i < width; ++i)
        for (int j = -sheet.depth(); j < GlyphSheet::kHeight; ++j) {
          // j counts upwards from the baseline. j = 0 reads the baseline row itself, and j = -1,
          // the first row under it, reads the top row of the tail's cell, as below - (-1) - 1 is
          // below.
          const int fromY = j >= 0 ? base - j : below - j - 1;
          const uint8_t* from = &glyphs.rgb[(static_cast<size_t>(fromY) * glyphs.width + left + i) * 3];
          const int y = kLobbyBaselines[row] - j;
          // Only glyph pixels with a blue value above 20 are copied, so the dark surroundings of a
          // letter do not cover the lobby's background. Pixels past the right edge are dropped.
          if (from[2] > 20 && x + i < lobby.width()) lobby.setPixelColor(x + i, y, QColor(from[0], from[1], from[2]));
        }
      x += width;
    }
  }
  return lobby;
}

namespace {

// The change log the pictures show (no request is made for them).
constexpr const char* kPictureChangelog =
    "**2.11\n- Screenshot analysis reads lobby pictures from PNG and JPEG files.\n- The hero chart counts "
    "games by tavern.\n\n**2.10\n- Updates: the change log of every newer version.\n- Faster game cache.\n\n"
    "**2.09\n- This version.\n";

}  // namespace

fs::path FindDemoReplay(const fs::path& executableFolder) {
  std::error_code ec;
  for (const fs::path& candidate : {executableFolder / ".." / "demo" / "demo.w3g",
                                    executableFolder / ".." / "share" / "vantor" / "demo" / "demo.w3g"}) {
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return {};
}

namespace {

// The folder the pictures go into, and the files written so far.
struct PictureFolder {
  fs::path folder;
  QStringList written;
  Result<void> save(QWidget& widget, const char* name) {
    Result<QString> path = Save(widget, folder, name);
    if (!path) return path.error();
    written << *path;
    return {};
  }
};

// The library list of the replay's folder, the main window on every tab, and the settings.
Result<void> DrawReplayPages(VantorDlg& window, PictureFolder& pictures, const fs::path& replay,
                             const fs::path& replayFolder) {
  std::error_code ec;
  // The library list with every detail column.
  window.openAddress(QString::fromStdString(replayFolder.string()));
  if (Result<void> saved = pictures.save(window, "library"); !saved) return saved.error();
  window.openAddress(QString::fromStdString(fs::absolute(replay, ec).string()));
  if (!window.hasReplay()) return Error("cannot read the replay " + replay.string());
  if (Result<void> saved = pictures.save(window, "main-window"); !saved) return saved.error();
  QTabWidget* tabs = window.tabs();
  for (int tab = 0; tab < tabs->count(); ++tab) {
    window.selectTab(tab);
    if (Result<void> saved = pictures.save(window, VantorDlg::kPages[static_cast<size_t>(window.currentPage())].file);
        !saved)
      return saved.error();
  }
  window.selectTab(0);
  window.showView(kKindSettings);
  SettingsDlg* settings = window.settingsView();
  settings->tabs()->setCurrentIndex(0);
  if (Result<void> saved = pictures.save(window, "settings-general"); !saved) return saved.error();
  settings->tabs()->setCurrentIndex(1);
  if (Result<void> saved = pictures.save(window, "settings-replay"); !saved) return saved.error();
  settings->tabs()->setCurrentIndex(0);

  return {};
}

// The tool views over a game cache of the replay's folder: the statistics of the replay's player
// with the most cached games, the hero chart and its busiest tavern. The busiest player's name.
Result<std::string> DrawToolViews(VantorDlg& window, PictureFolder& pictures, const fs::path& replayFolder) {
  DesktopContext& context = window.context();
  GameCache& cache = LoadedGameCache(context);
  if (context.store) BuildCache(cache, CollectReplayFiles({replayFolder}), SummaryReaders(context), {});
  const GameReport& report = window.report();
  std::string busiest;
  size_t most = 0;
  for (const PlayerReport& p : report.players) {
    if (p.isComputer || p.isObserver) continue;
    const size_t games = PlayerGames(cache, Utf8ToUtf16(p.name), PlayerAliases(context.settings.playerAliases)).size();
    if (busiest.empty() || games > most) {
      busiest = p.name;
      most = games;
    }
  }
  window.openAddress(QString::fromStdString("Player:" + busiest));
  if (Result<void> saved = pictures.save(window, "player-stats"); !saved) return saved.error();
  window.showView(kKindHeroChart);
  if (Result<void> saved = pictures.save(window, "hero-chart"); !saved) return saved.error();
  // The tavern list on its own, with the busiest tavern picked.
  HeroChart* chart = window.heroChartView();
  int busiestTavern = 0, tavernGames = -1;
  for (int tavern = 0; tavern < kChartTaverns; ++tavern) {
    chart->showTavern(tavern, 0);
    int games = 0;
    for (int row = 0; row < chart->heroList()->topLevelItemCount(); ++row)
      games += chart->heroList()->topLevelItem(row)->text(1).toInt();
    if (games > tavernGames) {
      busiestTavern = tavern;
      tavernGames = games;
    }
  }
  chart->taverns()->selectTavern(busiestTavern);
  chart->showTavern(busiestTavern, 0);
  if (Result<void> saved = pictures.save(window, "tavern-list"); !saved) return saved.error();

  return busiest;
}

// The search dialog, the screenshot analysis (a lobby drawn from the glyph sheet with the
// replay's players, and "Show player stats" of the game info view) and the update dialog.
Result<void> DrawDialogs(VantorDlg& window, PictureFolder& pictures, const std::string& busiest) {
  DesktopContext& context = window.context();
  const GameReport& report = window.report();
  SearchDlg search(context, &window);
  search.adjustSize();
  search.show();
  if (Result<void> saved = pictures.save(search, "search-dialog"); !saved) return saved.error();
  search.hide();

  // The screenshot analysis of a lobby with the replay's players, drawn from the glyph sheet.
  ScreenshotDlg* screenshot = window.screenshotView();
  window.showView(kKindScreenshot);
  GlyphSheet sheet;
  if (LoadShippedGlyphSheet(*context.archive, sheet)) {
    std::array<std::string, 12> names;
    for (const PlayerReport& p : report.players) {
      const int row = p.color >= 1 && p.color <= 5 ? p.color - 1 : p.color >= 7 && p.color <= 11 ? p.color - 2 : -1;
      if (row >= 0 && !p.isComputer) names[static_cast<size_t>(row)] = p.name;
    }
    screenshot->analysePicture(DrawGlyphLobby(sheet, names), "a lobby drawn from the glyph sheet");
  } else {
    screenshot->analyseScreenshot();
  }
  if (Result<void> saved = pictures.save(window, "screenshot-analysis"); !saved) return saved.error();
  // "Show player stats" of the game info view: the replay's own players.
  window.showView(kKindReplay);
  window.page(0)->onPlayerStatsRequested(busiest);
  if (Result<void> saved = pictures.save(window, "screenshot-analysis-game"); !saved) return saved.error();

  UpdateReport update;
  update.latest = ParseVersion("2.11");
  update.text = UpdateChangelogText(kProgramVersion, update.latest, kPictureChangelog);
  UpdateDlg updates(update, &window);
  updates.adjustSize();
  updates.show();
  if (Result<void> saved = pictures.save(updates, "updates"); !saved) return saved.error();
  return {};
}

}  // namespace

Result<QStringList> RenderScreenshots(VantorDlg& window, const fs::path& folder, const fs::path& replay) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  PictureFolder pictures{folder, {}};
  window.show();
  const fs::path replayFolder = fs::absolute(replay, ec).parent_path();
  if (Result<void> drawn = DrawReplayPages(window, pictures, replay, replayFolder); !drawn) return drawn.error();
  Result<std::string> busiest = DrawToolViews(window, pictures, replayFolder);
  if (!busiest) return busiest.error();
  if (Result<void> drawn = DrawDialogs(window, pictures, *busiest); !drawn) return drawn.error();
  return pictures.written;
}

}  // namespace vantor
