/*
 * Converts the presets between the signed values of the settings and the unsigned ones of the
 * report code, and writes an edited list back to the store.
 */
#include "app/report_preferences.h"

#include <string>

namespace vantor {

std::vector<Preset> StoredPresets(const SettingsValues& values) {
  std::vector<Preset> out;
  for (const StoredPreset& p : values.presets)
    out.push_back({p.name, static_cast<uint32_t>(p.value), static_cast<uint32_t>(p.extra)});
  return out;
}

void StorePresets(const std::vector<Preset>& presets, SettingsValues& values, ConfigStore& store) {
  // Taken before the clear: going from 5 presets to 3, the last loop removes the keys of numbers 3
  // and 4.
  size_t old = values.presets.size();
  values.presets.clear();
  for (const Preset& p : presets)
    values.presets.push_back({p.name, static_cast<int32_t>(p.value), static_cast<int32_t>(p.extra)});
  values.numPresets = static_cast<int32_t>(presets.size());
  SaveSettingsValues(values, store);
  for (size_t n = presets.size(); n < old; ++n)
    for (const char* field : {"Name", "Val", "ValEx"}) store.Remove("preset" + std::to_string(n) + field);
}

}  // namespace vantor
