// Saving config.cfg: the file is replaced through a temporary file, so a save that fails part
// way leaves the previous settings intact.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "app/atomic_file.h"
#include "app/config_store.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FolderNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A data folder holding a saved config.cfg with one setting.
std::filesystem::path FolderWithSettings(const std::string& name, std::vector<uint8_t>& savedBytes) {
  auto dir = test::MakeTempDir(name);
  ConfigStore store(dir);
  store.SetInt("chatLife", 30);
  EXPECT_TRUE(store.Save());
  savedBytes = ReadFile(dir / "config.cfg");
  EXPECT_EQ(savedBytes, store.SaveToBytes());
  return dir;
}

TEST(ConfigSave, ReplacesFileAndLeavesNoTemporary) {
  std::vector<uint8_t> before;
  auto dir = FolderWithSettings("save-replace", before);
  ConfigStore store(dir);
  store.Load();
  store.SetString("warPath", "/games/w3/");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(dir / "config.cfg"), store.SaveToBytes());
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"config.cfg"});
}

// A damaged config.cfg is copied aside before a save can replace it, and temporary files of
// saves that were killed midway (their process is gone) are removed; another running
// process's temporary file stays.
TEST(ConfigSave, DamagedFileIsKeptAsideAndDeadSavesAreCleared) {
  std::vector<uint8_t> saved;
  auto dir = FolderWithSettings("save-damaged", saved);
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  std::ofstream(dir / ("config.cfg.tmp." + std::to_string(dead))) << "half a save";
  std::ofstream(dir / ("config.cfg.tmp." + std::to_string(getppid()))) << "a save under way";
  for (const bool cut : {true, false}) {
    std::vector<uint8_t> damaged = saved;
    if (cut)
      damaged.pop_back();
    else
      damaged.push_back(0x42);  // bytes after the last entry the count announces
    std::ofstream(dir / "config.cfg", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    ConfigStore store(dir);
    ConfigLoadResult result = store.Load();
    ASSERT_FALSE(result.keptAs.empty()) << cut;
    EXPECT_EQ(ReadFile(result.keptAs), damaged) << cut;
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"config.cfg", "config.cfg.damaged", "config.cfg.damaged.1",
                                                        "config.cfg.tmp." + std::to_string(getppid())}));
  // A sound file is not copied.
  ConfigStore store(dir);
  EXPECT_TRUE(store.Load().keptAs.empty());
}

TEST(ConfigSave, CreatesMissingDataFolder) {
  auto dir = test::MakeTempDir("save-create") / "nested" / "vantor";
  ConfigStore store(dir);
  store.SetInt("maxFiles", 10);
  ASSERT_TRUE(store.Save());
  ConfigStore again(dir);
  again.Load();
  EXPECT_EQ(again.GetInt("maxFiles", 0), 10);
}

TEST(ConfigSave, UnwritableTemporaryKeepsOldFile) {
  std::vector<uint8_t> before;
  auto dir = FolderWithSettings("save-blocked", before);
  // Something that is not a file sits where the temporary file would go.
  std::filesystem::create_directory(AtomicTempPath(dir / "config.cfg"));
  ConfigStore store(dir);
  store.SetInt("chatLife", 99);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadFile(dir / "config.cfg"), before);
  EXPECT_TRUE(std::filesystem::is_directory(AtomicTempPath(dir / "config.cfg")));  // not ours to remove
}

TEST(ConfigSave, WriteFailingPartWayKeepsOldFile) {
  std::vector<uint8_t> before;
  auto dir = FolderWithSettings("save-short", before);
  // A child process whose files may not grow beyond 64 bytes (a full disk, as far as the save
  // can tell) tries to save a larger store.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ConfigStore store(dir);
    store.SetBlob("chatFont", std::vector<uint8_t>(1000, 0x55));
    ::_exit(store.Save() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
  EXPECT_EQ(ReadFile(dir / "config.cfg"), before);
  EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"config.cfg"});
}

TEST(ConfigSave, KeepsPermissionsAndSymbolicLinks) {
  std::vector<uint8_t> before;
  auto dir = FolderWithSettings("save-link", before);
  std::filesystem::permissions(dir / "config.cfg",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_directory(dir / "kept");
  std::filesystem::rename(dir / "config.cfg", dir / "kept" / "config.cfg");
  std::filesystem::create_symlink("kept/config.cfg", dir / "config.cfg");
  ConfigStore store(dir);
  store.Load();
  store.SetInt("chatLife", 45);
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.cfg"));
  EXPECT_EQ(ReadFile(dir / "kept" / "config.cfg"), store.SaveToBytes());
  EXPECT_EQ(std::filesystem::status(dir / "kept" / "config.cfg").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(ConfigSave, StoreWithoutFolderDoesNotSave) {
  ConfigStore store;
  store.SetInt("a", 1);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Load().found);
}

}  // namespace
}  // namespace vantor
