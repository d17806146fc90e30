// The action stream: time slots with the players' commands, chat, leave records.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/text.h"
#include "replay/actions/action_stream_walker.h"
#include "replay/actions/cheat_codes.h"
#include "replay/replay.h"
#include "replay/replay_log.h"

namespace vantor {

namespace {

// Length of a zero-terminated text inside n bytes.
size_t BoundedLength(const uint8_t* p, size_t n) {
  // With no terminator inside the n bytes memchr gives null and the whole of n is the length, so
  // the result stays within the field. The bytes 'g', 'g', 0, 'x' with n = 4 give 2.
  const void* nul = std::memchr(p, 0, n);
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : n;
}

}  // namespace

// Writes the bare name, cut to the capacity at a UTF-8 boundary, with no terminator. The caller
// has to add one from the returned count, as handleLeave does.
size_t ReplayAnalysisHooks::nameWithScore(const Replay& replay, uint8_t playerId, char* out, size_t capacity) {
  std::string_view name = replay.players[playerId].name.view();
  size_t n = Utf8PrefixLength(name, capacity);
  std::memcpy(out, name.data(), n);
  return n;
}

ChatMessage& Replay::appendMessage() { return messages.emplace_back(); }

// Formats printf style, so the arguments have to match the format. The line is stored twice, as
// UTF-8 in text and as UTF-16 in textWide.
void Replay::addMessage(int32_t eventType, uint8_t playerId, GameTime time, const char* format, ...) {
  ChatMessage& m = appendMessage();
  m.playerId = playerId;
  m.mode = kChatSystem;
  m.eventType = eventType;
  m.time = time;
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the full text would have had, not what it wrote, so n can exceed
  // the capacity. A negative n is a formatting error and leaves the text empty.
  int n = std::vsnprintf(m.text.data(), decltype(m.text)::kCapacity + 1, format, args);
  va_end(args);
  size_t len = n < 0 ? 0 : static_cast<size_t>(n);
  // vsnprintf cuts at a byte, which can fall inside a UTF-8 sequence. The prefix is measured again
  // with one byte less, so that the stored text ends on a whole character.
  if (len > decltype(m.text)::kCapacity) len = Utf8PrefixLength(std::string_view(m.text.data(), decltype(m.text)::kCapacity), decltype(m.text)::kCapacity - 1);
  m.text.setSize(len);
  // Only the UTF-16 result is wanted here, so the narrow output is a dummy with a capacity of 0.
  char scratch[1];
  char16_t wide[1024];
  size_t unused = 0, wideLength = 0;
  ConvertReplayText(m.text.view(), scratch, 0, &unused, wide, 1023, &wideLength);
  m.textWide.assign(std::u16string_view(wide, wideLength));
}

// Searches in playerOrder, so the first used slot (status 2) of the colour wins. Without one the
// result is -1.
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
    // Alliance and transfer actions name their target by slot colour, so this table has to be
    // filled before the first action. An entry left at 0 is read as "no player" in applyAlliance.
    if (p.slotStatus == 2 && p.slotColor < state.colorToPlayer.size()) state.colorToPlayer[p.slotColor] = p.id;
  }
  // The hooks start after the colour table is filled and before decodedKinds asks them whether
  // they read unit orders.
  if (state.hooks) state.hooks->beginActionStream(*this, state);

  // Starts at data.pos, so the records before the action stream have to be read first. The kinds
  // left out of the set are not decoded; they only reach the count callback of a quick load.
  ActionStreamWalker walker(data.view(), data.pos, header, decodedKinds(state));
  ReplayLogSink* log = !state.quick ? options.log : nullptr;
  StreamEvent event;
  auto handle = [&] {
    // Set before the dispatch, because the handlers stamp their messages, history entries and
    // leave times from state.time.
    state.time = walker.time();
    switch (event.type) {
      case StreamEventType::kAction:
        applyAction(*event.action, state);
        // Runs after applyAction, so the log writer sees the replay with this action already
        // applied.
        if (log) WriteActionLog(*log, *this, walker.table(), *event.action, options.logIgnoreBasic);
        break;
      case StreamEventType::kMeasured:  // only with a quick load, which counts them below
      case StreamEventType::kCutAction: break;
      case StreamEventType::kChat: handleChat(*event.record, state); break;
      case StreamEventType::kLeave: handleLeave(*event.record, state); break;
    }
  };
  if (state.quick) {
    // Uses the same countAction as the full load, so that a selection or ESC counts alike in both.
    auto count = [&](ActionType kind, uint8_t playerId, uint8_t byte) { countAction(kind, playerId, byte, state); };
    while (walker.next(event, count)) handle();
  } else {
    while (walker.next(event)) handle();
  }
  // The read position, end time and stop reason are taken from the walker before endActionStream,
  // so the hooks find them set.
  data.pos = walker.pos();
  endTime = walker.time();
  actionStreamStop = walker.stopReason();
  if (state.hooks) state.hooks->endActionStream(*this, state);
  // An early end of the stream does not fail the load; actionStreamStop tells how the walk ended.
  return true;
}

// A full load decodes every action. A quick load decodes what the summary reads: map commands
// (the game mode, "-switch"), the map's stores with or without a value (its reports), the new-layout subgroup
// selection (the race; heroes for the hooks) and, when the hooks read them, unit orders; the
// other actions are only counted.
ActionKindSet Replay::decodedKinds(const ActionParseState& state) const {
  if (!state.quick) return kAllActionKinds;
  using K = ActionType;
  ActionKindSet kinds = ActionKindBit(K::kMapCommand) | ActionKindBit(K::kSyncStoredInteger) |
                        ActionKindBit(K::kSyncStoredString) | ActionKindBit(K::kSelectSubgroup);
  // When the hooks do not read unit orders, these go to countAction, which raises actionCount
  // alone. The right click, ability and item counters then stay untouched in a quick load.
  if (state.hooks && state.hooks->readsUnitActions(*this)) kinds |= ActionKindBit(K::kUnitOrder);
  return kinds;
}

// What a selection or interface action counts, from its kind and first payload byte alone: all a
// quick load does with the actions it does not decode (a unit order then only counts as an
// action), and the counting part of a full load. The kind of action history entry it makes is
// returned (0 none).
int32_t Replay::countAction(ActionType kind, uint8_t playerId, uint8_t byte, ActionParseState& state) {
  using K = ActionType;
  // Most actions of a DotA game are the map's triggers (0x62) and selection steps that count
  // nothing: a bit test passes them before the jump over the kinds.
  constexpr ActionKindSet kCounting =
      ActionKindBit(K::kUnitOrder) | ActionKindBit(K::kChangeSelection) | ActionKindBit(K::kAssignGroup) |
      ActionKindBit(K::kSelectGroup) | ActionKindBit(K::kSubgroupNumber) | ActionKindBit(K::kSelectGroundItem) |
      ActionKindBit(K::kCancelHeroRevival) | ActionKindBit(K::kRemoveFromQueue) | ActionKindBit(K::kEscape) |
      ActionKindBit(K::kUnnamedCounted) | ActionKindBit(K::kContinueGame);
  // A kind needs its bit in kCounting as well as a case below; with the case alone it would leave
  // here and never be counted.
  if (!(kCounting & ActionKindBit(kind))) return 0;
  ReplayPlayer& p = players[playerId];
  switch (kind) {
    case K::kUnitOrder: ++p.actionCount; return 0;
    case K::kChangeSelection:
      ++p.actionCount;
      ++p.selects;
      return kActionSelect;
    case K::kAssignGroup:
      if (byte > 11) return 0;  // groups above 11 count nothing
      ++p.actionCount;
      ++p.groupAssigns;
      ++p.groupAssignCounts[byte];
      return kActionGroupAssign;
    case K::kSelectGroup:
      ++p.actionCount;
      ++p.groupSelects;
      // Unlike assigning, a group number of 16 or more still counts as a selection; only the tally
      // per group is skipped. Byte 20 raises actionCount and groupSelects and touches no array.
      if (byte < 16) ++p.groupSelectCounts[byte];
      return kActionGroupSelect;
    case K::kSubgroupNumber:
      // These two values leave before any counter changes, so only 1 to 254 count as a subgroup
      // selection.
      if (byte == 0 || byte == 255) return 0;
      ++p.actionCount;
      ++p.subgroupSelects;
      return kActionSubgroup;
    case K::kSelectGroundItem:
    case K::kCancelHeroRevival:
    case K::kRemoveFromQueue: ++p.actionCount; return 0;
    case K::kEscape:
      ++p.actionCount;
      ++p.escPresses;
      return kActionEsc;
    case K::kUnnamedCounted: ++p.actionCount; return 0;
    // Counts nothing for the player. The flag is kept for handleLeave, where it decides how result
    // 0x07 is read.
    case K::kContinueGame: state.continueSeen = true; return 0;
    default: return 0;
  }
}

void Replay::handleChat(const StreamRecord& record, ActionParseState& state) {
  if (!record.isChatLine()) return;
  const uint8_t pid = record.playerId;
  if (state.quick) {
    // Only the "ff" and "gg" of short lines to all, which the winner guess counts.
    const uint8_t* text = record.chatText.data();
    const size_t len = BoundedLength(text, record.chatText.size());
    // The length is in bytes: "gg" and "ggwp" pass, "gg wp" with 5 bytes does not. The full load
    // below applies the same limit, so both set the same flags for such lines.
    if (record.chatMode == kChatAll && len <= 4) {
      const std::string_view line(reinterpret_cast<const char*>(text), len);
      if (ContainsNoCase(line, "ff")) players[pid].saidFF = true;
      if (ContainsNoCase(line, "gg")) players[pid].saidGG = true;
    }
    return;
  }
  ChatMessage& m = appendMessage();
  m.playerId = pid;
  // The mode is a wider number in the record; anything above 3 is folded into 3, so 3 and 7 both
  // give mode 3.
  m.mode = record.chatMode > 3 ? 3 : static_cast<int32_t>(record.chatMode);
  m.time = state.time;
  // Numbers the chat lines alone. Leave, control and other generated messages take no number, so
  // they leave no gaps.
  m.sequence = state.chatSequence++;
  size_t len = BoundedLength(record.chatText.data(), record.chatText.size());
  if (len > decltype(m.text)::kCapacity) len = decltype(m.text)::kCapacity;
  m.text.assignBytes(std::string_view(reinterpret_cast<const char*>(record.chatText.data()), len));
  ConvertReplayText(m.text, &m.textWide);
  if (m.mode == kChatAll && m.text.size() <= 4) {
    if (ContainsNoCase(m.text.view(), "ff")) players[pid].saidFF = true;
    if (ContainsNoCase(m.text.view(), "gg")) players[pid].saidGG = true;
  }
}

void Replay::handleLeave(const StreamRecord& record, ActionParseState& state) {
  const uint32_t reason = record.leaveReason;
  const uint8_t pid = record.playerId;
  const uint32_t result = record.leaveResult;
  const uint32_t counter = record.leaveCounter;
  // How far the counter moved since the previous leave record, in signed 64 bits so that a drop
  // comes out negative instead of wrapping. The first record gives 0; a counter going from 10 to
  // 11 gives 1. The tests below ask only whether it is positive.
  int64_t delta = state.haveLeave ? static_cast<int64_t>(counter) - static_cast<int64_t>(state.lastLeaveCounter) : 0;

  ReplayPlayer& p = players[pid];
  ++leaveCount;
  p.leaveTime = state.time;
  p.leaveReason = reason;
  p.leaveResult = result;
  p.hasLeft = true;
  // The leave that brings the count up to playerCount is taken as that of the player who saved the
  // replay, and it makes no message. This has to stand before saverKnown is read, so that the same
  // record is already judged from the saver's side.
  if (leaveCount == playerCount) {
    saverId = pid;
  } else if (!state.quick) {
    char name[256];
    // One byte of the buffer is held back for the terminator written below, since nameWithScore
    // adds none. Without hooks a temporary base object supplies the plain name.
    size_t n = state.hooks ? state.hooks->nameWithScore(*this, pid, name, sizeof name - 1)
                           : ReplayAnalysisHooks().nameWithScore(*this, pid, name, sizeof name - 1);
    name[n] = 0;
    addMessage(kMessageLeave, pid, state.time, "@%d@%s has left the game.", pid, name);
  }

  const int team = p.team;
  const bool saverKnown = saverId != 0;
  const int saverTeam = players[static_cast<uint8_t>(saverId)].team;
  // lostTeam is a bit set, so several teams can be marked: team 1 sets the value 2, team 3 the
  // value 8. The range check keeps the shift defined for a negative or large team number.
  auto markLost = [this](int t) {
    if (t >= 0 && t < 32) lostTeam |= 1u << t;
  };
  // With reason 0x01 the result is applied to the leaving player's own team: 0x08 marks it lost,
  // 0x09 makes it the winner.
  if (reason == 0x01) {
    if (result == 0x08) markLost(team);
    if (result == 0x09) winnerTeam = team;
  } else if (reason == 0x0C && saverKnown) {
    // With reason 0x0C and a known saver the results speak of the saver's team, whoever the record
    // belongs to.
    switch (result) {
      case 0x07:
        // Result 0x07 means a win only if the counter rose since the last leave and a saved game
        // was continued. If either is missing, the saver's team is marked lost.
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
    // While the saver is unknown, 0x08 gives the win to the leaver's team, the reverse of its
    // meaning under reason 0x01.
    if (result == 0x08) winnerTeam = team;
    if (result == 0x09) winnerTeam = 15;
  }
  // Stored last, because delta above needs the counter of the record before this one.
  state.haveLeave = true;
  state.lastLeaveCounter = counter;
}

// A full load shows the command as a message unless it repeats the player's last one. The hooks
// get it in both kinds of load, repeated or not.
void Replay::handleMapCommand(uint8_t pid, std::string_view raw, ActionParseState& state) {
  char text[1024];
  size_t len = 0;
  // One byte is kept back for the terminator. Only the narrow text is asked for; the wide form is
  // made below, if the message is kept.
  ConvertReplayText(raw, text, sizeof text - 1, &len, nullptr, 0, nullptr);
  text[len] = 0;
  std::string_view command(text, len);
  if (!state.quick) {
    bool repeated = false;
    size_t looked = 0;
    // Looks at no more than the last 10 messages of all players and stops at the newest one of
    // this player. "-ma" sent twice in a row makes one message, while "-ma", "-sp", "-ma" makes
    // three, since the last is compared with "-sp" alone.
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
    // Only commands before time 15000 can set the game mode; switch commands are passed on at any
    // time.
    if (state.time < 15000) state.hooks->detectGameMode(*this, pid, command);
    state.hooks->handleSwitchCommand(*this, state, pid, command);
  }
}

void Replay::applyAction(const Action& a, ActionParseState& state) {
  using K = ActionType;
  // Receives decoded actions only. In a quick load the others go straight to countAction, so no
  // action is counted on both paths.
  switch (a.kind) {
    case K::kPause:
    case K::kResume:
    case K::kSaveGame: applyGameControl(a, state); break;
    case K::kUnitOrder: applyUnitOrder(a, state); break;
    case K::kChangeSelection:
    case K::kAssignGroup:
    case K::kSelectGroup:
    case K::kSelectSubgroup:
    case K::kSubgroupNumber:
    case K::kSelectGroundItem:
    case K::kCancelHeroRevival:
    case K::kRemoveFromQueue: applySelection(a, state); break;
    case K::kCheat:
      if (!state.quick) {
        const CheatCode* cheat = FindCheatCode(a.id);
        addMessage(kMessageCheatOrResources, a.playerId, state.time, "%s uses a cheat %s (%s).",
                   players[a.playerId].name.c_str(), cheat->code, cheat->effect);
      }
      break;
    case K::kAllyOptions:
    case K::kTransferResources: applyAlliance(a, state); break;
    case K::kMapCommand: handleMapCommand(a.playerId, a.text[0], state); break;
    case K::kSyncStoredInteger:
      if (state.hooks)
        state.hooks->handleSyncStoredInteger(*this, state, a.playerId, a.text[0], a.text[1], a.text[2], a.value);
      break;
    case K::kSyncStoredString:
      if (state.hooks) state.hooks->handleSyncStoredText(*this, state, a.playerId, a.text[0], a.text[1], a.text[2]);
      break;
    case K::kEscape:
    case K::kUnnamedCounted:
    case K::kMinimapPing:
    case K::kContinueGame: applyInterfaceAction(a, state); break;
    default: break;  // no effect besides the action log
  }
}

void Replay::recordHistory(uint8_t pid, int32_t kind, float x, float y, uint32_t orderId, const ActionParseState& state) {
  const ReplayPlayer& p = players[pid];
  // Nothing is kept in a quick load, for player 0, for an entry whose id does not match its index,
  // or for a player beyond the history lists. The lists are indexed by orderIndex, not by player
  // id.
  if (state.quick || p.id != pid || pid == 0 || p.orderIndex >= kActionHistoryLists) return;
  ActionRecord& r = actions[p.orderIndex].emplace_back();
  r.kind = kind;
  r.x = x;
  r.y = y;
  r.orderId = orderId;
  r.time = state.time;
}

// Pause, resume and saving the game.
void Replay::applyGameControl(const Action& a, ActionParseState& state) {
  if (state.quick) return;
  const ReplayPlayer& p = players[a.playerId];
  if (a.kind == ActionType::kSaveGame) {
    const std::string_view file = a.text[0];
    // The file name is a view without a promised terminator, so it is printed with an explicit
    // length, at most 512 bytes.
    addMessage(kMessagePauseSave, a.playerId, state.time, "%s has saved the game to %.*s.", p.name.c_str(),
               static_cast<int>(file.size() > 512 ? 512 : file.size()), file.data());
  } else {
    addMessage(kMessagePauseSave, a.playerId, state.time,
               a.kind == ActionType::kPause ? "%s has paused the game." : "%s has resumed the game.", p.name.c_str());
  }
}

// Unit orders 0x10-0x14: counted by kind of order, recorded with their target position, handed to
// the analysis.
void Replay::applyUnitOrder(const Action& a, ActionParseState& state) {
  ReplayPlayer& p = players[a.playerId];
  // Gathers what the order carries for the hooks. Which fields are filled depends on the action
  // id, so a reader has to check actionId or hasPosition before using them.
  UnitAction u;
  u.actionId = a.id;
  u.playerId = a.playerId;
  u.time = state.time;
  u.flags = a.flags;
  u.orderId = a.orderId;
  u.hasAB = header.patchVersion >= 7;
  u.ab[0] = a.ab[0];
  u.ab[1] = a.ab[1];
  // 0x10 carries no position. For the others the coordinates must also be valid, otherwise x and y
  // are left alone and no history entry is made below.
  u.hasPosition = a.id >= 0x11 && a.hasValidPosition();
  if (u.hasPosition) {
    u.x = a.x();
    u.y = a.y();
  }
  if (a.id == 0x12 || a.id == 0x13) {
    u.targetObject[0] = a.object[0];
    u.targetObject[1] = a.object[1];
  }
  if (a.id == 0x13) {
    u.itemObject[0] = a.itemObject[0];
    u.itemObject[1] = a.itemObject[1];
  }
  if (a.id == 0x14) {
    u.orderIdB = a.orderIdB;
    u.xB = a.xB();
    u.yB = a.yB();
  }
  // Does what countAction does for an undecoded order. This path does not call countAction, so the
  // order still counts once.
  ++p.actionCount;
  // Each order lands in one group at most: 0x13 is an item order whatever its order id, and 0x10
  // adds nothing beyond actionCount.
  if (a.id == 0x13) {
    ++p.itemGives;
    if (u.hasPosition) recordHistory(a.playerId, kActionGiveItem, u.x, u.y, u.orderId, state);
  } else if (a.id != 0x10) {
    // A right click order sent as 0x11 is not counted as a right click; it is sorted by its number
    // in the branches below.
    if (a.id != 0x11 && u.orderId == kOrderRightClick) {
      ++p.rightClicks;
      if (u.hasPosition) {
        recordHistory(a.playerId, kActionRightClick, u.x, u.y, u.orderId, state);
        // The same conditions as in recordHistory except for the quick load, so the last right
        // click is also kept when a quick load decodes unit orders for the hooks.
        if (p.id == a.playerId && a.playerId != 0 && p.orderIndex < kActionHistoryLists) {
          p.hasLastRightClick = true;
          p.lastRightClickX = u.x;
          p.lastRightClickY = u.y;
        }
      }
    } else if (u.orderId > kOrderLastBasicCommand) {
      ++p.abilityUses;
      if (u.hasPosition) recordHistory(a.playerId, kActionAbility, u.x, u.y, u.orderId, state);
    } else {
      ++p.basicCommands;
      if (u.hasPosition) recordHistory(a.playerId, kActionBasicCommand, u.x, u.y, u.orderId, state);
    }
  }
  // Called last, so the hooks see the counters and the last right click with this order included.
  if (state.hooks) state.hooks->onUnitAction(*this, state, u);
}

// Selections, hotkey groups, subgroups and the unit queue.
void Replay::applySelection(const Action& a, ActionParseState& state) {
  if (a.kind == ActionType::kSelectSubgroup) {
    ReplayPlayer& p = players[a.playerId];
    // The first unit that yields a race decides. As long as the result is 0, later selections are
    // tried.
    if (p.detectedRace == 0) p.detectedRace = RaceFromUnit(a.value);
    if (state.hooks) state.hooks->onSubgroupSelect(*this, state, a.playerId, a.value, a.object[0], a.object[1]);
    // Leaves before countAction: this kind raises no counter and makes no history entry.
    return;
  }
  // countAction raises the counters and returns the kind of history entry, where 0 means none.
  // Selections have no position, hence the zeros.
  if (int32_t history = countAction(a.kind, a.playerId, a.byte, state))
    recordHistory(a.playerId, history, 0, 0, 0, state);
}

// Alliance settings (0x50: shared unit control) and resource transfers (0x51).
void Replay::applyAlliance(const Action& a, ActionParseState& state) {
  ReplayPlayer& p = players[a.playerId];
  const uint8_t pid = a.playerId;
  const uint8_t color = a.byte;
  if (a.kind == ActionType::kTransferResources) {
    // The table holds 0 for a colour without a player, which becomes -1 here. Such a transfer
    // makes no message.
    int receiver = color < 16 && state.colorToPlayer[color] ? state.colorToPlayer[color] : -1;
    if (!state.quick && receiver > 0)
      addMessage(kMessageCheatOrResources, pid, state.time, "@%d@%s sends @%d@%s %d gold and %d lumber.", pid,
                 p.name.c_str(), receiver, players[receiver].name.c_str(), static_cast<int>(a.value),
                 static_cast<int>(a.value2));
    // A transfer changes nothing but the message list, so in a quick load it has no effect.
    return;
  }
  // Keeps the index into sharedControl and colorToPlayer below 16.
  if (color >= 16) return;
  const bool share = (a.value & 0x40) != 0;
  int ally = state.colorToPlayer[color] ? state.colorToPlayer[color] : -1;
  if (!state.quick && ally > 0) {
    const ReplayPlayer& other = players[ally];
    // A message is made only when the setting changes: two actions in a row with bit 0x40 set give
    // one "shares control" line.
    if (share && !p.sharedControl[color])
      addMessage(kMessageControl, pid, state.time, "@%d@%s shares control with @%d@%s.", pid, p.name.c_str(), ally,
                 other.name.c_str());
    else if (!share && p.sharedControl[color])
      addMessage(kMessageControl, pid, state.time, "@%d@%s disables control sharing with @%d@%s.", pid, p.name.c_str(),
                 ally, other.name.c_str());
  }
  // Stored in every case, also without a message or a player of that colour, because the next
  // action is compared with it.
  p.sharedControl[color] = share;
}

// ESC, the unnamed counted actions, minimap pings and continuing a saved game.
void Replay::applyInterfaceAction(const Action& a, ActionParseState& state) {
  // A ping counts as no action; it becomes a message that carries coordinates in place of text.
  if (a.kind == ActionType::kMinimapPing) {
    if (!state.quick) {
      ChatMessage& m = appendMessage();
      m.playerId = a.playerId;
      m.mode = kChatPing;
      m.x = a.x();
      m.y = a.y();
      m.time = state.time;
    }
    return;
  }
  if (int32_t history = countAction(a.kind, a.playerId, a.byte, state))
    recordHistory(a.playerId, history, 0, 0, 0, state);
}

}  // namespace vantor
