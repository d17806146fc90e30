#pragma once
// The replay library as the window and the tool views reach it: the data folder's game cache
// (loaded at start-up and kept in the context), the browser's library over it, the newest DotA
// tables, readers of replays into summaries for worker threads, and hero pictures.

#include <QPixmap>
#include <memory>
#include <string>

#include "app/library/browser/replay_library.h"
#include "app/library/cache/cache_builder.h"
#include "app/library/cache/game_cache.h"
#include "views/shell/desktop_context.h"

namespace vantor {

class DotaData;

// The game cache of the data folder (what start-up could read of it).
GameCache& LoadedGameCache(DesktopContext& context);
// Writes the game cache back into the data folder when "saveCache" is on. False when it cannot.
bool SaveGameCache(DesktopContext& context);
// The tables of the newest DotA version the store knows; nullptr when there are none.
std::shared_ptr<const DotaData> NewestDotaData(DesktopContext& context);
// Whether a summary reader may build a missing version's data from the user's map.
enum class MissingData { kBuildFromMap, kOnlyShippedTables };
// Makes one summary reader per worker (nullptr without a DotA data store), set up as the settings
// say now; never asks the user.
SummaryReaderFactory SummaryReaders(DesktopContext& context, MissingData missing = MissingData::kBuildFromMap);
// The library the window browses: the game cache's model, reading missing summaries with the
// program's shipped DotA tables (never asking the user, never building data), its merges run on
// the window's thread through Qt's event queue.
std::unique_ptr<ReplayLibrary> MakeDesktopLibrary(DesktopContext& context);
// The icon store's picture of an icon ("big" + name for the 32 x 32 one), else of "Empty".
QPixmap IconPixmap(const DesktopContext& context, const std::string& name);

}  // namespace vantor
