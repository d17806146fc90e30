#pragma once
// The data folder: where config.cfg, the game cache, resources.mpq and the user templates live.
// It is, in this order: the --data-dir option, $VANTOR_HOME, $XDG_DATA_HOME/vantor, and
// ~/.local/share/vantor.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// Reads one environment variable; tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
// The process environment (read only).
std::optional<std::string> ProcessEnvironment(const char* name);

// The user's home folder: $HOME, else the password database, else empty.
std::filesystem::path HomeFolder(const EnvironmentLookup& env = ProcessEnvironment);

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}

  // dataDirOption: the value of --data-dir, empty when not given. Empty variables count as
  // unset; a relative $XDG_DATA_HOME is ignored, as the XDG rules say.
  static DataFolder Resolve(std::string_view dataDirOption, const EnvironmentLookup& env = ProcessEnvironment);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }
  std::filesystem::path configFile() const { return file("config.cfg"); }
  // Creates the folder (and its parents) when missing; false when it cannot be made.
  bool ensureExists() const;

 private:
  std::filesystem::path path_;
};

// The folder of the running program (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path ProgramFolder();

// The resources.mpq that ships with the program: beside the executable (a build tree) or in the
// installed share folder (bin/../share/vantor/); empty when neither exists.
std::filesystem::path FindShippedResources(const std::filesystem::path& programFolder = ProgramFolder());

}  // namespace vantor
