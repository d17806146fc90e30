/*
 * Resolves test paths: an environment variable that is set and not empty wins over the path
 * compiled in as a macro.
 */
#include "support/test_paths.h"

#include <cstdlib>
#include <unistd.h>

namespace vantor::test {

std::filesystem::path TestDataDir() {
  if (const char* env = std::getenv("VANTOR_TESTDATA"); env && *env) return env;
  return VANTOR_TESTDATA_DIR;
}

std::filesystem::path DemoReplay() {
  if (const char* env = std::getenv("VANTOR_DEMO"); env && *env) return env;
  return VANTOR_DEMO_PATH;
}

std::filesystem::path MakeTempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("vantor-test-" + std::to_string(::getpid())) / name;
  // Repeated calls with one name share a path, so earlier leftovers go first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vantor::test
