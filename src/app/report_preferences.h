#pragma once
// The settings the reports read and the presentation page's stored presets, between the settings
// values (config.cfg) and the report code, which keeps no settings of its own.

#include <vector>

#include "app/config_store.h"
#include "app/report_settings_of.h"
#include "app/settings_values.h"
#include "export/report_presets.h"
#include "export/report_settings.h"

namespace vantor {

// The stored presets ("numPresets", "preset%dName", "preset%dVal", "preset%dValEx").
std::vector<Preset> StoredPresets(const SettingsValues& values);
// Stores the presets into the values and the store; the keys of numbers beyond the new count
// leave the store, so a deleted preset does not come back on the next start.
void StorePresets(const std::vector<Preset>& presets, SettingsValues& values, ConfigStore& store);

}  // namespace vantor
