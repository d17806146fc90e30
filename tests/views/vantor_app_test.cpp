/*
 * Runs the program's start and shutdown on temporary data folders and checks the recorded steps,
 * the messages and the files left behind. What lies in the folder decides the path taken: an empty
 * one gets the shipped resources, while a patch.mpq either becomes the resources or is merged into
 * them. An app is loaded first, given a window only where saving is to be seen, and then shut
 * down. The last test only parses command lines.
 */
#include <gtest/gtest.h>

#include "gamedata/mpq_resource_archive.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// Each test's app is a local, so it is gone before the ui_ it was given and before data_ removes
// its folder.
class StartUp : public ::testing::Test {
 protected:
  LaunchOptions Options() {
    LaunchOptions options;
    options.dataDir = data_.path().string();
    options.shippedResources = EnvPath("VANTOR_RESOURCES_MPQ");
    return options;
  }
  TempFolder data_;
  RecordingUi ui_;
};

TEST_F(StartUp, LoadsInOrderAndCopiesTheShippedResourcesOnFirstStart) {
  {
    VantorApp app(Options(), ui_);
    ASSERT_TRUE(app.load());
    app.createMainWindow();
    app.shutDown();
  }
  // The whole list is compared, so an added, dropped or reordered step fails; the percentage
  // starts over at 0 with saving.
  EXPECT_EQ(ui_.steps, QStringList({"Initializing application... 0", "Opening resources... 5",
                                    "Loading common data... 15", "Loading images... 20", "Loading settings... 25",
                                    "Loading game cache... 30", "Initializing window... 90", "Saving settings... 0",
                                    "Saving game cache... 5", "Packing resources... 90", "Shutting down... 95"}));
  EXPECT_TRUE(ui_.errors.isEmpty());
  EXPECT_TRUE(fs::exists(data_ / "resources.mpq"));
  EXPECT_TRUE(fs::exists(data_ / "config.cfg"));
}

TEST_F(StartUp, FailsWithTheMessageWhenCommonDataOrResourcesAreMissing) {
  struct Case {
    const char* what;
    bool emptyArchive;  // an archive without dota\common.txt; else no archive at all
  };
  for (const Case& c : {Case{"archive without dota\\common.txt", true}, Case{"no resources.mpq", false}}) {
    TempFolder data;
    if (c.emptyArchive) {
      // The opened archive is a temporary, let go at the end of this statement, before the app
      // opens the file.
      ASSERT_TRUE(MpqResourceArchive::Open(data / "resources.mpq", true));
    }
    // Not Options(): with shipped resources set, the folder without an archive would be given one.
    LaunchOptions options;
    options.dataDir = data.path().string();
    RecordingUi ui;
    VantorApp app(options, ui);
    EXPECT_FALSE(app.load()) << c.what;
    EXPECT_EQ(ui.errors, QStringList({"Failed to initialize application!"})) << c.what;
    EXPECT_EQ(app.mainWindow(), nullptr);
    app.shutDown();
    EXPECT_FALSE(fs::exists(data / "config.cfg")) << c.what;  // nothing saved without a window
    EXPECT_FALSE(ui.steps.contains("Saving settings... 0"));
  }
}

TEST_F(StartUp, APatchWithoutResourcesBecomesTheResourcesAndIsNotAppliedAgain) {
  fs::copy_file(EnvPath("VANTOR_RESOURCES_MPQ"), data_ / "patch.mpq");
  LaunchOptions options = Options();
  // Leaves patch.mpq as the only source of resources.
  options.shippedResources.clear();
  VantorApp app(options, ui_);
  ASSERT_TRUE(app.load());
  EXPECT_FALSE(fs::exists(data_ / "patch.mpq"));
  EXPECT_TRUE(fs::exists(data_ / "resources.mpq"));
  EXPECT_FALSE(ui_.steps.contains("Applying patch... 5"));
  app.shutDown();
}

TEST_F(StartUp, APatchIsMergedIntoTheResourcesAndDeleted) {
  fs::copy_file(EnvPath("VANTOR_RESOURCES_MPQ"), data_ / "resources.mpq");
  {
    // Held only within this block, so the archive is released before the app merges and deletes
    // it.
    auto patch = MpqResourceArchive::Open(data_ / "patch.mpq", true);
    ASSERT_TRUE(patch) << patch.error().message();
    ASSERT_TRUE((*patch)->writeFile("dota\\6.99.txt", {'x', 'y'}));
  }
  VantorApp app(Options(), ui_);
  ASSERT_TRUE(app.load());
  EXPECT_TRUE(ui_.steps.contains("Applying patch... 5"));
  EXPECT_FALSE(fs::exists(data_ / "patch.mpq"));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(app.context().archive->readFile("dota\\6.99.txt", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'x', 'y'}));
  app.shutDown();
}

TEST(LaunchOptions, ReadsTheOptionsAndThePaths) {
  LaunchOptions options =
      LaunchOptions::Parse({"vantor", "--data-dir", "/d", "--dota", "6.84", "--screenshot", "/s", "a b.w3g"});
  EXPECT_EQ(options.dataDir, "/d");
  EXPECT_EQ(options.dota, "6.84");
  EXPECT_EQ(options.screenshotDir, "/s");
  EXPECT_EQ(options.paths, QStringList({"a b.w3g"}));
  EXPECT_FALSE(LaunchOptions::Parse({"vantor", "--bogus"}).error.empty());
  // The beginning of a known option, here of --data-dir, is not accepted for it.
  EXPECT_FALSE(LaunchOptions::Parse({"vantor", "--data"}).error.empty());
}

}  // namespace
}  // namespace vantor::test
