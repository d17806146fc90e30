#pragma once
// The Warcraft III folder of a command: --war3 DIR, else the setting "warPath" of the data folder
// (--data-dir). A folder named with --war3 must be usable; a folder from the settings that is not
// is reported on stderr and the command goes on without the game's files.

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "cli/cli_args.h"
#include "gamedata/file_source.h"

namespace vantor::cli {

struct GameFolder {
  std::unique_ptr<AppContext> app;
  std::filesystem::path folder;       // empty: none
  std::unique_ptr<FileSource> files;  // the game's files; null without a folder
};

// An error with a one-line reason when --war3 names a folder that cannot be used.
Result<void> OpenGameFolder(const CliArgs& args, GameFolder& game);

}  // namespace vantor::cli
