/*
 * Works out the starting settings from a Wine prefix: the game folder, the replay folder and the
 * command that starts a replay. The prefix comes from the environment, and its registry files are
 * asked before the usual install folders are tried. The launch command is kept as one line of text
 * with "%s" for the replay. To run it, the line is split into arguments first and the replay is
 * filled in afterwards.
 */
#include "app/platform_defaults.h"

#include "app/wine_registry.h"
#include "core/text.h"

namespace vantor {

namespace {

constexpr const char* kWarcraftKey = "Software\\Blizzard Entertainment\\Warcraft III";
constexpr const char* kAssociationKey = "Software\\Classes\\Warcraft3.Replay\\shell\\open\\command";

// Where installers put the game when the registry does not say (relative to drive C).
constexpr const char* kUsualFolders[] = {
    "Program Files/Warcraft III",
    "Program Files (x86)/Warcraft III",
    "Games/Warcraft III",
    "Warcraft III",
};

bool IsDirectory(const std::filesystem::path& p) {
  // With the error code overload a failing lookup does not throw but counts as no directory.
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The wine command that starts a Windows program, with the prefix when it is not the default.
std::string WineLauncher(const WineSetup& wine) {
  if (wine.defaultPrefix) return "wine ";
  // The quotes enclose the whole assignment, so a prefix with blanks stays one argument for env
  // when the line is split.
  return "env " + Quote("WINEPREFIX=" + wine.prefix.string()) + " wine ";
}

}  // namespace

WineSetup WineSetup::FromEnvironment(const EnvironmentLookup& env) {
  WineSetup wine;
  // A WINEPREFIX that is set but empty is treated like one that is not set.
  if (auto prefix = env("WINEPREFIX"); prefix && !prefix->empty()) {
    wine.prefix = *prefix;
    wine.defaultPrefix = false;
  } else {
    wine.prefix = HomeFolder(env) / ".wine";
  }
  std::error_code ec;
  // On failure the path is empty, which FindPlatformDefaults checks before using it as the replay
  // folder.
  wine.workingFolder = std::filesystem::current_path(ec);
  return wine;
}

std::optional<std::filesystem::path> FindWarcraftFolder(const WineSetup& wine) {
  std::optional<std::filesystem::path> fromRegistry;
  if (auto user = WineRegistryFile::Load(wine.prefix / "user.reg")) {
    if (auto install = user->GetString(kWarcraftKey, "InstallPath"))
      fromRegistry = WinePathToUnix(wine.prefix, *install);
  }
  if (fromRegistry && IsDirectory(*fromRegistry)) return fromRegistry;
  // The first existing folder wins, so the order of the list is the order of preference.
  for (const char* folder : kUsualFolders) {
    auto candidate = ResolvePathNoCase(wine.prefix / "drive_c" / folder);
    if (IsDirectory(candidate)) return candidate;
  }
  // The registry names a folder that is not there (a removable drive, a moved prefix): it is
  // still the best default the user can correct.
  return fromRegistry;
}

PlatformDefaults FindPlatformDefaults(const WineSetup& wine) {
  PlatformDefaults out;
  auto folder = FindWarcraftFolder(wine);
  if (folder) {
    out.warcraftFolder = WithSlash(folder->lexically_normal().string());
    out.replayFolder = WithSlash(ResolvePathNoCase(*folder / "replay").string());
  } else if (!wine.workingFolder.empty()) {
    out.replayFolder = WithSlash(wine.workingFolder.string());
  }

  // The association as Windows programs see it: per user first, then for the machine.
  std::optional<std::u16string> association;
  // The first file that has the association ends the search, even if it names another program; the
  // command is then built from the game folder.
  for (const char* file : {"user.reg", "system.reg"}) {
    if (association) break;
    if (auto reg = WineRegistryFile::Load(wine.prefix / file)) association = reg->GetString(kAssociationKey, "");
  }
  if (association && ContainsNoCase(Utf16ToUtf8(*association), "War3.exe")) {
    // "...War3.exe" -loadfile "%1": the replay argument becomes "%s".
    std::string command = Utf16ToUtf8(*association);
    // Searching from the end changes the 1 of a closing "%1" and leaves digits earlier in the path
    // alone.
    if (size_t one = command.rfind('1'); one != std::string::npos) command[one] = 's';
    out.launchCommand = WineLauncher(wine) + command;
  } else if (folder) {
    auto exe = ResolvePathNoCase(*folder / "War3.exe");
    out.launchCommand = WineLauncher(wine) + Quote(exe.string()) + " -loadfile \"%s\"";
  }
  return out;
}

std::vector<std::string> SplitCommandLine(std::string_view command) {
  std::vector<std::string> args;
  std::string current;
  // Tells an empty quoted argument from no argument: "" yields an empty string, while a run of
  // blanks yields nothing.
  bool inArgument = false;
  bool quoted = false;
  for (char c : command) {
    // Quotes only switch the mode and are dropped, so a"b c"d becomes the single argument ab cd.
    // Backslashes are ordinary characters, which keeps Windows paths intact. An unclosed quote
    // runs to the end of the text.
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) args.push_back(std::move(current));
      // A moved-from string has no specified content, so it is cleared before the next argument.
      current.clear();
      inArgument = false;
    } else {
      current.push_back(c);
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

std::vector<std::string> ExpandLaunchCommand(std::string_view command, std::string_view replayArgument) {
  // Splitting comes before filling in, so blanks or quotes in the replay's path can't break it
  // into several arguments.
  std::vector<std::string> args = SplitCommandLine(command);
  for (auto& arg : args) {
    std::string out;
    for (size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == 's') {
        // The inserted text goes to out and is not scanned again, so a "%s" within the path stays
        // as it is. "%%s" in the command likewise gives a plain "%s".
        out += replayArgument;
        ++i;
      } else if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') {
        out.push_back('%');
        ++i;
      } else {
        out.push_back(arg[i]);
      }
    }
    arg = std::move(out);
  }
  return args;
}

}  // namespace vantor
