/*
 * Judges a replay by its opening minutes instead of its map path. ScanDotaContent walks the action
 * stream once and returns plain evidence, which DecideByContent weighs against the versions' id
 * sets through FitVersions and DotaIds. The functions share no state, so the same evidence can be
 * judged against different sets. Membership is tested by binary search, so the ids of each set
 * must arrive sorted.
 */
#include "analysis/dota_content.h"

#include <algorithm>

#include "analysis/game_mode.h"
#include "replay/actions/action_stream_walker.h"
#include "replay/replay.h"

namespace vantor {

namespace {

constexpr std::string_view kStatCache = "dr.x";

// An object id is four printable characters; order ids (0x000Dxxxx) and object handles are not.
bool LooksLikeObjectId(uint32_t id) {
  // Bytes are tested from the lowest up: 0x000D0003 fails at once on 0x03, and an order id with
  // printable low bytes still fails on its zero top byte.
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = (id >> shift) & 0xFF;
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

void AddId(std::vector<ObjectId>& ids, uint32_t id) {
  if (LooksLikeObjectId(id)) ids.push_back(id);
}

}  // namespace

DotaContentEvidence ScanDotaContent(const Replay& replay, GameTime window) {
  DotaContentEvidence evidence;
  const uint8_t host = ModeCommandPlayer(replay);
  // Only the kinds read below are decoded; the others are measured and passed over.
  using K = ActionType;
  const ActionKindSet read = ActionKindBit(K::kUnitOrder) | ActionKindBit(K::kSelectSubgroup) |
                             ActionKindBit(K::kSyncStoredInteger) | ActionKindBit(K::kSyncStoredString) |
                             ActionKindBit(K::kMapCommand);
  ActionStreamWalker walker(replay.data.view(), replay.data.pos, replay.header, read);
  StreamEvent event;
  auto passOver = [](ActionType, uint8_t, uint8_t) {};
  // The time is tested after the event is read, so an event at exactly `window` still counts and
  // the first later one ends the scan.
  while (walker.next(event, passOver) && walker.time() <= window) {
    if (event.type != StreamEventType::kAction) continue;
    const Action& a = *event.action;
    switch (a.kind) {
      case ActionType::kUnitOrder:
        AddId(evidence.ids, a.orderId);
        if (a.id == 0x14) AddId(evidence.ids, a.orderIdB);
        break;
      case ActionType::kSelectSubgroup:
        AddId(evidence.ids, a.value);
        break;
      case ActionType::kSyncStoredInteger:
      case ActionType::kSyncStoredString:
        if (a.text[0] == kStatCache) ++evidence.statStores;
        break;
      case ActionType::kMapCommand:
        // A mode command is nothing but mode names ("-apsd"); "-clear" or "-help" are not.
        if (!evidence.modeCommand && walker.time() < 15000 && a.playerId == host &&
            a.text[0].find('-') != std::string_view::npos) {
          const ModeMatch match = MatchModes(ModeLetters(a.text[0]));
          // While this stays false, the host's next command within the 15 seconds is tried; once
          // true, it is not evaluated again.
          evidence.modeCommand = match.flags != 0 && match.unmatched == 0;
        }
        break;
      default:
        break;
    }
  }
  std::sort(evidence.ids.begin(), evidence.ids.end());
  evidence.ids.erase(std::unique(evidence.ids.begin(), evidence.ids.end()), evidence.ids.end());
  return evidence;
}

std::vector<ObjectId> DotaIds(const std::vector<ObjectId>& ids, const std::vector<VersionIdSet>& sets) {
  std::vector<ObjectId> known;
  for (ObjectId id : ids) {
    for (const VersionIdSet& set : sets) {
      if (std::binary_search(set.ids.begin(), set.ids.end(), id)) {
        known.push_back(id);
        break;
      }
    }
  }
  return known;
}

VersionFit FitVersions(const std::vector<ObjectId>& ids, const std::vector<VersionIdSet>& sets) {
  const std::vector<ObjectId> dotaIds = DotaIds(ids, sets);
  VersionFit best;
  best.seen = static_cast<int>(dotaIds.size());
  if (dotaIds.empty()) return best;
  for (const VersionIdSet& set : sets) {
    int known = 0;
    for (ObjectId id : dotaIds) known += std::binary_search(set.ids.begin(), set.ids.end(), id) ? 1 : 0;
    // best.known starts at 0, so a set knowing nothing would otherwise win the tie below on its
    // version number alone.
    if (known == 0) continue;
    if (known > best.known || (known == best.known && set.version > best.version)) {
      best.version = set.version;
      best.known = known;
    }
  }
  return best;
}

DotaContentDecision DecideByContent(const DotaContentEvidence& evidence, const std::vector<VersionIdSet>& sets) {
  DotaContentDecision d;
  d.fit = FitVersions(evidence.ids, sets);
  // One sign is enough for DotA, but the tables need a fit as well: 7 of 12 ids give 0.583 and
  // miss 0.6, while 8 give 0.667 and pass. With no known ids the version stays 0 and no tables
  // fit.
  d.isDota = evidence.statStores > 0 || evidence.modeCommand || d.fit.seen >= 10;
  d.versionFits = d.isDota && d.fit.version != 0 && d.fit.share() >= kMinVersionFit;
  return d;
}

}  // namespace vantor
