/*
 * Turns one game's report into the tree of named values that a template reads by paths such as
 * game:map:version:major. The builder fills the game and replay subtrees, then makes bare nodes
 * for the teams and players before giving them children, because players, teams, kill details,
 * lanes and draft entries point at one another. Lists and aliases share those nodes instead of
 * copying them, so a player reached through a team, a lane or a kill detail is the same node. The
 * finished engine owns the nodes and is handed to the caller, with a callback that makes the chat
 * log only when a template asks for it.
 */
#include "export/template_tree.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "core/game_time.h"
#include "core/local_time.h"
#include "export/report_facts.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

// Plain integers of other widths land here too, because an integer conversion is preferred to
// building an optional; only a real optional reaches the overload that can print "?".
std::string Num(int64_t v) { return std::to_string(v); }
// A figure nobody reported reads "?".
std::string Num(const std::optional<int32_t>& v) { return v ? std::to_string(*v) : std::string("?"); }

// Serves for one build: the engine is moved out at the end, and the inputs are held by reference,
// so they must outlive the builder.
class TreeBuilder {
 public:
  TreeBuilder(const GameReport& g, const DotaCommonData& c, const ReportSettings& s)
      : g_(g), c_(c), s_(s), e_(std::make_unique<TemplateEngine>()) {}

  // The order of the steps is fixed. gameSubtree sets game_ and players_, which the lists and the
  // winner need, and sideIds finds nobody until the player nodes exist.
  std::unique_ptr<TemplateEngine> build() {
    TemplateNode* root = e_->root();
    gameSubtree(root);
    replaySubtree(root);
    // Teams and players.
    for (int side = 0; side < 2; ++side)
      e_->teamNodes[static_cast<size_t>(side)] = e_->newNode("team", DotaSideName(side));
    // All player nodes are made before any is filled: kill details alias opponents who may come
    // later in g_.players, and sideIds leaves out ids that have no node yet.
    for (const PlayerReport& p : g_.players) e_->playerNodes[p.id] = e_->newNode("player", Safe(p.name));
    for (const PlayerReport& p : g_.players) fillPlayer(p);
    // Player lists of the game and the teams.
    TemplateList* all = e_->makeList(players_, "player");
    // The two sides are appended in turn, so a loop over game:players gives the Sentinel players
    // first and then the Scourge players, each in the order of the team's ids.
    for (int side = 0; side < 2; ++side) {
      std::vector<uint8_t> ids = sideIds(side);
      TemplateNode* sideNode =
          e_->addChild(players_, side ? "scourge" : "sentinel", Num(static_cast<int64_t>(ids.size())));
      TemplateList* list = e_->makeList(e_->addChild(sideNode, "players", "players"), "player");
      for (uint8_t id : ids) {
        list->items.push_back(e_->playerNodes[id]);
        all->items.push_back(e_->playerNodes[id]);
      }
    }
    TemplateList* teams = e_->makeList(e_->addChild(root, "teams", "teams"), "team");
    for (int side = 0; side < 2; ++side) {
      TemplateNode* team = e_->teamNodes[static_cast<size_t>(side)];
      teams->items.push_back(team);
      TemplateList* list = e_->makeList(e_->addChild(team, "players", "players"), "player");
      for (uint8_t id : sideIds(side)) list->items.push_back(e_->playerNodes[id]);
      // Taken from the filled list, so the size agrees with what a loop over the team's players
      // prints.
      e_->addChild(team, "size", Num(static_cast<int64_t>(list->items.size())));
      e_->addChild(team, "name", DotaSideName(side));
      e_->addChild(team, "color", RgbText(PlayerGameColor(SideNamesOf(side).color)));
      // Captain id 0 means none, and an id without a node is treated alike. The check matters
      // because addAlias makes an alias with a null target stand for itself.
      const TeamReport* report = SideTeam(g_, side);
      // A side without a player in its colour range has an empty captain.
      if (report && report->captain && e_->playerNodes[report->captain])
        e_->addAlias(team, "captain", e_->playerNodes[report->captain]);
      else
        e_->addChild(team, "captain", "");
    }
    // The winner and the side aliases.
    if (g_.winnerTeam == 0 || g_.winnerTeam == 1) {
      e_->addAlias(game_, "winner", e_->teamNodes[static_cast<size_t>(g_.winnerTeam)]);
    } else {
      // Any winnerTeam other than 0 or 1 ends here. A draw has just a name and a colour, so
      // printing game:winner:size stops the run with an unknown variable, while with a winning
      // team it works through the alias.
      TemplateNode* draw = e_->addChild(game_, "winner", "Draw");
      e_->addChild(draw, "name", "Draw");
      e_->addChild(draw, "color", "#FFFFFF");
    }
    // These give templates something to compare with: the condition player:team = sentinel
    // compares the values of the two resolved nodes, which are side names.
    e_->addAlias(root, "sentinel", e_->teamNodes[0]);
    e_->addAlias(root, "scourge", e_->teamNodes[1]);
    lanes(root);
    draft(root);
    // Leaves e_ null, so build() can't be called a second time on the same builder.
    return std::move(e_);
  }

 private:
  // Texts from the replay: no forum tags of their own.
  static std::string Safe(std::string_view s) { return NeutraliseBrackets(s); }

  // Ids of a side's players that have a node, in team order; empty when the side has no team
  // report. Callers index playerNodes and dereference g_.player(id) without a check, relying on
  // this filter.
  std::vector<uint8_t> sideIds(int side) const {
    const TeamReport* team = SideTeam(g_, side);
    std::vector<uint8_t> ids;
    if (team)
      for (uint8_t id : team->playerIds)
        if (e_->playerNodes[id]) ids.push_back(id);
    return ids;
  }

  // Splits milliseconds into child values. 3725000 gives hours 1, minutes 02, seconds 05 and
  // totalminutes 62: minutes are those within the hour, padded to two digits, while hours and
  // totalminutes are unpadded.
  void timeSplit(TemplateNode* node, GameTime time) {
    uint32_t t = static_cast<uint32_t>(time);
    e_->addChild(node, "hours", Num(t / 3600000u));
    e_->addChild(node, "minutes", FormatText("%02u", t / 60000u % 60u));
    e_->addChild(node, "seconds", FormatText("%02u", t / 1000u % 60u));
    e_->addChild(node, "totalminutes", Num(t / 60000u));
  }
  // Only this text takes the relTime setting into account; the parts made by timeSplit come from
  // the time passed to it, unshifted.
  std::string rel(GameTime t) const { return FormatGameTime(ShownTime(g_, t, s_.relTime), kTimeHours | kTimeSeconds); }

  void gameSubtree(TemplateNode* root) {
    std::string name = Safe(g_.gameName);
    game_ = e_->addChild(root, "game", name);
    e_->addChild(game_, "name", name);
    TemplateNode* map = e_->addChild(game_, "map", Safe(MapTitle(g_.mapPath)));
    e_->addChild(map, "path", Safe(MapFolder(g_.mapPath)));
    // Major 6, minor 3 and letter b read 6.03b here, but the minor child below prints a plain 3.
    TemplateNode* version =
        e_->addChild(map, "version", FormatText("%d.%02d", DotaMajor(g_), DotaMinor(g_)) + DotaLetter(g_));
    e_->addChild(version, "major", Num(DotaMajor(g_)));
    e_->addChild(version, "minor", Num(DotaMinor(g_)));
    e_->addChild(version, "build", DotaLetter(g_));
    e_->addChild(game_, "wc3version", g_.patch);
    e_->addChild(game_, "mode", Safe(g_.gameMode));
    // The value is a count, and build() later attaches the player list to this same node, so
    // game:players can be both printed and looped over.
    players_ = e_->addChild(game_, "players", Num(static_cast<int64_t>(g_.players.size())));
    std::string names;
    auto observers = ListedObservers(g_, true);
    // Without observers the text stays empty, which a condition on game:observers takes as false.
    for (const PlayerReport* p : observers) names += (names.empty() ? "" : ", ") + Safe(p->name);
    TemplateNode* observerNode = e_->addChild(game_, "observers", names);
    e_->addChild(observerNode, "count", Num(static_cast<int64_t>(observers.size())));
    TemplateNode* length = e_->addChild(game_, "length", FormatGameTime(g_.length, kTimeHours | kTimeSeconds));
    timeSplit(length, g_.length);
    const TeamReport* sentinel = SideTeam(g_, 0);
    const TeamReport* scourge = SideTeam(g_, 1);
    // A missing team and a missing score both become an empty optional, so kills can read 25/?
    // when only the Sentinel score is known.
    const std::optional<int32_t> a = sentinel ? sentinel->score : std::nullopt;
    const std::optional<int32_t> b = scourge ? scourge->score : std::nullopt;
    TemplateNode* kills = e_->addChild(game_, "kills", Num(a) + "/" + Num(b));
    e_->addChild(kills, "sentinel", Num(a));
    e_->addChild(kills, "scourge", Num(b));
    e_->addChild(game_, "host", Safe(g_.hostName));
  }

  void replaySubtree(TemplateNode* root) {
    std::string file = g_.file;
    // Accepts both kinds of slash, so the folder is cut off whichever one the path uses; a bare
    // file name is taken whole.
    size_t slash = file.find_last_of("\\/");
    std::string title = Safe(MapTitle(slash == std::string::npos ? file : file.substr(slash + 1)));
    TemplateNode* replay = e_->addChild(root, "replay", title);
    e_->addChild(replay, "name", title);
    // Both a zero saver id and an empty name give "Unknown", so the value is never blank.
    e_->addChild(replay, "saver", g_.saverId && !g_.saverName.empty() ? Safe(g_.saverName) : "Unknown");
    const std::tm tm = LocalCalendar(g_.fileTime);
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    TemplateNode* time = e_->addChild(replay, "time", g_.fileDateTime);
    e_->addChild(time, "year", Num(tm.tm_year + 1900));
    e_->addChild(time, "month", FormatText("%02d", tm.tm_mon + 1));
    // tm_mon counts from 0, hence the +1 for the number above but not for this index. The clamp
    // keeps an out-of-range month from reading past the table; the weekday below is guarded the
    // same way.
    e_->addChild(time, "monthname", kMonths[std::clamp(tm.tm_mon, 0, 11)]);
    e_->addChild(time, "day", FormatText("%02d", tm.tm_mday));
    e_->addChild(time, "dayofweek", kDays[std::clamp(tm.tm_wday, 0, 6)]);
    e_->addChild(time, "hour", Num(tm.tm_hour));
    // Hour 0 gives (0 + 11) % 12 + 1 = 12, hour 12 also gives 12, and hour 13 gives 1.
    e_->addChild(time, "hour12", Num((tm.tm_hour + 11) % 12 + 1));
    e_->addChild(time, "ampm", tm.tm_hour < 12 ? "AM" : "PM");
    e_->addChild(time, "minute", FormatText("%02d", tm.tm_min));
    e_->addChild(time, "second", FormatText("%02d", tm.tm_sec));
  }

  // Returns a fresh, unattached node that the caller must hang somewhere. A null hero or one with
  // index 0 gets the same children, filled with "None" or empty text, so template paths below a
  // hero resolve either way.
  TemplateNode* heroNode(const ReportHero* hero) {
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

  // Like heroNode, gives an unattached node with usable children even for null; an item without a
  // name also counts as none.
  TemplateNode* itemNode(const ReportItem* item) {
    bool has = item && item->index > 0 && !item->name.empty();
    TemplateNode* n = e_->newNode("item", has ? item->name : "None");
    e_->addChild(n, "name", has ? item->name : "None");
    e_->addChild(n, "icon", has ? item->icon : "");
    e_->addChild(n, "pdicon", has ? std::string(c_.ForumItemTag(item->icon)) : "");
    e_->addChild(n, "cost", has ? Num(item->cost) : "");
    // Present on assembled items only. A condition on item:combined is simply false for the
    // others, since a path that isn't found counts as false there, but printing it would stop the
    // run.
    if (has && item->assembled) e_->addChild(n, "combined", "true");
    return n;
  }

  // Needs the team nodes and all player nodes in place, since it makes aliases to both.
  void fillPlayer(const PlayerReport& p) {
    TemplateNode* n = e_->playerNodes[p.id];
    e_->addChild(n, "name", Safe(p.name));
    e_->addChild(n, "color", RgbText(PlayerGameColor(p.color)));
    e_->addAlias(n, "team", e_->teamNodes[p.team == 0 ? 0 : 1]);
    // Leaving at or after the game's length counts as staying. With a length of 1800000, a leave
    // time of 1800000 reads "End" and 1799999 shows a time.
    bool stayed = !p.hasLeft || static_cast<uint32_t>(p.leaveTime) >= static_cast<uint32_t>(g_.length);
    TemplateNode* left = e_->addChild(n, "left", stayed ? "End" : rel(p.leaveTime));
    timeSplit(left, p.timeInGame);
    e_->addChild(n, "apm", Num(p.apm.value_or(0)));
    e_->addChild(n, "lane", std::string(ReportLaneName(p.lane)));
    const ReportHero* heroInfo = HeroOf(p);
    TemplateNode* hero = heroNode(heroInfo);
    // The level is the number of skill entries, 0 without a hero. It can be added here because
    // heroNode makes a new node on each call.
    e_->addChild(hero, "level", Num(heroInfo ? static_cast<int64_t>(p.skills.size()) : 0));
    n->children.push_back(hero);
    const std::string kills = Num(p.kills), deaths = Num(p.deaths), assists = Num(p.assists);
    const std::string ck = Num(p.creepKills), cd = Num(p.creepDenies), nk = Num(p.neutralKills);
    TemplateNode* stats = e_->addChild(n, "stats", "KD: " + kills + "/" + deaths + "/" + assists + " CS: " + ck + "/" + cd + "/" + nk);
    e_->addChild(stats, "herokills", kills);
    e_->addChild(stats, "deaths", deaths);
    e_->addChild(stats, "assists", assists);
    e_->addChild(stats, "creepkills", ck);
    e_->addChild(stats, "creepdenies", cd);
    e_->addChild(stats, "neutralkills", nk);
    // Kill details against every player of the other side (zero when the map told nothing).
    TemplateList* details = e_->makeList(e_->addChild(n, "killdetails", "killdetails"), "killdetail");
    for (uint8_t other : sideIds(p.team == 0 ? 1 : 0)) {
      TemplateNode* k = e_->newNode("killdetail", Safe(g_.player(other)->name));
      // Inside a loop over the kill details, killdetail:player is the opponent, while the outer
      // loop's player is still the one being described.
      e_->addAlias(k, "player", e_->playerNodes[other]);
      // Both stay 0 when the matrix has no entry for this opponent, so every opponent still gets a
      // line.
      uint32_t killsOf = 0, killedBy = 0;
      for (const ReportKillEntry& entry : p.killMatrix)
        if (entry.playerId == other) killsOf = entry.kills, killedBy = entry.deaths;
      e_->addChild(k, "kills", Num(killsOf));
      e_->addChild(k, "deaths", Num(killedBy));
      details->items.push_back(k);
    }
    e_->addChild(n, "gold", Num(p.buildCost));
    TemplateList* inventory = e_->makeList(e_->addChild(n, "inventory", "inventory"), "item");
    // An empty slot becomes a "None" item instead of being dropped, so positions in the list match
    // the inventory slots.
    for (const auto& item : p.finalInventory) inventory->items.push_back(itemNode(item ? &*item : nullptr));
    items(n, p);
    TemplateList* skills = e_->makeList(e_->addChild(n, "skills", "skills"), "skill");
    // Counts the points put into each slot so far, which gives the level after each step: slots 0,
    // 1, 0 print levels 1, 1, 2. An entry without a name prints level 0 and leaves the counts
    // alone. The clamp to 0..4 keeps the index inside this array.
    std::array<int, 5> slotCount{};
    for (size_t i = 0; heroInfo && i < p.skills.size(); ++i) {
      const ReportSkill& skill = p.skills[i];
      bool has = skill.name.has_value();
      TemplateNode* k = e_->newNode("skill", has ? *skill.name : "None");
      e_->addChild(k, "name", has ? *skill.name : "None");
      int slot = std::clamp(skill.slot, 0, 4);
      e_->addChild(k, "level", has ? Num(++slotCount[static_cast<size_t>(slot)]) : "0");
      e_->addChild(k, "slot", has ? Num(slot) : "");
      e_->addChild(k, "icon", has ? skill.icon : "");
      timeSplit(e_->addChild(k, "time", rel(skill.time)), skill.time);
      skills->items.push_back(k);
    }
  }

  // The items the player owned at the end, in the order they were bought: each item at the
  // time of its last purchase (an assembled item at the last purchase of its name or scroll).
  void items(TemplateNode* n, const PlayerReport& p) {
    TemplateList* list = e_->makeList(e_->addChild(n, "items", "items"), "item");
    std::vector<ReportItem> owned;
    // Works on copies because the time is overwritten. Taking the maximum leaves the item's own
    // time when no purchase matches or all are earlier. Empty icons are not compared, otherwise
    // items without an icon would match one another.
    for (ReportItem item : p.endItems) {
      for (const ReportItem& purchase : p.items)
        if (purchase.index == item.index || (purchase.icon == item.icon && !item.icon.empty()))
          item.time = std::max(item.time, purchase.time);
      owned.push_back(std::move(item));
    }
    // Stable, so items with equal times keep their order from endItems.
    std::stable_sort(owned.begin(), owned.end(),
                     [](const ReportItem& a, const ReportItem& b) { return a.time < b.time; });
    for (const ReportItem& item : owned) {
      TemplateNode* node = itemNode(&item);
      timeSplit(e_->addChild(node, "time", rel(item.time)), item.time);
      list->items.push_back(node);
    }
  }

  // Builds two views of the lanes: the root's list, where each lane holds a player list per side,
  // and one list per team, where each lane holds that team's players.
  void lanes(TemplateNode* root) {
    static constexpr const char* kLanes[] = {"None", "Top", "Mid", "Bot"};
    std::array<std::array<int, 4>, 2> counts{};
    for (int side = 0; side < 2; ++side)
      for (uint8_t id : sideIds(side))
        ++counts[static_cast<size_t>(side)][static_cast<size_t>(g_.player(id)->lane % 4)];
    TemplateList* rootLanes = e_->makeList(e_->addChild(root, "lanes", "lanes"), "lane");
    std::array<TemplateList*, 2> teamLanes{};
    for (int side = 0; side < 2; ++side)
      teamLanes[static_cast<size_t>(side)] =
          e_->makeList(e_->addChild(e_->teamNodes[static_cast<size_t>(side)], "lanes", "lanes"), "lane");
    for (int lane = 0; lane < 4; ++lane) {
      // Lanes with no player on either side are left out. A lane used by one side only still
      // appears in both teams' lists, with an empty player list for the other side, and a loop
      // over that prints nothing.
      if (!counts[0][static_cast<size_t>(lane)] && !counts[1][static_cast<size_t>(lane)]) continue;
      TemplateNode* laneNode = e_->newNode("lane", kLanes[lane]);
      e_->addChild(laneNode, "name", kLanes[lane]);
      rootLanes->items.push_back(laneNode);
      for (int side = 0; side < 2; ++side) {
        TemplateList* sideList = e_->makeList(
            e_->addChild(laneNode, side ? "scourge" : "sentinel", side ? "scourge" : "sentinel"), "player");
        // A separate node from laneNode, because its children differ: players here, sentinel and
        // scourge there.
        TemplateNode* teamLane = e_->newNode("lane", kLanes[lane]);
        e_->addChild(teamLane, "name", kLanes[lane]);
        TemplateList* teamList = e_->makeList(e_->addChild(teamLane, "players", "players"), "player");
        for (uint8_t id : sideIds(side)) {
          if (g_.player(id)->lane % 4 != lane) continue;
          sideList->items.push_back(e_->playerNodes[id]);
          teamList->items.push_back(e_->playerNodes[id]);
        }
        teamLanes[static_cast<size_t>(side)]->items.push_back(teamLane);
      }
    }
  }

  // Makes a node that can be looped over whole or by side, as in draft:picks and
  // draft:picks:sentinel. Each entry is one node put in both lists, so the given order holds in
  // each.
  void draftList(TemplateNode* parent, const char* name, const char* item, const std::vector<DraftEntry>& entries) {
    TemplateNode* node = e_->addChild(parent, name, name);
    TemplateList* all = e_->makeList(node, item);
    std::array<TemplateList*, 2> sides{};
    for (int side = 0; side < 2; ++side)
      sides[static_cast<size_t>(side)] =
          e_->makeList(e_->addChild(node, side ? "scourge" : "sentinel", side ? "scourge" : "sentinel"), item);
    for (const DraftEntry& e : entries) {
      int side = e.side == 1 ? 1 : 0;
      TemplateNode* heroN = heroNode(&e.hero);
      // The entry takes the hero's name as its value, so printing pick alone gives the name, while
      // pick:hero leads to the icon and the rest.
      TemplateNode* entry = e_->newNode(item, heroN->value);
      entry->children.push_back(heroN);
      e_->addAlias(entry, "team", e_->teamNodes[static_cast<size_t>(side)]);
      all->items.push_back(entry);
      sides[static_cast<size_t>(side)]->items.push_back(entry);
    }
  }

  // Parts without data get no node at all. Looping over draft:bans then fails with "List
  // expected!", so a template should wrap the loop in a condition on that path; tags in a skipped
  // branch are not looked up.
  void draft(TemplateNode* root) {
    const DraftReport& d = g_.draft;
    if (d.empty()) return;
    TemplateNode* draft = e_->addChild(root, "draft", "draft");
    // Doesn't clash with the loop flag first, which is a child of the root and not of draft.
    e_->addAlias(draft, "first", e_->teamNodes[d.firstSide == 0 ? 0 : 1]);
    if (!d.pool.empty()) {
      TemplateList* pool = e_->makeList(e_->addChild(draft, "pool", "pool"), "hero");
      for (const ReportHero& hero : d.pool) pool->items.push_back(heroNode(&hero));
    }
    if (!d.bans.empty()) draftList(draft, "bans", "ban", d.bans);
    if (!d.picks.empty()) draftList(draft, "picks", "pick", d.picks);
  }

  const GameReport& g_;
  const DotaCommonData& c_;
  const ReportSettings& s_;
  std::unique_ptr<TemplateEngine> e_;
  // Both are null until gameSubtree has run.
  TemplateNode* game_ = nullptr;
  TemplateNode* players_ = nullptr;
};

}  // namespace

std::unique_ptr<TemplateEngine> BuildTemplateTree(const Replay& replay, const GameReport& game,
                                                  const DotaCommonData& common, const ReportSettings& settings,
                                                  ChatFilterMask chatMask) {
  std::unique_ptr<TemplateEngine> engine = TreeBuilder(game, common, settings).build();
  const Replay* r = &replay;
  const GameReport* g = &game;
  // Settings and mask are copied into the callback, but the replay and the game are kept as
  // pointers, so both must stay alive and in place as long as templates may run on this engine.
  // The common data is not kept: its icon tags were copied into the nodes.
  engine->chatLog = [r, g, settings, chatMask] { return ChatLogBbCode(*r, *g, chatMask, settings); };
  return engine;
}

}  // namespace vantor
