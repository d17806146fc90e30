/*
 * Builds what the window needs for browsing replays out of the desktop context. MakeDesktopLibrary
 * joins the context's game cache to a factory from SummaryReaders, whose readers run on worker
 * threads, and to a function that carries calls back to the window's thread. Icons and DotA tables
 * come from the context's stores.
 */
#include "views/library/desktop_library.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "analysis/dota_data.h"
#include "analysis/icon_tiles.h"
#include "app/library/browser/game_cache_library.h"
#include "views/widgets/color_list.h"

namespace vantor {

GameCache& LoadedGameCache(DesktopContext& context) { return context.gameCache; }

bool SaveGameCache(DesktopContext& context) {
  // With saving switched off nothing is written, and that counts as success.
  if (!context.settings.saveCache) return true;
  return context.folder.ensureExists() && context.gameCache.save(context.folder.file("gamecache"));
}

std::shared_ptr<const DotaData> NewestDotaData(DesktopContext& context) {
  if (!context.store || !context.store->NewestVersion()) return nullptr;
  auto data = context.store->LoadVersionData(context.store->NewestVersion());
  if (data) AddDrawnTiles(context.icons, *data, *context.store->common());  // for icons without art
  return data;
}

SummaryReaderFactory SummaryReaders(DesktopContext& context, MissingData missing) {
  // The set-up is taken here, on the window's thread: the readers run on workers while the
  // window may set up its own analysis anew for the next replay.
  DotaAnalysisConfig config = context.analysisConfig();
  config.prompt = nullptr;
  if (missing == MissingData::kOnlyShippedTables) config.generator = nullptr;
  DotaDataStore* store = context.store;
  // The factory holds a plain pointer to the store and its own copy of config: later changes of
  // the settings do not reach it, but the store must outlive it.
  return [store, config]() -> std::unique_ptr<ReplaySummaryReader> {
    if (!store) return nullptr;
    return std::make_unique<ReplaySummaryReader>(*store, config);
  };
}

std::unique_ptr<ReplayLibrary> MakeDesktopLibrary(DesktopContext& context) {
  SummaryReaderFactory makeReader;
  if (context.store) makeReader = SummaryReaders(context, MissingData::kOnlyShippedTables);
  auto onWindowThread = [](std::function<void()> call) {
    // Queued, so the call runs later from the event loop even when it is posted from the window's
    // thread itself.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
  };
  return std::make_unique<GameCacheLibrary>(context.gameCache, std::move(makeReader), onWindowThread);
}

QPixmap IconPixmap(const DesktopContext& context, const std::string& name) {
  // A missing icon falls back to "Empty"; when that is missing too, the pixmap is null.
  const Image* picture = context.icons.iconPicture(name);
  if (!picture) picture = context.icons.iconPicture("Empty");
  return picture ? QPixmap::fromImage(ToQImage(*picture)) : QPixmap();
}

}  // namespace vantor
