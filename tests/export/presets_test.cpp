// Stored report presets, control enabling, and user templates as numbered files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/ext_presets.h"
#include "export/report_presets.h"

namespace vantor {
namespace {

// PresetSaveAction only tells what saving under a name would do; SavePreset changes the list.
// Names are compared without regard to case, for built-in presets ("full") as well as stored ones
// ("MINE").
TEST(ReportPresetsTest, SaveDeleteAndSelection) {
  std::vector<Preset> stored;
  EXPECT_EQ(PresetSaveAction(stored, "Custom"), PresetSave::kRefused);
  EXPECT_EQ(PresetSaveAction(stored, "full"), PresetSave::kIgnored);
  EXPECT_EQ(PresetSaveAction(stored, "Mine"), PresetSave::kAdded);
  SavePreset(stored, {"Mine", 0x1000, 0});
  EXPECT_EQ(PresetSaveAction(stored, "MINE"), PresetSave::kAsksOverwrite);
  // Overwriting keeps the entry's place and takes over the new value, so the list still has one
  // preset.
  SavePreset(stored, {"MINE", 0x2000, 0});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].value, 0x2000u);
  SavePreset(stored, {"B", 2, 0});
  SavePreset(stored, {"C", 3, 0});
  // The list is MINE, B, C here. Removing the first moves C into its place and leaves C, B.
  EXPECT_TRUE(DeletePreset(stored, "mine"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "C");  // the last one takes the deleted one's number
  EXPECT_FALSE(DeletePreset(stored, "Full"));
  // A preset is recognised by both words together. The same value with extra 5 is a built-in one,
  // and with extra 1 it is "Custom" until a preset with exactly that pair is stored below.
  EXPECT_EQ(SelectedPresetName(stored, 0x403C748F, 5), "Forum replay");
  EXPECT_EQ(SelectedPresetName(stored, 0x403C748F, 1), "Custom");
  EXPECT_EQ(SelectedPresetName(stored, 3, 0), "C");
  // "None" in the icon box (no icon bit) survives as the extra word.
  SavePreset(stored, {"Plain icons", 0x403C748F, 1});
  EXPECT_EQ(SelectedPresetName(stored, 0x403C748F, 1), "Plain icons");
}

TEST(ReportPresetsTest, EnablingRulesAndOptionWords) {
  // Save and remove depend on the name: both are off for "Minimal" and on for "mine", which finds
  // the stored "Mine".
  std::vector<Preset> stored = {{"Mine", 0, 0}};
  PresetControls text = EnabledControls(0x0004108A, "Minimal", stored);
  EXPECT_FALSE(text.icons);
  EXPECT_FALSE(text.colored);
  EXPECT_TRUE(text.playerColumns);
  EXPECT_FALSE(text.skillTime);
  EXPECT_FALSE(text.save);
  EXPECT_FALSE(text.remove);
  PresetControls bb = EnabledControls(0x403C748F, "mine", stored);
  EXPECT_TRUE(bb.iconSet);
  EXPECT_TRUE(bb.save);
  EXPECT_TRUE(bb.remove);
  // With both top bits set the value selects a script: the option controls go off, the function
  // box goes on, and OptionsOf gives 0 although the lowest bit is set.
  PresetControls script = EnabledControls(0xC0000001, "Custom", stored);
  EXPECT_FALSE(script.options);
  EXPECT_TRUE(script.functionBox);
  EXPECT_EQ(OptionsOf(0xC0000001), 0u);
  std::string unknown;
  // Spaces and case don't matter. Each word adds its bit, and 0x100A is 0x1000 + 0x8 + 0x2, three
  // bits for three words.
  EXPECT_EQ(ParseOptionWords("date, map,LIST", &unknown), std::optional<uint32_t>(0x100A));
  // One unknown word voids the whole list, and that word is handed back for the message.
  EXPECT_EQ(ParseOptionWords("date,nope", &unknown), std::nullopt);
  EXPECT_EQ(unknown, "nope");
}

class UserTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    // Clearing it first removes what an earlier process with the same id may have left.
    folder = std::filesystem::temp_directory_path() / ("vantor_templates_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(UserTemplatesTest, NewSaveDeleteRenumbers) {
  int count = 0;
  // The function takes the present count and returns the new one, so the result has to be fed back
  // in for the numbers to go on.
  for (int i = 0; i < 3; ++i) count = NewUserTemplate(folder, count);
  ASSERT_EQ(count, 3);
  ASSERT_TRUE(SaveUserTemplate(folder, 1, "one\n"));
  ASSERT_TRUE(SaveUserTemplate(folder, 3, "three\r\nline"));
  // Number 3 moves down to 2, so the files stay numbered without a gap: the "three" text is read
  // from 2 and file 3 is gone.
  count = DeleteUserTemplate(folder, 2, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(LoadUserTemplate(folder, 1), "one\r\n");
  EXPECT_EQ(LoadUserTemplate(folder, 2), "three\r\nline\r\n");
  EXPECT_FALSE(std::filesystem::exists(UserTemplatePath(folder, 3)));
  // A number without a file reads as empty text.
  EXPECT_EQ(LoadUserTemplate(folder, 7), "");
  EXPECT_EQ(TemplateLabels(count).back(), "Preset 2");
  // Nothing but the templates is left in the folder (the temporary files were renamed).
  int files = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 2);
}

TEST(TemplateTextTest, LinesEndInCrLfAndLongLinesArePieces) {
  EXPECT_EQ(NormalizeTemplateText("a\nb\r\n\r\nc"), "a\r\nb\r\n\r\nc\r\n");
  // 5000 characters become a piece of 4095 and one of 905, each with its own line end.
  std::string longLine(5000, 'x');
  std::string text = NormalizeTemplateText(longLine);
  EXPECT_EQ(text, std::string(4095, 'x') + "\r\n" + std::string(905, 'x') + "\r\n");
}

}  // namespace
}  // namespace vantor
