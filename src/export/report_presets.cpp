/*
 * Translates between the packed option words of the fixed report and what the user sees: labels,
 * command-line words, preset names and enabled controls. Built-in presets sit in a constant table,
 * while stored ones are a vector the caller owns and passes in. PresetSaveAction only decides, and
 * SavePreset writes without repeating its checks, so ask the first before calling the second.
 */
#include "export/report_presets.h"

#include <sstream>

#include "core/text.h"

namespace vantor {

const std::vector<Preset>& BuiltinPresets() {
  // The top two bits of the first number pick the format: 0x403C748F >> 30 is 1, BB-code, and
  // 0xBFFBFFFF >> 30 is 2, HTML, with every option bit set except Lane.
  static const std::vector<Preset> kPresets = {
      {"Minimal", 0x0004108A, 1},
      {"Forum replay", 0x403C748F, 5},
      {"Full", 0xBFFBFFFF, 1},
  };
  return kPresets;
}

bool IsBuiltinPresetName(std::string_view name) {
  for (const Preset& p : BuiltinPresets())
    if (EqualsNoCase(p.name, name)) return true;
  return false;
}

namespace {
struct OptionName {
  std::string_view label, word;
};
// The index is the bit number, so the order must follow PresetOption: "map" at index 3 is 0x8. An
// entry inserted in the middle would change the meaning of all later bits.
constexpr OptionName kOptions[30] = {
    {"Use icons (see readme.txt for more info)", "icons"},
    {"Date/time", "date"},
    {"Patch", "patch"},
    {"Map", "map"},
    {"Game name", "name"},
    {"Host", "host"},
    {"Saver", "saver"},
    {"Length", "length"},
    {"Players", "players"},
    {"Score", "score"},
    {"Winner", "winner"},
    {"Observers", "observers"},
    {"Player list", "list"},
    {"Colored", "colored"},
    {"Level", "level"},
    {"Kill/death", "kd"},
    {"Creep/deny", "cs"},
    {"Gold", "gold"},
    {"Lane", "lane"},
    {"APM", "apm"},
    {"Left", "left"},
    {"Items", "items"},
    {"Group by lane", "bylane"},
    {"Skill build", "skills"},
    {"Skill time", "skilltime"},
    {"Item build", "itembuild"},
    {"Item time", "itemtime"},
    {"Item cost", "itemcost"},
    {"Action breakup", "actions"},
    {"Groups used", "groups"},
};
}  // namespace

std::string_view OptionLabel(int bit) { return bit >= 0 && bit < 30 ? kOptions[bit].label : std::string_view(); }
std::string_view OptionWord(int bit) { return bit >= 0 && bit < 30 ? kOptions[bit].word : std::string_view(); }

std::string_view EmptyPlayerBoxLabel(int box) {
  static constexpr std::string_view kColors[10] = {"Blue", "Teal", "Purple",     "Yellow",     "Orange",
                                                   "Pink", "Gray", "Light Blue", "Dark Green", "Brown"};
  return box >= 0 && box < 10 ? kColors[box] : std::string_view();
}

std::optional<uint32_t> ParseOptionWords(std::string_view words, std::string* unknown) {
  uint32_t bits = 0;
  std::stringstream in{std::string(words)};
  std::string word;
  while (std::getline(in, word, ',')) {
    word = std::string(TrimSpaces(word));
    // Empty pieces are skipped, so "date, map,,length" gives 0x8A and an empty text gives 0, not a
    // failure.
    if (word.empty()) continue;
    bool found = false;
    for (int bit = 0; bit < 30; ++bit)
      if (EqualsNoCase(kOptions[bit].word, word)) bits |= 1u << bit, found = true;
    if (!found) {
      // One unknown word discards the bits gathered so far; the caller may pass null if it does
      // not need the word.
      if (unknown) *unknown = word;
      return std::nullopt;
    }
  }
  return bits;
}

PresetSave PresetSaveAction(const std::vector<Preset>& stored, std::string_view name) {
  if (name == "Custom") return PresetSave::kRefused;
  // Tested before the stored presets, so a built-in name is ignored even if a stored preset also
  // bears it.
  if (IsBuiltinPresetName(name)) return PresetSave::kIgnored;
  for (const Preset& p : stored)
    if (EqualsNoCase(p.name, name)) return PresetSave::kAsksOverwrite;
  return PresetSave::kAdded;
}

size_t SavePreset(std::vector<Preset>& stored, const Preset& preset) {
  for (size_t i = 0; i < stored.size(); ++i) {
    if (EqualsNoCase(stored[i].name, preset.name)) {
      // The stored name keeps its old spelling, since a match may differ in case.
      stored[i].value = preset.value;
      stored[i].extra = preset.extra;
      return i;
    }
  }
  stored.push_back(preset);
  return stored.size() - 1;
}

bool DeletePreset(std::vector<Preset>& stored, std::string_view name) {
  for (size_t i = 0; i < stored.size(); ++i) {
    if (!EqualsNoCase(stored[i].name, name)) continue;
    // Deleting B from A, B, C, D leaves A, D, C, so an index held for the last preset is no longer
    // valid afterwards.
    if (i + 1 != stored.size()) stored[i] = stored.back();
    stored.pop_back();
    return true;
  }
  return false;
}

std::string SelectedPresetName(const std::vector<Preset>& stored, uint32_t value, uint32_t extra) {
  std::string name = "Custom";
  // Neither loop stops at a match, which is what lets a later preset win: a stored one equal to
  // "Full" shows its own name.
  for (const Preset& p : BuiltinPresets())
    if (p.value == value && p.extra == extra) name = p.name;
  for (const Preset& p : stored)
    if (p.value == value && p.extra == extra) name = p.name;
  return name;
}

PresetControls EnabledControls(uint32_t value, std::string_view presetText, const std::vector<Preset>& stored) {
  PresetControls c;
  ReportFormat format = FormatOf(value);
  uint32_t options = OptionsOf(value);
  // Here the low bits are a function index, so they must not switch any option control on.
  if (format == ReportFormat::kScript) {
    c = PresetControls{};
    c.options = c.icons = c.iconSet = c.colored = c.skillTime = c.itemTime = c.itemCost = c.playerColumns = false;
    c.functionBox = true;
  } else {
    // Icons and colours need markup, so plain text disables them whatever the bits say. "Minimal"
    // (0x0004108A) therefore enables only the player columns among these, through bit 0x1000.
    bool rich = format != ReportFormat::kText;
    c.icons = rich;
    c.colored = rich;
    c.iconSet = rich && (options & kOptIcons);
    c.skillTime = options & kOptSkillBuild;
    c.itemTime = c.itemCost = options & kOptItemBuild;
    c.playerColumns = options & kOptPlayerList;
  }
  // Saving and deleting depend on the typed name alone, in every format.
  c.save = !IsBuiltinPresetName(presetText);
  c.remove = false;
  for (const Preset& p : stored)
    if (EqualsNoCase(p.name, presetText)) c.remove = true;
  return c;
}

}  // namespace vantor
