/*
 * Reduces the map's winner code and the game record's leave results to one winner with its source.
 * ResolveWinner takes the leave-result team first, then lets a side decoded from the map code
 * replace it, so in DotA the leave results are only a fallback.
 */
#include "export/game_winner.h"

#include "replay/dota_build_fields.h"

namespace vantor {

const char* WinnerSourceName(WinnerSource source) {
  switch (source) {
    case WinnerSource::kMap:
      return "map";
    case WinnerSource::kChat:
      return "chat";
    case WinnerSource::kPosition:
      return "position";
    case WinnerSource::kLeaveRecords:
      return "leaveRecords";
    case WinnerSource::kNone:
      break;
  }
  return "none";
}

const char* WinnerSourcePhrase(WinnerSource source) {
  switch (source) {
    case WinnerSource::kMap:
      return "reported by the map";
    case WinnerSource::kChat:
      return "judging by chat";
    case WinnerSource::kPosition:
      return "judging by position";
    case WinnerSource::kLeaveRecords:
      return "judging by the leave records";
    case WinnerSource::kNone:
      break;
  }
  return "";
}

DotaWinner DecodeDotaWinner(int32_t mapWinner) {
  DotaWinner w;
  // Independent of the side: a code of 3 gives reported = true but side -1, and ResolveWinner then
  // still falls back to the leave results.
  w.reported = mapWinner > 0;
  switch (mapWinner) {
    case 1:
    case 2:
      w.side = mapWinner - 1;
      w.source = WinnerSource::kMap;
      break;
    case kSentinelByChat:
    case kScourgeByChat:
      w.side = mapWinner == kSentinelByChat ? 0 : 1;
      w.source = WinnerSource::kChat;
      break;
    case kSentinelByPosition:
    case kScourgeByPosition:
      w.side = mapWinner == kSentinelByPosition ? 0 : 1;
      w.source = WinnerSource::kPosition;
      break;
    default:
      break;
  }
  return w;
}

int ResolvedWinnerTeam(const Replay& r) {
  // With saverId 0 there is no player entry to take the team from.
  if (r.winnerTeam == 15) return r.saverId != 0 ? r.players[static_cast<uint8_t>(r.saverId)].team : -1;
  return r.winnerTeam;
}

GameWinner ResolveWinner(const Replay& r) {
  GameWinner w;
  w.team = ResolvedWinnerTeam(r);
  if (w.team >= 0) w.source = WinnerSource::kLeaveRecords;
  if (r.isDota) {
    if (const DotaWinner dota = DecodeDotaWinner(r.mapEvents.mapWinner); dota.side >= 0)
      return {dota.side, dota.source};
    // A DotA team number is read as a side, so a leave-result team of 2, say, is dropped together
    // with its source.
    if (w.team != 0 && w.team != 1) return {};
  }
  if (w.team < 0) return {};
  return w;
}

}  // namespace vantor
