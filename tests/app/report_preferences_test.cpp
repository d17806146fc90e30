#include "app/report_preferences.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

// Three stored presets, the first deleted: the third takes its number, and the keys of the old
// last number leave the store, so a restart reads back exactly the two that remain.
TEST(ReportPreferences, DeletedPresetStaysDeletedAfterARestart) {
  ConfigStore store;
  SettingsValues values;
  LoadSettingsValues(store, values);
  std::vector<Preset> presets = {{"a", 1, 0}, {"b", 2, 1}, {"c", 3, 4}};
  StorePresets(presets, values, store);
  ASSERT_TRUE(DeletePreset(presets, "A"));
  StorePresets(presets, values, store);
  EXPECT_EQ(store.Find("preset2Name"), nullptr);
  EXPECT_EQ(store.Find("preset2Val"), nullptr);
  EXPECT_EQ(store.Find("preset2ValEx"), nullptr);

  ConfigStore reloaded;
  reloaded.LoadFromBytes(store.SaveToBytes());
  SettingsValues again;
  LoadSettingsValues(reloaded, again);
  std::vector<Preset> read = StoredPresets(again);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "c");
  EXPECT_EQ(read[0].value, 3u);
  EXPECT_EQ(read[0].extra, 4u);
  EXPECT_EQ(read[1].name, "b");
}

// An option word with the format in its top bits survives the store's signed integers.
TEST(ReportPreferences, FullPresetValueRoundTrips) {
  ConfigStore store;
  SettingsValues values;
  StorePresets({{"mine", BuiltinPresets()[2].value, 1}}, values, store);
  SettingsValues again;
  LoadSettingsValues(store, again);
  EXPECT_EQ(StoredPresets(again).front().value, 0xBFFBFFFFu);
}

}  // namespace
}  // namespace vantor
