// The game record at the start of the decompressed data: the host, the game's name and encoded
// settings, the other players and the slot table.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/byte_reader.h"
#include "core/text.h"
#include "replay/replay.h"

namespace vantor {


// Decodes one code point per pass and feeds it to both outputs, each with its own limit. The
// UTF-16 copy is written before the carriage-return test, and the loop runs on once the UTF-8 side
// is full, so that copy can still fill up. No terminator is written; callers go by the returned
// lengths.
void ConvertReplayText(std::string_view in, char* out, size_t outCapacity, size_t* outLength, char16_t* wide,
                       size_t wideCapacity, size_t* wideLength) {
  size_t o = 0, w = 0;
  bool outFull = false;
  size_t i = 0;
  while (i < in.size()) {
    uint32_t cp = DecodeUtf8CodePoint(in, i);
    if (wide) {
      if (cp >= 0x10000) {
        if (w + 2 <= wideCapacity) {
          // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, whose upper bits give
          // 0xD83D and lower ten bits 0xDE00.
          wide[w++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
          wide[w++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
          // With one unit left, a later one-unit character would still fit; lowering the limit
          // keeps the copy an unbroken prefix.
          wideCapacity = w;  // full: stop adding
        }
      } else if (w < wideCapacity) {
        wide[w++] = static_cast<char16_t>(cp);
      }
    }
    if (cp == '\r' || outFull) continue;
    char enc[4];
    size_t n = EncodeUtf8CodePoint(cp, enc);
    if (o + n > outCapacity) {
      // The flag stays set for the same reason: with 254 of 255 bytes used, a two-byte character
      // is refused, and a one-byte character after it must not slip in.
      outFull = true;
      continue;
    }
    std::memcpy(out + o, enc, n);
    o += n;
  }
  *outLength = o;
  if (wideLength) *wideLength = w;
}

// Each race value is accepted with or without bit 0x40, so 0x41 gives the same race as 0x01. Other
// values and combinations give kRaceNone.
uint8_t RaceFromFlags(uint32_t flags) {
  switch (flags) {
    case 0x01: case 0x41: return kRaceHuman;
    case 0x02: case 0x42: return kRaceOrc;
    case 0x04: case 0x44: return kRaceNightElf;
    case 0x08: case 0x48: return kRaceUndead;
    case 0x20: case 0x60: return kRaceRandom;
    default: return kRaceNone;
  }
}

// Matches just one unit id per race; another unit of the same race also gives kRaceNone.
uint8_t RaceFromUnit(ObjectId unit) {
  switch (unit) {
    case MakeObjectId("hpea"): return kRaceHuman;
    case MakeObjectId("opeo"): return kRaceOrc;
    case MakeObjectId("ewsp"): return kRaceNightElf;
    case MakeObjectId("uaco"): return kRaceUndead;
    default: return kRaceNone;
  }
}

// Doubles from the present capacity, or from 1 without a buffer: capacity 8, length 6 and n 5 give
// 16. Growing may move the block, so spans taken from view() before the call must not be used
// after it.
void ReplayData::reserveMore(size_t n) {
  size_t cap = bytes ? capacity : 1;
  if (bytes && cap >= length + n) return;
  while (cap < length + n) cap *= 2;
  // On failure realloc leaves the old block alone and `bytes` still owns it. On success the old
  // pointer is no longer valid, so it is released without a free before the new one is stored.
  void* grown = std::realloc(bytes.get(), cap);
  if (!grown) throw std::bad_alloc();
  (void)bytes.release();
  bytes.reset(static_cast<uint8_t*>(grown));
  capacity = cap;
}

// Gives the player the next place in playerOrder. When the list is full nothing is stored and
// tooManyPlayers_ stays set until reset().
bool Replay::addOrderedPlayer(uint8_t id) {
  if (playerCount >= kMaxOrderedPlayers) {
    tooManyPlayers_ = true;
    return false;
  }
  players[id].orderIndex = playerCount;
  playerOrder[playerCount++] = id;
  return true;
}

// Reads one player, the host or a later one, and lists it. A record cut off within the name
// changes nothing. The result of addOrderedPlayer is dropped here, so callers must test
// tooManyPlayers_.
void Replay::readPlayerRecord(ByteReader& in) {
  uint8_t recordId = in.u8();
  uint8_t id = in.u8();
  std::string_view name = in.cstring();
  if (!in.ok()) return;
  ReplayPlayer& p = players[id];
  p.id = id;
  if (recordId == 0) p.isHost = true;
  if (name.empty()) {
    char buf[32];
    int n = std::snprintf(buf, sizeof buf, "Player %d", id);
    p.name.assign(std::string_view(buf, static_cast<size_t>(n)));
  } else {
    p.name.assign(name);
  }
  // Must come before the conversion, which rewrites p.name without carriage returns.
  p.rawName.assign(p.name.view());
  ConvertReplayText(p.name, &p.nameWide);

  // Additional data: its size byte, then that many bytes. Size 8 carries a runtime value and a
  // race value; size 1 one zero byte; patch 1.30.2 and later write 2 bytes.
  uint8_t size = in.u8();
  if (size == 8) {
    p.runtime = in.u32();
    in.skip(4);
  } else {
    in.skip(size);
  }
  p.actionCount = 0;
  p.leaveTime = kNeverTime;
  addOrderedPlayer(id);
}

// Has to run before readGameRecord, which goes on from the data.pos left here.
bool Replay::readHostRecord() {
  ByteReader in(data.view());
  in.seek(data.pos);
  readPlayerRecord(in);
  data.pos = in.pos();
  return in.ok() && !tooManyPlayers_;
}

// Moves data.pos only on success, but fields and players read before a failure stay filled in, so
// a new attempt needs reset() first.
bool Replay::readGameRecord() {
  ByteReader in(data.view());
  in.seek(data.pos);

  gameName.assign(in.cstring());
  ConvertReplayText(gameName, &gameNameWide);
  in.skip(1);

  // The encoded settings string: every eighth byte is a mask whose bits say which of the next
  // seven bytes were stored unchanged (bit set) and which were stored plus one (bit clear).
  std::string_view encoded = in.cstring();
  uint8_t decoded[2048];
  size_t d = 0;
  uint8_t mask = 0;
  for (size_t p = 0; p < encoded.size() && d < sizeof decoded; ++p) {
    uint8_t b = static_cast<uint8_t>(encoded[p]);
    if (p % 8 == 0) {
      mask = b;
    } else {
      // Bit p % 8 belongs to byte p of the group. With mask 0x03, byte 1 is kept and byte 2 is
      // lowered by one, so a stored 1 there becomes 0. This lets the string carry zero bytes
      // although a zero ends it.
      decoded[d++] = (mask & (1u << (p % 8))) ? b : static_cast<uint8_t>(b - 1);
    }
  }
  ByteReader settings(decoded, d);
  speed = settings.u8();
  uint8_t b1 = settings.u8();
  uint8_t b2 = settings.u8();
  uint8_t b3 = settings.u8();
  // The lowest set bit wins: 0x06 gives 1. With none set, visibility keeps its value from reset().
  for (int bit = 0; bit < 4; ++bit)
    if (b1 & (1u << bit)) {
      visibility = static_cast<uint8_t>(bit);
      break;
    }
  observers = (b1 >> 4) & 3;
  if (b3 & 0x40) observers = 4;
  teamsTogether = (b1 & 0x40) != 0;
  fixedTeams = b2 != 0;
  fullSharedControl = (b3 & 0x01) != 0;
  randomHero = (b3 & 0x02) != 0;
  randomRaces = (b3 & 0x04) != 0;
  settings.skip(5);
  settings.u32();  // map checksum
  mapPath.assign(settings.cstring());
  ConvertReplayText(mapPath, &mapPathWide);
  hostName.assign(settings.cstring());
  ConvertReplayText(hostName, &hostNameWide);

  declaredPlayerCount = in.u32();
  gameType = in.u8();
  privateGame = in.u8() != 0;
  in.skip(6);

  // Only peeks at the id byte, since readPlayerRecord reads it again itself.
  while (in.ok() && !in.atEnd() && *in.current() == 0x16) {
    readPlayerRecord(in);
    in.skip(4);
    if (tooManyPlayers_) return false;
  }

  gameStartRecordId = in.u8();
  gameStartByteCount = in.u16();
  slotCount = in.u8();
  const uint32_t patch = header.patchVersion;
  for (int s = 0; s < slotCount && in.ok(); ++s) {
    uint8_t pid = in.u8();
    in.skip(1);  // download percentage
    uint8_t status = in.u8();
    uint8_t computer = in.u8();
    uint8_t team = in.u8();
    uint8_t color = in.u8();
    uint8_t raceFlags = in.u8();
    // Older patches lack these bytes; reading them anyway would shift every following slot.
    uint8_t ai = patch >= 3 ? in.u8() : 1;
    uint8_t handicap = patch >= 7 ? in.u8() : 100;
    // Leaves before a slot that was cut short can reach a player record.
    if (!in.ok()) break;
    // Computers get an id made from the list position: with two players listed, the next one is
    // 130.
    if (computer) pid = static_cast<uint8_t>(128 + playerCount);
    ReplayPlayer& p = players[pid];
    if (status == 2) {
      p.slotStatus = status;
      p.isComputer = computer != 0;
      p.team = team;
      p.color = color;
      p.race = RaceFromFlags(raceFlags);
      p.aiLevel = ai;
      p.handicap = handicap;
      p.slotColor = color;
    }
    if (computer) {
      p.id = pid;
      static constexpr const char* kComputerNames[3] = {"Computer (Easy)", "Computer (Normal)", "Computer (Insane)"};
      // Other levels have no entry in the name table, so the name is left alone.
      if (ai < 3) {
        p.name.assign(kComputerNames[ai]);
        p.rawName.assign(kComputerNames[ai]);
        p.nameWide.clear();
        for (const char* c = kComputerNames[ai]; *c; ++c) p.nameWide.push(static_cast<char16_t>(*c));
      }
      p.leaveTime = kNeverTime;
      if (!addOrderedPlayer(pid)) return false;
    }
  }
  randomSeed = in.u32();
  selectMode = in.u8();
  startSpotCount = in.u8();
  if (!in.ok()) return false;
  data.pos = in.pos();

  // Observer slots: colours 12 and above in games of up to 12 slots. From patch 1.29 on a game
  // has 24 colours, colours 12-23 are playing colours and observers sit in team 24.
  const bool slots24 = patch >= 29;
  // Needs the status, team and colour from the slot loop. Up to patch 1.28 colour 12 marks an
  // observer; from 1.29 on the same colour in team 0 plays.
  for (int i = 0; i < playerCount; ++i) {
    ReplayPlayer& p = players[playerOrder[i]];
    p.observer = p.slotStatus == 0 || (slots24 ? p.team >= 24 : p.color > 11);
    if (p.observer) hasObservers = true;
    p.sharedControl.fill(fullSharedControl);
  }
  return true;
}

}  // namespace vantor
