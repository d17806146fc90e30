/*
 * Opens an application context on a temporary data folder and checks its error texts and what its
 * writes leave on disk. The fixture puts a resources.mpq into a fresh folder before each test, and
 * its helper opens a context there, with or without leave to change that archive. The writing
 * tests let the context go out of scope first, then open the archive directly, so they see the
 * file and not the context's view of it.
 */
#include "app/app_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "gamedata/mpq_resource_archive.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class AppContextResources : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("vantor-app-context-" + std::to_string(random()));
    fs::create_directories(dir_);
    // The archive must exist before a test body runs: one test takes its size before it opens a
    // context.
    ASSERT_TRUE(MpqResourceArchive::Open(dir_ / "resources.mpq", true));
  }
  void TearDown() override {
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::unique_ptr<AppContext> Open(bool keepResourcesUnchanged) {
    AppContextOptions options;
    options.dataDir = dir_.string();
    options.shippedResources = fs::path();
    options.keepResourcesUnchanged = keepResourcesUnchanged;
    auto app = AppContext::Open(options);
    // EXPECT, because ASSERT returns without a value and cannot stand in a function that returns
    // one; callers get a null pointer on failure.
    EXPECT_TRUE(app) << app.error().message();
    return app ? std::move(*app) : nullptr;
  }
  fs::path dir_;
};

// What cannot be used says why: resources named but not there, no game folder set.
TEST_F(AppContextResources, FailuresSayWhy) {
  AppContextOptions options;
  options.dataDir = dir_.string();
  options.resources = dir_ / "missing";
  auto missing = AppContext::Open(options);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), (dir_ / "missing").string() + ": no such folder or archive");
  auto app = Open(true);
  ASSERT_TRUE(app);
  app->settings().warPath.clear();
  auto files = app->gameFiles();
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().message(), "no Warcraft III folder is set (the setting \"warPath\")");
}

// A data file written twice leaves the room of the first copy in the archive until it is packed.
TEST_F(AppContextResources, WritesGoIntoResourcesMpqAndPackingGivesBackReplacedRoom) {
  std::vector<uint8_t> first(200000), second(200000);
  std::mt19937 random(7);  // incompressible bytes
  for (auto& b : first) b = static_cast<uint8_t>(random());
  for (auto& b : second) b = static_cast<uint8_t>(random());
  {
    auto app = Open(false);
    ASSERT_TRUE(app->resources().writeFile("dota\\6.99.txt", first));
    ASSERT_TRUE(app->resources().writeFile("dota\\6.99.txt", second));
    const auto unpacked = fs::file_size(dir_ / "resources.mpq");
    EXPECT_TRUE(app->compactResources());
    // Packing must give back more than 100000 bytes, half of the replaced copy, which leaves slack
    // for the archive's own tables.
    EXPECT_LT(fs::file_size(dir_ / "resources.mpq") + first.size() / 2, unpacked);
  }
  auto opened = MpqResourceArchive::Open(dir_ / "resources.mpq");
  ASSERT_TRUE(opened) << opened.error().message();
  auto& archive = *opened;
  std::vector<uint8_t> read;
  ASSERT_TRUE(archive->readFile("dota\\6.99.txt", read));
  EXPECT_EQ(read, second);
}

TEST_F(AppContextResources, KeptUnchangedWritesStayInMemory) {
  const auto size = fs::file_size(dir_ / "resources.mpq");
  {
    auto app = Open(true);
    ASSERT_TRUE(app->resources().writeFile("dota\\6.99.txt", {'x'}));
    std::vector<uint8_t> read;
    EXPECT_TRUE(app->resources().readFile("dota\\6.99.txt", read));
    // Packing reports success here too, though the size check below shows that the file keeps its
    // length.
    EXPECT_TRUE(app->compactResources());
  }
  EXPECT_EQ(fs::file_size(dir_ / "resources.mpq"), size);
  auto opened = MpqResourceArchive::Open(dir_ / "resources.mpq");
  ASSERT_TRUE(opened) << opened.error().message();
  auto& archive = *opened;
  std::vector<uint8_t> read;
  EXPECT_FALSE(archive->readFile("dota\\6.99.txt", read));
}

}  // namespace
}  // namespace vantor
