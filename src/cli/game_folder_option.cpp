#include "cli/game_folder_option.h"

#include <cstdio>

#include "gamedata/game_files.h"

namespace vantor::cli {

bool OpenGameFolder(const CliArgs& args, GameFolder& game, std::string* error) {
  AppContextOptions options;
  options.dataDir = args.value("--data-dir").value_or("");
  options.openResources = false;
  game.app = AppContext::Open(options, error);
  if (!game.app) return false;
  if (auto war3 = args.value("--war3")) {
    game.folder = *war3;
    Result<std::unique_ptr<FileSource>> files = OpenGameFiles(game.folder);
    if (!files) {
      if (error) *error = files.error().message();
      return false;
    }
    game.files = std::move(*files);
    return true;
  }
  game.folder = game.app->settings().warPath;
  if (game.folder.empty()) return true;
  Result<std::unique_ptr<FileSource>> files = OpenGameFiles(game.folder);
  if (!files) {
    std::fprintf(stderr, "vantor-cli: warning: the Warcraft III folder of the settings: %s\n",
                 files.error().message().c_str());
    game.folder.clear();
  } else {
    game.files = std::move(*files);
  }
  return true;
}

}  // namespace vantor::cli
