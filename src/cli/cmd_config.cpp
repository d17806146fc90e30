// vantor-cli config: shows and changes the settings kept in config.cfg in the data folder.
//
//   vantor-cli config [--data-dir DIR] [--json] [list]
//   vantor-cli config [--data-dir DIR] get KEY
//   vantor-cli config [--data-dir DIR] set KEY VALUE

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/app_context.h"
#include "cli/cli_args.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace {

// Gives a setting its JSON type: integers become numbers, all other types stay strings. Relies on
// a non-empty integer setting being decimal text, because stoll throws on anything else.
nlohmann::ordered_json JsonValue(const SettingText& s) {
  if (s.type != kConfigInt) return s.value;
  if (s.value.empty()) return nullptr;  // window placement not stored yet
  return std::stoll(s.value);
}

}  // namespace

int RunConfig(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"--data-dir"}, {"--json"})) return Fail(args.error());
  const auto& pos = args.positional();
  std::string action = pos.empty() ? "list" : pos[0];
  // The number of positional arguments the action needs, counting the action word: "get KEY" is 2,
  // "set KEY VALUE" is 3. Zero marks an unknown action.
  size_t wanted = action == "list" ? 1 : action == "get" ? 2 : action == "set" ? 3 : 0;
  if (!wanted) return Fail("unknown config action '" + action + "' (list, get KEY, set KEY VALUE)");
  // No argument at all is allowed and means list, though that action counts as 1. "config get" has
  // one of two and ends in the usage text.
  if (pos.size() > wanted || (!pos.empty() && pos.size() != wanted))
    return Fail("usage: vantor-cli config [--data-dir DIR] [list | get KEY | set KEY VALUE]");

  AppContextOptions options;
  options.dataDir = args.value("--data-dir").value_or("");
  // The command works on settings alone, so the resources are left closed.
  options.openResources = false;
  Result<std::unique_ptr<AppContext>> opened = AppContext::Open(options);
  if (!opened) return Fail(opened.error());
  std::unique_ptr<AppContext>& app = *opened;
  const DataFolder& folder = app->dataFolder();
  ConfigStore& store = app->configStore();
  const ConfigLoadResult& loaded = app->configLoad();
  // A damaged file is only a warning: every action goes on with the entries that were loaded. It
  // goes to stderr so that the output of get and --json stays usable in scripts.
  if (loaded.found && !loaded.complete)
    std::fprintf(stderr, "vantor-cli: warning: %s is damaged; kept the %zu entries before the damage%s%s\n",
                 store.file().c_str(), loaded.entries, loaded.keptAs.empty() ? "" : ", the file is kept as ",
                 loaded.keptAs.c_str());
  // A reference to the settings held by the app, so a change made through it is what saveSettings
  // writes.
  SettingsValues& values = app->settings();

  if (action == "get") {
    const std::string& key = pos[1];
    // The described settings come first, so a setting that is not in the file still gets an
    // answer. The stored entries are the fallback.
    for (const auto& s : DescribeSettings(values)) {
      if (s.key != key) continue;
      std::printf("%s\n", s.value.c_str());
      return 0;
    }
    if (const ConfigEntry* e = store.Find(key)) {  // a key this version does not know
      std::printf("%s\n", FormatConfigValue(*e).c_str());
      return 0;
    }
    return Fail("unknown setting '" + key + "'");
  }

  if (action == "set") {
    // A value that is refused returns before saveSettings, so the file on disk is left as it was.
    if (Result<void> set = SetSettingFromText(values, pos[1], pos[2]); !set) return Fail(set.error());
    if (!app->saveSettings()) return Fail("cannot write " + store.file().string());
    return 0;
  }

  // list: every setting, then stored entries the key table does not name.
  auto settings = DescribeSettings(values);
  // Separates the stored entries that the settings already cover from the rest, for the JSON and
  // the text form alike.
  std::set<std::string> known;
  for (const auto& s : settings) known.insert(s.key);
  if (args.has("--json")) {
    nlohmann::ordered_json out;
    out["dataFolder"] = folder.path().string();
    out["configFile"] = store.file().string();
    // A reference into out. ordered_json keeps its members in a vector, so adding the next key can
    // move them and leave this reference dangling; the list must be filled before "otherEntries"
    // is added.
    nlohmann::ordered_json& list = out["settings"] = nlohmann::ordered_json::object();
    for (const auto& s : settings) list[s.key] = JsonValue(s);
    nlohmann::ordered_json& other = out["otherEntries"] = nlohmann::ordered_json::object();
    // The nested braces become a JSON object because each inner pair starts with a string. Values
    // are written as text here whatever their type, which is why the type name stands beside them.
    for (const auto& e : store.entries())
      if (!known.count(e.key)) other[e.key] = {{"type", ConfigTypeName(e.type)}, {"value", FormatConfigValue(e)}};
    std::printf("%s\n", JsonText(out).c_str());
    return 0;
  }
  std::printf("# %s\n", store.file().c_str());
  // The "(default)" mark means that the file has no entry for the key, not that the value equals
  // the default.
  for (const auto& s : settings)
    std::printf("%-14s = %s%s\n", s.key.c_str(), s.value.c_str(), store.Find(s.key) ? "" : "  (default)");
  for (const auto& e : store.entries())
    if (!known.count(e.key))
      std::printf("%-14s = %s  (%s, not a setting of this version)\n", e.key.c_str(), FormatConfigValue(e).c_str(),
                  ConfigTypeName(e.type).c_str());
  return 0;
}

}  // namespace vantor::cli
