#include "export/fixed_report.h"

#include <algorithm>
#include <optional>

#include "analysis/action_stats.h"
#include "analysis/dota_data.h"
#include "core/game_time.h"
#include "core/text.h"
#include "export/report_facts.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/png_file.h"
#include "replay/side_and_race_names.h"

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

// The markup a report form writes around the parts of a report. One writer fills the parts; the
// forms differ only in these pieces and in a few traits.
struct Markup {
  enum class Escape { kNone, kBrackets, kHtml };
  Escape escape = Escape::kNone;  // how a text from the replay is written
  bool bbCode = false;            // images as [img] links (or the forum's own tags), else as <img>
  bool table = false;             // HTML: the header, the player list and the lists are table rows, figures in cells
  bool aligned = false;           // plain text: the lists' figures padded into columns
  std::string_view boldOpen{}, boldEnd{};
  std::string_view newline{};  // the end of a line standing on its own
  std::string_view gap{};      // between two parts of the report
  // A text in a colour: colorOpen hex colorMid text colorEnd (plain text has no colours).
  std::string_view colorOpen{}, colorMid{}, colorEnd{};
  // Large text: largeOpen text largeEnd; large in a colour: largeColorOpen hex largeColorMid text
  // largeColorEnd.
  std::string_view largeOpen{}, largeEnd{}, largeColorOpen{}, largeColorMid{}, largeColorEnd{};
  // The winner behind a spoiler (the HTML report writes it as a header line in the side's colour).
  std::string_view spoilerOpen{}, spoilerEnd{};
  // A list of a detailed report: its title in bold, then the opening of a numbered or a plain
  // list; entries entryOpen ... entryEnd, a numbered entry opened with numberFormat when the form
  // writes the number itself; cellBreak starts a figure's cell.
  std::string_view numberedOpen{}, numberedEnd{}, listOpen{}, listEnd{};
  std::string_view entryOpen{}, entryEnd{};
  const char* numberFormat = nullptr;
  std::string_view cellBreak{};
  const char* countFormat = "";  // an action count after its name
  std::string_view countEnd{};   // BB-code writes the action counts on one line
  const char* groupFormat = "";  // a control group: number, assigned, used
  std::string_view commentOpen{}, commentEnd{};
};

constexpr std::string_view kHtmlColorOpen = "<font color='#";

// By Form. Pieces a form does not use stay empty.
constexpr Markup kMarkups[] = {
    {.escape = Markup::Escape::kNone,
     .bbCode = false,
     .table = false,
     .aligned = true,
     .newline = "\n",
     .gap = "\n",
     .spoilerEnd = "\n",
     .numberedOpen = "\n",
     .listOpen = "\n",
     .entryOpen = "  ",
     .entryEnd = "\n",
     .numberFormat = "  %2zu. ",
     .countFormat = " %4u",
     .countEnd = "\n",
     .groupFormat = "Group %d, assigned %4u, used %4u",
     .commentOpen = "\n",
     .commentEnd = "\n"},
    {.escape = Markup::Escape::kBrackets,
     .bbCode = true,
     .table = false,
     .aligned = false,
     .boldOpen = "[b]",
     .boldEnd = "[/b]",
     .newline = "\n",
     .gap = "\n",
     .colorOpen = "[color=#",
     .colorMid = "]",
     .colorEnd = "[/color]",
     .largeOpen = "[size=3]",
     .largeEnd = "[/size]",
     .largeColorOpen = "[color=#",
     .largeColorMid = "][size=3]",
     .largeColorEnd = "[/size][/color]",
     .spoilerOpen = "[spoiler]",
     .spoilerEnd = "[/spoiler]\n",
     .numberedOpen = "[list=1]\n",
     .numberedEnd = "[/list]\n",
     .listOpen = "[list]\n",
     .listEnd = "[/list]\n",
     .entryOpen = "[*]",
     .entryEnd = "\n",
     .numberFormat = nullptr,
     .countFormat = " %u",
     .countEnd = "",
     .groupFormat = "Group %d, assigned %4u, used %4u",
     .commentOpen = "\n",
     .commentEnd = "\n"},
    {.escape = Markup::Escape::kHtml,
     .bbCode = false,
     .table = true,
     .aligned = false,
     .boldOpen = "<b>",
     .boldEnd = "</b>",
     .newline = "\n",
     .gap = "<br>\n",
     .colorOpen = kHtmlColorOpen,
     .colorMid = "'>",
     .colorEnd = "</font>",
     .largeOpen = "<font size='+1'>",
     .largeEnd = "</font>",
     .largeColorOpen = kHtmlColorOpen,
     .largeColorMid = "' size='+1'>",
     .largeColorEnd = "</font>",
     .numberedOpen = "\n<table>\n",
     .numberedEnd = "</table>\n",
     .listOpen = "\n<table>\n",
     .listEnd = "</table>\n",
     .entryOpen = "<tr><td>",
     .entryEnd = "</td></tr>\n",
     .numberFormat = "<tr><td align='right'>%zu.</td><td>",
     .cellBreak = "</td><td align='right'>",
     .countFormat = "</td><td align='right'>%u",
     .countEnd = "</td></tr>\n",
     .groupFormat = "Group %d</td><td align='right'>%u</td><td align='right'>%u",
     .commentOpen = "<br><pre>",
     .commentEnd = "</pre>\n"},
    {.escape = Markup::Escape::kHtml,
     .bbCode = false,
     .table = false,
     .aligned = false,
     .boldOpen = "<b>",
     .boldEnd = "</b>",
     .newline = "<br>\n",
     .gap = "<br>\n",
     .colorOpen = kHtmlColorOpen,
     .colorMid = "'>",
     .colorEnd = "</font>",
     .largeOpen = "<font size='+1'>",
     .largeEnd = "</font>",
     .largeColorOpen = kHtmlColorOpen,
     .largeColorMid = "' size='+1'>",
     .largeColorEnd = "</font>",
     .spoilerOpen = "<table border='1' cellspacing='0' width='400'><tr><td><font size='+1'>Spoiler</font></td></tr>"
                    "<tr><td><font color='#151515'>",
     .spoilerEnd = "</font></td></tr></table>\n",
     .numberedOpen = "<ol>\n",
     .numberedEnd = "</ol>\n",
     .listOpen = "<ul>\n",
     .listEnd = "</ul>\n",
     .entryOpen = "<li>",
     .entryEnd = "</li>\n",
     .numberFormat = nullptr,
     .countFormat = " %u",
     .countEnd = "</li>\n",
     .groupFormat = "Group %d, assigned %u, used %u",
     .commentOpen = "<br>\n<pre>",
     .commentEnd = "</pre>\n"},
};
static_assert(std::size(kMarkups) == static_cast<size_t>(Form::kPage) + 1);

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

// "&", "<" and ">" as entities: a comment shown in a <pre> block.
std::string EscapeComment(std::string_view s) {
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

class ReportWriter {
 public:
  // pictures: where the page takes the icons it embeds when no image address is set; null in
  // reports that leave the page (they name what they cannot link).
  ReportWriter(const GameReport& g, const DotaCommonData& c, const ReportSettings& s, const ReportRequest& q, Form form,
               const IconStore* pictures = nullptr)
      : g_(g),
        c_(c),
        s_(s),
        q_(q),
        form_(form),
        m_(kMarkups[static_cast<int>(form)]),
        opt_(OptionsOf(q.value)),
        pictures_(m_.bbCode ? nullptr : pictures) {
    // The figures columns and the score come with a winner, reported or guessed.
    const DotaWinner winner = DecodeDotaWinner(g_.mapWinner);
    known_ = winner.side >= 0 || winner.reported;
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
  // A text from the replay in the output's form.
  std::string text(std::string_view s) const {
    switch (m_.escape) {
      case Markup::Escape::kHtml:
        return HtmlEscape(s);
      case Markup::Escape::kBrackets:
        return NeutraliseBrackets(s);
      case Markup::Escape::kNone:
        break;
    }
    return std::string(s);
  }
  std::string img(std::string_view icon) const {
    return "<img src='" + HtmlEscape(s_.imageUrl) + HtmlEscape(UrlPart(icon)) + ".gif'>";
  }
  std::string bbImg(std::string_view icon) const {
    return "[img]" + NeutraliseBrackets(s_.imageUrl) + UrlPart(icon) + ".gif[/img]";
  }
  // The picture embedded in the page: the bigger form of the icon when the store has one.
  std::optional<std::string> embedded(std::string_view name) const {
    if (!pictures_ || name.empty()) return std::nullopt;
    const Image* picture = pictures_->iconPicture("big" + std::string(name));
    if (!picture) picture = pictures_->iconPicture(name);
    if (!picture) return std::nullopt;
    std::string address = PngDataAddress(*picture);
    if (address.empty()) return std::nullopt;
    return "<img src='" + address + "' width='32' height='32' alt='" + HtmlEscape(name) + "'>";
  }
  // An icon: in BB-code the forum's own tag when it has one and the report asks for them, else
  // a link into the image folder. Without an image folder there is no address to link: the page
  // embeds the picture, and other reports have nothing (the caller writes the name instead).
  std::optional<std::string> icon(std::string_view name, std::string_view forumTag = {}) const {
    if (m_.bbCode && playDota_ && !forumTag.empty()) return std::string(forumTag);
    if (s_.imageUrl.empty()) return embedded(name);
    return m_.bbCode ? bbImg(name) : img(name);
  }
  std::string rel(GameTime t, int flags) const { return FormatGameTime(ShownTime(g_, t, s_.relTime), flags); }
  std::string bold(std::string_view s) const {
    return std::string(m_.boldOpen) + std::string(s) + std::string(m_.boldEnd);
  }
  std::string inColor(int color, std::string_view s) const {
    return std::string(m_.colorOpen) + Hex(color) + std::string(m_.colorMid) + std::string(s) +
           std::string(m_.colorEnd);
  }
  std::string coloredName(int color, const std::string& name) const { return colored_ ? inColor(color, name) : name; }
  std::string large(std::string_view s, int color = -1) const {
    if (color < 0 || m_.largeColorOpen.empty())
      return std::string(m_.largeOpen) + std::string(s) + std::string(m_.largeEnd);
    return std::string(m_.largeColorOpen) + Hex(color) + std::string(m_.largeColorMid) + std::string(s) +
           std::string(m_.largeColorEnd);
  }
  static std::string cell(std::string_view align, std::string_view value) {
    return "<td align='" + std::string(align) + "'>" + std::string(value) + "</td>";
  }

  // ---- header
  void line(std::string_view label, const std::string& value) {
    if (m_.table)
      out_ += "<tr><td align='right'>" + bold(std::string(label) + ":") + "</td><td>" + value + "</td></tr>\n";
    else
      out_ += bold(std::string(label) + ":") + " " + value + std::string(m_.newline);
  }

  void header() {
    bool table = m_.table && (opt_ & kHeaderOptions);
    if (table) out_ += "<table>\n";
    if (opt_ & kOptDateTime) line("Date", g_.fileDateTime);
    if (opt_ & kOptPatch) line("Patch version", g_.patch);
    if (opt_ & kOptMap) line("Map", FormatText("DotA %d.%02d", DotaMajor(g_), DotaMinor(g_)) + DotaLetter(g_));
    if (opt_ & kOptGameName) line("Game name", text(g_.gameName));
    if ((q_.extra & kExtraGameMode) && (!m_.table || table)) line("Game mode", text(g_.gameMode));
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
    if ((opt_ & kOptScore) && known_ && SideScore(0) && SideScore(1))
      line("Game score", FormatText("%d/%d", *SideScore(0), *SideScore(1)));
    int winner = g_.winnerTeam;
    if ((opt_ & kOptWinner) && winner >= 0) {
      const SideNames& names = SideNamesOf(winner ? kScourgeSide : kSentinelSide);
      const std::string side = names.name;
      if (m_.table)
        line("Winner", inColor(names.color, side));
      else
        out_ += std::string(m_.spoilerOpen) + "Winner: " + side + std::string(m_.spoilerEnd);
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

  // A line across the player list (a side or a lane heading).
  void listRow(const std::string& content) {
    if (m_.table)
      out_ += FormatText("<tr><td colspan='%d'>", columns_) + content + "</td></tr>\n";
    else
      out_ += content + std::string(m_.newline);
  }

  void teamHeading(int side, bool byLane) {
    // Plain text and BB-code set the sides apart with an empty line; BB-code grouped by lane
    // keeps the Sentinel right under the header.
    bool blank =
        form_ == Form::kText ? !out_.empty() : form_ == Form::kBbCode && (side == 1 || (!byLane && !out_.empty()));
    if (blank) out_ += "\n";
    const SideNames& names = SideNamesOf(side);
    listRow(large(std::string(names.name) + ":", names.color));
  }

  void playerList() {
    if (m_.table) {
      out_ += "<table>\n<tr><th>Name</th>";
      auto th = [&](uint32_t bit, const char* heading, bool when = true) {
        if ((opt_ & bit) && when) {
          out_ += heading;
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
        listRow(std::string(ReportLaneName(lane)) + ":");
        for (const PlayerReport* p : players)
          if (p->lane == lane) playerLine(*p);
      }
    }
    if (m_.table) out_ += "</table>\n";
  }

  // One player: in HTML a table row with a cell per figure, else a line with the figures after
  // the name ("?" cells and "End" for figures the line leaves out).
  void playerLine(const PlayerReport& p) {
    const ReportHero* hero = HeroOf(p);
    std::optional<std::string> heroPicture;
    if (icons_ && hero) heroPicture = icon(hero->icon, c_.ForumIconTag(hero->heroNumber));
    const bool heroIcon = heroPicture.has_value();
    int level = hero ? p.level : 0;
    const std::vector<ReportItem> none;
    const std::vector<ReportItem>& items = hero ? p.endItems : none;
    // Kills and creeps as far as the map reported them.
    bool kd = known_ && p.kills && p.deaths, cs = known_ && p.creepKills && p.creepDenies;
    const bool table = m_.table;
    if (table) out_ += "<tr><td>";
    if (heroIcon) out_ += *heroPicture + " ";
    out_ += coloredName(p.color, text(p.name));
    if (!heroIcon) out_ += " - " + (hero ? text(hero->name) : std::string("No Hero"));
    if (table) out_ += "</td>";
    if (opt_ & kOptLevel) {
      if (table)
        out_ += level > 0 ? cell("right", std::to_string(level)) : cell("center", "-");
      else if (level > 0)
        out_ += FormatText(", level %d", level);
    }
    if (opt_ & kOptLane) {
      if (table)
        out_ += "<td>" + std::string(ReportLaneName(p.lane)) + "</td>";
      else if (p.lane != 4)
        out_ += " (" + std::string(ReportLaneName(p.lane)) + ")";
    }
    if ((opt_ & kOptKillDeath) && known_) {
      if (table)
        out_ += kd ? cell("right", FormatText("%d/%d", *p.kills, *p.deaths)) : cell("center", "?");
      else if (kd)
        out_ += FormatText(", K/D: %d/%d", *p.kills, *p.deaths);
    }
    if ((opt_ & kOptCreepDeny) && known_) {
      if (table)
        out_ += cs ? cell("right", FormatText("%d/%d", *p.creepKills, *p.creepDenies)) : cell("center", "?");
      else if (cs)
        out_ += FormatText(", CS: %d/%d", *p.creepKills, *p.creepDenies);
    }
    if (opt_ & kOptGold)
      out_ += table ? cell("right", std::to_string(p.buildCost)) : FormatText(", build: %u gold", p.buildCost);
    if ((opt_ & kOptItems) && (table || (hero && !items.empty()))) itemList(hero, items);
    if (opt_ & kOptApm) {
      uint32_t apm = p.apm.value_or(0);
      out_ += table ? cell("right", std::to_string(apm)) : FormatText(", APM: %u", apm);
    }
    if (opt_ & kOptLeft) {
      std::string leave = rel(p.timeInGame, kTimeHours | kTimeSeconds);
      if (table)
        out_ += cell("right", p.hasLeft && p.leaveTime < g_.length ? leave : "End");
      else if (p.hasLeft && static_cast<int64_t>(p.leaveTime) + 30000 < g_.length)
        out_ += ", left: " + leave;
    }
    out_ += table ? "</tr>\n" : std::string(m_.newline);
  }

  // The items a player held at the end: icons when every one of them has a picture, else names.
  void itemList(const ReportHero* hero, const std::vector<ReportItem>& items) {
    std::vector<std::string> pictures;
    if (icons_)
      for (const ReportItem& item : items) {
        std::string_view tag = c_.ForumItemTag(item.icon);
        std::optional<std::string> picture = icon(item.icon, tag);
        if (!picture) break;
        // A forum tag is followed by a blank.
        pictures.push_back(*picture + (m_.bbCode && playDota_ && !tag.empty() ? " " : ""));
      }
    const bool asIcons = icons_ && pictures.size() == items.size();
    if (m_.table) {
      out_ += "<td>";
      if (hero && items.empty()) out_ += "&nbsp;";
    } else {
      out_ += asIcons ? ", items: " : ", items [";
    }
    for (size_t i = 0; i < items.size(); ++i) out_ += asIcons ? pictures[i] : (i ? ", " : "") + text(items[i].name);
    if (m_.table)
      out_ += "</td>";
    else if (!asIcons)
      out_ += "]";
  }

  // ---- detailed reports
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
    if (!out_.empty()) out_ += m_.gap;
    out_ += large("Detailed report for " + coloredName(p.color, text(p.name)) + ":");
    out_ += m_.newline;
    const ReportHero* hero = HeroOf(p);
    bool skills = (opt_ & kOptSkillBuild) && hero && !p.skills.empty();
    bool itemsOn = (opt_ & kOptItemBuild) && hero && !p.items.empty();
    bool sideBySide = m_.table && skills && itemsOn;
    if (sideBySide) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (skills) skillBuild(p.skills);
    if (sideBySide) out_ += "</td><td width='300'>\n";
    if (itemsOn) itemBuild(p.items);
    if (sideBySide) out_ += "</td></tr></table>\n";
    bool actions = (opt_ & kOptActions) && p.actionCount > 0;
    bool groups = false;
    for (size_t g = 0; g < 10; ++g) groups |= p.groupAssigns[g] || p.groupSelects[g];
    groups = groups && (opt_ & kOptGroups);
    bool pair = m_.table && actions && groups;
    if (pair) out_ += "<table><tr valign='top'><td width='300'>\n";
    if (actions) actionBreakup(p);
    if (pair) out_ += "</td><td width='300'>\n";
    if (groups) usedGroups(p);
    if (pair) out_ += "</td></tr></table>\n";
  }

  void listStart(std::string_view title, bool numbered) {
    out_ += bold(std::string(title) + ":") + std::string(numbered ? m_.numberedOpen : m_.listOpen);
  }
  // A timed entry's time: its own cell in HTML, else in parentheses (padded in plain text).
  void timeFigure(const std::string& time, size_t pad) {
    out_ += m_.table ? std::string(m_.cellBreak) + time : std::string(pad, ' ') + " (" + time + ")";
  }

  void skillBuild(const std::vector<ReportSkill>& skills) {
    bool times = opt_ & kOptSkillTime;
    size_t longest = 0;
    for (const ReportSkill& skill : skills) longest = std::max(longest, skill.name.value_or("?").size());
    listStart("Skill build", true);
    for (size_t i = 0; i < skills.size(); ++i) {
      const ReportSkill& skill = skills[i];
      std::string name = text(skill.name.value_or("?"));
      out_ += m_.numberFormat ? FormatText(m_.numberFormat, i + 1) : std::string(m_.entryOpen);
      if (icons_)
        if (auto picture = icon(skill.icon.empty() ? std::string(kScrollIconName) : skill.icon)) out_ += *picture + " ";
      out_ += name;
      if (times) timeFigure(rel(skill.time, kTimeSeconds), m_.aligned ? longest - std::min(longest, name.size()) : 0);
      out_ += m_.entryEnd;
    }
    out_ += m_.numberedEnd;
  }

  void itemBuild(const std::vector<ReportItem>& purchases) {
    bool times = opt_ & kOptItemTime;
    bool costs = opt_ & kOptItemCost;
    size_t longest = 0;
    for (const ReportItem& item : purchases) longest = std::max(longest, item.name.size());
    listStart("Item build", false);
    for (const ReportItem& item : purchases) {
      std::string name = text(item.name);
      out_ += m_.entryOpen;
      if (icons_)
        if (auto picture = icon(item.icon, c_.ForumItemTag(item.icon))) out_ += *picture + " ";
      out_ += name;
      size_t pad = m_.aligned ? longest - std::min(longest, name.size()) : 0;
      if (times) {
        std::string time = rel(item.time, kTimeSeconds);
        timeFigure(time, pad);
        pad = m_.aligned && time.size() < 6 ? 6 - time.size() : 0;
      }
      if (costs)
        out_ += m_.table ? std::string(m_.cellBreak) + FormatText("%d gold", item.cost)
                         : std::string(pad, ' ') + FormatText(m_.aligned ? " %4d gold" : " %d gold", item.cost);
      out_ += m_.entryEnd;
    }
    out_ += m_.listEnd;
  }

  void actionBreakup(const PlayerReport& p) {
    size_t longest = 0;
    for (int c = 0; c < kActionCategoryCount; ++c)
      if (p.actionCategories[static_cast<size_t>(c)] > 0) longest = std::max(longest, ActionCategoryName(c).size());
    listStart("Actions", false);
    for (int c = 0; c < kActionCategoryCount; ++c) {
      uint32_t count = p.actionCategories[static_cast<size_t>(c)];
      if (count == 0) continue;
      std::string name(ActionCategoryName(c));
      out_ += std::string(m_.entryOpen) + name;
      if (m_.aligned) out_ += std::string(longest - name.size(), ' ');
      out_ += FormatText(m_.countFormat, count) + std::string(m_.countEnd);
    }
    out_ += m_.listEnd;
  }

  void usedGroups(const PlayerReport& p) {
    if (m_.table)
      out_ += "<table>\n<tr><th>Used groups</th><th>Assigned</th><th>Used</th></tr>\n";
    else
      listStart("Used groups", false);
    for (int g = 0; g < 10; ++g) {
      uint32_t assigned = p.groupAssigns[static_cast<size_t>(g)], used = p.groupSelects[static_cast<size_t>(g)];
      if (!assigned && !used) continue;
      out_ += std::string(m_.entryOpen) + FormatText(m_.groupFormat, g + 1, assigned, used) + std::string(m_.entryEnd);
    }
    out_ += m_.listEnd;
  }

  void comment() {
    if (q_.comment.empty()) return;
    if (!out_.empty()) out_ += m_.gap;
    // The HTML report takes the comment as markup unless asked to strip it; the preview page shows it as text.
    bool escape = form_ == Form::kPage || (form_ == Form::kHtml && q_.stripTags);
    out_ += bold("Comment:") + std::string(m_.commentOpen) + (escape ? EscapeComment(q_.comment) : q_.comment) +
            std::string(m_.commentEnd);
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
  // Unknown unless every death it adds up is known.
  std::optional<int32_t> SideScore(int side) const {
    const TeamReport* team = SideTeam(g_, side);
    return team ? team->score : std::nullopt;
  }

  const GameReport& g_;
  const DotaCommonData& c_;
  const ReportSettings& s_;
  const ReportRequest& q_;
  Form form_;
  const Markup& m_;
  uint32_t opt_;
  const IconStore* pictures_;
  bool known_ = false, icons_ = false, playDota_ = false, colored_ = false;
  std::string out_;
};

constexpr std::string_view kPageHead = "<html><head><meta charset='utf-8'><title>Replay export</title></head>";
constexpr std::string_view kDarkBody =
    "<body bgcolor='#151515' text='white' link='#ffcc00' alink='#ffcc00' vlink='#ffcc00'>";

std::string Generate(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                     const ReportRequest& request, const IconStore* pictures) {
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
  return ReportWriter(*game, common, settings, request, form, pictures).write();
}

}  // namespace

std::string GenerateReport(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                           const ReportRequest& request) {
  return Generate(game, common, settings, request, nullptr);
}

std::string PlainTextPage(std::string_view text) {
  return std::string(kPageHead) + "<body><pre>" + HtmlEscape(text) + "</pre></body></html>";
}

std::string PreviewPage(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                        const ReportRequest& request, const IconStore* pictures) {
  std::string page(kPageHead);
  switch (FormatOf(request.value)) {
    case ReportFormat::kText:
      return PlainTextPage(GenerateReport(game, common, settings, request));
    case ReportFormat::kHtml:
      page += std::string(kDarkBody) + Generate(game, common, settings, request, pictures) + "</body></html>";
      return page;
    case ReportFormat::kBbCode:
      page += kDarkBody;
      if (!game)
        page += "No replay loaded";
      else if (!game->isDota)
        page += "Replay is not DotA game";
      else
        page += ReportWriter(*game, common, settings, request, Form::kPage, pictures).write();
      page += "</body></html>";
      return page;
    default:
      return {};
  }
}

}  // namespace vantor
