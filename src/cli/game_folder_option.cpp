/*
 * Opens the application context for its settings, then fills the folder and its opened files
 * together, from the option or, without one, from the setting.
 */
#include "cli/game_folder_option.h"

#include <cstdio>

#include "gamedata/game_files.h"

namespace vantor::cli {

bool OpenGameFolder(const CliArgs& args, GameFolder& game, std::string* error) {
  AppContextOptions options;
  options.dataDir = args.value("--data-dir").value_or("");
  // Only the settings of this context are used here, so the resources stay unopened.
  options.openResources = false;
  game.app = AppContext::Open(options, error);
  if (!game.app) return false;
  if (auto war3 = args.value("--war3")) {
    game.folder = *war3;
    game.files = OpenGameFiles(game.folder, error);
    return game.files != nullptr;
  }
  game.folder = game.app->settings().warPath;
  if (game.folder.empty()) return true;
  std::string why;
  game.files = OpenGameFiles(game.folder, &why);
  if (!game.files) {
    std::fprintf(stderr, "vantor-cli: warning: the Warcraft III folder of the settings: %s\n", why.c_str());
    // Callers see an unusable setting the same way as none: empty folder, null files.
    game.folder.clear();
  }
  return true;
}

}  // namespace vantor::cli
