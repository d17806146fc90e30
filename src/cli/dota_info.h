#pragma once
// The DotA part of "vantor-cli info": where the data tables come from (--data: a folder laid out
// as the resource archive, or the archive itself; --data-mode, --map, --dota), the analysis hooks, and the DotA section of the text and JSON output
// (--events, --timeline).

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "analysis/dota_analysis.h"
#include "analysis/dota_data_store.h"
#include "gamedata/resource_archive.h"
#include "cli/cli_args.h"
#include "replay/replay.h"

namespace vantor::cli {

// The value options and switches the DotA section adds to "info".
#define VANTOR_DOTA_VALUE_OPTIONS "--dota", "--data", "--data-mode", "--map"
#define VANTOR_DOTA_SWITCHES "--events", "--timeline"

struct DotaCli {
  std::unique_ptr<ResourceArchive> archive;
  std::unique_ptr<DotaDataStore> store;
  std::unique_ptr<NoDataPrompt> prompt;
  std::unique_ptr<DotaAnalysis> analysis;
  std::optional<VersionNumber> dotaVersion;  // --dota
  bool events = false;
  bool timeline = false;
};

// Reads the DotA options. False with a one-line reason in *error. Without --data the tables come
// from defaultResources when given, else from resources.mpq in the default data folder.
bool SetUpDota(const CliArgs& args, DotaCli& dota, std::string* error,
               const std::filesystem::path& defaultResources = {});

// Adds the DotA keys to the replay's JSON (top level and each entry of "players").
void AddDotaJson(nlohmann::json& j, const Replay& replay, const DotaCli& dota);
// Prints the DotA section of the text output.
void PrintDotaText(const Replay& replay, const DotaCli& dota);

}  // namespace vantor::cli
