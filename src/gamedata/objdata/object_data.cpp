/*
 * Loads the tables of the selected kinds of objects, applies the map's modification files and
 * records which files were read and which were broken. FilesOf maps a kind to its file names; a
 * Loader reads them one at a time into a shared buffer and feeds them to an ObjectTable. For a
 * kind the order is SLK files, profile files, then the modification file, so the map's changes
 * land on the finished game data. The map's string table and the editor strings are loaded before
 * that, as values refer to them. The result is one table per kind or one merged table.
 */
#include "gamedata/objdata/object_data.h"

#include <algorithm>

#include "core/text.h"
#include "gamedata/layered_file_source.h"
#include "gamedata/objdata/object_mod.h"
#include "gamedata/objdata/slk.h"

namespace vantor {
namespace {

constexpr const char* kDamagedFileReason = "the file is there but damaged: it cannot be read";

constexpr const char* kUnitSlks[] = {"Units\\UnitAbilities.slk", "Units\\UnitBalance.slk", "Units\\UnitData.slk",
                                     "Units\\unitUI.slk", "Units\\UnitWeapons.slk"};
constexpr const char* kUnitProfiles[] = {
    "Units\\UndeadUnitStrings.txt",  "Units\\UndeadUnitFunc.txt",      "Units\\OrcUnitStrings.txt",
    "Units\\OrcUnitFunc.txt",        "Units\\NightElfUnitStrings.txt", "Units\\NightElfUnitFunc.txt",
    "Units\\NeutralUnitStrings.txt", "Units\\NeutralUnitFunc.txt",     "Units\\HumanUnitStrings.txt",
    "Units\\HumanUnitFunc.txt",      "Units\\CampaignUnitStrings.txt", "Units\\CampaignUnitFunc.txt"};
constexpr const char* kItemSlks[] = {"Units\\ItemData.slk"};
constexpr const char* kItemProfiles[] = {"Units\\ItemFunc.txt", "Units\\ItemStrings.txt"};
constexpr const char* kDestructableSlks[] = {"Units\\DestructableData.slk"};
constexpr const char* kDoodadSlks[] = {"Doodads\\Doodads.slk"};
constexpr const char* kAbilitySlks[] = {"Units\\AbilityData.slk"};
constexpr const char* kBuffSlks[] = {"Units\\AbilityBuffData.slk"};
constexpr const char* kAbilityProfiles[] = {
    "Units\\UndeadAbilityFunc.txt",      "Units\\UndeadAbilityStrings.txt",   "Units\\CampaignAbilityFunc.txt",
    "Units\\CampaignAbilityStrings.txt", "Units\\CommonAbilityFunc.txt",      "Units\\CommonAbilityStrings.txt",
    "Units\\HumanAbilityFunc.txt",       "Units\\HumanAbilityStrings.txt",    "Units\\ItemAbilityFunc.txt",
    "Units\\ItemAbilityStrings.txt",     "Units\\NeutralAbilityFunc.txt",     "Units\\NeutralAbilityStrings.txt",
    "Units\\NightElfAbilityFunc.txt",    "Units\\NightElfAbilityStrings.txt", "Units\\OrcAbilityFunc.txt",
    "Units\\OrcAbilityStrings.txt"};
constexpr const char* kUpgradeSlks[] = {"Units\\UpgradeData.slk"};
constexpr const char* kUpgradeProfiles[] = {
    "Units\\NightElfUpgradeFunc.txt",   "Units\\NightElfUpgradeStrings.txt", "Units\\OrcUpgradeFunc.txt",
    "Units\\OrcUpgradeStrings.txt",     "Units\\UndeadUpgradeFunc.txt",      "Units\\UndeadUpgradeStrings.txt",
    "Units\\CampaignUpgradeFunc.txt",   "Units\\NeutralUpgradeFunc.txt",     "Units\\CampaignUpgradeStrings.txt",
    "Units\\NeutralUpgradeStrings.txt", "Units\\HumanUpgradeFunc.txt",       "Units\\HumanUpgradeStrings.txt"};

// The spans point into the constant arrays above, so a copy is cheap and stays valid. `extended`
// is handed to ApplyObjectModFile, where it means that a modification carries a level and a data
// pointer.
struct KindFiles {
  std::span<const char* const> slks;
  std::span<const char* const> profiles;
  const char* meta;
  const char* mod;
  bool extended;
};

// Kinds may share files: items use the unit meta table, and buffs have the same profile list as
// abilities. Loader::meta and loadOtherProfiles build on that.
KindFiles FilesOf(ObjectDataKind kind) {
  switch (kind) {
    case ObjectDataKind::Units:
      return {kUnitSlks, kUnitProfiles, "Units\\UnitMetaData.slk", "war3map.w3u", false};
    case ObjectDataKind::Items:
      return {kItemSlks, kItemProfiles, "Units\\UnitMetaData.slk", "war3map.w3t", false};
    case ObjectDataKind::Destructables:
      return {kDestructableSlks, {}, "Units\\DestructableMetaData.slk", "war3map.w3b", false};
    case ObjectDataKind::Doodads:
      return {kDoodadSlks, {}, "Doodads\\DoodadMetaData.slk", "war3map.w3d", true};
    case ObjectDataKind::Abilities:
      return {kAbilitySlks, kAbilityProfiles, "Units\\AbilityMetaData.slk", "war3map.w3a", true};
    case ObjectDataKind::Buffs:
      return {kBuffSlks, kAbilityProfiles, "Units\\AbilityBuffMetaData.slk", "war3map.w3h", false};
    case ObjectDataKind::Upgrades:
      return {kUpgradeSlks, kUpgradeProfiles, "Units\\UpgradeMetaData.slk", "war3map.w3q", true};
  }
  return {};
}

constexpr ObjectDataKind kAllKinds[] = {ObjectDataKind::Units,   ObjectDataKind::Items,     ObjectDataKind::Destructables,
                                    ObjectDataKind::Doodads, ObjectDataKind::Abilities, ObjectDataKind::Buffs,
                                    ObjectDataKind::Upgrades};

// Reads the files for one LoadObjectData call. It holds references into the ObjectDataSet being
// filled, so that set must stay in place while loading runs.
class Loader {
 public:
  Loader(const FileSource& files, std::array<std::shared_ptr<const MetaTable>, kObjectKindCount>& metas,
         std::vector<ObjectDataIssue>& issues, std::vector<std::string>& filesRead, const MapStrings* strings)
      : files_(files), metas_(metas), issues_(issues), filesRead_(filesRead), strings_(strings) {}

  // The content of the file read last.
  const std::vector<uint8_t>& buffer() const { return buffer_; }

  // A damaged file is reported and then left out, never taken for a missing one.
  bool read(const char* name) {
    FileRead r = files_.readFileChecked(name, buffer_);
    if (r == FileRead::kDamaged) issues_.push_back({name, kDamagedFileReason, true});
    if (r != FileRead::kOk) return false;
    // A file is listed once per read, so names can repeat: with separate tables for units and
    // abilities, the ability profiles are read for both.
    filesRead_.emplace_back(name);
    return true;
  }

  void loadSlks(ObjectTable& table, std::span<const char* const> names) {
    for (const char* name : names)
      if (read(name)) table.loadSlk(SlkGrid::Parse(buffer_));
  }
  void loadProfiles(ObjectTable& table, std::span<const char* const> names) {
    for (const char* name : names)
      if (read(name)) table.loadProfile(buffer_);
  }

  // The profile files of the other kinds. The game keeps the text of every profile file in one
  // store and finds an object's section by its id wherever it is: a map whose object data were
  // optimised into tables carries ALL its sections (units, items, abilities, upgrades) in a
  // single file, "Units\\OrcAbilityStrings.txt", so a unit's name may sit in an ability file.
  // Sections of ids the table does not hold are skipped, so the kind's own objects only gain the
  // fields found for them.
  void loadOtherProfiles(ObjectTable& table, ObjectDataKind own) {
    const auto ownFiles = FilesOf(own).profiles;
    for (ObjectDataKind kind : {ObjectDataKind::Units, ObjectDataKind::Items, ObjectDataKind::Abilities,
                                ObjectDataKind::Upgrades}) {
      for (const char* name : FilesOf(kind).profiles) {
        // Compares pointers, not text. That is enough because both lists come from the same
        // arrays: for buffs, whose own list is kAbilityProfiles, the ability files are skipped
        // here.
        if (std::find(ownFiles.begin(), ownFiles.end(), name) != ownFiles.end()) continue;
        if (read(name)) table.loadProfile(buffer_);
      }
    }
  }

  // The kind's meta table, read once (items share the unit meta table).
  std::shared_ptr<const MetaTable> meta(ObjectDataKind kind) {
    auto& slot = metas_[static_cast<size_t>(kind)];
    if (slot) return slot;
    const char* name = FilesOf(kind).meta;
    // Reuses a table loaded for another kind under the same file name: with units loaded first,
    // items get the unit table without a second read.
    for (ObjectDataKind other : kAllKinds) {
      auto& otherSlot = metas_[static_cast<size_t>(other)];
      if (otherSlot && EqualsNoCase(FilesOf(other).meta, name)) return slot = otherSlot;
    }
    // When the file can't be read, an empty table goes into the slot, so the file is not tried
    // again for this kind and callers get no null pointer.
    if (read(name))
      slot = std::make_shared<MetaTable>(MetaTable::Parse(buffer_));
    else
      slot = std::make_shared<MetaTable>();
    return slot;
  }

  void applyMod(ObjectTable& table, ObjectDataKind kind) {
    KindFiles files = FilesOf(kind);
    // The meta table must be fetched first: it may be read into buffer_, which would overwrite the
    // bytes of the modification file.
    std::shared_ptr<const MetaTable> metaTable = meta(kind);
    if (!read(files.mod)) return;
    ObjectModResult result = ApplyObjectModFile(table, buffer_, files.extended, *metaTable, strings_);
    // Modifications applied before the failure stay in the table; the issue says where reading
    // stopped. Its `damaged` stays false, as that flag is for files that could not be read at all.
    if (!result.ok) {
      std::string reason = result.error + " (at byte " + std::to_string(result.errorOffset) + ")";
      if (metaTable->empty()) reason += std::string("; ") + files.meta + " was not found";
      issues_.push_back({files.mod, std::move(reason)});
    }
  }

 private:
  const FileSource& files_;
  std::array<std::shared_ptr<const MetaTable>, kObjectKindCount>& metas_;
  std::vector<ObjectDataIssue>& issues_;
  std::vector<std::string>& filesRead_;
  const MapStrings* strings_;
  // Overwritten by the next read, so its content has to be used before that.
  std::vector<uint8_t> buffer_;
};

}  // namespace

const char* ObjectKindName(ObjectDataKind kind) {
  // Indexed by the enum value, so the order must match ObjectDataKind.
  static constexpr const char* kNames[] = {"units",     "items", "destructables", "doodads",
                                           "abilities", "buffs", "upgrades"};
  return kNames[static_cast<int>(kind)];
}

std::optional<ObjectDataKind> ParseObjectKind(std::string_view name) {
  for (ObjectDataKind kind : kAllKinds)
    if (EqualsNoCase(name, ObjectKindName(kind))) return kind;
  return std::nullopt;
}

const char* ObjectModFileName(ObjectDataKind kind) { return FilesOf(kind).mod; }
bool IsExtendedObjectKind(ObjectDataKind kind) { return FilesOf(kind).extended; }

const ObjectTable* ObjectDataSet::table(ObjectDataKind kind) const {
  // The kind is checked first because the merged table serves all kinds: without this, asking for
  // items after a merged load of units alone would return the units' table.
  if (!(kinds_ & ObjectKindFlag(kind))) return nullptr;
  return merged_ ? merged_.get() : tables_[static_cast<size_t>(kind)].get();
}

ObjectTable* ObjectDataSet::table(ObjectDataKind kind) {
  return const_cast<ObjectTable*>(static_cast<const ObjectDataSet*>(this)->table(kind));
}

const MetaTable* ObjectDataSet::meta(ObjectDataKind kind) const { return metas_[static_cast<size_t>(kind)].get(); }

ObjectDataSet LoadObjectData(const FileSource& files, uint32_t flags) {
  ObjectDataSet set;
  // Drops the option bits, so flags that name no kind return an empty set before a file is
  // touched.
  set.kinds_ = flags & kObjAllKinds;
  if (!set.kinds_) return set;
  auto selected = [&](ObjectDataKind kind) { return (set.kinds_ & ObjectKindFlag(kind)) != 0; };

  std::vector<uint8_t> buffer;
  const FileRead mapStrings = files.readFileChecked("war3map.wts", buffer);
  if (mapStrings == FileRead::kOk) {
    set.filesRead_.emplace_back("war3map.wts");
    set.mapStrings_ = MapStrings::Parse(buffer);
  } else if (mapStrings == FileRead::kDamaged) {
    set.issues_.push_back({"war3map.wts", kDamagedFileReason, true});
  }
  // The Loader takes its pointer to the map strings here, so war3map.wts has to be parsed first.
  // Without a readable one the pointer is null and TRIGSTR_ values stay as written.
  Loader loader(files, set.metas_, set.issues_, set.filesRead_, set.mapStrings());

  // These kinds name their objects by string keys. WorldEditStrings.txt is added second, so its
  // text wins where both files hold a key.
  if (selected(ObjectDataKind::Destructables) || selected(ObjectDataKind::Doodads)) {
    if (loader.read("UI\\WorldEditGameStrings.txt")) set.gameStrings_->addFile(loader.buffer());
    if (!(flags & kObjSkipWorldEditStrings) && loader.read("UI\\WorldEditStrings.txt"))
      set.gameStrings_->addFile(loader.buffer());
  }
  std::shared_ptr<const GameStrings> strings = set.gameStrings_;

  if (flags & kObjMerged) {
    set.merged_ = std::make_unique<ObjectTable>();
    ObjectTable& table = *set.merged_;
    if (!strings->empty()) table.setGameStrings(strings);
    for (ObjectDataKind kind : kAllKinds)
      if (selected(kind)) loader.meta(kind);
    auto slksAndProfiles = [&](ObjectDataKind kind) {
      loader.loadSlks(table, FilesOf(kind).slks);
      loader.loadProfiles(table, FilesOf(kind).profiles);
    };
    for (ObjectDataKind kind : {ObjectDataKind::Units, ObjectDataKind::Items, ObjectDataKind::Destructables, ObjectDataKind::Doodads}) {
      if (!selected(kind)) continue;
      slksAndProfiles(kind);
      loader.applyMod(table, kind);
    }
    // Abilities and buffs share their profile files, which are read once, after the SLK files of
    // both. Sections of ids the table does not hold yet are skipped, so reading the profiles
    // between the two SLK files would lose the buffs' texts.
    if (selected(ObjectDataKind::Abilities)) loader.loadSlks(table, FilesOf(ObjectDataKind::Abilities).slks);
    if (selected(ObjectDataKind::Buffs)) loader.loadSlks(table, FilesOf(ObjectDataKind::Buffs).slks);
    if (selected(ObjectDataKind::Abilities) || selected(ObjectDataKind::Buffs)) loader.loadProfiles(table, kAbilityProfiles);
    if (selected(ObjectDataKind::Abilities)) loader.applyMod(table, ObjectDataKind::Abilities);
    if (selected(ObjectDataKind::Buffs)) loader.applyMod(table, ObjectDataKind::Buffs);
    if (selected(ObjectDataKind::Upgrades)) {
      slksAndProfiles(ObjectDataKind::Upgrades);
      loader.applyMod(table, ObjectDataKind::Upgrades);
    }
  } else {
    for (ObjectDataKind kind : kAllKinds) {
      if (!selected(kind)) continue;
      auto& table = set.tables_[static_cast<size_t>(kind)];
      table = std::make_unique<ObjectTable>();
      if ((kind == ObjectDataKind::Destructables || kind == ObjectDataKind::Doodads) && !strings->empty())
        table->setGameStrings(strings);
      loader.loadSlks(*table, FilesOf(kind).slks);
      loader.loadProfiles(*table, FilesOf(kind).profiles);
      // Destructables and doodads have no profile files and skip this. It must come before
      // applyMod, so that the map's modifications have the last word.
      if (!FilesOf(kind).profiles.empty()) loader.loadOtherProfiles(*table, kind);
      loader.applyMod(*table, kind);
    }
  }
  // The meta tables were needed to apply the modification files; without kObjKeepMeta they are
  // released here and ObjectDataSet::meta returns nullptr.
  if (!(flags & kObjKeepMeta)) {
    for (auto& meta : set.metas_) meta.reset();
  }
  return set;
}

ObjectDataSet LoadObjectData(const FileSource& game, const FileSource& map, uint32_t flags) {
  LayeredFileSource layered;
  layered.addLayer(game);
  // Added last so that the map lies on top and its files hide the game's of the same name. The
  // returned set keeps no reference to the layered source, which ends with this call.
  layered.addLayer(map);
  return LoadObjectData(layered, flags);
}

}  // namespace vantor
