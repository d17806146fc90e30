#pragma once
// The options of the fixed report ("Presentation" tab): the option word PresetValue (one bit per
// check box, the format in bits 30-31), the extra word PresetExtra, the built-in presets, the
// user's stored presets and which controls are enabled for a set of options.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

enum PresetOption : uint32_t {
  kOptIcons = 0x1,
  kOptDateTime = 0x2,
  kOptPatch = 0x4,
  kOptMap = 0x8,
  kOptGameName = 0x10,
  kOptHost = 0x20,
  kOptSaver = 0x40,
  kOptLength = 0x80,
  kOptPlayers = 0x100,
  kOptScore = 0x200,
  kOptWinner = 0x400,
  kOptObservers = 0x800,
  kOptPlayerList = 0x1000,
  kOptColored = 0x2000,
  kOptLevel = 0x4000,
  kOptKillDeath = 0x8000,
  kOptCreepDeny = 0x10000,
  kOptGold = 0x20000,
  kOptLane = 0x40000,
  kOptApm = 0x80000,
  kOptLeft = 0x100000,
  kOptItems = 0x200000,
  kOptGroupByLane = 0x400000,
  kOptSkillBuild = 0x800000,
  kOptSkillTime = 0x1000000,
  kOptItemBuild = 0x2000000,
  kOptItemTime = 0x4000000,
  kOptItemCost = 0x8000000,
  kOptActions = 0x10000000,
  kOptGroups = 0x20000000,
};
inline constexpr uint32_t kHeaderOptions = 0xFFE;         // Date/time ... Observers
inline constexpr uint32_t kDetailedOptions = 0x3F800000;  // Skill build ... Groups used
inline constexpr uint32_t kOptionBits = 0x3FFFFFFF;

enum class ReportFormat : uint32_t { kText = 0, kBbCode = 1, kHtml = 2, kScript = 3 };
inline ReportFormat FormatOf(uint32_t value) { return static_cast<ReportFormat>(value >> 30); }
inline uint32_t WithFormat(uint32_t value, ReportFormat f) {
  return (value & kOptionBits) | (static_cast<uint32_t>(f) << 30);
}
// The option bits that count: none in the "Script" format, whose low bits are a function index.
inline uint32_t OptionsOf(uint32_t value) { return FormatOf(value) == ReportFormat::kScript ? 0 : value & kOptionBits; }

enum PresetExtraBit : uint32_t {
  kExtraGameMode = 0x1,
  kExtraForumIcons = 0x2,     // the first forum icon set (image links, as "None")
  kExtraPlayDotaIcons = 0x4,  // forum tags instead of image links
};

struct Preset {
  std::string name;
  uint32_t value = 0;
  uint32_t extra = 0;
};

// "Minimal", "Forum replay", "Full".
const std::vector<Preset>& BuiltinPresets();
bool IsBuiltinPresetName(std::string_view name);

// The check boxes' labels by bit (0-29) and the word the command line uses for each.
std::string_view OptionLabel(int bit);
std::string_view OptionWord(int bit);
// The label of an empty "Detailed report for:" box (0-4 the Sentinel's slots, 5-9 the Scourge's):
// the colour of its slot.
std::string_view EmptyPlayerBoxLabel(int box);
// "date,map,length" -> bits; unknown words name themselves in *unknown.
std::optional<uint32_t> ParseOptionWords(std::string_view words, std::string* unknown);

// The user's presets as the settings keep them ("numPresets", "preset%dName", "preset%dVal",
// "preset%dValEx"), with the operations of "Save" and "Delete".
enum class PresetSave { kRefused, kIgnored, kAsksOverwrite, kAdded };
// What "Save" with this name does: "Custom" is refused, a built-in name ignored, a stored
// name (ignoring case) asks to overwrite, any other name is added.
PresetSave PresetSaveAction(const std::vector<Preset>& stored, std::string_view name);
// Saves (adds, or overwrites after the question was answered Yes). Returns the preset's index.
size_t SavePreset(std::vector<Preset>& stored, const Preset& preset);
// "Delete": the last stored preset takes the deleted one's number. False for a name that is
// not stored.
bool DeletePreset(std::vector<Preset>& stored, std::string_view name);
// The name the box shows for the current options: the last preset (built-ins first, then the
// stored ones) with this value and extra, or "Custom".
std::string SelectedPresetName(const std::vector<Preset>& stored, uint32_t value, uint32_t extra);

// Which controls are enabled for the current options and the box's text.
struct PresetControls {
  bool options = true;       // every option box (false in the "Script" format)
  bool functionBox = false;  // the "Function:" box, shown in the "Script" format
  bool icons = true, iconSet = true, colored = true;
  bool skillTime = true, itemTime = true, itemCost = true;
  bool playerColumns = true;  // Level ... Group by lane
  bool save = true, remove = false;
};
PresetControls EnabledControls(uint32_t value, std::string_view presetText, const std::vector<Preset>& stored);

}  // namespace vantor
