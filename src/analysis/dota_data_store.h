#pragma once
// Hands out the DotA data tables by map version. One store lives as long as the program (or a
// CLI run); replays ask it for their version's tables and share the immutable result.
//
// - LoadCommonData reads dota\common.txt, lists the data files in the resource archive (the
//   version list) and notes the newest version, whose hero and item tables become the
//   reference order for data files written later (read when first needed).
// - LoadVersionData / LoadDataFile return the tables of a data file. A file is read and parsed
//   once; later requests get the same object until the file in the archive is rewritten (its
//   fileStamp changes), when it is read again.
// - EnsureVersionData is what the replay reader calls once it knows a DotA replay's map
//   version: when the archive has no data file for it, the "dataMode" setting decides what
//   happens: 0 ask (NoDataPrompt), 1 copy the data of the closest version, 2 build the data from
//   the replay's map (DataGenerator). With "dataSave" the result is kept as that version's data
//   file.
//
// All members may be called from several threads at once.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/dota_common_data.h"
#include "analysis/dota_content.h"
#include "analysis/dota_data.h"
#include "core/error.h"
#include "core/version_number.h"
#include "gamedata/resource_archive.h"

namespace vantor {

class DotaDataStore;

inline constexpr int kMaxVersions = 1024;

// The settings "dataMode" (0 ask, 1 copy from the closest version, 2 build from the map) and
// "dataSave" (keep the result as the version's data file).
struct DataSettings {
  int dataMode = 0;
  bool dataSave = true;
};

// The answer of the "No data" question.
struct NoDataChoice {
  int mode = 1;  // 1 copy data from sourceVersion, 2 build data from mapPath
  VersionNumber sourceVersion = 0;
  std::string mapPath;  // the replay's map or one the user named
  bool save = true;     // "Save data for this version"
  bool always = false;  // "Always perform the selected action": store mode and save flag
};

// Asks the user what to do about a version without data (the desktop program's "No data"
// dialog, the CLI's question on the terminal). nullopt means cancel.
class NoDataPrompt {
 public:
  virtual ~NoDataPrompt() = default;
  virtual std::optional<NoDataChoice> ask(VersionNumber version, std::string_view mapPath, DotaDataStore& store) = 0;
};

// Builds a version's data file from a map and writes it into the store's archive under
// targetFile (normally with store.SaveVersionData, which keeps the reference order).
class DataGenerator {
 public:
  virtual ~DataGenerator() = default;
  virtual Result<void> generate(std::string_view mapPath, std::string_view targetFile, DotaDataStore& store) = 0;
};

// The versions named by data files among the archive's names: "dota\" + version + ".txt"
// (any case, 10 to 15 characters in all), in the archive's order; names that do not parse
// (common.txt, temp.txt) are skipped, as are repeats and names beyond kMaxVersions.
std::vector<VersionNumber> VersionListFromNames(const std::vector<std::string>& names);

// The version of the list nearest to v; of equally near ones the first in list order. Versions
// at a distance of v or more are never chosen (0 then).
VersionNumber ClosestVersion(const std::vector<VersionNumber>& list, VersionNumber v);

class DotaDataStore {
 public:
  explicit DotaDataStore(ResourceArchive& archive);

  ResourceArchive& archive() const { return archive_; }

  // Start-up: common tables, version list, newest version and reference order. An error when
  // dota\common.txt is missing; a success also when there is no version data at all.
  Result<void> LoadCommonData();
  // The common tables (empty tables before LoadCommonData or when it failed). Never null.
  std::shared_ptr<const DotaCommonData> common() const;

  // The tables of a data file in the archive; nullptr when the archive has no such file.
  std::shared_ptr<const DotaData> LoadDataFile(std::string_view fileName);
  std::shared_ptr<const DotaData> LoadVersionData(VersionNumber version);
  // Tables holding only the placeholders, for replays without data. Never null.
  std::shared_ptr<const DotaData> EmptyData() const { return empty_; }

  // See the header comment. settings is read, and written when the user asks to always do the
  // chosen action. An error with a one-line reason on failure (the tables are never null).
  Result<std::shared_ptr<const DotaData>> EnsureVersionData(VersionNumber version, std::string_view mapPath,
                                                            DataSettings& settings, NoDataPrompt* prompt,
                                                            DataGenerator* generator);

  // The ids each listed version's tables know (heroes, items, abilities), oldest version first:
  // what a game on a renamed map is matched against. Built on first use and kept until the
  // version list changes. Never null.
  std::shared_ptr<const std::vector<VersionIdSet>> VersionIdSets();

  // The version list: in archive order until sorted.
  std::vector<VersionNumber> VersionList() const;
  int VersionCount() const;
  VersionNumber VersionAt(int position) const;  // 0 out of range
  bool AddVersion(VersionNumber version);       // false when present, 0 or the list is full
  void SortVersions();
  VersionNumber ClosestVersion(VersionNumber version) const;
  VersionNumber NewestVersion() const;  // largest in the list; 0 when empty

  // The version that was newest at start-up (the hero chart lists its heroes); 0 when none.
  VersionNumber StartupVersion() const;
  // After the first data set has been created at start-up: add it, make it the start-up
  // version, load it and take the reference snapshot again. False when it cannot be loaded.
  bool AdoptCreatedVersion(VersionNumber version);

  // The reference order for written data files: the start-up version's hero and item tables,
  // read on the first call.
  ReferenceData Reference();
  // Writes tables as a data file with the reference order (see SaveVersionData); heroes the
  // reference holds keep the reference's hero numbers (AlignHeroNumbers).
  bool SaveVersionData(const DotaData& data, std::string_view fileName);

 private:
  struct CacheEntry {
    uint64_t stamp = 0;
    std::shared_ptr<const DotaData> data;
  };

  ResourceArchive& archive_;
  std::shared_ptr<const DotaData> empty_;
  mutable std::mutex mutex_;  // guards everything below
  std::shared_ptr<const DotaCommonData> common_;
  std::vector<VersionNumber> versions_;
  VersionNumber startupVersion_ = 0;
  std::optional<ReferenceData> reference_;  // nullopt until Reference() reads it
  std::unordered_map<std::string, CacheEntry> cache_;        // lower-case file name -> tables
  std::mutex loadMutex_;                                     // serialises file loads, so each file is read once
  std::mutex ensureMutex_;                                   // one "No data" flow at a time
  std::mutex idSetsMutex_;                                   // the id sets are built once
  std::shared_ptr<const std::vector<VersionIdSet>> idSets_;  // guarded by mutex_
  std::vector<VersionNumber> idSetsVersions_;                // the version list they were built for
};

}  // namespace vantor
