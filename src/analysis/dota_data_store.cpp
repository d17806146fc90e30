/*
 * Reads, parses and caches the tables of the archive's data files and fills the gap when a version
 * has no file. Requests for tables end in LoadDataFile, whose cache is keyed by file name and
 * checked by stamp. mutex_ covers short accesses to shared fields and is released before the
 * archive is read. It is not recursive, so a method holding it must not call another that locks
 * it. Where locks nest, ensureMutex_ comes before loadMutex_, and loadMutex_ and idSetsMutex_ come
 * before mutex_.
 */
#include "analysis/dota_data_store.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/hero_numbers.h"
#include "core/text.h"

namespace vantor {

std::vector<VersionNumber> VersionListFromNames(const std::vector<std::string>& names) {
  std::vector<VersionNumber> list;
  for (const auto& name : names) {
    if (name.size() < 10 || name.size() > 15) continue;
    if (!StartsWithNoCase(name, "dota\\") || !EndsWithNoCase(name, ".txt")) continue;
    // Prefix and suffix take 9 characters: "dota\6.70c.txt" has 14, so the 5 characters from
    // position 5 give "6.70c".
    VersionNumber v = ParseVersion(std::string_view(name).substr(5, name.size() - 9));
    if (v == 0 || std::find(list.begin(), list.end(), v) != list.end()) continue;
    if (static_cast<int>(list.size()) >= kMaxVersions) break;
    list.push_back(v);
  }
  return list;
}

VersionNumber ClosestVersion(const std::vector<VersionNumber>& list, VersionNumber v) {
  VersionNumber best = 0;
  // Starting at v makes 0 the answer for an empty list or a v of 0 or less, since no distance is
  // below it. For 670 in {660, 680} both distances are 10; the strict comparison keeps 660.
  long long bestDistance = v;
  for (VersionNumber c : list) {
    long long distance = std::llabs(static_cast<long long>(c) - v);
    if (distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return best;
}

// empty_ is set here and not replaced later, which is why EmptyData can return it without a lock.
DotaDataStore::DotaDataStore(ResourceArchive& archive)
    : archive_(archive),
      empty_(std::make_shared<const DotaData>()),
      common_(std::make_shared<const DotaCommonData>()) {}

Result<void> DotaDataStore::LoadCommonData() {
  {
    // Cleared first, so that a failed read leaves empty tables and no versions instead of those of
    // an earlier load. cache_ stays, since LoadDataFile checks an entry's stamp before using it.
    std::lock_guard lock(mutex_);
    common_ = std::make_shared<const DotaCommonData>();
    versions_.clear();
    startupVersion_ = 0;
    reference_.reset();
  }
  std::vector<uint8_t> bytes;
  if (!archive_.readFile(kCommonDataFileName, bytes)) return Error("The resource archive has no dota\\common.txt");
  auto common = std::make_shared<const DotaCommonData>(
      DotaCommonData::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  std::vector<VersionNumber> versions = VersionListFromNames(archive_.listFiles());
  VersionNumber newest = versions.empty() ? 0 : *std::max_element(versions.begin(), versions.end());
  // The newest version's tables are read when the reference is first asked for (Reference):
  // most runs never write a data file.
  std::lock_guard lock(mutex_);
  common_ = std::move(common);
  versions_ = std::move(versions);
  startupVersion_ = newest;
  return {};
}

std::shared_ptr<const DotaCommonData> DotaDataStore::common() const {
  std::lock_guard lock(mutex_);
  return common_;
}

std::shared_ptr<const DotaData> DotaDataStore::LoadDataFile(std::string_view fileName) {
  // Held through read and parse: a second thread asking for the same file waits here and then
  // finds the cache entry.
  std::lock_guard load(loadMutex_);
  const std::string key = AsciiLowerCopy(fileName);
  // Taken before the bytes are read. If the file is rewritten in between, the new bytes are cached
  // under the old stamp and the next call reads them again; in the other order, old tables could
  // stay under the new stamp.
  const uint64_t stamp = archive_.fileStamp(fileName);
  {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (stamp == 0) {
      if (it != cache_.end()) cache_.erase(it);
      return nullptr;
    }
    if (it != cache_.end() && it->second.stamp == stamp) return it->second.data;
  }
  std::vector<uint8_t> bytes;
  if (!archive_.readFile(fileName, bytes)) return nullptr;
  DotaData parsed = DotaData::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The version is the one the file is named after ("dota\6.70c.txt"); 0 for other names.
  if (fileName.size() > 9 && StartsWithNoCase(fileName, "dota\\") && EndsWithNoCase(fileName, ".txt"))
    parsed.version = ParseVersion(fileName.substr(5, fileName.size() - 9));
  auto data = std::make_shared<const DotaData>(std::move(parsed));
  std::lock_guard lock(mutex_);
  cache_[key] = CacheEntry{stamp, data};
  return data;
}

std::shared_ptr<const DotaData> DotaDataStore::LoadVersionData(VersionNumber version) {
  if (version <= 0) return nullptr;
  return LoadDataFile(VersionDataFileName(version));
}

Result<std::shared_ptr<const DotaData>> DotaDataStore::EnsureVersionData(VersionNumber version,
                                                                         std::string_view mapPath,
                                                                         DataSettings& settings, NoDataPrompt* prompt,
                                                                         DataGenerator* generator) {
  auto fail = [](std::string reason) { return Error(std::move(reason)); };
  if (version <= 0) return fail("No DotA map version");
  if (auto data = LoadVersionData(version)) return data;

  // One "No data" flow at a time; another thread may have created the data meanwhile.
  std::lock_guard ensure(ensureMutex_);
  if (auto data = LoadVersionData(version)) return data;

  const std::string versionText = FormatVersion(version);
  // Local copies: an answer meant for this one case must not change the stored settings.
  int mode = settings.dataMode;
  bool save = settings.dataSave;
  VersionNumber source = 0;
  std::string map(mapPath);
  if (mode == 1) {
    source = ClosestVersion(version);
    if (source == 0) return fail("No data for DotA " + versionText + " and no other version to copy from");
  } else if (mode != 2) {
    if (!prompt) return fail("No data for DotA " + versionText + " and no way to ask what to do");
    // ensureMutex_ is held while the user decides, so other threads lacking data wait. The prompt
    // must not call EnsureVersionData for a version without data on this thread, or it would lock
    // the mutex twice.
    std::optional<NoDataChoice> choice = prompt->ask(version, mapPath, *this);
    if (!choice) return fail("No data for DotA " + versionText + " (cancelled)");
    mode = choice->mode;
    save = choice->save;
    source = choice->sourceVersion;
    map = choice->mapPath;
    if (mode != 1 && mode != 2) return fail("No data for DotA " + versionText + " (no action chosen)");
    if (choice->always) {
      settings.dataMode = mode;
      settings.dataSave = save;
    }
  }

  if (mode == 1) {
    auto data = LoadVersionData(source);
    if (!data) return fail("No data for DotA " + versionText + " and none for " + FormatVersion(source) + " to copy");
    // The copy keeps the source's ids (skills, recipe parts), as its own file has them. A
    // version is listed only when its file was really written.
    if (save && SaveVersionData(*data, VersionDataFileName(version))) AddVersion(version);
    // This is the source's own shared object: its version field still names the source, even after
    // a copy has been saved. A failed save does not fail the call.
    return data;
  }

  // Unsaved results go through one shared temporary file. ensureMutex_ keeps another flow from
  // overwriting it between generate and the load below.
  const std::string target = save ? VersionDataFileName(version) : std::string(kTempDataFileName);
  if (!generator) return fail("No data for DotA " + versionText + ": building data from a map is not available");
  if (map.empty()) return fail("No data for DotA " + versionText + ": no map to build it from");
  if (Result<void> built = generator->generate(map, target, *this); !built) {
    const std::string& message = built.error().message();
    return fail("Failed to build data for DotA " + versionText + " from " + map +
                (message.empty() ? "" : ": " + message));
  }
  auto data = LoadDataFile(target);
  if (!data) return fail("Failed to load the data built for DotA " + versionText);
  if (save) AddVersion(version);
  return data;
}

std::shared_ptr<const std::vector<VersionIdSet>> DotaDataStore::VersionIdSets() {
  std::lock_guard build(idSetsMutex_);
  std::vector<VersionNumber> versions = VersionList();
  // Sorting the copy gives the oldest-first order and makes the comparison below independent of
  // list order, so SortVersions causes no rebuild.
  std::sort(versions.begin(), versions.end());
  {
    std::lock_guard lock(mutex_);
    if (idSets_ && idSetsVersions_ == versions) return idSets_;
  }
  // Only the ids are read from each file; the tables of a version are built when a game needs them.
  auto sets = std::make_shared<std::vector<VersionIdSet>>();
  std::vector<uint8_t> bytes;
  for (VersionNumber version : versions) {
    // A listed file that cannot be read gets no set, so positions here need not match those of the
    // version list.
    if (!archive_.readFile(VersionDataFileName(version), bytes)) continue;
    sets->push_back({version, DataFileObjectIds(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))});
  }
  std::lock_guard lock(mutex_);
  idSets_ = std::move(sets);
  idSetsVersions_ = std::move(versions);
  return idSets_;
}

std::vector<VersionNumber> DotaDataStore::VersionList() const {
  std::lock_guard lock(mutex_);
  return versions_;
}

int DotaDataStore::VersionCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(versions_.size());
}

VersionNumber DotaDataStore::VersionAt(int position) const {
  std::lock_guard lock(mutex_);
  return position >= 0 && position < static_cast<int>(versions_.size()) ? versions_[position] : 0;
}

bool DotaDataStore::AddVersion(VersionNumber version) {
  std::lock_guard lock(mutex_);
  if (version <= 0 || static_cast<int>(versions_.size()) >= kMaxVersions) return false;
  if (std::find(versions_.begin(), versions_.end(), version) != versions_.end()) return false;
  versions_.push_back(version);
  return true;
}

void DotaDataStore::SortVersions() {
  std::lock_guard lock(mutex_);
  std::sort(versions_.begin(), versions_.end());
}

VersionNumber DotaDataStore::ClosestVersion(VersionNumber version) const {
  std::lock_guard lock(mutex_);
  // The qualified name is needed: inside the class, the member hides the free function of the same
  // name.
  return vantor::ClosestVersion(versions_, version);
}

VersionNumber DotaDataStore::NewestVersion() const {
  std::lock_guard lock(mutex_);
  return versions_.empty() ? 0 : *std::max_element(versions_.begin(), versions_.end());
}

VersionNumber DotaDataStore::StartupVersion() const {
  std::lock_guard lock(mutex_);
  return startupVersion_;
}

// Loading comes first, so a failure leaves list, start-up version and reference untouched. The
// reference is replaced at once because Reference would otherwise keep a snapshot taken earlier,
// possibly from empty tables.
bool DotaDataStore::AdoptCreatedVersion(VersionNumber version) {
  auto data = LoadVersionData(version);
  if (!data) return false;
  AddVersion(version);
  std::lock_guard lock(mutex_);
  startupVersion_ = version;
  reference_ = ReferenceData::Of(*data);
  return true;
}

ReferenceData DotaDataStore::Reference() {
  VersionNumber version = 0;
  {
    std::lock_guard lock(mutex_);
    if (reference_) return *reference_;
    version = startupVersion_;
  }
  // Loaded without holding mutex_, because LoadDataFile locks it. Another thread may set the
  // reference meanwhile, hence the second test below; without a start-up version the empty tables
  // serve.
  auto data = version != 0 ? LoadVersionData(version) : nullptr;
  std::lock_guard lock(mutex_);
  if (!reference_) reference_ = ReferenceData::Of(data ? *data : *empty_);
  return *reference_;
}

bool DotaDataStore::SaveVersionData(const DotaData& data, std::string_view fileName) {
  const ReferenceData reference = Reference();
  // The tables are shared and immutable, so hero numbers are aligned in a copy.
  DotaData aligned = data;
  AlignHeroNumbers(aligned.heroes, reference.heroes);
  return vantor::SaveVersionData(aligned, reference, archive_, fileName);
}

}  // namespace vantor
