/*
 * Opens the application context without its resources, then the game's files from the option's
 * folder or, failing that, the one in the settings. The context comes first because it supplies
 * those settings.
 */
#include "cli/game_folder_option.h"

#include <cstdio>

#include "gamedata/game_files.h"

namespace vantor::cli {

Result<void> OpenGameFolder(const CliArgs& args, GameFolder& game) {
  AppContextOptions options;
  options.dataDir = args.value("--data-dir").value_or("");
  options.openResources = false;
  Result<std::unique_ptr<AppContext>> app = AppContext::Open(options);
  if (!app) return app.error();
  game.app = std::move(*app);
  if (auto war3 = args.value("--war3")) {
    game.folder = *war3;
    Result<std::unique_ptr<FileSource>> files = OpenGameFiles(game.folder);
    if (!files) return files.error();
    game.files = std::move(*files);
    return {};
  }
  game.folder = game.app->settings().warPath;
  // No folder set is a success too; callers find files null.
  if (game.folder.empty()) return {};
  Result<std::unique_ptr<FileSource>> files = OpenGameFiles(game.folder);
  if (!files) {
    std::fprintf(stderr, "vantor-cli: warning: the Warcraft III folder of the settings: %s\n",
                 files.error().message().c_str());
    // Clearing the folder keeps it in step with files, which is still null here.
    game.folder.clear();
  } else {
    game.files = std::move(*files);
  }
  return {};
}

}  // namespace vantor::cli
