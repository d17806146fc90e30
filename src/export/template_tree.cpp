#include "export/template_tree.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "analysis/hero_builds.h"
#include "core/game_time.h"
#include "export/report_facts.h"

namespace vantor {

namespace {

std::string Safe(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '[') out += "\xEF\xBC\xBB";
    else if (c == ']') out += "\xEF\xBC\xBD";
    else out += c;
  }
  return out;
}

std::string Num(int64_t v) { return std::to_string(v); }

class TreeBuilder {
 public:
  TreeBuilder(const Replay& r, const DotaData& d, const DotaCommonData& c, const ReportSettings& s)
      : r_(r), d_(d), c_(c), s_(s), e_(std::make_unique<TemplateEngine>()) {}

  std::unique_ptr<TemplateEngine> build(ChatFilterMask mask) {
    TemplateNode* root = e_->root();
    gameSubtree(root);
    replaySubtree(root);
    // Teams and players.
    for (int side = 0; side < 2; ++side) e_->teamNodes[static_cast<size_t>(side)] = e_->newNode("team", side ? "Scourge" : "Sentinel");
    for (uint8_t id : r_.orderedIds()) e_->playerNodes[id] = e_->newNode("player", Safe(r_.players[id].name.view()));
    for (uint8_t id : r_.orderedIds()) fillPlayer(id);
    // Player lists of the game and the teams.
    TemplateList* all = e_->makeList(players_, "player");
    for (int side = 0; side < 2; ++side) {
      TemplateNode* sideNode = e_->addChild(players_, side ? "scourge" : "sentinel",
                                            Num(side ? r_.builds.scourgeCount : r_.builds.sentinelCount));
      TemplateList* list = e_->makeList(e_->addChild(sideNode, "players", "players"), "player");
      for (uint8_t id : SidePlayers(r_, side)) {
        list->items.push_back(e_->playerNodes[id]);
        all->items.push_back(e_->playerNodes[id]);
      }
    }
    TemplateList* teams = e_->makeList(e_->addChild(root, "teams", "teams"), "team");
    for (int side = 0; side < 2; ++side) {
      TemplateNode* team = e_->teamNodes[static_cast<size_t>(side)];
      teams->items.push_back(team);
      TemplateList* list = e_->makeList(e_->addChild(team, "players", "players"), "player");
      for (uint8_t id : SidePlayers(r_, side)) list->items.push_back(e_->playerNodes[id]);
      e_->addChild(team, "size", Num(static_cast<int64_t>(list->items.size())));
      e_->addChild(team, "name", side ? "Scourge" : "Sentinel");
      e_->addChild(team, "color", RgbText(PlayerGameColor(side ? 6 : 0)));
      captain(team, side);
    }
    // The winner and the side aliases.
    int winner = WinnerSide(r_.mapEvents.mapWinner);
    if (winner >= 0) {
      e_->addAlias(game_, "winner", e_->teamNodes[static_cast<size_t>(winner)]);
    } else {
      TemplateNode* draw = e_->addChild(game_, "winner", "Draw");
      e_->addChild(draw, "name", "Draw");
      e_->addChild(draw, "color", "#FFFFFF");
    }
    e_->addAlias(root, "sentinel", e_->teamNodes[0]);
    e_->addAlias(root, "scourge", e_->teamNodes[1]);
    lanes(root);
    draft(root);
    const Replay* replay = &r_;
    const DotaData* data = &d_;
    ReportSettings settings = s_;
    e_->chatLog = [replay, data, settings, mask] { return ChatLogBbCode(*replay, *data, mask, settings); };
    return std::move(e_);
  }

 private:
  static std::string RgbText(Color c) { return FormatText("#%02X%02X%02X", ColorRed(c), ColorGreen(c), ColorBlue(c)); }

  void timeSplit(TemplateNode* node, GameTime time) {
    uint32_t t = static_cast<uint32_t>(time);
    e_->addChild(node, "hours", Num(t / 3600000u));
    e_->addChild(node, "minutes", FormatText("%02u", t / 60000u % 60u));
    e_->addChild(node, "seconds", FormatText("%02u", t / 1000u % 60u));
    e_->addChild(node, "totalminutes", Num(t / 60000u));
  }
  std::string rel(GameTime t) const { return FormatGameTime(ShownTime(r_, t, s_.relTime), kTimeHours | kTimeSeconds); }

  void gameSubtree(TemplateNode* root) {
    std::string name = Safe(r_.gameName.view());
    game_ = e_->addChild(root, "game", name);
    e_->addChild(game_, "name", name);
    TemplateNode* map = e_->addChild(game_, "map", Safe(MapTitle(r_.mapPath.view())));
    e_->addChild(map, "path", Safe(MapFolder(r_.mapPath.view())));
    TemplateNode* version = e_->addChild(map, "version", DotaVersionText(r_));
    e_->addChild(version, "major", Num(r_.dotaMajor));
    e_->addChild(version, "minor", Num(r_.dotaMinor));
    e_->addChild(version, "build", DotaLetterText(r_.dotaLetter));
    e_->addChild(game_, "wc3version", PatchText(r_.header));
    e_->addChild(game_, "mode", Safe(r_.gameModeText.view()));
    players_ = e_->addChild(game_, "players", Num(r_.playerCount));
    TemplateNode* observers = e_->addChild(game_, "observers", Safe(ObserverNames(r_)));
    e_->addChild(observers, "count", Num(ObserverCount(r_)));
    TemplateNode* length = e_->addChild(game_, "length", FormatGameTime(r_.endTime, kTimeHours | kTimeSeconds));
    timeSplit(length, r_.endTime);
    TemplateNode* kills = e_->addChild(game_, "kills", FormatText("%d/%d", r_.builds.sentinelScore, r_.builds.scourgeScore));
    e_->addChild(kills, "sentinel", Num(r_.builds.sentinelScore));
    e_->addChild(kills, "scourge", Num(r_.builds.scourgeScore));
    e_->addChild(game_, "host", Safe(r_.hostName.view()));
  }

  void replaySubtree(TemplateNode* root) {
    std::string title = Safe(r_.filePath.stem().string());
    TemplateNode* replay = e_->addChild(root, "replay", title);
    e_->addChild(replay, "name", title);
    e_->addChild(replay, "saver", r_.saverId ? Safe(r_.players[static_cast<uint8_t>(r_.saverId)].name.view()) : "Unknown");
    std::time_t t = static_cast<std::time_t>(r_.fileTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    TemplateNode* time = e_->addChild(replay, "time", r_.fileDateTimeText.str());
    e_->addChild(time, "year", Num(tm.tm_year + 1900));
    e_->addChild(time, "month", FormatText("%02d", tm.tm_mon + 1));
    e_->addChild(time, "monthname", kMonths[std::clamp(tm.tm_mon, 0, 11)]);
    e_->addChild(time, "day", FormatText("%02d", tm.tm_mday));
    e_->addChild(time, "dayofweek", kDays[std::clamp(tm.tm_wday, 0, 6)]);
    e_->addChild(time, "hour", Num(tm.tm_hour));
    e_->addChild(time, "hour12", Num((tm.tm_hour + 11) % 12 + 1));
    e_->addChild(time, "ampm", tm.tm_hour < 12 ? "AM" : "PM");
    e_->addChild(time, "minute", FormatText("%02d", tm.tm_min));
    e_->addChild(time, "second", FormatText("%02d", tm.tm_sec));
  }

  TemplateNode* heroNode(const HeroInfo* hero) {
    bool has = hero && hero->index > 0;
    TemplateNode* n = e_->newNode("hero", has ? hero->name : "None");
    e_->addChild(n, "name", has ? hero->name : "None");
    e_->addChild(n, "propername", has ? hero->properName : "");
    e_->addChild(n, "abbrev", has ? hero->shortName : "None");
    e_->addChild(n, "icon", has ? hero->icon : "");
    e_->addChild(n, "pdicon", has ? std::string(c_.ForumIconTag(hero->heroNumber)) : "");
    e_->addChild(n, "pdiconmed", has ? std::string(c_.ForumIconTagMedium(hero->heroNumber)) : "");
    e_->addChild(n, "pdiconwide", has ? std::string(c_.ForumIconTagWide(hero->heroNumber)) : "");
    return n;
  }

  TemplateNode* itemNode(int index) {
    const ItemInfo* item = index > 0 ? d_.ItemByIndex(index) : nullptr;
    TemplateNode* n = e_->newNode("item", item ? item->name : "None");
    e_->addChild(n, "name", item ? item->name : "None");
    e_->addChild(n, "icon", item ? item->icon : "");
    e_->addChild(n, "pdicon", item ? std::string(c_.ForumItemTag(item->icon)) : "");
    e_->addChild(n, "cost", item ? Num(item->cost) : "");
    if (item && item->kind == ItemKind::Assembled) e_->addChild(n, "combined", "true");
    return n;
  }

  void fillPlayer(uint8_t id) {
    const ReplayPlayer& p = r_.players[id];
    TemplateNode* n = e_->playerNodes[id];
    e_->addChild(n, "name", Safe(p.name.view()));
    e_->addChild(n, "color", RgbText(PlayerGameColor(p.color)));
    e_->addAlias(n, "team", e_->teamNodes[p.team == 0 ? 0 : 1]);
    bool stayed = static_cast<uint32_t>(p.leaveTime) >= static_cast<uint32_t>(r_.endTime);
    TemplateNode* left = e_->addChild(n, "left", stayed ? "End" : rel(p.leaveTime));
    timeSplit(left, p.leaveTime);
    e_->addChild(n, "apm", Num(PlayerApm(p)));
    e_->addChild(n, "lane", std::string(LaneName(p.build.lane)));
    const HeroRecord* record = PlayerHeroRecord(r_, p);
    TemplateNode* hero = heroNode(PlayerHero(r_, d_, p));
    int level = record ? std::clamp(record->levelCount, 0, kMaxHeroLevels) : 0;
    e_->addChild(hero, "level", Num(level));
    n->children.push_back(hero);
    const DotaPlayerStats& s = p.mapStats;
    TemplateNode* stats = e_->addChild(n, "stats", FormatText("KD: %d/%d/%d CS: %d/%d/%d", s.kills, s.deaths, s.assists,
                                                              s.creepKills, s.creepDenies, s.neutralKills));
    e_->addChild(stats, "herokills", Num(s.kills));
    e_->addChild(stats, "deaths", Num(s.deaths));
    e_->addChild(stats, "assists", Num(s.assists));
    e_->addChild(stats, "creepkills", Num(s.creepKills));
    e_->addChild(stats, "creepdenies", Num(s.creepDenies));
    e_->addChild(stats, "neutralkills", Num(s.neutralKills));
    // Kill details against every player of the other side.
    TemplateList* details = e_->makeList(e_->addChild(n, "killdetails", "killdetails"), "killdetail");
    for (uint8_t other : SidePlayers(r_, p.team == 0 ? 1 : 0)) {
      TemplateNode* k = e_->newNode("killdetail", Safe(r_.players[other].name.view()));
      e_->addAlias(k, "player", e_->playerNodes[other]);
      e_->addChild(k, "kills", Num(s.killsOf[other]));
      e_->addChild(k, "deaths", Num(s.killedBy[other]));
      details->items.push_back(k);
    }
    e_->addChild(n, "gold", Num(p.build.buildCost));
    TemplateList* inventory = e_->makeList(e_->addChild(n, "inventory", "inventory"), "item");
    for (int32_t item : s.finalInventory) inventory->items.push_back(itemNode(item));
    items(n, p);
    TemplateList* skills = e_->makeList(e_->addChild(n, "skills", "skills"), "skill");
    std::array<int, 5> slotCount{};
    for (int i = 0; record && i < level; ++i) {
      const AbilityInfo* a = d_.AbilityByIndex(record->skillAtLevel[static_cast<size_t>(i)]);
      bool has = a && a->index > 0;
      TemplateNode* k = e_->newNode("skill", has ? a->name : "None");
      e_->addChild(k, "name", has ? a->name : "None");
      int slot = has ? std::clamp(a->slot, 0, 4) : 0;
      e_->addChild(k, "level", has ? Num(++slotCount[static_cast<size_t>(slot)]) : "0");
      e_->addChild(k, "slot", has ? Num(slot) : "");
      e_->addChild(k, "icon", has ? a->icon : "");
      GameTime t = record->levelTime[static_cast<size_t>(i)];
      timeSplit(e_->addChild(k, "time", rel(t)), t);
      skills->items.push_back(k);
    }
  }

  // The items the player owned at the end, in the order they were bought: each final item at
  // the time of its last purchase (or of the last purchase of one of its parts).
  void items(TemplateNode* n, const ReplayPlayer& p) {
    TemplateList* list = e_->makeList(e_->addChild(n, "items", "items"), "item");
    const ItemBuild& build = p.build.itemBuild;
    struct Owned {
      int item;
      GameTime time;
    };
    std::vector<Owned> owned;
    for (int32_t item : FinalItems(r_, d_, p)) {
      GameTime time = 0;
      for (int i = 0; i < build.count && i < kMaxPurchases; ++i) {
        const ItemPurchase& purchase = build.purchases[static_cast<size_t>(i)];
        if (purchase.item == item || PartOf(purchase.item, item)) time = std::max(time, purchase.time);
      }
      owned.push_back({item, time});
    }
    std::stable_sort(owned.begin(), owned.end(), [](const Owned& a, const Owned& b) { return a.time < b.time; });
    for (const Owned& o : owned) {
      TemplateNode* node = itemNode(o.item);
      timeSplit(e_->addChild(node, "time", rel(o.time)), o.time);
      list->items.push_back(node);
    }
  }

  bool PartOf(int part, int item) const {
    const ItemInfo* info = d_.ItemByIndex(item);
    const RecipeInfo* recipe = info && info->recipe >= 0 ? d_.RecipeByIndex(info->recipe) : nullptr;
    if (!recipe) return false;
    for (const RecipeComponent& c : recipe->components)
      if (c.item == part) return true;
    return false;
  }

  void captain(TemplateNode* team, int side) {
    int lo = side ? 7 : 1, hi = side ? 11 : 5;
    int best = -1, bestColor = 99;
    for (uint8_t id : r_.orderedIds()) {
      const ReplayPlayer& p = r_.players[id];
      bool onSide = side ? p.team != 0 : p.team == 0;
      if (onSide && p.color >= lo && p.color <= hi && p.color < bestColor) {
        best = id;
        bestColor = p.color;
      }
    }
    // A side without a player in its colour range has an empty captain.
    if (best >= 0) e_->addAlias(team, "captain", e_->playerNodes[static_cast<size_t>(best)]);
    else e_->addChild(team, "captain", "");
  }

  void lanes(TemplateNode* root) {
    static constexpr const char* kLanes[] = {"None", "Top", "Mid", "Bot"};
    std::array<std::array<int, 4>, 2> counts{};
    for (int side = 0; side < 2; ++side)
      for (uint8_t id : SidePlayers(r_, side)) ++counts[static_cast<size_t>(side)][static_cast<size_t>(r_.players[id].build.lane % 4)];
    TemplateList* rootLanes = e_->makeList(e_->addChild(root, "lanes", "lanes"), "lane");
    std::array<TemplateList*, 2> teamLanes{};
    for (int side = 0; side < 2; ++side)
      teamLanes[static_cast<size_t>(side)] = e_->makeList(e_->addChild(e_->teamNodes[static_cast<size_t>(side)], "lanes", "lanes"), "lane");
    for (int lane = 0; lane < 4; ++lane) {
      if (!counts[0][static_cast<size_t>(lane)] && !counts[1][static_cast<size_t>(lane)]) continue;
      TemplateNode* laneNode = e_->newNode("lane", kLanes[lane]);
      e_->addChild(laneNode, "name", kLanes[lane]);
      rootLanes->items.push_back(laneNode);
      for (int side = 0; side < 2; ++side) {
        TemplateList* sideList = e_->makeList(e_->addChild(laneNode, side ? "scourge" : "sentinel", side ? "scourge" : "sentinel"), "player");
        TemplateNode* teamLane = e_->newNode("lane", kLanes[lane]);
        e_->addChild(teamLane, "name", kLanes[lane]);
        TemplateList* teamList = e_->makeList(e_->addChild(teamLane, "players", "players"), "player");
        for (uint8_t id : SidePlayers(r_, side)) {
          if (r_.players[id].build.lane % 4 != lane) continue;
          sideList->items.push_back(e_->playerNodes[id]);
          teamList->items.push_back(e_->playerNodes[id]);
        }
        teamLanes[static_cast<size_t>(side)]->items.push_back(teamLane);
      }
    }
  }

  // Bans and picks of both sides in draft order. `pattern` says which side takes the next entry.
  template <typename Pattern>
  std::vector<std::pair<int, int>> interleave(const std::array<std::array<int32_t, kMaxDraftHeroes>, 2>& lists,
                                              const std::array<int32_t, 2>& counts, Pattern pattern) {
    int first = r_.mapEvents.firstDraftSide == 1 ? 0 : 1;
    std::array<int, 2> taken{};
    std::array<int, 2> total{std::clamp(counts[0], 0, kMaxDraftHeroes), std::clamp(counts[1], 0, kMaxDraftHeroes)};
    std::vector<std::pair<int, int>> out;
    for (int k = 0; taken[0] < total[0] || taken[1] < total[1]; ++k) {
      int side = pattern(k) ? first : 1 - first;
      if (taken[static_cast<size_t>(side)] >= total[static_cast<size_t>(side)]) side = 1 - side;
      out.emplace_back(side, lists[static_cast<size_t>(side)][static_cast<size_t>(taken[static_cast<size_t>(side)]++)]);
    }
    return out;
  }

  void draftList(TemplateNode* parent, const char* name, const char* item,
                 const std::vector<std::pair<int, int>>& entries) {
    TemplateNode* node = e_->addChild(parent, name, name);
    TemplateList* all = e_->makeList(node, item);
    std::array<TemplateList*, 2> sides{};
    for (int side = 0; side < 2; ++side)
      sides[static_cast<size_t>(side)] = e_->makeList(e_->addChild(node, side ? "scourge" : "sentinel", side ? "scourge" : "sentinel"), item);
    for (auto [side, heroIndex] : entries) {
      const HeroInfo* hero = d_.HeroByIndex(heroIndex);
      TemplateNode* heroN = heroNode(hero);
      TemplateNode* entry = e_->newNode(item, heroN->value);
      entry->children.push_back(heroN);
      e_->addAlias(entry, "team", e_->teamNodes[static_cast<size_t>(side)]);
      all->items.push_back(entry);
      sides[static_cast<size_t>(side)]->items.push_back(entry);
    }
  }

  void draft(TemplateNode* root) {
    const DotaMapEvents& ev = r_.mapEvents;
    bool bans = ev.banCount[0] > 0 || ev.banCount[1] > 0;
    bool picks = ev.pickCount[0] > 0 || ev.pickCount[1] > 0;
    if (ev.heroPoolCount <= 0 && !bans && !picks) return;
    TemplateNode* draft = e_->addChild(root, "draft", "draft");
    e_->addAlias(draft, "first", e_->teamNodes[ev.firstDraftSide == 1 ? 0 : 1]);
    if (ev.heroPoolCount > 0) {
      TemplateList* pool = e_->makeList(e_->addChild(draft, "pool", "pool"), "hero");
      for (int i = 0; i < ev.heroPoolCount && i < kMaxDraftHeroes; ++i)
        pool->items.push_back(heroNode(d_.HeroByIndex(ev.heroPool[static_cast<size_t>(i)])));
    }
    // Bans alternate one by one; picks go first, then two by two.
    if (bans) draftList(draft, "bans", "ban", interleave(ev.bans, ev.banCount, [](int k) { return k % 2 == 0; }));
    if (picks)
      draftList(draft, "picks", "pick", interleave(ev.picks, ev.pickCount, [](int k) { return k == 0 || (k + 1) / 2 % 2 == 0; }));
  }

  const Replay& r_;
  const DotaData& d_;
  const DotaCommonData& c_;
  const ReportSettings& s_;
  std::unique_ptr<TemplateEngine> e_;
  TemplateNode* game_ = nullptr;
  TemplateNode* players_ = nullptr;
};

}  // namespace

std::unique_ptr<TemplateEngine> BuildTemplateTree(const Replay& replay, const DotaData& data,
                                                  const DotaCommonData& common, const ReportSettings& settings,
                                                  ChatFilterMask chatMask) {
  return TreeBuilder(replay, data, common, settings).build(chatMask);
}

}  // namespace vantor
