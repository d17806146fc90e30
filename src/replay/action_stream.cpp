// The action stream: time slots with the players' commands, chat, leave records.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/byte_reader.h"
#include "core/text.h"
#include "replay/replay.h"
#include "replay/replay_log.h"

namespace vantor {

namespace {

constexpr uint32_t kInvalidCoordinate = 0xFFFFFFFF;

float BitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

const char* CheatText(uint8_t action) {
  switch (action) {
    case 0x20: return "TheDudeAbides (Fast cooldown)";
    case 0x22: return "SomebodySetUpUsTheBomb (Instant defeat)";
    case 0x23: return "WarpTen (Speeds construction)";
    case 0x24: return "IocainePowder (Fast Death/Decay)";
    case 0x25: return "PointBreak (Removes food limit)";
    case 0x26: return "WhosYourDaddy (God mode)";
    case 0x27: return "KeyserSoze (Gives you X Gold)";
    case 0x28: return "LeafitToMe (Gives you X Lumber)";
    case 0x29: return "ThereIsNoSpoon (Unlimited Mana)";
    case 0x2A: return "StrengthAndHonor (No defeat)";
    case 0x2B: return "ItVexesMe (Disable victory conditions)";
    case 0x2C: return "WhoIsJohnGalt (Enable research)";
    case 0x2D: return "GreedIsGood (Gives you X Gold and Lumber)";
    case 0x2E: return "DayLightSavings (Set a time of day)";
    case 0x2F: return "ISeeDeadPeople (Remove fog of war)";
    case 0x30: return "Synergy (Disable tech tree requirements)";
    case 0x31: return "SharpAndShiny (Research upgrades)";
    case 0x32: return "AllYourBaseAreBelongToUs (Instant victory)";
    default: return "";
  }
}

// Length of a zero-terminated text inside n bytes.
size_t BoundedLength(const uint8_t* p, size_t n) {
  const void* nul = std::memchr(p, 0, n);
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : n;
}

}  // namespace

size_t ReplayAnalysisHooks::nameWithScore(const Replay& replay, uint8_t playerId, char* out, size_t capacity) {
  std::string_view name = replay.players[playerId].name.view();
  size_t n = Utf8PrefixLength(name, capacity);
  std::memcpy(out, name.data(), n);
  return n;
}

ChatMessage& Replay::appendMessage() { return messages.emplace_back(); }

void Replay::addMessage(int32_t eventType, uint8_t playerId, GameTime time, const char* format, ...) {
  ChatMessage& m = appendMessage();
  m.playerId = playerId;
  m.mode = kChatSystem;
  m.eventType = eventType;
  m.time = time;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(m.text.data(), decltype(m.text)::kCapacity + 1, format, args);
  va_end(args);
  size_t len = n < 0 ? 0 : static_cast<size_t>(n);
  if (len > decltype(m.text)::kCapacity) len = Utf8PrefixLength(std::string_view(m.text.data(), decltype(m.text)::kCapacity), decltype(m.text)::kCapacity - 1);
  m.text.setSize(len);
  char scratch[1];
  char16_t wide[1024];
  size_t unused = 0, wideLength = 0;
  ConvertReplayText(m.text.view(), scratch, 0, &unused, wide, 1023, &wideLength);
  m.textWide.assign(std::u16string_view(wide, wideLength));
}

int Replay::playerWithSlotColor(int slotColor) const {
  for (int i = 0; i < playerCount; ++i) {
    const ReplayPlayer& p = players[playerOrder[i]];
    if (p.slotColor == slotColor && p.slotStatus == 2) return p.id;
  }
  return -1;
}

bool Replay::parseActionStream(const ReplayLoadOptions& options) {
  ActionParseState state;
  state.quick = options.quick;
  state.options = &options;
  state.hooks = options.hooks;
  for (int i = 0; i < playerCount; ++i) {
    const ReplayPlayer& p = players[playerOrder[i]];
    if (p.slotStatus == 2 && p.slotColor < state.colorToPlayer.size()) state.colorToPlayer[p.slotColor] = p.id;
  }
  if (state.hooks) state.hooks->beginActionStream(*this, state);

  ByteReader in(data.view());
  in.seek(data.pos);
  const uint32_t patch = header.patchVersion;
  bool running = true;
  while (running && !in.atEnd()) {
    uint8_t id = in.u8();
    switch (id) {
      case 0x00:
        running = false;
        break;
      case 0x1E:
      case 0x1F: {
        int n = static_cast<int16_t>(in.u16());
        int increment = static_cast<int16_t>(in.u16());
        if (!in.ok()) {
          running = false;
          break;
        }
        if (!state.paused) state.time += increment;
        if (n > 2) {
          size_t length = static_cast<size_t>(n - 2);
          // A slot cut off by the end of the data: decode what is there, then stop.
          if (!in.canRead(length)) {
            length = in.remaining();
            running = false;
          }
          data.pos = in.pos();
          parseCommandData(length, state);
          in.seek(data.pos);
        }
        break;
      }
      case 0x20:
        if (patch >= 3) {
          data.pos = in.pos();
          handleChat(in, state);
          if (!in.ok()) running = false;
          break;
        }
        [[fallthrough]];
      case 0x22: {
        // The length byte is unsigned: replays of patch 1.30 and later carry 152-byte records,
        // which a signed reading would turn into a step backwards.
        size_t n = in.u8();
        if (!in.skip(n)) running = false;
        break;
      }
      case 0x17:
        handleLeave(in, state);
        if (!in.ok()) running = false;
        break;
      case 0x1A:
      case 0x1B:
      case 0x1C:
        if (!in.skip(4)) running = false;
        break;
      case 0x23:
        if (!in.skip(10)) running = false;
        break;
      case 0x2F:
        if (!in.skip(8)) running = false;
        break;
      default:
        break;
    }
  }
  data.pos = in.pos();
  endTime = state.time;
  if (state.hooks) state.hooks->endActionStream(*this, state);
  return true;
}

void Replay::handleChat(ByteReader& in, ActionParseState& state) {
  uint8_t pid = in.u8();
  size_t n = in.u16();
  if (!in.ok() || !in.canRead(n)) {
    in.skip(n);  // fails: the record runs past the end
    return;
  }
  size_t end = in.pos() + n;
  if (!state.quick && n >= 1) {
    uint8_t flags = in.u8();
    if (flags == 0x20 && n >= 6) {
      uint32_t mode = in.u32();
      size_t textBytes = n - 6;
      const uint8_t* text = in.current();
      ChatMessage& m = appendMessage();
      m.playerId = pid;
      m.mode = mode > 3 ? 3 : static_cast<int32_t>(mode);
      m.time = state.time;
      m.sequence = state.chatSequence++;
      size_t len = BoundedLength(text, textBytes);
      if (len > decltype(m.text)::kCapacity) len = decltype(m.text)::kCapacity;
      m.text.assignBytes(std::string_view(reinterpret_cast<const char*>(text), len));
      ConvertReplayText(m.text, &m.textWide);
      if (m.mode == kChatAll && m.text.size() <= 4) {
        if (ContainsNoCase(m.text.view(), "ff")) players[pid].saidFF = true;
        if (ContainsNoCase(m.text.view(), "gg")) players[pid].saidGG = true;
      }
    }
  }
  in.seek(end);
}

void Replay::handleLeave(ByteReader& in, ActionParseState& state) {
  uint32_t reason = in.u32();
  uint8_t pid = in.u8();
  uint32_t result = in.u32();
  uint32_t counter = in.u32();
  if (!in.ok()) return;
  int64_t delta = state.haveLeave ? static_cast<int64_t>(counter) - static_cast<int64_t>(state.lastLeaveCounter) : 0;

  ReplayPlayer& p = players[pid];
  ++leaveCount;
  p.leaveTime = state.time;
  p.leaveReason = reason;
  p.leaveResult = result;
  p.hasLeft = true;
  if (leaveCount == playerCount) {
    saverId = pid;
  } else if (!state.quick) {
    char name[256];
    size_t n = state.hooks ? state.hooks->nameWithScore(*this, pid, name, sizeof name - 1)
                           : ReplayAnalysisHooks().nameWithScore(*this, pid, name, sizeof name - 1);
    name[n] = 0;
    addMessage(kMessageLeave, pid, state.time, "@%d@%s has left the game.", pid, name);
  }

  const int team = p.team;
  const bool saverKnown = saverId != 0;
  const int saverTeam = players[static_cast<uint8_t>(saverId)].team;
  auto markLost = [this](int t) {
    if (t >= 0 && t < 32) lostTeam |= 1u << t;
  };
  if (reason == 0x01) {
    if (result == 0x08) markLost(team);
    if (result == 0x09) winnerTeam = team;
  } else if (reason == 0x0C && saverKnown) {
    switch (result) {
      case 0x07:
        if (delta > 0 && state.continueSeen)
          winnerTeam = saverTeam;
        else
          markLost(saverTeam);
        break;
      case 0x08: markLost(saverTeam); break;
      case 0x09: winnerTeam = saverTeam; break;
      case 0x0B:
        if (delta > 0) winnerTeam = saverTeam;
        break;
      default: break;
    }
  } else if (reason == 0x0C) {
    if (result == 0x08) winnerTeam = team;
    if (result == 0x09) winnerTeam = 15;
  }
  state.haveLeave = true;
  state.lastLeaveCounter = counter;
}

void Replay::parseCommandData(size_t length, ActionParseState& state) {
  ByteReader in(data.view());
  in.seek(data.pos);
  const size_t end = data.pos + length;
  while (in.pos() < end) {
    uint8_t pid = in.u8();
    size_t blockLength = in.u16();
    if (!in.ok() || in.pos() > end) break;
    size_t blockEnd = in.pos() + blockLength;
    if (blockEnd > end) blockEnd = end;  // a block that claims more than its slot is cut there
    ByteReader block(data.bytes.get() + in.pos(), blockEnd - in.pos());
    decodeActions(block, pid, state);
    in.seek(blockEnd);
  }
  data.pos = end;
}

void Replay::handleMapCommand(uint8_t pid, std::string_view raw, ActionParseState& state) {
  char text[1024];
  size_t len = 0;
  ConvertReplayText(raw, text, sizeof text - 1, &len, nullptr, 0, nullptr);
  text[len] = 0;
  std::string_view command(text, len);
  if (!state.quick) {
    bool repeated = false;
    size_t looked = 0;
    for (size_t i = messages.size(); i-- > 0 && looked < 10; ++looked) {
      if (messages[i].playerId == pid) {
        repeated = messages[i].text.view() == command;
        break;
      }
    }
    if (!repeated) {
      ChatMessage& m = appendMessage();
      m.playerId = pid;
      m.mode = kChatCommand;
      m.time = state.time;
      m.text.assignBytes(command);
      ConvertReplayText(m.text, &m.textWide);
    }
  }
  if (state.hooks) {
    if (state.time < 15000) state.hooks->detectGameMode(*this, pid, command);
    state.hooks->handleSwitchCommand(*this, state, pid, command);
  }
}

void Replay::decodeActions(ByteReader& in, uint8_t pid, ActionParseState& state) {
  ReplayPlayer& p = players[pid];
  const uint32_t patch = header.patchVersion;
  const uint16_t build = header.build;
  const bool wideFlags = patch >= 13;
  const bool hasAB = patch >= 7;
  const bool newSubgroup = build >= 6040 || patch > 14;
  const bool newSelectGround = build > 6040 || patch > 14;
  const bool history = !state.quick && p.id == pid && pid != 0 && p.orderIndex < kActionHistoryLists;
  std::vector<ActionRecord>* list = history ? &actions[p.orderIndex] : nullptr;
  auto record = [&](int32_t kind, float x, float y, uint32_t order) {
    if (!list) return;
    ActionRecord& r = list->emplace_back();
    r.kind = kind;
    r.x = x;
    r.y = y;
    r.orderId = order;
    r.time = state.time;
  };

  ReplayLogSink* log = !state.quick && state.options ? state.options->log : nullptr;
  while (!in.atEnd()) {
    const size_t actionStart = in.pos();
    uint8_t action = in.u8();
    switch (action) {
      case 0x01:
      case 0x02:
        state.paused = action == 0x01;
        if (!state.quick)
          addMessage(kMessagePauseSave, pid, state.time, action == 0x01 ? "%s has paused the game." : "%s has resumed the game.",
                     p.name.c_str());
        break;
      case 0x03: in.skip(1); break;
      case 0x04:
      case 0x05: break;
      case 0x06: {
        std::string_view file = in.cstring();
        if (in.ok() && !state.quick)
          addMessage(kMessagePauseSave, pid, state.time, "%s has saved the game to %.*s.", p.name.c_str(),
                     static_cast<int>(file.size() > 512 ? 512 : file.size()), file.data());
        break;
      }
      case 0x07: in.skip(4); break;
      case 0x10:
      case 0x11:
      case 0x12:
      case 0x13:
      case 0x14: {
        UnitAction a;
        a.actionId = action;
        a.playerId = pid;
        a.time = state.time;
        a.flags = wideFlags ? in.u16() : in.u8();
        a.orderId = in.u32();
        if (hasAB) {
          a.hasAB = true;
          a.ab[0] = in.u32();
          a.ab[1] = in.u32();
        }
        uint32_t xBits = kInvalidCoordinate, yBits = kInvalidCoordinate;
        if (action >= 0x11) {
          xBits = in.u32();
          yBits = in.u32();
        }
        if (action == 0x12 || action == 0x13) {
          a.targetObject[0] = in.u32();
          a.targetObject[1] = in.u32();
        }
        if (action == 0x13) {
          a.itemObject[0] = in.u32();
          a.itemObject[1] = in.u32();
        }
        if (action == 0x14) {
          a.orderIdB = in.u32();
          in.skip(9);
          a.xB = in.f32();
          a.yB = in.f32();
        }
        if (!in.ok()) return;  // cut off by the block's end
        a.hasPosition = action >= 0x11 && xBits != kInvalidCoordinate && yBits != kInvalidCoordinate;
        a.x = BitsToFloat(xBits);
        a.y = BitsToFloat(yBits);
        ++p.actionCount;
        if (action == 0x13) {
          ++p.itemGives;
          if (a.hasPosition) record(kActionGiveItem, a.x, a.y, a.orderId);
        } else if (action != 0x10) {
          if (action != 0x11 && a.orderId == kOrderRightClick) {
            ++p.rightClicks;
            if (a.hasPosition) record(kActionRightClick, a.x, a.y, a.orderId);
          } else if (a.orderId > kOrderLastBasicCommand) {
            ++p.abilityUses;
            if (a.hasPosition) record(kActionAbility, a.x, a.y, a.orderId);
          } else {
            ++p.basicCommands;
            if (a.hasPosition) record(kActionBasicCommand, a.x, a.y, a.orderId);
          }
        }
        if (!a.hasPosition) a.x = a.y = 0;
        if (state.hooks) state.hooks->onUnitAction(*this, state, a);
        break;
      }
      case 0x16:
      case 0x17: {
        uint8_t modeOrGroup = in.u8();
        size_t count = in.u16();
        if (!in.skip(count * 8)) return;
        if (action == 0x16) {
          ++p.actionCount;
          ++p.selects;
          record(kActionSelect, 0, 0, 0);
        } else if (modeOrGroup <= 11) {
          ++p.actionCount;
          ++p.groupAssigns;
          ++p.groupAssignCounts[modeOrGroup];
          record(kActionGroupAssign, 0, 0, 0);
        }
        break;
      }
      case 0x18: {
        uint8_t group = in.u8();
        if (!in.skip(1)) return;
        ++p.actionCount;
        ++p.groupSelects;
        if (group < 16) ++p.groupSelectCounts[group];
        record(kActionGroupSelect, 0, 0, 0);
        break;
      }
      case 0x19:
        if (newSubgroup) {
          ObjectId unit = in.u32();
          uint32_t o1 = in.u32();
          uint32_t o2 = in.u32();
          if (!in.ok()) return;
          if (p.detectedRace == 0) p.detectedRace = RaceFromUnit(unit);
          if (state.hooks) state.hooks->onSubgroupSelect(*this, state, pid, unit, o1, o2);
        } else {
          uint8_t number = in.u8();
          if (!in.ok()) return;
          if (number != 0 && number != 255) {
            ++p.actionCount;
            ++p.subgroupSelects;
            record(kActionSubgroup, 0, 0, 0);
          }
        }
        break;
      case 0x1A:
        if (!newSelectGround) in.skip(9);
        break;
      case 0x1B:
        if (in.skip(9) && !newSelectGround) ++p.actionCount;
        break;
      case 0x1C:
        if (in.skip(newSelectGround ? 9 : 8)) ++p.actionCount;
        break;
      case 0x1D:
        if (in.skip(newSelectGround ? 8 : 5)) ++p.actionCount;
        break;
      case 0x1E:
        if (in.skip(5)) ++p.actionCount;
        break;
      case 0x21: in.skip(8); break;
      case 0x20:
      case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x27: case 0x28: case 0x29:
      case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: {
        size_t payload = (action == 0x27 || action == 0x28 || action == 0x2D) ? 5 : action == 0x2E ? 4 : 0;
        if (!in.skip(payload)) return;
        if (!state.quick) addMessage(kMessageCheatOrResources, pid, state.time, "%s uses a cheat %s.", p.name.c_str(), CheatText(action));
        break;
      }
      case 0x50: {
        uint8_t color = in.u8();
        uint32_t flags = in.u32();
        if (!in.ok()) return;
        if (color >= 16) break;
        bool share = (flags & 0x40) != 0;
        int ally = state.colorToPlayer[color] ? state.colorToPlayer[color] : -1;
        if (!state.quick && ally > 0) {
          const ReplayPlayer& a = players[ally];
          if (share && !p.sharedControl[color])
            addMessage(kMessageControl, pid, state.time, "@%d@%s shares control with @%d@%s.", pid, p.name.c_str(), ally,
                       a.name.c_str());
          else if (!share && p.sharedControl[color])
            addMessage(kMessageControl, pid, state.time, "@%d@%s disables control sharing with @%d@%s.", pid, p.name.c_str(),
                       ally, a.name.c_str());
        }
        p.sharedControl[color] = share;
        break;
      }
      case 0x51: {
        uint8_t color = in.u8();
        uint32_t gold = in.u32();
        uint32_t lumber = in.u32();
        if (!in.ok()) return;
        int receiver = color < 16 && state.colorToPlayer[color] ? state.colorToPlayer[color] : -1;
        if (!state.quick && receiver > 0)
          addMessage(kMessageCheatOrResources, pid, state.time, "@%d@%s sends @%d@%s %d gold and %d lumber.", pid,
                     p.name.c_str(), receiver, players[receiver].name.c_str(), static_cast<int>(gold),
                     static_cast<int>(lumber));
        break;
      }
      case 0x60: {
        in.skip(8);
        std::string_view text = in.cstring();
        if (!in.ok()) return;
        handleMapCommand(pid, text, state);
        break;
      }
      case 0x61:
        ++p.actionCount;
        ++p.escPresses;
        record(kActionEsc, 0, 0, 0);
        break;
      case 0x62: in.skip(patch >= 7 ? 12 : 8); break;
      case 0x65:
      case 0x66: ++p.actionCount; break;
      case 0x67:
      case 0x68:
        if ((action == 0x68) == (patch >= 7)) {
          float x = in.f32();
          float y = in.f32();
          if (!in.skip(4)) return;
          if (!state.quick) {
            ChatMessage& m = appendMessage();
            m.playerId = pid;
            m.mode = kChatPing;
            m.x = x;
            m.y = y;
            m.time = state.time;
          }
        } else if (action == 0x67) {
          ++p.actionCount;
        } else {
          in.skip(16);
        }
        break;
      case 0x69:
      case 0x6A:
        if (in.skip(16)) state.continueSeen = true;
        break;
      case 0x6B: {
        in.cstring();  // the cache's file name
        std::string_view mission = in.cstring();
        std::string_view key = in.cstring();
        uint32_t value = in.u32();
        if (!in.ok()) return;
        if (state.hooks) state.hooks->handleSyncStoredInteger(*this, state, pid, mission, key, value);
        break;
      }
      case 0x70:
        in.cstring();
        in.cstring();
        in.cstring();
        break;
      case 0x75: in.skip(1); break;
      default: in.skip(1); break;
    }
    if (!in.ok()) return;
    if (log)
      WriteActionLog(*log, *this, pid, state.time, in.data().subspan(actionStart, in.pos() - actionStart),
                     state.options->logIgnoreBasic);
  }
}

}  // namespace vantor
