#include "export/fixed_report.h"

#include <algorithm>

#include "analysis/action_stats.h"
#include "analysis/hero_builds.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/report_facts.h"

namespace vantor {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// kPage is the preview page of a BB-code report: an HTML page of its own.
enum class Form { kText, kBbCode, kHtml, kPage };

std::string NeutraliseBrackets(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '[') out += "\xEF\xBC\xBB";
    else if (c == ']') out += "\xEF\xBC\xBD";
    else out += c;
  }
  return out;
}

std::string Hex(int color) { return FormatText("%06X", PlayerColorRgb(color)); }

class ReportWriter {
 public:
  ReportWriter(const Replay& r, const DotaData& d, const DotaCommonData& c, const ReportSettings& s,
               const ReportRequest& q, Form form)
      : r_(r), d_(d), c_(c), s_(s), q_(q), form_(form), opt_(OptionsOf(q.value)) {
    known_ = r_.mapEvents.mapWinner != 0;
    icons_ = form_ != Form::kText && (opt_ & kOptIcons);
    playDota_ = form_ == Form::kBbCode && (q_.extra & kExtraPlayDotaIcons);
    colored_ = form_ != Form::kText && (opt_ & kOptColored);
  }

  std::string write() {
    header();
    if (opt_ & kOptPlayerList) playerList();
    if (opt_ & kDetailedOptions) detailed();
    comment();
    return std::move(out_);
  }

 private:
  bool html() const { return form_ == Form::kHtml || form_ == Form::kPage; }
  // A text from the replay in the output's form.
  std::string text(std::string_view s) const {
    if (html()) return HtmlEscape(s);
    if (form_ == Form::kBbCode) return NeutraliseBrackets(s);
    return std::string(s);
  }
  std::string attr(std::string_view s) const { return HtmlEscape(s); }
  std::string img(std::string_view icon) const { return "<img src='" + attr(s_.imageUrl) + attr(icon) + ".gif'>"; }
  std::string bbImg(std::string_view icon) const {
    return "[img]" + NeutraliseBrackets(s_.imageUrl) + NeutraliseBrackets(icon) + ".gif[/img]";
  }
  std::string rel(GameTime t, int flags) const { return FormatGameTime(ShownTime(r_, t, s_.relTime), flags); }

  // ---- header
  void line(std::string_view label, const std::string& value) {
    switch (form_) {
      case Form::kText: out_ += std::string(label) + ": " + value + "\n"; break;
      case Form::kBbCode: out_ += "[b]" + std::string(label) + ":[/b] " + value + "\n"; break;
      case Form::kHtml: out_ += "<tr><td align='right'><b>" + std::string(label) + ":</b></td><td>" + value + "</td></tr>\n"; break;
      case Form::kPage: out_ += "<b>" + std::string(label) + ":</b> " + value + "<br>\n"; break;
    }
  }
  std::string coloredName(int color, const std::string& name) const {
    if (!colored_) return name;
    if (form_ == Form::kBbCode) return "[color=#" + Hex(color) + "]" + name + "[/color]";
    return "<font color='#" + Hex(color) + "'>" + name + "</font>";
  }

  void header() {
    bool table = form_ == Form::kHtml && (opt_ & kHeaderOptions);
    if (table) out_ += "<table>\n";
    if (opt_ & kOptDateTime) line("Date", r_.fileDateTimeText.str());
    if (opt_ & kOptPatch) line("Patch version", PatchText(r_.header));
    if (opt_ & kOptMap) line("Map", FormatText("DotA %d.%02d", r_.dotaMajor, r_.dotaMinor) + DotaLetterText(r_.dotaLetter));
    if (opt_ & kOptGameName) line("Game name", text(r_.gameName.view()));
    if ((q_.extra & kExtraGameMode) && (form_ != Form::kHtml || table)) line("Game mode", text(r_.gameModeText.view()));
    if (opt_ & kOptHost) {
      int color = 12;
      for (uint8_t id : r_.orderedIds())
        if (EqualsNoCase(r_.players[id].name.view(), r_.hostName.view())) {
          color = r_.players[id].color;
          break;
        }
      line("Host name", coloredName(color, text(r_.hostName.view())));
    }
    if ((opt_ & kOptSaver) && r_.saverId) {
      const ReplayPlayer& saver = r_.players[static_cast<uint8_t>(r_.saverId)];
      line("Replay saver", coloredName(saver.color, text(saver.name.view())));
    }
    if (opt_ & kOptLength) line("Game length", FormatGameTime(r_.endTime, kTimeHours | kTimeSeconds));
    if (opt_ & kOptPlayers) line("Players", FormatText("%dv%d", r_.builds.sentinelCount, r_.builds.scourgeCount));
    if ((opt_ & kOptScore) && known_) line("Game score", FormatText("%d/%d", r_.builds.sentinelScore, r_.builds.scourgeScore));
    int winner = WinnerSide(r_.mapEvents.mapWinner);
    if ((opt_ & kOptWinner) && winner >= 0) {
      std::string side = winner ? "Scourge" : "Sentinel";
      switch (form_) {
        case Form::kText: out_ += "Winner: " + side + "\n"; break;
        case Form::kBbCode: out_ += "[spoiler]Winner: " + side + "[/spoiler]\n"; break;
        case Form::kHtml:
          out_ += "<tr><td align='right'><b>Winner:</b></td><td><font color='#" + Hex(winner ? 6 : 0) + "'>" + side +
                  "</font></td></tr>\n";
          break;
        case Form::kPage:
          out_ += "<table border='1' cellspacing='0' width='400'><tr><td><font size='+1'>Spoiler</font></td></tr><tr><td>"
                  "<font color='#151515'>Winner: " + side + "</font></td></tr></table>\n";
          break;
      }
    }
    if ((opt_ & kOptObservers) && r_.builds.sentinelCount + r_.builds.scourgeCount < r_.playerCount) {
      std::string names;
      for (uint8_t id : r_.orderedIds())
        if (r_.players[id].color > 11) names += (names.empty() ? "" : ", ") + text(r_.players[id].name.view());
      line("Observers", names);
    }
    if (table) out_ += "</table>\n";
  }

  // ---- player list
  int columns_ = 1;

  void teamHeading(int side, bool byLane) {
    std::string name = side ? "Scourge" : "Sentinel";
    switch (form_) {
      case Form::kText:
        if (!out_.empty()) out_ += "\n";
        out_ += name + ":\n";
        break;
      case Form::kBbCode:
        if (side == 1) out_ += "\n";
        else if (!byLane && !out_.empty()) out_ += "\n";
        out_ += "[color=#" + Hex(side ? 6 : 0) + "][size=3]" + name + ":[/size][/color]\n";
        break;
      case Form::kHtml:
        out_ += FormatText("<tr><td colspan='%d'><font color='#", columns_) + Hex(side ? 6 : 0) + "' size='+1'>" + name +
                ":</font></td></tr>\n";
        break;
      case Form::kPage:
        out_ += "<font color='#" + Hex(side ? 6 : 0) + "' size='+1'>" + name + ":</font><br>\n";
        break;
    }
  }

  void laneHeading(int lane) {
    std::string name(LaneName(lane));
    if (form_ == Form::kHtml) out_ += FormatText("<tr><td colspan='%d'>", columns_) + name + ":</td></tr>\n";
    else if (form_ == Form::kPage) out_ += name + ":<br>\n";
    else out_ += name + ":\n";
  }

  void playerList() {
    if (form_ == Form::kHtml) {
      out_ += "<table>\n<tr><th>Name</th>";
      auto th = [&](uint32_t bit, const char* cell, bool when = true) {
        if ((opt_ & bit) && when) {
          out_ += cell;
          ++columns_;
        }
      };
      th(kOptLevel, "<th>Level</th>");
      th(kOptLane, "<th width='40'>Lane</th>");
      th(kOptKillDeath, "<th width='40'>KD</th>", known_);
      th(kOptCreepDeny, "<th width='40'>CS</th>", known_);
      th(kOptGold, "<th width='50'>Cost</th>");
      th(kOptItems, "<th>Items</th>");
      th(kOptApm, "<th width='40'>APM</th>");
      th(kOptLeft, "<th width='40'>Left</th>");
      out_ += "</tr>\n";
    }
    bool byLane = opt_ & kOptGroupByLane;
    for (int side = 0; side < 2; ++side) {
      teamHeading(side, byLane);
      auto players = SidePlayers(r_, side);
      if (!byLane) {
        for (uint8_t id : players) playerLine(r_.players[id]);
        continue;
      }
      for (uint8_t id : players)
        if (r_.players[id].build.lane == 0 || r_.players[id].build.lane == 4) playerLine(r_.players[id]);
      for (int lane = 1; lane <= 3; ++lane) {
        laneHeading(lane);
        for (uint8_t id : players)
          if (r_.players[id].build.lane == lane) playerLine(r_.players[id]);
      }
    }
    if (form_ == Form::kHtml) out_ += "</table>\n";
  }

  void playerLine(const ReplayPlayer& p) {
    const HeroInfo* hero = PlayerHero(r_, d_, p);
    std::string name = text(p.name.view());
    std::string heroName = hero ? text(hero->name) : "No Hero";
    bool heroIcon = icons_ && hero;
    const DotaPlayerStats& s = p.mapStats;
    int level = hero ? HeroLevel(r_, p) : 0;
    std::vector<int32_t> items = hero ? FinalItems(r_, d_, p) : std::vector<int32_t>();
    GameTime leave = std::min(p.leaveTime, r_.endTime);
    if (form_ == Form::kHtml) {
      out_ += heroIcon ? "<tr><td>" + img(hero->icon) + " " : std::string("<tr><td>");
      out_ += coloredName(p.color, name);
      if (!heroIcon) out_ += " - " + heroName;
      out_ += "</td>";
      if (opt_ & kOptLevel) out_ += level > 0 ? FormatText("<td align='right'>%d</td>", level) : "<td align='center'>-</td>";
      if (opt_ & kOptLane) out_ += "<td>" + std::string(LaneName(p.build.lane)) + "</td>";
      if ((opt_ & kOptKillDeath) && known_) out_ += FormatText("<td align='right'>%d/%d</td>", s.kills, s.deaths);
      if ((opt_ & kOptCreepDeny) && known_) out_ += FormatText("<td align='right'>%d/%d</td>", s.creepKills, s.creepDenies);
      if (opt_ & kOptGold) out_ += FormatText("<td align='right'>%u</td>", p.build.buildCost);
      if (opt_ & kOptItems) {
        out_ += "<td>";
        if (hero && items.empty()) out_ += "&nbsp;";
        for (size_t i = 0; hero && i < items.size(); ++i) {
          const ItemInfo* item = d_.ItemByIndex(items[i]);
          if (icons_) out_ += img(d_.ItemIconName(items[i]));
          else out_ += (i ? ", " : "") + text(item ? item->name : "");
        }
        out_ += "</td>";
      }
      if (opt_ & kOptApm) out_ += FormatText("<td align='right'>%u</td>", PlayerApm(p));
      if (opt_ & kOptLeft)
        out_ += p.leaveTime < r_.endTime ? "<td align='right'>" + rel(leave, kTimeHours | kTimeSeconds) + "</td>"
                                         : std::string("<td align='right'>End</td>");
      out_ += "</tr>\n";
      return;
    }
    if (form_ == Form::kText) {
      out_ += name + " - " + heroName;
    } else {
      if (heroIcon) {
        std::string_view tag = c_.ForumIconTag(hero->heroNumber);
        if (form_ == Form::kPage) out_ += img(hero->icon) + " ";
        else if (playDota_ && !tag.empty()) out_ += std::string(tag) + " ";
        else out_ += bbImg(hero->icon) + " ";
      }
      out_ += coloredName(p.color, name);
      if (!heroIcon) out_ += " - " + heroName;
    }
    if ((opt_ & kOptLevel) && level > 0) out_ += FormatText(", level %d", level);
    if ((opt_ & kOptLane) && p.build.lane != 4) out_ += " (" + std::string(LaneName(p.build.lane)) + ")";
    if ((opt_ & kOptKillDeath) && known_) out_ += FormatText(", K/D: %d/%d", s.kills, s.deaths);
    if ((opt_ & kOptCreepDeny) && known_) out_ += FormatText(", CS: %d/%d", s.creepKills, s.creepDenies);
    if (opt_ & kOptGold) out_ += FormatText(", build: %u gold", p.build.buildCost);
    if ((opt_ & kOptItems) && hero && !items.empty()) {
      if (!icons_) {
        out_ += ", items [";
        for (size_t i = 0; i < items.size(); ++i) {
          const ItemInfo* item = d_.ItemByIndex(items[i]);
          out_ += (i ? ", " : "") + text(item ? item->name : "");
        }
        out_ += "]";
      } else {
        out_ += ", items: ";
        for (int32_t index : items) {
          std::string_view icon = d_.ItemIconName(index);
          std::string_view tag = c_.ForumItemTag(icon);
          if (form_ == Form::kPage) out_ += img(icon);
          else if (playDota_ && !tag.empty()) out_ += std::string(tag) + " ";
          else out_ += bbImg(icon);
        }
      }
    }
    if (opt_ & kOptApm) out_ += FormatText(", APM: %u", PlayerApm(p));
    if ((opt_ & kOptLeft) && static_cast<int64_t>(p.leaveTime) + 30000 < r_.endTime)
      out_ += ", left: " + rel(leave, kTimeHours | kTimeSeconds);
    out_ += form_ == Form::kPage ? "<br>\n" : "\n";
  }

  // ---- detailed reports
  void separator() {
    if (!out_.empty()) out_ += html() ? "<br>\n" : "\n";
  }

  void detailed() {
    for (int box = 0; box < 10; ++box) {
      if (!q_.detailed[static_cast<size_t>(box)]) continue;
      auto players = SidePlayers(r_, box < 5 ? 0 : 1);
      size_t index = static_cast<size_t>(box % 5);
      if (index >= players.size()) continue;
      detailedReport(r_.players[players[index]]);
    }
  }

  void detailedReport(const ReplayPlayer& p) {
    separator();
    std::string name = text(p.name.view());
    std::string title = colored_ ? coloredName(p.color, name) : name;
    switch (form_) {
      case Form::kText: out_ += "Detailed report for " + name + ":\n"; break;
      case Form::kBbCode: out_ += "[size=3]Detailed report for " + title + ":[/size]\n"; break;
      case Form::kHtml: out_ += "<font size='+1'>Detailed report for " + title + ":</font>\n"; break;
      case Form::kPage: out_ += "<font size='+1'>Detailed report for " + title + ":</font><br>\n"; break;
    }
    const HeroInfo* hero = PlayerHero(r_, d_, p);
    const HeroRecord* record = hero ? PlayerHeroRecord(r_, p) : nullptr;
    int levels = record ? std::clamp(record->levelCount, 0, kMaxHeroLevels) : 0;
    const ItemBuild& build = p.build.itemBuild;
    int purchases = std::clamp(build.count, 0, kMaxPurchases);
    bool skills = (opt_ & kOptSkillBuild) && levels > 0;
    bool itemsOn = (opt_ & kOptItemBuild) && hero && purchases > 0;
    bool sideBySide = form_ == Form::kHtml && skills && itemsOn;
    if (sideBySide) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (skills) skillBuild(*record, levels);
    if (sideBySide) out_ += "</td><td width='300'>\n";
    if (itemsOn) itemBuild(build, purchases);
    if (sideBySide) out_ += "</td></tr></table>\n";
    bool actions = (opt_ & kOptActions) && p.actionCount > 0;
    bool groups = false;
    for (int g = 0; g < 10; ++g) groups |= p.groupAssignCounts[static_cast<size_t>(g)] || p.groupSelectCounts[static_cast<size_t>(g)];
    groups = groups && (opt_ & kOptGroups);
    bool pair = form_ == Form::kHtml && actions && groups;
    if (pair) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (actions) actionBreakup(p);
    if (pair) out_ += "</td><td width='300'>\n";
    if (groups) usedGroups(p);
    if (pair) out_ += "</td></tr></table>\n";
  }

  void skillBuild(const HeroRecord& record, int levels) {
    bool times = opt_ & kOptSkillTime;
    size_t longest = 0;
    for (int i = 0; i < levels; ++i) {
      const AbilityInfo* a = d_.AbilityByIndex(record.skillAtLevel[static_cast<size_t>(i)]);
      longest = std::max(longest, a ? a->name.size() : 0);
    }
    switch (form_) {
      case Form::kText: out_ += "Skill build:\n"; break;
      case Form::kBbCode: out_ += "[b]Skill build:[/b][list=1]\n"; break;
      case Form::kHtml: out_ += "<b>Skill build:</b>\n<table>\n"; break;
      case Form::kPage: out_ += "<b>Skill build:</b><ol>\n"; break;
    }
    for (int i = 0; i < levels; ++i) {
      const AbilityInfo* a = d_.AbilityByIndex(record.skillAtLevel[static_cast<size_t>(i)]);
      std::string name = text(a ? a->name : "");
      std::string icon = a ? a->icon : std::string(kScrollIconName);
      std::string time = rel(record.levelTime[static_cast<size_t>(i)], kTimeSeconds);
      switch (form_) {
        case Form::kText:
          out_ += FormatText("  %2d. ", i + 1) + name;
          if (times) out_ += std::string(longest - std::min(longest, name.size()), ' ') + " (" + time + ")";
          out_ += "\n";
          break;
        case Form::kBbCode:
          out_ += icons_ ? "[*]" + bbImg(icon) + " " + name : "[*]" + name;
          if (times) out_ += " (" + time + ")";
          out_ += "\n";
          break;
        case Form::kHtml:
          out_ += FormatText("<tr><td align='right'>%d.</td><td>", i + 1) + (icons_ ? img(icon) + " " : "") + name + "</td>";
          if (times) out_ += "<td align='right'>" + time + "</td>";
          out_ += "</tr>\n";
          break;
        case Form::kPage:
          out_ += "<li>" + (icons_ ? img(icon) + " " : "") + name;
          if (times) out_ += " (" + time + ")";
          out_ += "</li>\n";
          break;
      }
    }
    switch (form_) {
      case Form::kText: break;
      case Form::kBbCode: out_ += "[/list]\n"; break;
      case Form::kHtml: out_ += "</table>\n"; break;
      case Form::kPage: out_ += "</ol>\n"; break;
    }
  }

  void itemBuild(const ItemBuild& build, int purchases) {
    bool times = opt_ & kOptItemTime;
    bool costs = opt_ & kOptItemCost;
    size_t longest = 0;
    for (int i = 0; i < purchases; ++i) {
      const ItemInfo* item = d_.ItemByIndex(build.purchases[static_cast<size_t>(i)].item);
      longest = std::max(longest, item ? item->name.size() : 0);
    }
    switch (form_) {
      case Form::kText: out_ += "Item build:\n"; break;
      case Form::kBbCode: out_ += "[b]Item build:[/b][list]\n"; break;
      case Form::kHtml: out_ += "<b>Item build:</b>\n<table>\n"; break;
      case Form::kPage: out_ += "<b>Item build:</b><ul>\n"; break;
    }
    for (int i = 0; i < purchases; ++i) {
      const ItemPurchase& purchase = build.purchases[static_cast<size_t>(i)];
      const ItemInfo* item = d_.ItemByIndex(purchase.item);
      std::string name = text(item ? item->name : "");
      std::string icon(d_.ItemIconName(purchase.item));
      std::string time = rel(purchase.time, kTimeSeconds);
      int cost = item ? item->cost : 0;
      std::string_view tag = c_.ForumItemTag(icon);
      switch (form_) {
        case Form::kText: {
          out_ += "  " + name;
          size_t pad = longest - std::min(longest, name.size());
          if (times) {
            out_ += std::string(pad, ' ') + " (" + time + ")";
            pad = time.size() < 6 ? 6 - time.size() : 0;
          }
          if (costs) out_ += std::string(pad, ' ') + FormatText(" %4d gold", cost);
          out_ += "\n";
          break;
        }
        case Form::kBbCode:
          if (!icons_) out_ += "[*]" + name;
          else if (playDota_ && !tag.empty()) out_ += "[*]" + std::string(tag) + " " + name;
          else out_ += "[*]" + bbImg(icon) + " " + name;
          if (times) out_ += " (" + time + ")";
          if (costs) out_ += FormatText(" %d gold", cost);
          out_ += "\n";
          break;
        case Form::kHtml:
          out_ += "<tr><td>" + (icons_ ? img(icon) + " " : "") + name + "</td>";
          if (times) out_ += "<td align='right'>" + time + "</td>";
          if (costs) out_ += FormatText("<td align='right'>%d gold</td>", cost);
          out_ += "</tr>\n";
          break;
        case Form::kPage:
          out_ += "<li>" + (icons_ ? img(icon) + " " : "") + name;
          if (times) out_ += " (" + time + ")";
          if (costs) out_ += FormatText(" %d gold", cost);
          out_ += "</li>\n";
          break;
      }
    }
    switch (form_) {
      case Form::kText: break;
      case Form::kBbCode: out_ += "[/list]\n"; break;
      case Form::kHtml: out_ += "</table>\n"; break;
      case Form::kPage: out_ += "</ul>\n"; break;
    }
  }

  void actionBreakup(const ReplayPlayer& p) {
    size_t longest = 0;
    for (int c = 0; c < kActionCategoryCount; ++c)
      if (ActionCategoryCount(p, c) > 0) longest = std::max(longest, ActionCategoryName(c).size());
    switch (form_) {
      case Form::kText: out_ += "Actions:\n"; break;
      case Form::kBbCode: out_ += "[b]Actions:[/b][list]\n"; break;
      case Form::kHtml: out_ += "<b>Actions:</b>\n<table>\n"; break;
      case Form::kPage: out_ += "<b>Actions:</b><ul>\n"; break;
    }
    for (int c = 0; c < kActionCategoryCount; ++c) {
      uint32_t count = ActionCategoryCount(p, c);
      std::string name(ActionCategoryName(c));
      if (count == 0) continue;
      switch (form_) {
        case Form::kText: out_ += "  " + name + " " + std::string(longest - name.size(), ' ') + FormatText("%4u\n", count); break;
        case Form::kBbCode: out_ += "[*]" + name + FormatText(" %u", count); break;
        case Form::kHtml: out_ += "<tr><td>" + name + FormatText("</td><td align='right'>%u</td></tr>\n", count); break;
        case Form::kPage: out_ += "<li>" + name + FormatText(" %u</li>\n", count); break;
      }
    }
    switch (form_) {
      case Form::kText: break;
      case Form::kBbCode: out_ += "[/list]\n"; break;
      case Form::kHtml: out_ += "</table>\n"; break;
      case Form::kPage: out_ += "</ul>\n"; break;
    }
  }

  void usedGroups(const ReplayPlayer& p) {
    switch (form_) {
      case Form::kText: out_ += "Used groups:\n"; break;
      case Form::kBbCode: out_ += "[b]Used groups:[/b][list]\n"; break;
      case Form::kHtml: out_ += "<table>\n<tr><th>Used groups</th><th>Assigned</th><th>Used</th></tr>\n"; break;
      case Form::kPage: out_ += "<b>Used groups:</b><ul>\n"; break;
    }
    for (int g = 0; g < 10; ++g) {
      uint32_t assigned = p.groupAssignCounts[static_cast<size_t>(g)], used = p.groupSelectCounts[static_cast<size_t>(g)];
      if (!assigned && !used) continue;
      switch (form_) {
        case Form::kText: out_ += FormatText("  Group %d, assigned %4u, used %4u\n", g + 1, assigned, used); break;
        case Form::kBbCode: out_ += FormatText("[*]Group %d, assigned %4u, used %4u\n", g + 1, assigned, used); break;
        case Form::kHtml:
          out_ += FormatText("<tr><td>Group %d</td><td align='right'>%u</td><td align='right'>%u</td></tr>\n", g + 1, assigned, used);
          break;
        case Form::kPage: out_ += FormatText("<li>Group %d, assigned %u, used %u</li>\n", g + 1, assigned, used); break;
      }
    }
    switch (form_) {
      case Form::kText: break;
      case Form::kBbCode: out_ += "[/list]\n"; break;
      case Form::kHtml: out_ += "</table>\n"; break;
      case Form::kPage: out_ += "</ul>\n"; break;
    }
  }

  void comment() {
    if (q_.comment.empty()) return;
    switch (form_) {
      case Form::kText:
        if (!out_.empty()) out_ += "\n";
        out_ += "Comment:\n" + q_.comment + "\n";
        break;
      case Form::kBbCode:
        if (!out_.empty()) out_ += "\n";
        out_ += "[b]Comment:[/b]\n" + q_.comment + "\n";
        break;
      case Form::kHtml:
        if (!out_.empty()) out_ += "<br>\n";
        out_ += "<b>Comment:</b><br><pre>" + (q_.stripTags ? EscapeComment(q_.comment) : q_.comment) + "</pre>\n";
        break;
      case Form::kPage:
        if (!out_.empty()) out_ += "<br>\n";
        out_ += "<b>Comment:</b><br>\n<pre>" + EscapeComment(q_.comment) + "</pre>\n";
        break;
    }
  }

  static std::string EscapeComment(std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c == '&') out += "&amp;";
      else if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else out += c;
    }
    return out;
  }

  const Replay& r_;
  const DotaData& d_;
  const DotaCommonData& c_;
  const ReportSettings& s_;
  const ReportRequest& q_;
  Form form_;
  uint32_t opt_;
  bool known_ = false, icons_ = false, playDota_ = false, colored_ = false;
  std::string out_;
};

constexpr std::string_view kPageHead = "<html><head><meta charset='utf-8'><title>Replay export</title></head>";
constexpr std::string_view kDarkBody =
    "<body bgcolor='#151515' text='white' link='#ffcc00' alink='#ffcc00' vlink='#ffcc00'>";

}  // namespace

std::string GenerateReport(const Replay* replay, const DotaData& data, const DotaCommonData& common,
                           const ReportSettings& settings, const ReportRequest& request) {
  if (!replay) return "No replay loaded";
  if (!replay->isDota) return "Replay is not DotA game";
  Form form;
  switch (FormatOf(request.value)) {
    case ReportFormat::kText: form = Form::kText; break;
    case ReportFormat::kBbCode: form = Form::kBbCode; break;
    case ReportFormat::kHtml: form = Form::kHtml; break;
    default: return {};
  }
  return ReportWriter(*replay, data, common, settings, request, form).write();
}

std::string PreviewPage(const Replay* replay, const DotaData& data, const DotaCommonData& common,
                        const ReportSettings& settings, const ReportRequest& request) {
  std::string page(kPageHead);
  switch (FormatOf(request.value)) {
    case ReportFormat::kText:
      page += "<body><pre>" + HtmlEscape(GenerateReport(replay, data, common, settings, request)) + "</pre></body></html>";
      return page;
    case ReportFormat::kHtml:
      page += std::string(kDarkBody) + GenerateReport(replay, data, common, settings, request) + "</body></html>";
      return page;
    case ReportFormat::kBbCode:
      page += kDarkBody;
      if (!replay) page += "No replay loaded";
      else if (!replay->isDota) page += "Replay is not DotA game";
      else page += ReportWriter(*replay, data, common, settings, request, Form::kPage).write();
      page += "</body></html>";
      return page;
    default: return {};
  }
}

}  // namespace vantor
