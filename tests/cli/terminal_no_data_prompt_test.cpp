// The "No data" question on a terminal.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/terminal_no_data_prompt.h"

namespace vantor {
namespace {

TEST(TerminalNoDataPrompt, Answers) {
  MemoryResourceArchive archive;
  archive.writeText("dota\\common.txt", "");
  archive.writeText("dota\\6.84.txt", "[HERO]\r\n");
  archive.writeText("dota\\6.70.txt", "[HERO]\r\n");
  DotaDataStore store(archive);
  ASSERT_TRUE(store.LoadCommonData());
  const VersionNumber v = MakeVersion(6, 85);

  struct Case {
    const char* input;
    std::string_view map;
    bool answered;
    int mode;
    VersionNumber source;
    const char* mapPath;
    bool save;
    bool always;
    bool offerSave = true;
  } cases[] = {
      {"", "Maps\\a.w3x", false, 0, 0, "", false, false},                      // cancel
      {"1\n\ny\n", "", true, 1, MakeVersion(6, 84), "", true, true},           // closest, save, always
      {"2\n6.70\nn\n", "", true, 1, MakeVersion(6, 70), "", false, false},     // chosen version, no always question
      {"2\n6.71\n", "", false, 0, 0, "", false, false},                        // unknown version
      {"3\nY\nN\n", "Maps\\a.w3x", true, 2, 0, "Maps\\a.w3x", true, false},    // the replay's map
      {"3\n", "", false, 0, 0, "", false, false},                              // no map known
      {"4\n/tmp/b.w3x\nno\n", "Maps\\a.w3x", true, 2, 0, "/tmp/b.w3x", false, false},
      {"9\n", "", false, 0, 0, "", false, false},
      {"1\n", "", false, 0, 0, "", false, false},                              // input ends early
      // Data that is not kept (vantor-cli info): no questions about saving, nothing saved.
      {"1\n", "", true, 1, MakeVersion(6, 84), "", false, false, false},
      {"3\n", "Maps\\a.w3x", true, 2, 0, "Maps\\a.w3x", false, false, false},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    TerminalNoDataPrompt prompt(in, out, c.offerSave);
    auto choice = prompt.ask(v, c.map, store);
    EXPECT_NE(out.str().find("No data for version: 6.85"), std::string::npos);
    ASSERT_EQ(choice.has_value(), c.answered) << c.input;
    if (!choice) continue;
    EXPECT_EQ(choice->mode, c.mode) << c.input;
    EXPECT_EQ(choice->sourceVersion, c.source) << c.input;
    EXPECT_EQ(choice->mapPath, c.mapPath) << c.input;
    EXPECT_EQ(choice->save, c.save) << c.input;
    EXPECT_EQ(choice->always, c.always) << c.input;
    EXPECT_EQ(out.str().find("Save data") != std::string::npos, c.offerSave) << c.input;
  }
  // The question sorts the version list, as the dialog does.
  EXPECT_EQ(store.VersionList(), (std::vector<VersionNumber>{MakeVersion(6, 70), MakeVersion(6, 84)}));
}

}  // namespace
}  // namespace vantor
