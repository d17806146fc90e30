/*
 * Builds a replay from a script of calls: the setters collect header values, players and slots,
 * and the event calls append records to one stream in the order they are made. The action
 * functions only return bytes, which the caller hands to timeSlot. data() puts the game record,
 * the start records and the stream together, and file() passes them to the replay writer with the
 * header. Several layouts depend on the patch version, so patch() has to come before the actions
 * are built.
 */
#include "support/replay_builder.h"

// GCC 12 warns wrongly about growing one-byte vectors at -O3 (a known false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <zlib.h>

#include <cstring>
#include <memory>

#include "replay/replay.h"

namespace vantor::test {

// Low byte first. PutU32 and PutF32 build on this, so all numbers share that order.
void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}
void PutF32(Bytes& out, float v) {
  uint32_t bits;
  // Copies the bit pattern, so that the float is stored unchanged.
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}
void PutText(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

namespace {

Bytes PlayerRecord(uint8_t recordId, uint8_t id, std::string_view name, uint8_t additionalSize, uint32_t runtime) {
  Bytes r{recordId, id};
  PutText(r, name);
  r.push_back(additionalSize);
  // Size 8 carries the runtime and a zero word. Other sizes are filled with zeros, and the runtime
  // is dropped.
  if (additionalSize == 8) {
    PutU32(r, runtime);
    PutU32(r, 0);
  } else {
    r.resize(r.size() + additionalSize, 0);
  }
  return r;
}

// The game's settings encoding: a mask byte before every seven bytes; an odd byte is stored as
// it is (mask bit set), an even byte plus one (bit clear), so no stored byte is ever zero.
Bytes EncodeSettings(const Bytes& decoded) {
  Bytes out;
  for (size_t at = 0; at < decoded.size(); at += 7) {
    // Bit 0 is set from the start, so the mask byte is never zero either. Bytes 4 and 7 become
    // mask 5, then 5 and 7: only the second is odd, which sets bit 2.
    uint8_t mask = 1;
    Bytes chunk;
    for (size_t k = 0; k < 7 && at + k < decoded.size(); ++k) {
      uint8_t d = decoded[at + k];
      if (d % 2 == 1) {
        mask |= static_cast<uint8_t>(1u << (k + 1));
        chunk.push_back(d);
      } else {
        chunk.push_back(static_cast<uint8_t>(d + 1));
      }
    }
    out.push_back(mask);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace

ReplayBuilder::ReplayBuilder() = default;

ReplayBuilder& ReplayBuilder::patch(uint32_t patchVersion, uint16_t build) {
  patch_ = patchVersion;
  build_ = build;
  return *this;
}
ReplayBuilder& ReplayBuilder::headerVersion(uint32_t version) {
  headerVersion_ = version;
  return *this;
}
ReplayBuilder& ReplayBuilder::headerSize(uint32_t size) {
  headerSize_ = size;
  return *this;
}
ReplayBuilder& ReplayBuilder::lengthMs(uint32_t ms) {
  lengthMs_ = ms;
  return *this;
}
ReplayBuilder& ReplayBuilder::game(std::string_view name, std::string_view mapPath, std::string_view creator) {
  gameName_ = name;
  mapPath_ = mapPath;
  creator_ = creator;
  return *this;
}
ReplayBuilder& ReplayBuilder::settings(uint8_t speed, uint8_t visibilityObservers, uint8_t fixedTeams, uint8_t flags) {
  settings_[0] = speed;
  settings_[1] = visibilityObservers;
  settings_[2] = fixedTeams;
  settings_[3] = flags;
  return *this;
}
ReplayBuilder& ReplayBuilder::host(uint8_t id, std::string_view name, uint8_t additionalSize, uint32_t runtime) {
  // A second call replaces the earlier host.
  hostRecord_ = PlayerRecord(0x00, id, name, additionalSize, runtime);
  haveHost_ = true;
  return *this;
}
ReplayBuilder& ReplayBuilder::player(uint8_t id, std::string_view name, uint8_t additionalSize, uint32_t runtime) {
  // Adds the player record alone. A slot has to be added separately, as human() and observer() do.
  Bytes r = PlayerRecord(0x16, id, name, additionalSize, runtime);
  PutU32(r, 0);  // four bytes after every further player record
  playerRecords_.push_back(std::move(r));
  return *this;
}
ReplayBuilder& ReplayBuilder::slot(const SlotSpec& slot) {
  slots_.push_back(slot);
  return *this;
}
ReplayBuilder& ReplayBuilder::human(uint8_t id, std::string_view name, uint8_t team, uint8_t color, uint8_t raceFlags) {
  // The first human or observer becomes the host, and later ones become further players, so the
  // order of the calls decides who hosts.
  if (!haveHost_)
    host(id, name);
  else
    player(id, name);
  SlotSpec s;
  s.playerId = id;
  s.team = team;
  s.color = color;
  s.raceFlags = raceFlags;
  return slot(s);
}
ReplayBuilder& ReplayBuilder::computer(uint8_t team, uint8_t color, uint8_t aiLevel, uint8_t raceFlags) {
  // A computer gets a slot but no player record.
  SlotSpec s;
  s.computer = true;
  s.team = team;
  s.color = color;
  s.aiLevel = aiLevel;
  s.raceFlags = raceFlags;
  return slot(s);
}
ReplayBuilder& ReplayBuilder::observer(uint8_t id, std::string_view name) {
  if (!haveHost_)
    host(id, name);
  else
    player(id, name);
  SlotSpec s;
  s.playerId = id;
  // Observers are marked by team and color 12, just past the values 0 to 11.
  s.team = 12;
  s.color = 12;
  s.raceFlags = 0x20;
  return slot(s);
}

ReplayBuilder& ReplayBuilder::startRecords(bool on) {
  startRecords_ = on;
  return *this;
}

ReplayBuilder& ReplayBuilder::timeSlot(uint16_t incrementMs, std::vector<PlayerActions> blocks) {
  Bytes commands;
  for (const PlayerActions& b : blocks) {
    // A block is the player id, the 16-bit length of the actions and the actions themselves.
    commands.push_back(b.playerId);
    PutU16(commands, static_cast<uint16_t>(b.actions.size()));
    commands.insert(commands.end(), b.actions.begin(), b.actions.end());
  }
  stream_.push_back(0x1F);
  // The length also counts the two bytes of the increment. One block with 5 action bytes takes 1 +
  // 2 + 5 = 8, so 10 is written. The sum has to fit in 16 bits.
  PutU16(stream_, static_cast<uint16_t>(commands.size() + 2));
  PutU16(stream_, incrementMs);
  stream_.insert(stream_.end(), commands.begin(), commands.end());
  // The sum of the increments is the replay's length when none was set.
  elapsed_ += incrementMs;
  return *this;
}

ReplayBuilder& ReplayBuilder::chat(uint8_t playerId, uint32_t mode, std::string_view text) {
  stream_.push_back(0x20);
  stream_.push_back(playerId);
  // The 6 counts the flag byte, the four mode bytes and the closing zero, so "hi" gives 8.
  PutU16(stream_, static_cast<uint16_t>(text.size() + 6));
  stream_.push_back(0x20);
  PutU32(stream_, mode);
  PutText(stream_, text);
  return *this;
}

ReplayBuilder& ReplayBuilder::leave(uint8_t playerId, uint32_t reason, uint32_t result, uint32_t counter) {
  stream_.push_back(0x17);
  PutU32(stream_, reason);
  stream_.push_back(playerId);
  PutU32(stream_, result);
  PutU32(stream_, counter);
  return *this;
}

ReplayBuilder& ReplayBuilder::checksumRecord() {
  stream_.push_back(0x22);
  // The length of the checksum that follows.
  stream_.push_back(4);
  PutU32(stream_, 0x12345678);
  return *this;
}

ReplayBuilder& ReplayBuilder::raw(const Bytes& bytes) {
  // The bytes go in as given and add nothing to the elapsed time.
  stream_.insert(stream_.end(), bytes.begin(), bytes.end());
  return *this;
}

void ReplayBuilder::flags(Bytes& out) const {
  // The flags field is two bytes wide from patch 13 on and one byte before.
  if (patch_ >= 13)
    PutU16(out, 0x0040);
  else
    out.push_back(0x40);
}
void ReplayBuilder::ab(Bytes& out) const {
  // Patches before 7 do not have these two words, so nothing is written for them.
  if (patch_ >= 7) {
    PutU32(out, 0xFFFFFFFF);
    PutU32(out, 0xFFFFFFFF);
  }
}

Bytes ReplayBuilder::saveGame(std::string_view file) const {
  Bytes a{0x06};
  PutText(a, file);
  return a;
}
Bytes ReplayBuilder::ability(uint32_t orderId) const {
  Bytes a{0x10};
  flags(a);
  PutU32(a, orderId);
  ab(a);
  return a;
}
Bytes ReplayBuilder::pointOrder(uint32_t orderId, float x, float y) const {
  Bytes a{0x11};
  flags(a);
  PutU32(a, orderId);
  ab(a);
  PutF32(a, x);
  PutF32(a, y);
  return a;
}
Bytes ReplayBuilder::targetOrder(uint32_t orderId, float x, float y) const {
  Bytes a = pointOrder(orderId, x, y);
  // An order at a target begins like a point order, so only the action id is changed and two more
  // words are added.
  a[0] = 0x12;
  PutU32(a, 0x1234);
  PutU32(a, 0x5678);
  return a;
}
Bytes ReplayBuilder::giveItem(float x, float y) const {
  // Same start as a point order, with a fixed order id and four words in place of two.
  Bytes a = pointOrder(0xD0021, x, y);
  a[0] = 0x13;
  for (int i = 0; i < 4; ++i) PutU32(a, 0x100 + i);
  return a;
}
Bytes ReplayBuilder::twoTargetOrder(uint32_t orderId, float x, float y) const {
  Bytes a = pointOrder(orderId, x, y);
  a[0] = 0x14;
  PutU32(a, 0xD0003);  // order B
  a.resize(a.size() + 9, 0);
  // The second point lies 10 units further on both axes, so a test can tell the two apart.
  PutF32(a, x + 10);
  PutF32(a, y + 10);
  return a;
}
Bytes ReplayBuilder::selection(uint16_t units) const {
  // The second byte is the selection mode. Three units make 4 + 3 * 8 = 28 bytes.
  Bytes a{0x16, 0x01};
  PutU16(a, units);
  for (uint16_t i = 0; i < units; ++i) {
    PutU32(a, 0x1000 + i);
    PutU32(a, 0x2000 + i);
  }
  return a;
}
Bytes ReplayBuilder::assignGroup(uint8_t group, uint16_t units) const {
  // A group assignment has the layout of a selection, with the group number where the mode stands.
  Bytes a = selection(units);
  a[0] = 0x17;
  a[1] = group;
  return a;
}
Bytes ReplayBuilder::selectGroup(uint8_t group) const { return {0x18, group, 0x03}; }
Bytes ReplayBuilder::subgroup(uint32_t unitType) const {
  Bytes a{0x19};
  PutU32(a, unitType);
  PutU32(a, 0x3000);
  PutU32(a, 0x3001);
  return a;
}
// Shares action id 0x19 with subgroup() but is 2 bytes long instead of 13. Neither looks at the
// patch version, so the caller picks the form that fits.
Bytes ReplayBuilder::subgroupOld(uint8_t number) const { return {0x19, number}; }
Bytes ReplayBuilder::allyOptions(uint8_t slotColor, uint32_t flagBits) const {
  Bytes a{0x50, slotColor};
  PutU32(a, flagBits);
  return a;
}
Bytes ReplayBuilder::transfer(uint8_t slotColor, uint32_t gold, uint32_t lumber) const {
  Bytes a{0x51, slotColor};
  PutU32(a, gold);
  PutU32(a, lumber);
  return a;
}
Bytes ReplayBuilder::mapCommand(std::string_view text) const {
  Bytes a{0x60};
  PutU32(a, 0);
  PutU32(a, 0);
  PutText(a, text);
  return a;
}
Bytes ReplayBuilder::ping(float x, float y) const {
  // The action id moved up by one with patch 7, while the payload stays the same.
  Bytes a{static_cast<uint8_t>(patch_ >= 7 ? 0x68 : 0x67)};
  PutF32(a, x);
  PutF32(a, y);
  PutU32(a, 0);
  return a;
}
Bytes ReplayBuilder::continueGame() const {
  Bytes a{0x6A};
  a.resize(a.size() + 16, 0);
  return a;
}
Bytes ReplayBuilder::storeInteger(std::string_view cache, std::string_view mission, std::string_view key,
                                  uint32_t value) const {
  Bytes a{0x6B};
  PutText(a, cache);
  PutText(a, mission);
  PutText(a, key);
  PutU32(a, value);
  return a;
}
Bytes ReplayBuilder::storeString(std::string_view x, std::string_view y, std::string_view z) const {
  Bytes a{0x70};
  PutText(a, x);
  PutText(a, y);
  PutText(a, z);
  return a;
}
Bytes ReplayBuilder::cheat(uint8_t action) const {
  Bytes a{action};
  // Five payload bytes for three of the actions, four for 0x2E, and none for the others.
  size_t payload = (action == 0x27 || action == 0x28 || action == 0x2D) ? 5 : action == 0x2E ? 4 : 0;
  a.resize(a.size() + payload, 0);
  return a;
}

Bytes ReplayBuilder::gameRecord() const {
  Bytes r;
  PutU32(r, 0x00000110);
  if (haveHost_) {
    r.insert(r.end(), hostRecord_.begin(), hostRecord_.end());
  } else {
    // Without a host a default record is written, so that the game record keeps its shape. No slot
    // is added for it.
    Bytes h = PlayerRecord(0x00, 1, "Host", 1, 0);
    r.insert(r.end(), h.begin(), h.end());
  }
  PutText(r, gameName_);
  r.push_back(0);
  Bytes decoded(settings_, settings_ + 4);
  // Five zero bytes separate the four settings from the checksum, so the map path starts at
  // decoded byte 13.
  decoded.resize(decoded.size() + 5, 0);
  PutU32(decoded, 0xCAFEBABE);  // map checksum
  PutText(decoded, mapPath_);
  PutText(decoded, creator_);
  decoded.push_back(0);
  Bytes encoded = EncodeSettings(decoded);
  r.insert(r.end(), encoded.begin(), encoded.end());
  // A zero can end the settings because the encoding leaves none inside them.
  r.push_back(0);
  // At least 12 is written, even when fewer slots were added.
  PutU32(r, static_cast<uint32_t>(slots_.size() < 12 ? 12 : slots_.size()));
  r.push_back(0x09);  // game type: custom
  r.push_back(0);     // public
  PutU16(r, 0);
  PutU32(r, 0);  // language
  for (const Bytes& p : playerRecords_) r.insert(r.end(), p.begin(), p.end());

  // Must agree with the fields pushed in the loop below, where the AI level comes with patch 3 and
  // the handicap with patch 7.
  const size_t slotSize = patch_ >= 7 ? 9 : patch_ >= 3 ? 8 : 7;
  r.push_back(0x19);
  // Counts the slot-count byte, the slots and the 6 bytes after them. Two slots of 9 bytes give 1
  // + 18 + 6 = 25.
  PutU16(r, static_cast<uint16_t>(1 + slots_.size() * slotSize + 6));
  r.push_back(static_cast<uint8_t>(slots_.size()));
  for (const SlotSpec& s : slots_) {
    // A computer slot has player id 0, whatever the slot says.
    r.push_back(s.computer ? 0 : s.playerId);
    r.push_back(100);
    r.push_back(s.status);
    r.push_back(s.computer ? 1 : 0);
    r.push_back(s.team);
    r.push_back(s.color);
    r.push_back(s.raceFlags);
    if (patch_ >= 3) r.push_back(s.aiLevel);
    if (patch_ >= 7) r.push_back(s.handicap);
  }
  PutU32(r, 0x5EED);
  r.push_back(0);                                           // select mode
  r.push_back(static_cast<uint8_t>(slots_.size()));        // start spots
  return r;
}

Bytes ReplayBuilder::data() const {
  // The game record is built anew on each call, so players and slots may still be added after
  // events.
  Bytes d = gameRecord();
  if (startRecords_)
    for (uint8_t id : {0x1A, 0x1B, 0x1C}) {
      d.push_back(id);
      PutU32(d, 1);
    }
  d.insert(d.end(), stream_.begin(), stream_.end());
  return d;
}

Bytes ReplayBuilder::file() const {
  auto replay = std::make_unique<Replay>();
  ReplayHeader& h = replay->header;
  h.headerVersion = headerVersion_;
  // A size of 0 means the usual one for the header version. Another value is written as it is, to
  // test odd headers.
  h.headerSize = headerSize_ ? headerSize_ : (headerVersion_ == 0 ? kHeaderSizeV0 : kHeaderSizeV1);
  h.product = headerVersion_ == 0 ? kProductClassic : kProductExpansion;
  h.patchVersion = patch_;
  h.build = build_;
  h.flags = 0x8000;
  Bytes d = data();
  // Room has to be made before the copy, and the length is set by hand after it.
  replay->data.reserveMore(d.size());
  std::memcpy(replay->data.bytes.get(), d.data(), d.size());
  replay->data.length = d.size();
  // A length that was set wins over the elapsed time, so the header can disagree with the time
  // slots.
  replay->endTime = static_cast<GameTime>(lengthMs_ >= 0 ? lengthMs_ : elapsed_);
  Bytes out;
  replay->writeReplay(out);
  return out;
}

bool ReplayBuilder::writeFile(const std::filesystem::path& path) const {
  auto replay = std::make_unique<Replay>();
  Bytes bytes = file();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs first, so the file is closed after a short write too, and an error while flushing
  // also counts as failure.
  return std::fclose(f) == 0 && ok;
}

// Keeps only the header of the base replay and puts the given number of identical zero blocks
// behind it, which makes a small file that unpacks to a large one.
Bytes ZeroBlockReplay(const ReplayBuilder& base, uint32_t blocks) {
  Bytes file = base.file();
  // The header's own size field tells where the blocks begin, so a changed header size is
  // followed.
  const uint32_t headerSize = file[0x1C] | (file[0x1D] << 8) | (file[0x1E] << 16) | (file[0x1F] << 24);
  file.resize(headerSize);
  // Only the block count is rewritten, low byte first. The other header fields keep the values of
  // the base replay.
  for (int i = 0; i < 4; ++i) file[0x2C + i] = static_cast<uint8_t>(blocks >> (8 * i));
  const Bytes zeros(kZeroBlockSize, 0);
  Bytes packed(compressBound(kZeroBlockSize));
  uLongf size = static_cast<uLongf>(packed.size());
  // Packed once and repeated below, since the blocks are all the same.
  compress2(packed.data(), &size, zeros.data(), kZeroBlockSize, Z_BEST_COMPRESSION);
  packed.resize(size);
  // Each block has 8 bytes in front: two 16-bit sizes, packed and unpacked, and a 32-bit checksum
  // field.
  file.reserve(file.size() + blocks * (8 + packed.size()));
  for (uint32_t b = 0; b < blocks; ++b) {
    PutU16(file, static_cast<uint16_t>(packed.size()));
    PutU16(file, static_cast<uint16_t>(kZeroBlockSize));
    PutU32(file, 0);  // block checksum, not verified by readers
    file.insert(file.end(), packed.begin(), packed.end());
  }
  return file;
}

}  // namespace vantor::test
