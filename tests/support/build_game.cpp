/*
 * Builds the raw bytes of single player actions and runs whole replay files through the DotA
 * analysis. The action functions share one head layout and append whatever their action carries
 * after it; the returned bytes can go straight into a time slot. The loader returns one object
 * owning the archive, store, analysis and replay, built in that order because each step draws on
 * the one before.
 */
#include "support/build_game.h"

#include <fstream>
#include <sstream>

#include "replay/replay_reader.h"
#include "support/dota_fixtures.h"

namespace vantor::test {

namespace {
void Head(Bytes& a, uint8_t action, uint32_t orderId, uint32_t ab0, uint32_t ab1) {
  a.push_back(action);
  PutU16(a, 0x0040);
  PutU32(a, orderId);
  PutU32(a, ab0);
  PutU32(a, ab1);
}
}  // namespace

Bytes SelectUnit(ObjectId unitType, uint32_t handle) {
  Bytes a{0x19};
  PutU32(a, unitType);
  PutU32(a, handle);
  PutU32(a, handle);
  return a;
}

Bytes LearnOrBuy(ObjectId id) {
  Bytes a;
  Head(a, 0x10, id, 0xFFFFFFFF, 0xFFFFFFFF);
  return a;
}

// Slots count from 0 and are added to the first slot's order id, so slot 2 gives 0x000D002A. Both
// AB words carry the same item value, or all ones for no item.
Bytes UseItemAt(int inventorySlot, float x, float y, bool withItem) {
  Bytes a;
  const uint32_t item = withItem ? 0x00004321u : 0xFFFFFFFFu;
  Head(a, 0x11, 0x000D0028u + static_cast<uint32_t>(inventorySlot), item, item);
  PutF32(a, x);
  PutF32(a, y);
  return a;
}

Bytes PointOrder(uint32_t orderId, float x, float y) {
  Bytes a;
  Head(a, 0x11, orderId, 0xFFFFFFFF, 0xFFFFFFFF);
  PutF32(a, x);
  PutF32(a, y);
  return a;
}

Bytes RightClick(float x, float y) {
  Bytes a;
  Head(a, 0x12, 0x000D0003, 0xFFFFFFFF, 0xFFFFFFFF);
  PutF32(a, x);
  PutF32(a, y);
  PutU32(a, 0xFFFFFFFF);
  PutU32(a, 0xFFFFFFFF);
  return a;
}

std::unique_ptr<DotaLoad> LoadWithOptions(const Bytes& file, const AnalysisOptions& analysisOptions, bool quick,
                                          std::optional<VersionNumber> dotaVersion) {
  auto load = std::make_unique<DotaLoad>();
  // On this early return ok stays false and store and analysis stay null.
  if (!FillArchiveFromFolder(load->archive, DotaFixtureResources())) {
    load->error = "fixture data missing";
    return load;
  }
  load->store = std::make_unique<DotaDataStore>(load->archive);
  // A failure here is only noted and loading goes on, so error can be set while ok is true; a
  // failed replay load overwrites it.
  if (Result<void> common = load->store->LoadCommonData(); !common) load->error = common.error().message();
  DotaAnalysisConfig config;
  config.options = analysisOptions;
  config.dotaVersion = dotaVersion;
  load->analysis = std::make_unique<DotaAnalysis>(*load->store, config);
  ReplayLoadOptions options;
  options.quick = quick;
  options.chatAssists = analysisOptions.chatAssists;
  options.dotaVersion = dotaVersion;
  options.hooks = load->analysis.get();
  ReplayReader reader;
  // This is Replay's own reset; load->replay.reset() would free the object dereferenced next.
  load->replay->reset();
  load->ok = reader.load(*load->replay, file, options);
  if (!load->ok) load->error = reader.errorText();
  return load;
}

const DotaData& FixtureData684() {
  // Parsed once, on the first call; later calls share the same tables.
  static const DotaData data = [] {
    std::ifstream in(DotaFixtureResources() / "dota" / "6.84.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return DotaData::Parse(text.str());
  }();
  return data;
}

// Entries with index 0 are skipped, since 0 means absent; the first match wins.
int HeroIndex(const DotaData& data, std::string_view name) {
  for (const HeroInfo& h : data.heroes)
    if (h.index != 0 && h.name == name) return h.index;
  return 0;
}
int ItemIndex(const DotaData& data, std::string_view name) {
  for (const ItemInfo& i : data.items)
    if (i.index != 0 && i.name == name) return i.index;
  return 0;
}
int AbilityIndex(const DotaData& data, std::string_view name) {
  for (const AbilityInfo& a : data.abilities)
    if (a.index != 0 && a.name == name) return a.index;
  return 0;
}

}  // namespace vantor::test
