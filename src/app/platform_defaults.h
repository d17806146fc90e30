#pragma once
// What the settings' defaults need from the machine: where Warcraft III is installed and how to
// start it on a replay. On Linux the game runs under Wine, so both come from the Wine prefix:
// the install folder from the registry value "InstallPath" of
// HKEY_CURRENT_USER\Software\Blizzard Entertainment\Warcraft III (user.reg), else from the usual
// install folders inside drive C; the launch command from the replay association
// Warcraft3.Replay\shell\open\command when it runs War3.exe, else War3.exe in the install
// folder, both started through wine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_folder.h"

namespace vantor {

struct WineSetup {
  std::filesystem::path prefix;         // $WINEPREFIX, else ~/.wine
  bool defaultPrefix = true;            // prefix came from ~/.wine (no WINEPREFIX needed)
  std::filesystem::path workingFolder;  // replay folder default when no game is installed

  static WineSetup FromEnvironment(const EnvironmentLookup& env = ProcessEnvironment);
};

struct PlatformDefaults {
  // The Warcraft III folder with a trailing '/', empty when none was found. The "Reset" button
  // of the settings view restores it.
  std::string warcraftFolder;
  // "replay/" in the game folder, else the working folder (trailing '/').
  std::string replayFolder;
  // The command that shows a replay in the game: a command line whose "%s" stands for the
  // replay's path in Windows form (UnixPathToWinePath). Empty when the game was not found.
  std::string launchCommand;
  // Screen resolution for the chat font's default height.
  int screenDpi = 96;
};

// The Warcraft III folder of the prefix (no trailing separator), if any.
std::optional<std::filesystem::path> FindWarcraftFolder(const WineSetup& wine);
PlatformDefaults FindPlatformDefaults(const WineSetup& wine);

// Splits a command line into arguments: blanks separate, double quotes group (and are removed);
// backslashes are ordinary characters, as in Windows paths.
std::vector<std::string> SplitCommandLine(std::string_view command);
// The arguments of a launch command with every "%s" replaced by replayArgument; a "%%" stands
// for "%". Empty when the command is empty.
std::vector<std::string> ExpandLaunchCommand(std::string_view command, std::string_view replayArgument);

}  // namespace vantor
