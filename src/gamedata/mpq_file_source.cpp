/*
 * Serves files out of one MPQ archive or a set of them through the FileSource interface. Reads
 * turn the name's slashes into backslashes, open the file and pass the handle to readOpened, whose
 * answer of missing or damaged decides whether a search may go on. Listing joins the names the
 * archives can give with those found by probing a fixed list. An archive is closed here only if
 * OpenArchive opened it; otherwise it stays the caller's.
 */
#include "gamedata/mpq_file_source.h"

#include <algorithm>
#include <set>

#include "core/text.h"

namespace vantor {

// Built once, on the first call, and shared afterwards. A name here need not exist in an archive:
// listFiles adds it only after finding it there.
const std::vector<std::string>& KnownGameFileNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {
        "(listfile)", "(attributes)", "(signature)",
        "war3map.j", "Scripts\\war3map.j", "war3map.lua", "Scripts\\common.j", "Scripts\\blizzard.j",
        "war3map.w3a", "war3map.w3u", "war3map.w3t", "war3map.w3b", "war3map.w3d", "war3map.w3h", "war3map.w3q",
        "war3map.wts", "war3map.mmp", "war3mapMap.blp", "war3mapMap.tga", "war3mapPreview.tga", "war3map.w3i",
        "war3map.doo", "war3mapUnits.doo", "war3map.w3e", "war3map.shd", "war3map.wpm", "war3map.w3r",
        "war3map.w3c", "war3map.w3s", "war3map.wct", "war3map.wtg", "war3map.imp", "war3mapPath.tga",
        "war3mapMisc.txt", "war3mapSkin.txt", "war3mapExtra.txt", "war3map.w3o",
        "Units\\UnitData.slk", "Units\\UnitBalance.slk", "Units\\UnitAbilities.slk", "Units\\UnitUI.slk",
        "Units\\UnitWeapons.slk", "Units\\ItemData.slk", "Units\\AbilityData.slk", "Units\\AbilityBuffData.slk",
        "Units\\UpgradeData.slk", "Units\\DestructableData.slk", "Units\\MiscData.txt", "Units\\MiscGame.txt",
        "Units\\UnitMetaData.slk", "Units\\AbilityMetaData.slk", "Units\\AbilityBuffMetaData.slk",
        "Units\\UpgradeMetaData.slk", "Units\\DestructableMetaData.slk", "Units\\MiscMetaData.slk",
        "Units\\ItemFunc.txt", "Units\\ItemStrings.txt", "Units\\ItemAbilityFunc.txt", "Units\\ItemAbilityStrings.txt",
        "Units\\CommonAbilityFunc.txt", "Units\\CommonAbilityStrings.txt",
        "Splats\\LightningData.slk", "Splats\\UberSplatData.slk", "Splats\\SplatData.slk", "Splats\\SpawnData.slk",
        "UI\\MiscData.txt", "UI\\UnitEditorData.txt", "UI\\WorldEditStrings.txt", "UI\\WorldEditGameStrings.txt",
        "Doodads\\Doodads.slk", "Doodads\\DoodadMetaData.slk",
    };
    // Adds 6 x 3 x 2 = 36 names, from "Units\HumanUnitFunc.txt" to
    // "Units\CampaignUpgradeStrings.txt".
    for (const char* race : {"Human", "Orc", "Undead", "NightElf", "Neutral", "Campaign"})
      for (const char* kind : {"Unit", "Ability", "Upgrade"})
        for (const char* part : {"Func", "Strings"})
          n.push_back(std::string("Units\\") + race + kind + part + ".txt");
    return n;
  }();
  return names;
}

namespace {

std::string Normalize(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

}  // namespace

MpqFileSource::MpqFileSource(MpqLibrary& lib, MpqArchive* archive) : lib_(&lib), archive_(archive) {}
MpqFileSource::MpqFileSource(MpqLibrary& lib, MpqArchiveSet* set) : lib_(&lib), set_(set) {}

MpqFileSource::~MpqFileSource() {
  // ownedLib_ is set only by OpenArchive. Members are destroyed after this body, so the library
  // still exists while its archive is closed.
  if (ownedLib_ && archive_) MpqCloseArchive(archive_);
}

Result<std::unique_ptr<MpqFileSource>> MpqFileSource::OpenArchive(const std::filesystem::path& path) {
  auto source = std::make_unique<MpqFileSource>(PrivateTag{});
  source->ownedLib_ = std::make_unique<MpqLibrary>();
  source->lib_ = source->ownedLib_.get();
  MpqInit(*source->lib_);
  source->archive_ = MpqOpenArchive(*source->lib_, path, kMpqOpenExisting);
  // The message is built while the source, and so its library, still exists. archive_ is null
  // here, so the destructor closes nothing.
  if (!source->archive_) return Error(MpqErrorText(MpqLastError(*source->lib_)));
  return source;
}

bool MpqFileSource::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  return readFileChecked(name, out) == FileRead::kOk;
}

// Takes over the handle and closes it whether or not the read succeeds. A null handle means that
// the open failed, and only "not found" counts as missing; other open errors count as damaged,
// which ends a search.
FileRead MpqFileSource::readOpened(MpqFile* file, std::vector<uint8_t>& out) const {
  if (!file) {
    lastError_ = MpqLastError(*lib_);
    return lastError_ == kMpqFileNotFound ? FileRead::kMissing : FileRead::kDamaged;
  }
  const bool ok = MpqReadAll(file, out);
  // Kept before MpqCloseFile runs, so that closing cannot replace the read's error.
  if (!ok) lastError_ = MpqLastError(*lib_);
  MpqCloseFile(file);
  return ok ? FileRead::kOk : FileRead::kDamaged;
}

FileRead MpqFileSource::readFileChecked(std::string_view name, std::vector<uint8_t>& out) const {
  std::string n = Normalize(name);
  return readOpened(set_ ? MpqSetOpenFile(set_, n) : MpqOpenFile(archive_, n, kMpqRead), out);
}

FileRead MpqFileSource::readFileUnderPrefix(std::string_view prefix, std::string_view name,
                                            std::vector<uint8_t>& out) const {
  // One archive has no order among archives to keep, so the base class does the work.
  if (!set_) return FileSource::readFileUnderPrefix(prefix, name, out);
  // The game's order: both names in one archive before the next archive (the last added first).
  const std::string plain = Normalize(name);
  // Without a prefix this stays empty and the loop below skips it; otherwise the plain name would
  // be tried as "\name".
  const std::string prefixed = prefix.empty() ? std::string() : std::string(prefix) + "\\" + plain;
  std::vector<MpqArchive*> archives = MpqSetArchives(set_);
  // With archives A and then B added, the order is B prefixed, B plain, A prefixed, A plain. A
  // plain file in B thus hides a prefixed one in A.
  for (auto it = archives.rbegin(); it != archives.rend(); ++it) {
    for (const std::string* candidate : {&prefixed, &plain}) {
      if (candidate->empty()) continue;
      FileRead r = readOpened(MpqOpenFile(*it, *candidate, kMpqRead), out);
      // A damaged file ends the search too, so an older copy further down never stands in for it.
      if (r != FileRead::kMissing) return r;
    }
  }
  return FileRead::kMissing;
}

std::vector<std::string> MpqFileSource::listFiles() const {
  std::vector<MpqArchive*> archives = set_ ? MpqSetArchives(set_) : std::vector<MpqArchive*>{archive_};
  std::set<std::string> seen;
  std::vector<std::string> names;
  auto add = [&](const std::string& name) {
    // Names are compared in lower case, but the spelling met first is the one returned.
    if (seen.insert(AsciiLowerCopy(name)).second) names.push_back(name);
  };
  for (MpqArchive* a : archives) {
    if (!a) continue;
    // Walks the hash table slot by slot; a used slot whose name cannot be told is passed over
    // here.
    for (uint32_t slot = 0; slot < MpqHashTableSize(a); ++slot)
      if (MpqEntryInUse(a, slot))
        if (auto name = MpqEntryName(a, slot)) add(*name);
    // Looking up well-known names finds files whose slots gave no name above; those already listed
    // are dropped by add.
    for (const std::string& known : KnownGameFileNames()) {
      int64_t slot = MpqFindFile(a, known);
      if (slot >= 0 && MpqEntryInUse(a, static_cast<uint32_t>(slot))) add(known);
    }
  }
  // Lookups of absent names are expected to fail, so the library's error is cleared lest a later
  // caller take it for a real failure.
  MpqClearError(*lib_);
  return names;
}

}  // namespace vantor
