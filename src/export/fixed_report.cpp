#include "export/fixed_report.h"

#include <algorithm>

#include "analysis/action_stats.h"
#include "analysis/dota_data.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/report_facts.h"

namespace vantor {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// kPage is the preview page of a BB-code report: an HTML page of its own.
enum class Form { kText, kBbCode, kHtml, kPage };

// An icon name as a part of a web address: letters, digits and "-_.~" stay, every other byte is
// written as "%XX" (icon names of maps hold spaces).
std::string UrlPart(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~')
      out += static_cast<char>(c);
    else
      out += FormatText("%%%02X", c);
  }
  return out;
}

std::string Hex(int color) { return FormatText("%06X", PlayerColorRgb(color)); }

class ReportWriter {
 public:
  ReportWriter(const GameReport& g, const DotaCommonData& c, const ReportSettings& s, const ReportRequest& q, Form form)
      : g_(g), c_(c), s_(s), q_(q), form_(form), opt_(OptionsOf(q.value)) {
    known_ = g_.mapWinner != 0;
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
  std::string img(std::string_view icon) const {
    return "<img src='" + attr(s_.imageUrl) + attr(UrlPart(icon)) + ".gif'>";
  }
  std::string bbImg(std::string_view icon) const {
    return "[img]" + NeutraliseBrackets(s_.imageUrl) + UrlPart(icon) + ".gif[/img]";
  }
  std::string rel(GameTime t, int flags) const { return FormatGameTime(ShownTime(g_, t, s_.relTime), flags); }

  // ---- header
  void line(std::string_view label, const std::string& value) {
    switch (form_) {
      case Form::kText:
        out_ += std::string(label) + ": " + value + "\n";
        break;
      case Form::kBbCode:
        out_ += "[b]" + std::string(label) + ":[/b] " + value + "\n";
        break;
      case Form::kHtml:
        out_ += "<tr><td align='right'><b>" + std::string(label) + ":</b></td><td>" + value + "</td></tr>\n";
        break;
      case Form::kPage:
        out_ += "<b>" + std::string(label) + ":</b> " + value + "<br>\n";
        break;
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
    if (opt_ & kOptDateTime) line("Date", g_.fileDateTime);
    if (opt_ & kOptPatch) line("Patch version", g_.patch);
    if (opt_ & kOptMap) line("Map", FormatText("DotA %d.%02d", DotaMajor(g_), DotaMinor(g_)) + DotaLetter(g_));
    if (opt_ & kOptGameName) line("Game name", text(g_.gameName));
    if ((q_.extra & kExtraGameMode) && (form_ != Form::kHtml || table)) line("Game mode", text(g_.gameMode));
    if (opt_ & kOptHost) {
      int color = 12;
      for (const PlayerReport& p : g_.players)
        if (EqualsNoCase(p.name, g_.hostName)) {
          color = p.color;
          break;
        }
      line("Host name", coloredName(color, text(g_.hostName)));
    }
    if ((opt_ & kOptSaver) && g_.saverId)
      if (const PlayerReport* saver = g_.player(g_.saverId)) {
        line("Replay saver", coloredName(saver->color, text(saver->name)));
      }
    if (opt_ & kOptLength) line("Game length", FormatGameTime(g_.length, kTimeHours | kTimeSeconds));
    if (opt_ & kOptPlayers) line("Players", FormatText("%dv%d", SideSize(0), SideSize(1)));
    if ((opt_ & kOptScore) && known_) line("Game score", FormatText("%d/%d", SideScore(0), SideScore(1)));
    int winner = g_.winnerTeam;
    if ((opt_ & kOptWinner) && winner >= 0) {
      std::string side = winner ? "Scourge" : "Sentinel";
      switch (form_) {
        case Form::kText:
          out_ += "Winner: " + side + "\n";
          break;
        case Form::kBbCode:
          out_ += "[spoiler]Winner: " + side + "[/spoiler]\n";
          break;
        case Form::kHtml:
          out_ += "<tr><td align='right'><b>Winner:</b></td><td><font color='#" + Hex(winner ? 6 : 0) + "'>" + side +
                  "</font></td></tr>\n";
          break;
        case Form::kPage:
          out_ +=
              "<table border='1' cellspacing='0' width='400'><tr><td><font size='+1'>Spoiler</font></td></tr><tr><td>"
              "<font color='#151515'>Winner: " +
              side + "</font></td></tr></table>\n";
          break;
      }
    }
    auto observers = ListedObservers(g_, false);
    if ((opt_ & kOptObservers) && !observers.empty()) {
      std::string names;
      for (const PlayerReport* p : observers) names += (names.empty() ? "" : ", ") + text(p->name);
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
        if (side == 1)
          out_ += "\n";
        else if (!byLane && !out_.empty())
          out_ += "\n";
        out_ += "[color=#" + Hex(side ? 6 : 0) + "][size=3]" + name + ":[/size][/color]\n";
        break;
      case Form::kHtml:
        out_ += FormatText("<tr><td colspan='%d'><font color='#", columns_) + Hex(side ? 6 : 0) + "' size='+1'>" +
                name + ":</font></td></tr>\n";
        break;
      case Form::kPage:
        out_ += "<font color='#" + Hex(side ? 6 : 0) + "' size='+1'>" + name + ":</font><br>\n";
        break;
    }
  }

  void laneHeading(int lane) {
    std::string name(ReportLaneName(lane));
    if (form_ == Form::kHtml)
      out_ += FormatText("<tr><td colspan='%d'>", columns_) + name + ":</td></tr>\n";
    else if (form_ == Form::kPage)
      out_ += name + ":<br>\n";
    else
      out_ += name + ":\n";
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
      std::vector<const PlayerReport*> players = SidePlayers(side);
      if (!byLane) {
        for (const PlayerReport* p : players) playerLine(*p);
        continue;
      }
      for (const PlayerReport* p : players)
        if (p->lane == 0 || p->lane == 4) playerLine(*p);
      for (int lane = 1; lane <= 3; ++lane) {
        laneHeading(lane);
        for (const PlayerReport* p : players)
          if (p->lane == lane) playerLine(*p);
      }
    }
    if (form_ == Form::kHtml) out_ += "</table>\n";
  }

  void playerLine(const PlayerReport& p) {
    const ReportHero* hero = HeroOf(p);
    std::string name = text(p.name);
    std::string heroName = hero ? text(hero->name) : "No Hero";
    bool heroIcon = icons_ && hero;
    int level = hero ? p.level : 0;
    const std::vector<ReportItem> none;
    const std::vector<ReportItem>& items = hero ? p.endItems : none;
    GameTime leave = p.timeInGame;
    bool left = p.hasLeft && p.leaveTime < g_.length;
    // Kills and creeps as far as the map reported them.
    bool kd = known_ && p.kills && p.deaths, cs = known_ && p.creepKills && p.creepDenies;
    if (form_ == Form::kHtml) {
      out_ += heroIcon ? "<tr><td>" + img(hero->icon) + " " : std::string("<tr><td>");
      out_ += coloredName(p.color, name);
      if (!heroIcon) out_ += " - " + heroName;
      out_ += "</td>";
      if (opt_ & kOptLevel)
        out_ += level > 0 ? FormatText("<td align='right'>%d</td>", level) : "<td align='center'>-</td>";
      if (opt_ & kOptLane) out_ += "<td>" + std::string(ReportLaneName(p.lane)) + "</td>";
      if ((opt_ & kOptKillDeath) && known_)
        out_ += kd ? FormatText("<td align='right'>%d/%d</td>", *p.kills, *p.deaths) : "<td align='center'>?</td>";
      if ((opt_ & kOptCreepDeny) && known_)
        out_ += cs ? FormatText("<td align='right'>%d/%d</td>", *p.creepKills, *p.creepDenies)
                   : "<td align='center'>?</td>";
      if (opt_ & kOptGold) out_ += FormatText("<td align='right'>%u</td>", p.buildCost);
      if (opt_ & kOptItems) {
        out_ += "<td>";
        if (hero && items.empty()) out_ += "&nbsp;";
        for (size_t i = 0; hero && i < items.size(); ++i) {
          if (icons_)
            out_ += img(items[i].icon);
          else
            out_ += (i ? ", " : "") + text(items[i].name);
        }
        out_ += "</td>";
      }
      if (opt_ & kOptApm) out_ += FormatText("<td align='right'>%u</td>", p.apm.value_or(0));
      if (opt_ & kOptLeft)
        out_ += left ? "<td align='right'>" + rel(leave, kTimeHours | kTimeSeconds) + "</td>"
                     : std::string("<td align='right'>End</td>");
      out_ += "</tr>\n";
      return;
    }
    if (form_ == Form::kText) {
      out_ += name + " - " + heroName;
    } else {
      if (heroIcon) {
        std::string_view tag = c_.ForumIconTag(hero->heroNumber);
        if (form_ == Form::kPage)
          out_ += img(hero->icon) + " ";
        else if (playDota_ && !tag.empty())
          out_ += std::string(tag) + " ";
        else
          out_ += bbImg(hero->icon) + " ";
      }
      out_ += coloredName(p.color, name);
      if (!heroIcon) out_ += " - " + heroName;
    }
    if ((opt_ & kOptLevel) && level > 0) out_ += FormatText(", level %d", level);
    if ((opt_ & kOptLane) && p.lane != 4) out_ += " (" + std::string(ReportLaneName(p.lane)) + ")";
    if ((opt_ & kOptKillDeath) && kd) out_ += FormatText(", K/D: %d/%d", *p.kills, *p.deaths);
    if ((opt_ & kOptCreepDeny) && cs) out_ += FormatText(", CS: %d/%d", *p.creepKills, *p.creepDenies);
    if (opt_ & kOptGold) out_ += FormatText(", build: %u gold", p.buildCost);
    if ((opt_ & kOptItems) && hero && !items.empty()) {
      if (!icons_) {
        out_ += ", items [";
        for (size_t i = 0; i < items.size(); ++i) {
          out_ += (i ? ", " : "") + text(items[i].name);
        }
        out_ += "]";
      } else {
        out_ += ", items: ";
        for (const ReportItem& item : items) {
          std::string_view icon = item.icon;
          std::string_view tag = c_.ForumItemTag(icon);
          if (form_ == Form::kPage)
            out_ += img(icon);
          else if (playDota_ && !tag.empty())
            out_ += std::string(tag) + " ";
          else
            out_ += bbImg(icon);
        }
      }
    }
    if (opt_ & kOptApm) out_ += FormatText(", APM: %u", p.apm.value_or(0));
    if ((opt_ & kOptLeft) && p.hasLeft && static_cast<int64_t>(p.leaveTime) + 30000 < g_.length)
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
      std::vector<const PlayerReport*> players = SidePlayers(box < 5 ? 0 : 1);
      size_t index = static_cast<size_t>(box % 5);
      if (index >= players.size()) continue;
      detailedReport(*players[index]);
    }
  }

  void detailedReport(const PlayerReport& p) {
    separator();
    std::string name = text(p.name);
    std::string title = colored_ ? coloredName(p.color, name) : name;
    switch (form_) {
      case Form::kText:
        out_ += "Detailed report for " + name + ":\n";
        break;
      case Form::kBbCode:
        out_ += "[size=3]Detailed report for " + title + ":[/size]\n";
        break;
      case Form::kHtml:
        out_ += "<font size='+1'>Detailed report for " + title + ":</font>\n";
        break;
      case Form::kPage:
        out_ += "<font size='+1'>Detailed report for " + title + ":</font><br>\n";
        break;
    }
    const ReportHero* hero = HeroOf(p);
    bool skills = (opt_ & kOptSkillBuild) && hero && !p.skills.empty();
    bool itemsOn = (opt_ & kOptItemBuild) && hero && !p.items.empty();
    bool sideBySide = form_ == Form::kHtml && skills && itemsOn;
    if (sideBySide) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (skills) skillBuild(p.skills);
    if (sideBySide) out_ += "</td><td width='300'>\n";
    if (itemsOn) itemBuild(p.items);
    if (sideBySide) out_ += "</td></tr></table>\n";
    bool actions = (opt_ & kOptActions) && p.actionCount > 0;
    bool groups = false;
    for (size_t g = 0; g < 10; ++g) groups |= p.groupAssigns[g] || p.groupSelects[g];
    groups = groups && (opt_ & kOptGroups);
    bool pair = form_ == Form::kHtml && actions && groups;
    if (pair) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (actions) actionBreakup(p);
    if (pair) out_ += "</td><td width='300'>\n";
    if (groups) usedGroups(p);
    if (pair) out_ += "</td></tr></table>\n";
  }

  void skillBuild(const std::vector<ReportSkill>& skills) {
    bool times = opt_ & kOptSkillTime;
    size_t longest = 0;
    for (const ReportSkill& skill : skills) longest = std::max(longest, skill.name.value_or("?").size());
    switch (form_) {
      case Form::kText:
        out_ += "Skill build:\n";
        break;
      case Form::kBbCode:
        out_ += "[b]Skill build:[/b][list=1]\n";
        break;
      case Form::kHtml:
        out_ += "<b>Skill build:</b>\n<table>\n";
        break;
      case Form::kPage:
        out_ += "<b>Skill build:</b><ol>\n";
        break;
    }
    for (size_t i = 0; i < skills.size(); ++i) {
      const ReportSkill& skill = skills[i];
      std::string name = text(skill.name.value_or("?"));
      std::string icon = skill.icon.empty() ? std::string(kScrollIconName) : skill.icon;
      std::string time = rel(skill.time, kTimeSeconds);
      switch (form_) {
        case Form::kText:
          out_ += FormatText("  %2zu. ", i + 1) + name;
          if (times) out_ += std::string(longest - std::min(longest, name.size()), ' ') + " (" + time + ")";
          out_ += "\n";
          break;
        case Form::kBbCode:
          out_ += icons_ ? "[*]" + bbImg(icon) + " " + name : "[*]" + name;
          if (times) out_ += " (" + time + ")";
          out_ += "\n";
          break;
        case Form::kHtml:
          out_ += FormatText("<tr><td align='right'>%zu.</td><td>", i + 1) + (icons_ ? img(icon) + " " : "") + name +
                  "</td>";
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
      case Form::kText:
        break;
      case Form::kBbCode:
        out_ += "[/list]\n";
        break;
      case Form::kHtml:
        out_ += "</table>\n";
        break;
      case Form::kPage:
        out_ += "</ol>\n";
        break;
    }
  }

  void itemBuild(const std::vector<ReportItem>& purchases) {
    bool times = opt_ & kOptItemTime;
    bool costs = opt_ & kOptItemCost;
    size_t longest = 0;
    for (const ReportItem& item : purchases) longest = std::max(longest, item.name.size());
    switch (form_) {
      case Form::kText:
        out_ += "Item build:\n";
        break;
      case Form::kBbCode:
        out_ += "[b]Item build:[/b][list]\n";
        break;
      case Form::kHtml:
        out_ += "<b>Item build:</b>\n<table>\n";
        break;
      case Form::kPage:
        out_ += "<b>Item build:</b><ul>\n";
        break;
    }
    for (const ReportItem& item : purchases) {
      std::string name = text(item.name);
      const std::string& icon = item.icon;
      std::string time = rel(item.time, kTimeSeconds);
      int cost = item.cost;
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
          if (!icons_)
            out_ += "[*]" + name;
          else if (playDota_ && !tag.empty())
            out_ += "[*]" + std::string(tag) + " " + name;
          else
            out_ += "[*]" + bbImg(icon) + " " + name;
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
      case Form::kText:
        break;
      case Form::kBbCode:
        out_ += "[/list]\n";
        break;
      case Form::kHtml:
        out_ += "</table>\n";
        break;
      case Form::kPage:
        out_ += "</ul>\n";
        break;
    }
  }

  void actionBreakup(const PlayerReport& p) {
    size_t longest = 0;
    for (int c = 0; c < kActionCategoryCount; ++c)
      if (p.actionCategories[static_cast<size_t>(c)] > 0) longest = std::max(longest, ActionCategoryName(c).size());
    switch (form_) {
      case Form::kText:
        out_ += "Actions:\n";
        break;
      case Form::kBbCode:
        out_ += "[b]Actions:[/b][list]\n";
        break;
      case Form::kHtml:
        out_ += "<b>Actions:</b>\n<table>\n";
        break;
      case Form::kPage:
        out_ += "<b>Actions:</b><ul>\n";
        break;
    }
    for (int c = 0; c < kActionCategoryCount; ++c) {
      uint32_t count = p.actionCategories[static_cast<size_t>(c)];
      std::string name(ActionCategoryName(c));
      if (count == 0) continue;
      switch (form_) {
        case Form::kText:
          out_ += "  " + name + " " + std::string(longest - name.size(), ' ') + FormatText("%4u\n", count);
          break;
        case Form::kBbCode:
          out_ += "[*]" + name + FormatText(" %u", count);
          break;
        case Form::kHtml:
          out_ += "<tr><td>" + name + FormatText("</td><td align='right'>%u</td></tr>\n", count);
          break;
        case Form::kPage:
          out_ += "<li>" + name + FormatText(" %u</li>\n", count);
          break;
      }
    }
    switch (form_) {
      case Form::kText:
        break;
      case Form::kBbCode:
        out_ += "[/list]\n";
        break;
      case Form::kHtml:
        out_ += "</table>\n";
        break;
      case Form::kPage:
        out_ += "</ul>\n";
        break;
    }
  }

  void usedGroups(const PlayerReport& p) {
    switch (form_) {
      case Form::kText:
        out_ += "Used groups:\n";
        break;
      case Form::kBbCode:
        out_ += "[b]Used groups:[/b][list]\n";
        break;
      case Form::kHtml:
        out_ += "<table>\n<tr><th>Used groups</th><th>Assigned</th><th>Used</th></tr>\n";
        break;
      case Form::kPage:
        out_ += "<b>Used groups:</b><ul>\n";
        break;
    }
    for (int g = 0; g < 10; ++g) {
      uint32_t assigned = p.groupAssigns[static_cast<size_t>(g)], used = p.groupSelects[static_cast<size_t>(g)];
      if (!assigned && !used) continue;
      switch (form_) {
        case Form::kText:
          out_ += FormatText("  Group %d, assigned %4u, used %4u\n", g + 1, assigned, used);
          break;
        case Form::kBbCode:
          out_ += FormatText("[*]Group %d, assigned %4u, used %4u\n", g + 1, assigned, used);
          break;
        case Form::kHtml:
          out_ += FormatText("<tr><td>Group %d</td><td align='right'>%u</td><td align='right'>%u</td></tr>\n", g + 1,
                             assigned, used);
          break;
        case Form::kPage:
          out_ += FormatText("<li>Group %d, assigned %u, used %u</li>\n", g + 1, assigned, used);
          break;
      }
    }
    switch (form_) {
      case Form::kText:
        break;
      case Form::kBbCode:
        out_ += "[/list]\n";
        break;
      case Form::kHtml:
        out_ += "</table>\n";
        break;
      case Form::kPage:
        out_ += "</ul>\n";
        break;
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
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else
        out += c;
    }
    return out;
  }

  std::vector<const PlayerReport*> SidePlayers(int side) const {
    std::vector<const PlayerReport*> out;
    if (const TeamReport* team = SideTeam(g_, side))
      for (uint8_t id : team->playerIds)
        if (const PlayerReport* p = g_.player(id)) out.push_back(p);
    return out;
  }
  int SideSize(int side) const {
    const TeamReport* team = SideTeam(g_, side);
    return team ? static_cast<int>(team->playerIds.size()) : 0;
  }
  int SideScore(int side) const {
    const TeamReport* team = SideTeam(g_, side);
    return team ? team->score : 0;
  }

  const GameReport& g_;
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

std::string GenerateReport(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                           const ReportRequest& request) {
  if (!game) return "No replay loaded";
  if (!game->isDota) return "Replay is not DotA game";
  Form form;
  switch (FormatOf(request.value)) {
    case ReportFormat::kText:
      form = Form::kText;
      break;
    case ReportFormat::kBbCode:
      form = Form::kBbCode;
      break;
    case ReportFormat::kHtml:
      form = Form::kHtml;
      break;
    default:
      return {};
  }
  return ReportWriter(*game, common, settings, request, form).write();
}

std::string PlainTextPage(std::string_view text) {
  return std::string(kPageHead) + "<body><pre>" + HtmlEscape(text) + "</pre></body></html>";
}

std::string PreviewPage(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                        const ReportRequest& request) {
  std::string page(kPageHead);
  switch (FormatOf(request.value)) {
    case ReportFormat::kText:
      return PlainTextPage(GenerateReport(game, common, settings, request));
    case ReportFormat::kHtml:
      page += std::string(kDarkBody) + GenerateReport(game, common, settings, request) + "</body></html>";
      return page;
    case ReportFormat::kBbCode:
      page += kDarkBody;
      if (!game)
        page += "No replay loaded";
      else if (!game->isDota)
        page += "Replay is not DotA game";
      else
        page += ReportWriter(*game, common, settings, request, Form::kPage).write();
      page += "</body></html>";
      return page;
    default:
      return {};
  }
}

}  // namespace vantor
