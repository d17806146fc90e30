// Fuzzes the loaders of the settings' input files: config.cfg (ConfigStore) and, on the same
// bytes, Wine's registry text format. Both must never crash, and a config.cfg that loaded must
// save and load again to the same entries.
//
// When the corpus folder (the first folder argument) is empty, a few config.cfg files written by
// the store itself are put there as seeds.

#include "fuzz_support.h"
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_store.h"
#include "app/settings_values.h"
#include "app/wine_registry.h"

namespace {

void WriteSeed(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteSeeds(const std::filesystem::path& dir) {
  using namespace vantor;
  ConfigStore empty;
  WriteSeed(dir, "empty.cfg", empty.SaveToBytes());

  // Every setting with a non-default value, as the settings view leaves it.
  ConfigStore settings;
  SettingsValues values;
  LoadSettingsValues(settings, values);
  values.warPath = "/home/u/.wine/drive_c/Program Files/Warcraft III/";
  values.replayPath = "/home/u/replays/";
  values.maxFiles = 500;
  values.drawWards = false;
  values.ownNames = u"Quelm;J\u00e4ger";
  values.chatFont.faceName = "DejaVu Sans";
  values.wndX = 10;
  values.numPresets = 2;
  values.presets = {{"mine", 7, 0}, {"other", 266378, 1}};
  SaveSettingsValues(values, settings);
  WriteSeed(dir, "settings.cfg", settings.SaveToBytes());

  // One entry of each type code.
  ConfigStore types;
  types.SetInt("i", -1);
  types.SetString("s", "text");
  types.SetDouble("d", 1.5);
  types.SetInt64("l", 1LL << 40);
  types.SetWideString("w", u"wide");
  const uint8_t blob[] = {1, 2, 3};
  types.SetBlob("b", blob);
  WriteSeed(dir, "types.cfg", types.SaveToBytes());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  ConfigStore store;
  store.LoadFromBytes({data, size});
  std::vector<uint8_t> saved = store.SaveToBytes();
  ConfigStore again;
  auto result = again.LoadFromBytes(saved);
  if (!result.complete || again.SaveToBytes() != saved) std::abort();

  // Every typed read, the settings loading and "Reset to default" on whatever was stored.
  SettingsValues values;
  LoadSettingsValues(store, values);
  for (const auto& e : store.entries()) {
    (void)FormatConfigValue(e);
    (void)store.GetString(e.key, "");
    (void)store.GetWideString(e.key, u"");
    (void)store.GetDouble(e.key, 0);
    (void)store.GetInt64(e.key, 0);
    uint8_t buffer[64];
    (void)store.GetBlob(e.key, buffer);
  }
  store.ResetToDefaults();
  SaveSettingsValues(values, store);

  WineRegistryFile::Parse({reinterpret_cast<const char*>(data), size});
  return 0;
}
