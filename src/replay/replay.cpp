/*
 * Brings a replay object back to blank values between loads, stamps it with its file's path and
 * time, and derives the relative times and actions per minute that are shown. The constructor also
 * goes through reset(), but the file fields lie outside it and keep their values until
 * setFileInfo() runs.
 */
#include "replay/replay.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/local_time.h"

namespace vantor {

Replay::Replay() { reset(); }

void Replay::reset() {
  header = ReplayHeader{};
  // Only the length and read position drop to 0; the buffer and its capacity stay for the next
  // load.
  data.length = 0;
  data.pos = 0;
  actionStreamStart = 0;
  endInventoryFlag = false;
  dotaData.reset();

  gameName.clear();
  gameNameWide.clear();
  mapPath.clear();
  mapPathWide.clear();
  hostName.clear();
  hostNameWide.clear();
  speed = visibility = observers = 0;
  teamsTogether = fixedTeams = fullSharedControl = randomHero = randomRaces = false;
  declaredPlayerCount = 0;
  gameType = 0;
  privateGame = false;
  gameStartRecordId = 0;
  gameStartByteCount = 0;
  slotCount = 0;
  randomSeed = 0;
  selectMode = startSpotCount = 0;
  hasObservers = false;

  // The loop below overwrites each player record with a plain copy; a member that owns memory,
  // such as a std::string, would stop the build here.
  static_assert(std::is_trivially_copyable_v<ReplayPlayer>);
  const ReplayPlayer blank{};
  for (ReplayPlayer& p : players) p = blank;
  playerOrder.fill(0);
  playerCount = 0;
  tooManyPlayers_ = false;

  messages.clear();
  for (auto& list : actions) list.clear();
  wards.clear();
  endTime = 0;
  actionStreamStop = {};
  leaveCount = 0;
  saverId = 0;
  winnerTeam = -1;
  lostTeam = 0;
  builds.clear();

  isDota = false;
  dotaMajor = dotaMinor = dotaLetter = 0;
  dotaVersion = 0;
  dotaVersionSource = DotaVersionSource::kNone;
  dotaIdsKnown = dotaIdsSeen = 0;
  gameModeFlags = 0;
  gameModeText.clear();
  mapEndTime = kNeverTime;
  gameStartTime = 0;
  mapEvents = DotaMapEvents{};
}

void Replay::setFileInfo(const std::filesystem::path& path) {
  struct stat st{};
  std::time_t t = 0;
  // When stat fails, t stays 0 and the texts show the epoch in local time.
  if (::stat(path.c_str(), &st) == 0) t = st.st_mtime;
  setFileInfo(path, t);
}

void Replay::setFileInfo(const std::filesystem::path& path, std::time_t time) {
  filePath = path;
  fileTime = static_cast<int64_t>(time);
  const std::tm local = LocalCalendar(fileTime);
  fileDateTimeText.assign(FormatCalendar(local, "%d/%m/%Y %H:%M").view());
  fileDateText.assign(FormatCalendar(local, "%d-%m-%Y").view());
  fileClockText.assign(FormatCalendar(local, "%H_%M").view());
}

std::string FormatRelativeTime(const Replay& replay, GameTime time, int flags, bool relTime) {
  // Times before the start report come out negative; with gameStartTime 0 nothing shifts.
  if (relTime) time -= replay.gameStartTime;
  return FormatGameTime(time, flags);
}

// 3,000 actions with a leaveTime of 1,200,000 ms give 150; the division drops any fraction.
std::optional<uint32_t> ApmOf(const ReplayPlayer& player) {
  if (player.leaveTime <= 0) return std::nullopt;
  // 64 bits: 32-bit arithmetic wraps from 71,583 actions on.
  const uint64_t apm = uint64_t{player.actionCount} * 60000u / static_cast<uint64_t>(player.leaveTime);
  // A tiny leaveTime can push the quotient past 32 bits: 71,583 actions in 1 ms give
  // 4,294,980,000, which is capped here instead of wrapping in the cast.
  return static_cast<uint32_t>(std::min<uint64_t>(apm, UINT32_MAX));
}

}  // namespace vantor
