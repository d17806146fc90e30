#pragma once
// The value of every setting, as one object the application owns and hands to whoever reads a
// setting. LoadSettingsValues fills it from the ConfigStore (each key read with the current value
// as its default, so the store remembers the defaults for "Reset to default");
// SaveSettingsValues writes back what differs from the store.
//
// Start-up:
//   DataFolder folder = DataFolder::Resolve(dataDirOption);
//   ConfigStore store(folder.path());
//   store.Load();
//   PlatformDefaults platform = FindPlatformDefaults(WineSetup::FromEnvironment());
//   SettingsValues values = SettingsValues::Defaults(platform);
//   LoadSettingsValues(store, values, SettingsLoad::kStartup);
// "Reset to default":
//   store.ResetToDefaults();
//   LoadSettingsValues(store, values, SettingsLoad::kReset);
// Then every 10 seconds and at shutdown: store.Save() (after SaveSettingsValues when values were
// changed without going through the store).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/config_store.h"
#include "app/platform_defaults.h"
#include "core/error.h"

namespace vantor {

// The chat font, kept in the store as the 60-byte Windows LOGFONT (8-bit face name) so that a
// config.cfg written on Windows keeps its font: five int32 (height, width, escapement,
// orientation, weight), eight bytes (italic, underline, strike-out, character set, output
// precision, clip precision, quality, pitch and family) and a 32-byte NUL-terminated face name.
struct LogFont {
  static constexpr size_t kSize = 60;
  int32_t height = 0;  // negative: character height in pixels
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;  // 0 default, 400 normal, 700 bold
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // at most 31 bytes are kept

  std::array<uint8_t, kSize> ToBytes() const;
  static LogFont FromBytes(std::span<const uint8_t, kSize> bytes);
  // Face "Georgia" at 10 points on a screen of the given resolution (height -(10 * dpi / 72),
  // rounded to nearest), every other field zero.
  static LogFont ChatDefault(int screenDpi);
  bool operator==(const LogFont&) const = default;
};

// One user preset of the fixed reports ("preset%dName", "preset%dVal", "preset%dValEx").
struct StoredPreset {
  std::string name;
  int32_t value = 266378;  // the "Minimal" preset
  int32_t extra = 1;
  bool operator==(const StoredPreset&) const = default;
};

struct SettingsValues {
  // General
  std::string warPath;      // Warcraft III folder, trailing '/'
  std::string replayPath;   // root of the replay browser, trailing '/'
  std::string gameCommand;  // launch command of "Watch replay" ("%s": the replay), empty: none
  int32_t maxFiles = 2000;
  bool viewWindow = false;
  bool autoView = true;
  bool autoCopy = false;
  std::string copyFormat = "Autocopy/replay<n>";
  bool showDetails = false;
  int32_t selColumns = 0;  // bit 0 date saved, 1 file size, 2 game name, 4 ratio, 5 length, 6 mode
  bool saveCache = true;
  bool useTray = true;
  bool enableUrl = true;
  bool autoUpdate = true;
  // Replay
  std::u16string ownNames;
  int32_t repDelay = 3000;
  int32_t repDelayItem = 1000;
  bool drawWards = true;
  int32_t wardLife = 360;
  bool drawChat = true;
  int32_t chatLife = 16;
  bool drawPings = true;
  bool drawBuildings = true;
  bool showLevels = true;
  bool showAssemble = true;
  bool skillColors = true;
  bool syncSelect = true;
  bool smoothGold = true;
  bool chatHeroes = true;
  bool relTime = true;
  bool chatAssists = true;
  bool emptySlots = true;
  std::string imageUrl = kDefaultImageUrl;
  int32_t chatBg = 0x00000000;  // 0x00BBGGRR
  int32_t chatFg = 0x00FFFFFF;
  LogFont chatFont = LogFont::ChatDefault(96);
  int32_t chatColors = 1;  // 0 default player colours, 1 adapted
  bool useLog = false;
  bool ignoreBasic = false;
  int32_t lastUpdate = 0;  // day number of the last automatic update check
  // Several names of one person, for the statistics and the search: "Person=name,name;..."
  // (app/library/statistics/player_aliases.h).
  std::u16string playerAliases;
  // Where the update check reads the latest version and the change log; empty: no check.
  std::string updateVersionUrl;
  std::string updateChangelogUrl;
  // Written by the windows that own them.
  bool byDate = false;
  // Main window placement; unset until the window has stored one (its default is the window's
  // own laid-out rectangle, which only the window knows).
  std::optional<int32_t> wndX, wndY, wndWidth, wndHeight;
  int32_t wndShow = 5;   // 5 shown, 3 maximized
  int32_t dataMode = 0;  // 0 ask, 1 copy another version's data, 2 build from a map
  bool dataSave = true;
  // Tables built from a user's map keep the map's own names (Chinese, say) instead of taking the
  // English names the other versions' tables give the same heroes, items and skills.
  bool mapLanguageNames = false;
  int32_t numPresets = 0;
  int32_t curPreset = 1077703823;  // the "Forum replay" preset
  int32_t curPresetEx = 5;
  std::vector<StoredPreset> presets;  // numPresets entries once loaded
  int32_t numExtPresets = 0;

  // No image folder until the user names one: reports then name their heroes and items.
  static constexpr const char* kDefaultImageUrl = "";
  // The built-in defaults completed with what the machine provides (game folder, replay folder,
  // launch command, chat font size).
  static SettingsValues Defaults(const PlatformDefaults& platform);
  bool operator==(const SettingsValues&) const = default;
};

// Most stored presets read; a damaged count beyond this is not followed.
inline constexpr int32_t kMaxStoredPresets = 1000;

enum class SettingsLoad {
  kStartup,  // also reads "lastUpdate"
  kReset,    // after ResetToDefaults
};

// Reads every key into values, passing the current value as the default.
void LoadSettingsValues(ConfigStore& store, SettingsValues& values, SettingsLoad mode = SettingsLoad::kStartup);
// Writes every value that differs from what the store would give for its key (the stored entry,
// else the remembered default); values equal to their default stay out of the file.
void SaveSettingsValues(const SettingsValues& values, ConfigStore& store);

// The keys of the settings with one value each, in table order, with their store type codes and
// values as text (booleans "0"/"1", texts as UTF-8, the font as "Face,height,weight,italic").
// The per-preset keys are listed for the stored presets.
struct SettingText {
  std::string key;
  uint8_t type;
  std::string value;
};
std::vector<SettingText> DescribeSettings(const SettingsValues& values);
// Sets one setting from its text form. An error for an unknown key or a text that does not fit
// the type.
Result<void> SetSettingFromText(SettingsValues& values, std::string_view key, std::string_view text);

}  // namespace vantor
