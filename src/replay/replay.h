#pragma once
// One parsed replay: header, game record, players, messages, action history.
//
// A Replay is large (256 fixed player records) and meant to be reused: create it once on the
// heap, then reset() and load again. Its buffers only ever grow, so a series of loads settles at
// the peak need and allocates nothing further.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_time.h"
#include "core/version_number.h"
#include "replay/actions/action_table.h"
#include "replay/fixed_text.h"
#include "replay/replay_header.h"
#include "replay/replay_hooks.h"
#include "replay/replay_types.h"

namespace vantor {

class DotaData;  // the DotA data tables (analysis layer); the replay only holds them
class ReplayLogSink;
struct Action;
struct StreamRecord;

// What a load needs besides the file: the caller's settings and the analysis hooks.
struct ReplayLoadOptions {
  // Only what the game cache keeps: players, teams, leave times, winner, length, map, mode, the
  // action count (APM) and, through the hooks, the DotA map's reports, heroes, skills, items and
  // lanes. No chat, system messages, action history or pings; the actions the summary does not
  // need are measured with the layout table, not decoded: unit orders are decoded only when the
  // hooks read them, else they count as actions but not by category (right-clicks, abilities,
  // basic commands, item gives stay 0).
  bool quick = false;
  // Hero-kill texts name the assisting heroes (read by the analysis when it builds kill texts).
  bool chatAssists = false;
  // Use this DotA version's data instead of the version read from the map path.
  std::optional<VersionNumber> dotaVersion;
  // DotA reading; nullptr loads without it.
  ReplayAnalysisHooks* hooks = nullptr;
  // The action log ("log.txt" with the setting "useLog"): every logged command of a full load as
  // a line; nullptr writes none. logIgnoreBasic is the setting "ignoreBasic".
  ReplayLogSink* log = nullptr;
  bool logIgnoreBasic = false;
};

// The decompressed data of all blocks: game record, then action stream. It grows by doubling and
// keeps its capacity across loads. The bytes are malloc'ed so that growing can realloc: a large
// buffer then moves by remapping its pages instead of being copied, and the pages that earlier
// replays touched stay in use instead of being given back and faulted in anew.
struct ReplayData {
  struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, FreeBytes> bytes;
  size_t capacity = 0;
  size_t length = 0;
  size_t pos = 0;  // read position

  // Makes room for n more bytes after `length` (capacity doubles, contents are kept).
  void reserveMore(size_t n);
  std::span<const uint8_t> view() const { return {bytes.get(), length}; }
};

// The parser's state for one pass over the action stream.
struct ActionParseState {
  bool continueSeen = false;  // a continue-game action (0x69/0x6A) was seen
  bool quick = false;
  GameTime time = 0;
  const ReplayLoadOptions* options = nullptr;
  ReplayAnalysisHooks* hooks = nullptr;

  // DotA bookkeeping of the map's reports.
  std::array<GameTime, kMaxPlayerIds> lastKillTime{};
  std::array<int32_t, kMaxPlayerIds> multiKillCount{};
  std::array<int32_t, kMaxPlayerIds> killStreak{};
  std::array<int32_t, kMaxPlayerIds> storedRune{};
  std::array<uint8_t, 16> colorToPlayer{};       // slot colour -> player id (0 none)
  std::array<uint8_t, kMaxPlayerIds> switchAccepted{};  // "-switch" votes
  int32_t chatSequence = 0;  // next chat line number
  bool haveLeave = false;
  uint32_t lastLeaveCounter = 0;
};

// What Replay::cutStream removed.
struct CutResult {
  int32_t messagesRemoved = 0;
  int32_t pingsRemoved = 0;
  std::vector<int32_t> notFound;  // selected chat line numbers that the stream does not have
};

class Replay {
 public:
  Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // Before every load: zeroes the header, players, results and lists (keeping their capacity).
  void reset();

  // After a successful load: the file's path and time (last modification, or the server's time
  // for a download), with the display texts derived in local time.
  void setFileInfo(const std::filesystem::path& path);
  void setFileInfo(const std::filesystem::path& path, std::time_t fileTime);

  // Game record: at data.pos == 4. Fail only when the record runs past the end of the data or
  // lists more than 16 players.
  bool readHostRecord();
  bool readGameRecord();
  // Action stream from data.pos to the end of the data.
  bool parseActionStream(const ReplayLoadOptions& options);

  // Appends a system message (mode 127) formatted with printf rules.
  void addMessage(int32_t eventType, uint8_t playerId, GameTime time, const char* format, ...)
      __attribute__((format(printf, 5, 6)));

  // Replay cutting: removes chat records and minimap pings from the action stream in `data`
  // (from actionStreamStart on), shortening the data. `selected` are chat line numbers as the
  // decoder gives them (ChatMessage::sequence: every chat line of the stream counts, removed or
  // not; a record without the chat flags or too short for a mode is no line). Write the result with writeReplay.
  CutResult cutStream(std::span<const int32_t> selected, bool allMessages, bool observerMessages, bool allPings,
                      bool observerPings);

  // Writes the data as a new .w3g: header with CRC-32, 8192-byte zlib blocks with checksums.
  // The header fields for sizes, block count, length and checksum are updated.
  bool writeReplay(std::vector<uint8_t>& out);
  bool writeReplay(const std::filesystem::path& path);

  ReplayPlayer& player(uint8_t id) { return players[id]; }
  const ReplayPlayer& player(uint8_t id) const { return players[id]; }
  // The players in order of appearance.
  std::span<const uint8_t> orderedIds() const { return {playerOrder.data(), static_cast<size_t>(playerCount)}; }
  // A player id with this slot colour among the listed players, or -1.
  int playerWithSlotColor(int slotColor) const;
  // The last readGameRecord failed because more than 16 players were listed.
  bool tooManyPlayers() const { return tooManyPlayers_; }

  // ---- container (file)
  ReplayHeader header;
  ReplayData data;
  size_t actionStreamStart = 0;
  bool endInventoryFlag = false;  // the end-of-game inventory was reported

  // ---- game record
  FixedText<256> gameName;
  FixedText16<256> gameNameWide;
  FixedText<256> mapPath;
  FixedText16<256> mapPathWide;
  FixedText<256> hostName;  // the game creator's name from the encoded settings
  FixedText16<256> hostNameWide;
  uint8_t speed = 0;
  uint8_t visibility = 0;
  uint8_t observers = 0;  // 0-3 from the settings, 4 for referees
  bool teamsTogether = false;
  bool fixedTeams = false;
  bool fullSharedControl = false;
  bool randomHero = false;
  bool randomRaces = false;
  uint32_t declaredPlayerCount = 0;  // the count stored in the game record
  uint8_t gameType = 0;
  bool privateGame = false;
  uint8_t gameStartRecordId = 0;
  uint16_t gameStartByteCount = 0;
  uint8_t slotCount = 0;
  uint32_t randomSeed = 0;
  uint8_t selectMode = 0;
  uint8_t startSpotCount = 0;
  bool hasObservers = false;

  std::array<ReplayPlayer, kMaxPlayerIds> players;
  std::array<uint8_t, kMaxOrderedPlayers> playerOrder{};
  int32_t playerCount = 0;

  // ---- action stream
  std::vector<ChatMessage> messages;
  std::array<std::vector<ActionRecord>, kActionHistoryLists> actions;  // by orderIndex
  std::vector<WardRecord> wards;
  GameTime endTime = 0;
  // Why the action stream ended early (the game clock ran out of range); empty when it did not.
  std::string_view actionStreamStop;
  int32_t leaveCount = 0;
  int32_t saverId = 0;
  int32_t winnerTeam = -1;  // 15: the saver's team, resolved by the analysis
  uint32_t lostTeam = 0;    // one bit per team number

  // ---- map (DotA) facts the load sequence and reset need
  bool isDota = false;
  int32_t dotaMajor = 0;
  int32_t dotaMinor = 0;
  int32_t dotaLetter = 0;
  VersionNumber dotaVersion = 0;
  DotaVersionSource dotaVersionSource = DotaVersionSource::kNone;
  // A version decided by the content: of the ids seen that some version's tables know, how many
  // this version knows (0 of 0 for other sources).
  int32_t dotaIdsKnown = 0;
  int32_t dotaIdsSeen = 0;
  uint64_t gameModeFlags = 0;
  FixedText<256> gameModeText;
  GameTime mapEndTime = kNeverTime;  // the map's winner report
  GameTime gameStartTime = 0;        // the map's start report; 0 when none
  DotaMapEvents mapEvents;           // the DotA map's other reports (buildings, draft, winner)
  ReplayBuildFields builds;          // heroes, teams, scores, movement paths (DotA analysis)
  // The data tables of the map version this replay was read with: every hero, item and ability
  // index above is an index into them. Set by the DotA analysis; null for other games.
  std::shared_ptr<const DotaData> dotaData;

  // ---- file
  std::filesystem::path filePath;
  int64_t fileTime = 0;  // seconds since the epoch
  FixedText<32> fileDateTimeText;  // "%d/%m/%Y %H:%M"
  FixedText<32> fileDateText;      // "%d-%m-%Y"
  FixedText<32> fileClockText;     // "%H_%M"

 private:
  void readPlayerRecord(class ByteReader& in);
  bool addOrderedPlayer(uint8_t id);
  // The effects of one decoded action, by family.
  void applyAction(const Action& action, ActionParseState& state);
  // A quick load's actions of the kinds it does not decode: counted, nothing more.
  int32_t countAction(ActionType kind, uint8_t playerId, uint8_t byte, ActionParseState& state);
  ActionKindSet decodedKinds(const ActionParseState& state) const;
  void applyGameControl(const Action& action, ActionParseState& state);
  void applyUnitOrder(const Action& action, ActionParseState& state);
  void applySelection(const Action& action, ActionParseState& state);
  void applyAlliance(const Action& action, ActionParseState& state);
  void applyInterfaceAction(const Action& action, ActionParseState& state);
  void recordHistory(uint8_t playerId, int32_t kind, float x, float y, uint32_t orderId, const ActionParseState& state);
  void handleLeave(const StreamRecord& record, ActionParseState& state);
  void handleChat(const StreamRecord& record, ActionParseState& state);
  void handleMapCommand(uint8_t playerId, std::string_view text, ActionParseState& state);
  ChatMessage& appendMessage();
  bool tooManyPlayers_ = false;
};

// Converts a text read from a replay in place: UTF-8 to UTF-16 (into `wide` when given), back to
// UTF-8 with carriage returns removed. Invalid sequences become U+FFFD; the UTF-16 copy keeps
// carriage returns.
// The buffer form writes at most outCapacity bytes (whole characters only) and wideCapacity units.
void ConvertReplayText(std::string_view in, char* out, size_t outCapacity, size_t* outLength, char16_t* wide,
                       size_t wideCapacity, size_t* wideLength);
template <size_t N, size_t M>
void ConvertReplayText(FixedText<N>& text, FixedText16<M>* wide) {
  char out[N];
  char16_t units[M];
  size_t outLength = 0, wideLength = 0;
  ConvertReplayText(text.view(), out, N - 1, &outLength, wide ? units : nullptr, M - 1, &wideLength);
  if (outLength > 0) text.assignBytes(std::string_view(out, outLength));
  if (wide) wide->assign(std::u16string_view(units, wideLength));
}

// One line of the replay workshop's list: a chat line of the first 15 seconds, which the cutter
// may remove, with its chat line number.
struct WorkshopChatLine {
  int32_t sequence = 0;
  std::string text;  // "%s [All] %s: %s": time, sender, text
};
std::vector<WorkshopChatLine> WorkshopChatLines(const Replay& replay);

// A time as the views show it: relative to the map's start report when relTime is on.
std::string FormatRelativeTime(const Replay& replay, GameTime time, int flags, bool relTime);

// Actions per minute: actionCount x 60000 / leaveTime, computed in 64 bits; nullopt when
// leaveTime is not positive.
std::optional<uint32_t> ApmOf(const ReplayPlayer& player);

}  // namespace vantor
