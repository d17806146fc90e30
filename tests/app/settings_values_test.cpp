// The settings values: defaults of the key table, loading from and saving to the store, and
// "Reset to default".

#include "app/settings_values.h"

#include <gtest/gtest.h>

#include <map>

#include "app/report_settings_of.h"

namespace vantor {
namespace {

// Checks that settings keep their meaning as they pass between a ConfigStore, a SettingsValues and
// plain text. Most tests start from the defaults of one made-up Wine machine, load a store over
// them and compare the result with expected values or with a second, fresh set of defaults.
// Loading has a side effect that later steps rely on: it records each default in the store, so a
// load comes before a reset. The last test goes one step further and checks what a report takes
// from the finished values.
PlatformDefaults SomeMachine() {
  PlatformDefaults p;
  p.warcraftFolder = "/home/u/.wine/drive_c/Program Files/Warcraft III/";
  p.replayFolder = "/home/u/.wine/drive_c/Program Files/Warcraft III/replay/";
  p.launchCommand = "wine \"/home/u/.wine/drive_c/Program Files/Warcraft III/War3.exe\" -loadfile \"%s\"";
  p.screenDpi = 96;
  return p;
}

// Indexes the described settings by key, so the tests can look one up without relying on the order
// of the list. If a key came twice, emplace would keep the first entry.
std::map<std::string, SettingText> ByKey(const SettingsValues& v) {
  std::map<std::string, SettingText> out;
  for (auto& s : DescribeSettings(v)) out.emplace(s.key, s);
  return out;
}

TEST(SettingsDefaults, EmptyStoreGivesTheKeyTableDefaults) {
  ConfigStore store;
  SettingsValues values = SettingsValues::Defaults(SomeMachine());
  LoadSettingsValues(store, values);
  EXPECT_EQ(values, SettingsValues::Defaults(SomeMachine()));
  EXPECT_TRUE(store.entries().empty());  // reading never creates entries

  // A few representative keys: the default, the store type, and that the default is remembered
  // for "Reset to default" with that type.
  struct Case {
    // The value is the text form that DescribeSettings gives, so numbers and booleans appear here
    // as decimal strings; a boolean has the type kConfigInt and the text "1" or "0".
    const char* key;
    uint8_t type;
    const char* value;
  } cases[] = {
      {"warPath", kConfigString, "/home/u/.wine/drive_c/Program Files/Warcraft III/"},
      {"maxFiles", kConfigInt, "2000"},
      {"autoView", kConfigInt, "1"},
      {"autoCopy", kConfigInt, "0"},
      {"ownNames", kConfigWideString, ""},
      {"wardLife", kConfigInt, "360"},
      {"chatLife", kConfigInt, "16"},
      {"chatFg", kConfigInt, "16777215"},
      {"chatFont", kConfigBlob, "Georgia,-13,0,0"},
      {"chatColors", kConfigInt, "1"},
      {"wndShow", kConfigInt, "5"},
      {"dataSave", kConfigInt, "1"},
      {"curPreset", kConfigInt, "1077703823"},
      {"curPresetEx", kConfigInt, "5"},
  };
  auto described = ByKey(values);
  // Holds pointers to the store's entries, not copies, so the store must not be changed or loaded
  // again while this map is in use.
  std::map<std::string, const ConfigEntry*> remembered;
  for (const auto& d : store.defaults()) remembered[d.key] = &d;
  for (const auto& c : cases) {
    // Stops the test before the lookups below: operator[] on a missing key would insert an empty
    // setting and compare against that.
    ASSERT_TRUE(described.count(c.key)) << c.key;
    EXPECT_EQ(described[c.key].type, c.type) << c.key;
    EXPECT_EQ(described[c.key].value, c.value) << c.key;
    // Needed before the dereference below, because operator[] would insert a null pointer for a
    // missing key.
    ASSERT_TRUE(remembered.count(c.key)) << c.key;
    EXPECT_EQ(remembered[c.key]->type, c.type) << c.key;
  }
  // Every listed key with a type was read, and so has a remembered default, except the window
  // placement, whose default only the window knows.
  for (const auto& [key, s] : described) {
    bool placement = key == "wndX" || key == "wndY" || key == "wndWidth" || key == "wndHeight";
    // Comparing two booleans checks both directions: a placement key with a remembered default
    // fails, and so does any other key without one.
    EXPECT_EQ(remembered.count(key) == 0, placement) << key;
  }
}

// The height is minus the point size in pixels, rounded to the nearest: 10 * 96 / 72 = 13.33 gives
// -13, and 10 * 120 / 72 = 16.67 gives -17.
TEST(SettingsDefaults, ChatFontIsTenPointGeorgia) {
  struct Case {
    int dpi;
    int32_t height;
  } cases[] = {{96, -13}, {120, -17}, {144, -20}, {72, -10}};
  for (const auto& c : cases) {
    LogFont f = LogFont::ChatDefault(c.dpi);
    EXPECT_EQ(f.height, c.height) << c.dpi;
    auto bytes = f.ToBytes();
    // The height is stored low byte first: -13 is 0xFFFFFFF3, so byte 0 is 0xF3 and byte 3,
    // checked next, is 0xFF from the sign.
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(c.height));
    EXPECT_EQ(bytes[3], 0xFF);
    // The face name follows five 4-byte numbers and eight single bytes, hence offset 28. Building
    // the string from a pointer reads up to the first zero byte, so this also needs the name to be
    // terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 28)), "Georgia");
    EXPECT_EQ(LogFont::FromBytes(bytes), f);
  }
}

TEST(SettingsLoad, StoredValuesWin) {
  ConfigStore store;
  store.SetInt("maxFiles", 500);
  store.SetInt("useLog", 7);  // any non-zero integer is true
  store.SetInt("autoView", 0);
  store.SetString("warPath", "/games/w3/");
  store.SetString("ownNames", "Quelm;Traxex");  // an 8-bit text where a wide one is expected
  LogFont font = LogFont::ChatDefault(96);
  font.faceName = "DejaVu Sans";
  font.weight = 700;
  auto fontBytes = font.ToBytes();
  store.SetBlob("chatFont", fontBytes);
  store.SetInt("wndX", 40);
  // Two presets are announced but neither is complete. Each missing part gets its own default, as
  // the checks below show: preset 0 lacks only ValEx and gets 1, while preset 1 has only ValEx and
  // gets an empty name and 266378.
  store.SetInt("numPresets", 2);
  store.SetString("preset0Name", "mine");
  store.SetInt("preset0Val", 42);
  store.SetInt("preset1ValEx", 3);
  store.SetInt("lastUpdate", 20000);

  SettingsValues values = SettingsValues::Defaults(SomeMachine());
  LoadSettingsValues(store, values);
  EXPECT_EQ(values.maxFiles, 500);
  EXPECT_TRUE(values.useLog);
  EXPECT_FALSE(values.autoView);
  EXPECT_EQ(values.warPath, "/games/w3/");
  EXPECT_EQ(values.ownNames, u"Quelm;Traxex");
  EXPECT_EQ(values.chatFont, font);
  EXPECT_EQ(values.wndX, 40);
  // An optional keeps "never stored" apart from a real coordinate of 0; storing wndX alone does
  // not give wndY a value.
  EXPECT_EQ(values.wndY, std::nullopt);
  ASSERT_EQ(values.presets.size(), 2u);
  EXPECT_EQ(values.presets[0], (StoredPreset{"mine", 42, 1}));
  EXPECT_EQ(values.presets[1], (StoredPreset{"", 266378, 3}));
  EXPECT_EQ(values.lastUpdate, 20000);
}

TEST(SettingsLoad, DamagedValuesKeepDefaults) {
  ConfigStore store;
  store.SetBlob("chatFont", std::vector<uint8_t>(20, 0x41));      // not a whole LOGFONT
  store.SetString("maxFiles", "2000");                            // wrong type
  // Two bytes cannot fill a 4-byte integer. Had they been accepted, chatLife would be 5 rather
  // than the 16 expected below.
  store.Set("chatLife", kConfigInt, std::vector<uint8_t>{5, 0});  // wrong size
  // The stored count is capped at kMaxStoredPresets, so a damaged number cannot make the load
  // build a list of two billion presets.
  store.SetInt("numPresets", 0x7FFFFFFF);
  SettingsValues values;
  LoadSettingsValues(store, values);
  EXPECT_EQ(values.chatFont, LogFont::ChatDefault(96));
  EXPECT_EQ(values.maxFiles, 2000);
  EXPECT_EQ(values.chatLife, 16);
  EXPECT_EQ(values.presets.size(), static_cast<size_t>(kMaxStoredPresets));

  store.SetInt("numPresets", -4);
  // Loads into the same object, which still holds the full list from the first load, so an empty
  // list shows that old presets are dropped and that a negative count means none.
  LoadSettingsValues(store, values);
  EXPECT_TRUE(values.presets.empty());
}

TEST(SettingsSave, WritesOnlyWhatDiffersAndReadsBack) {
  ConfigStore store;
  SettingsValues values = SettingsValues::Defaults(SomeMachine());
  LoadSettingsValues(store, values);
  SaveSettingsValues(values, store);
  EXPECT_TRUE(store.entries().empty());

  values.chatLife = 25;
  values.drawWards = false;
  values.ownNames = u"J\u00e4ger";
  values.chatFont.faceName = "Liberation Serif";
  values.wndWidth = 1024;
  // The count and the list are separate fields and are set together here, so that the reloaded
  // values can equal these.
  values.numPresets = 1;
  values.presets = {{"mine", 7, 0}};
  SaveSettingsValues(values, store);
  std::vector<std::string> keys;
  for (const auto& e : store.entries()) keys.push_back(e.key);
  // The order is that of saving, not of the assignments above: chatLife was changed first but
  // comes third.
  EXPECT_EQ(keys, (std::vector<std::string>{"ownNames", "drawWards", "chatLife", "chatFont", "wndWidth", "numPresets",
                                            "preset0Name", "preset0Val", "preset0ValEx"}));
  EXPECT_EQ(store.Find("ownNames")->type, kConfigWideString);

  ConfigStore reloaded;
  reloaded.LoadFromBytes(store.SaveToBytes());
  SettingsValues again = SettingsValues::Defaults(SomeMachine());
  LoadSettingsValues(reloaded, again);
  EXPECT_EQ(again, values);

  // Setting a value back to its default rewrites the stored entry.
  values.chatLife = 16;
  SaveSettingsValues(values, store);
  // The fallback is 0, so 16 can only come from a stored entry. If saving skipped every value
  // equal to its default, the old 25 would stay in the store.
  EXPECT_EQ(store.GetInt("chatLife", 0), 16);
}

TEST(SettingsReset, ResetRestoresDefaultsButNotLastUpdate) {
  ConfigStore store;
  store.SetInt("maxFiles", 10);
  store.SetString("imageUrl", "http://mine/");
  store.SetInt("lastUpdate", 20000);
  SettingsValues values = SettingsValues::Defaults(SomeMachine());
  // This load must come before the reset, since it tells the store which defaults to go back to.
  LoadSettingsValues(store, values, SettingsLoad::kStartup);
  ASSERT_EQ(values.maxFiles, 10);

  store.ResetToDefaults();
  // With kReset the load leaves lastUpdate in the values alone, although the store has already
  // lost the day 20000.
  LoadSettingsValues(store, values, SettingsLoad::kReset);
  SettingsValues expected = SettingsValues::Defaults(SomeMachine());
  expected.lastUpdate = 20000;  // read once per run
  EXPECT_EQ(values, expected);
  EXPECT_EQ(store.GetInt("lastUpdate", 0), 0);  // the stored day is reset; the next run reads it
}

// All cases act on one object in turn, so the checks after the loop also show that a refused text
// changes nothing: maxFiles stays 300 after "3x" and after 4294967296, which is one more than 32
// bits can hold.
TEST(SettingsText, SetFromText) {
  SettingsValues values;
  struct Case {
    const char* key;
    const char* text;
    bool ok;
  } cases[] = {
      {"maxFiles", "300", true},
      {"maxFiles", "3x", false},
      {"chatBg", "0x00FF8000", true},
      {"chatFg", "0xFFFFFFFF", true},
      {"maxFiles", "4294967296", false},
      {"drawChat", "off", true},
      {"useLog", "1", true},
      {"useLog", "maybe", false},
      {"ownNames", "J\xc3\xa4ger", true},
      {"chatFont", "DejaVu Sans,-16,700", true},
      {"chatFont", "NoHeight", false},
      {"noSuchKey", "1", false},
      {"wndX", "-20", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SetSettingFromText(values, c.key, c.text).ok(), c.ok) << c.key << " " << c.text;
  EXPECT_EQ(values.maxFiles, 300);
  EXPECT_EQ(values.chatBg, 0x00FF8000);
  // 0xFFFFFFFF fits in 32 bits and is accepted; kept as a signed number, it reads as -1.
  EXPECT_EQ(values.chatFg, -1);
  EXPECT_FALSE(values.drawChat);
  EXPECT_TRUE(values.useLog);
  EXPECT_EQ(values.ownNames, u"J\u00e4ger");
  EXPECT_EQ(values.chatFont.faceName, "DejaVu Sans");
  EXPECT_EQ(values.chatFont.height, -16);
  EXPECT_EQ(values.chatFont.weight, 700);
  EXPECT_EQ(values.wndX, -20);
  Result<void> unknown = SetSettingFromText(values, "noSuchKey", "1");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message(), "unknown setting 'noSuchKey'");
  Result<void> invalid = SetSettingFromText(values, "maxFiles", "3x");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().message(), "'3x' is not a valid value for maxFiles");
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// No image folder by default; a placeholder on the reserved "example" domain, which earlier
// versions stored as the default, counts as none; the user's own folder is linked.
TEST(ReportSettingsOf, ImageFolderOnlyWhenTheUserSetOne) {
  SettingsValues values = SettingsValues::Defaults(SomeMachine());
  EXPECT_EQ(ReportSettingsOf(values, 96).imageUrl, "");
  const struct {
    // The last label of the host decides, whatever its letter case and despite a closing dot or a
    // port. So "example.com" is kept because it ends in "com", and "notexample" because the whole
    // label has to match.
    const char* stored;
    const char* linked;
  } cases[] = {
      {"https://icons.old.example/dota/", ""},
      {"http://EXAMPLE./x/", ""},
      {"https://img.example:8080/", ""},
      {"http://mine/", "http://mine/"},
      {"https://example.com/dota/", "https://example.com/dota/"},
      {"https://notexample/dota/", "https://notexample/dota/"},
  };
  for (const auto& c : cases) {
    values.imageUrl = c.stored;
    EXPECT_EQ(ReportSettingsOf(values, 96).imageUrl, c.linked) << c.stored;
  }
}

}  // namespace
}  // namespace vantor
