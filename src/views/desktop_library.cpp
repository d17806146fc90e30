/*
 * Serves its callers from the shared DesktopContext: the game cache and its saving, the newest
 * DotA tables, summary readers and icon pictures. It keeps no state of its own, and absent tables
 * or pictures come back as null or an empty pixmap.
 */
#include "views/desktop_library.h"

#include "analysis/dota_data.h"
#include "views/color_list.h"

namespace vantor {

GameCache& LoadedGameCache(DesktopContext& context) { return context.gameCache; }

bool SaveGameCache(DesktopContext& context) {
  // Saving that is switched off counts as success.
  if (!context.settings.saveCache) return true;
  return context.folder.ensureExists() && context.gameCache.save(context.folder.file("gamecache"));
}

std::shared_ptr<const DotaData> NewestDotaData(DesktopContext& context) {
  if (!context.store || !context.store->NewestVersion()) return nullptr;
  return context.store->LoadVersionData(context.store->NewestVersion());
}

SummaryReaderFactory SummaryReaders(DesktopContext& context) {
  return [&context]() -> std::unique_ptr<ReplaySummaryReader> {
    if (!context.store) return nullptr;
    DotaAnalysisConfig config = context.analysis ? context.analysis->config() : DotaAnalysisConfig{};
    // config is a copy, so the context's own analysis keeps its prompt. The factory holds context
    // by reference, so context must outlive it.
    config.prompt = nullptr;
    return std::make_unique<ReplaySummaryReader>(*context.store, config);
  };
}

QPixmap IconPixmap(const DesktopContext& context, const std::string& name) {
  const Image* picture = context.icons.iconPicture(name);
  if (!picture) picture = context.icons.iconPicture("Empty");
  return picture ? QPixmap::fromImage(ToQImage(*picture)) : QPixmap();
}

}  // namespace vantor
