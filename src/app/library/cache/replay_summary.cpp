/*
 * Boils a parsed replay down to the row the game cache keeps, and hashes what identifies the game
 * into a 64-bit key. Long texts are cut to the cache's capacities, and only players in DotA slots
 * get a row. The reader does neither job itself: it sets the opener's steps once, and each read
 * hands over the opener's summary and key, or its error.
 */
#include "app/library/cache/replay_summary.h"

#include <algorithm>

#include "analysis/dota_data.h"
#include "analysis/dota_events.h"
#include "analysis/hero_builds.h"
#include "core/game_time.h"
#include "core/version_number.h"

namespace vantor {

namespace {

std::u16string Cut(std::u16string_view text) { return std::u16string(text.substr(0, kCacheNameCapacity)); }

// Cuts UTF-8 text without splitting a character: while the first byte dropped is a continuation
// byte, the cut moves back. With capacity 4, "abcé" (5 bytes) becomes "abc".
std::string CutBytes(std::string_view text, size_t capacity) {
  if (text.size() <= capacity) return std::string(text);
  size_t cut = capacity;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

bool IsDotaSlot(int color) { return (color >= 1 && color <= 5) || (color >= 7 && color <= 11); }

// Saturates instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// FNV-1a over n bytes; h carries on between calls, so consecutive calls hash as if their bytes
// were joined.
void Fnv(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
}

}  // namespace

CacheEntry SummariseReplay(const Replay& r, const DotaData& data) {
  CacheEntry e;
  e.present = kSummaryBits;
  e.gameName = Cut(r.gameNameWide.view());
  if (r.isDota) e.ratio = FormatText("%dv%d", r.builds.sentinelCount, r.builds.scourgeCount);
  e.length = r.endTime;
  e.mode = CutBytes(r.gameModeText.view(), kCacheModeCapacity);
  e.mapVersion = r.isDota ? static_cast<int32_t>(r.dotaVersion) : 0;
  e.patchVersion = static_cast<int32_t>(PatchVersionNumber(r.header.patchVersion, r.header.build));
  e.winner = static_cast<int8_t>(r.mapEvents.mapWinner);
  int n = 0;
  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    // Skipped players leave no gap: n moves only when a row is taken, so it ends as the player
    // count.
    if (!IsDotaSlot(p.slotColor) || p.slotStatus != 2 || p.isObserver() || n >= kCacheMaxPlayers) continue;
    CachePlayer& row = e.players[static_cast<size_t>(n++)];
    row.name = Cut(p.nameWide.view());
    const HeroInfo* hero = nullptr;
    int heroIndex = p.build.mapHero;
    if (heroIndex >= 0 && static_cast<size_t>(heroIndex) < r.builds.heroes.size())
      hero = data.HeroByIndex(r.builds.heroes[static_cast<size_t>(heroIndex)].heroType);
    if (hero && hero->heroNumber > 0) {
      row.heroNumber = static_cast<uint8_t>(hero->heroNumber);
      row.heroLevel = static_cast<uint8_t>(std::clamp(HeroLevel(r, p), 0, 255));
    }
    // A figure nobody reported is stored as -1, as a game without statistics always was.
    const DotaPlayerStats& s = p.mapStats;
    // A reported value is held at 0 or above, so -1 can only mean unreported: a reported -3
    // becomes 0.
    auto figure = [&](uint32_t bit, int32_t value) -> int16_t {
      return FigureKnown(r, p, bit) ? std::max<int16_t>(Clamp16(value), 0) : int16_t{-1};
    };
    row.stats = {figure(kFigureKills, s.kills), figure(kFigureDeaths, s.deaths),
                 figure(kFigureCreepKills, s.creepKills), figure(kFigureCreepDenies, s.creepDenies),
                 figure(kFigureAssists, s.assists)};
    row.leaveTime = p.leaveTime == kNeverTime ? r.endTime : p.leaveTime;
    row.buildCost = static_cast<int32_t>(p.build.buildCost);
    row.lane = static_cast<uint8_t>(std::clamp(p.build.lane, 0, 255));
    row.team = p.team;
    // Actions per minute over the player's own time in milliseconds: 3000 actions in 1200000 give
    // 150. The product needs 64 bits, as 35792 actions would already overflow a signed 32-bit one,
    // and a leave time of 0 must not reach the division.
    row.apm = row.leaveTime > 0
                  ? Clamp16(static_cast<int32_t>(static_cast<int64_t>(p.actionCount) * 60000 / row.leaveTime))
                  : 0;
  }
  e.playerCount = static_cast<uint8_t>(n);
  return e;
}

uint64_t GameKeyOf(const Replay& r) {
  uint64_t h = 0xCBF29CE484222325ull;
  Fnv(h, &r.randomSeed, sizeof r.randomSeed);
  Fnv(h, r.mapPath.view().data(), r.mapPath.view().size());
  // The zero byte keeps neighbouring texts apart; without it "ab" then "c" would hash like "a"
  // then "bc".
  Fnv(h, "\0", 1);
  Fnv(h, r.gameName.view().data(), r.gameName.view().size());
  for (uint8_t id : r.orderedIds()) {
    const ReplayPlayer& p = r.players[id];
    Fnv(h, "\0", 1);
    Fnv(h, &p.id, 1);
    Fnv(h, p.name.view().data(), p.name.view().size());
  }
  // 0 means unknown to the cache, so a hash of 0 becomes 1.
  return h ? h : 1;
}

ReplaySummaryReader::ReplaySummaryReader(DotaDataStore& store, const DotaAnalysisConfig& config, SummaryLoad load)
    : analysis_(store, config) {
  steps_.quick = load == SummaryLoad::kQuick;
  steps_.readWithoutAnalysis = false;
  steps_.report = false;
  steps_.summary = true;
}

SummaryResult ReplaySummaryReader::read(const std::filesystem::path& path) {
  // The cache's own load: none of the settings' extras (the action log, chat assists).
  OpenedGame opened = opener_.open(path, {}, {}, steps_);
  SummaryResult result;
  if (!opened.ok()) {
    // entry and gameKey keep their defaults here, so callers must test ok first.
    result.reason = std::move(opened.error);
    result.missingData = opened.missingData;
    return result;
  }
  result.ok = true;
  result.entry = opened.summary;
  result.gameKey = opened.gameKey;
  return result;
}

}  // namespace vantor
