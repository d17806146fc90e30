/*
 * Works out which folders the program uses, from an option, environment variables, the password
 * database and the link to the running executable. Variables are read through a lookup function
 * the caller can replace, and the first usable source wins. Resolve only computes a path;
 * ensureExists is what creates it.
 */
#include "app/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vantor {

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

std::optional<std::string> NonEmpty(const EnvironmentLookup& env, const char* name) {
  auto value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path HomeFolder(const EnvironmentLookup& env) {
  if (auto home = NonEmpty(env, "HOME")) return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and only a null result tells that apart.
  // The strings live in buffer, so pw_dir is copied into the returned path before buffer goes
  // away.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
    return result->pw_dir;
  return {};
}

DataFolder DataFolder::Resolve(std::string_view dataDirOption, const EnvironmentLookup& env) {
  if (!dataDirOption.empty()) return DataFolder(std::filesystem::path(dataDirOption));
  if (auto home = NonEmpty(env, "VANTOR_HOME")) return DataFolder(*home);
  if (auto xdg = NonEmpty(env, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
    return DataFolder(std::filesystem::path(*xdg) / "vantor");
  return DataFolder(HomeFolder(env) / ".local" / "share" / "vantor");
}

bool DataFolder::ensureExists() const {
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  // The folder's presence decides, not the creation call: a folder that already exists succeeds, a
  // plain file of that name does not.
  return std::filesystem::is_directory(path_, ec);
}

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path FindShippedResources(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return {};
  std::error_code ec;
  for (const std::filesystem::path& candidate :
       {programFolder / "resources.mpq", programFolder / ".." / "share" / "vantor" / "resources.mpq"}) {
    // Normalising removes the "..": /usr/bin gives /usr/share/vantor/resources.mpq.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return {};
}

}  // namespace vantor
