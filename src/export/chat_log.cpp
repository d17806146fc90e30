/*
 * Turns the messages of a replay into RTF, BB-code or plain text, and searches them. Each writer
 * walks the messages in order, drops those the filter mask rejects, and passes system messages
 * through ParseEventMarkup, which splits them into plain and coloured pieces that the writer then
 * dresses in its own format. The RTF writer also notes the view line of each message, and
 * FindChatMessage needs those numbers to search from the caret. The colour table that WriteChatRtf
 * writes must stay in step with the indexes the parser puts into its pieces.
 */
#include "export/chat_log.h"

#include <array>

#include "core/game_time.h"
#include "core/text.h"
#include "export/report_facts.h"
#include "replay/side_and_race_names.h"

namespace vantor {

// ---------------------------------------------------------------- filters

bool ChatFilterPasses(ChatFilterMask mask, int32_t mode, int32_t eventType) {
  // Modes 0 to 3 are tested against the mask bit of the same number.
  if (mode >= 0 && mode <= 3) return (mask >> mode) & 1;
  if (mode == kChatCommand) return (mask >> 20) & 1;
  if (mode == kChatSystem) {
    // System messages of type 0, or of a type outside 1 to 15, have no bit of their own and pass
    // whatever the mask says.
    if (eventType == 0) return true;
    // Types 1 to 15 use bits 5 to 19: type 5 tests bit 9, which is 0x200, the "Tower kills" box.
    if (eventType >= 1 && eventType <= 15) return (mask >> (eventType + 4)) & 1;
    return true;
  }
  return true;
}

namespace {

// The fields are label, mask bit and group (0 for chat, 1 for events). The bits must agree with
// the shifts in ChatFilterPasses, and the order matters too, because ChatFilterBoxShown goes by
// position.
constexpr ChatFilterBox kFilterBoxes[] = {
    {"All chat", 0x1, 0},
    {"Ally chat", 0x2, 0},
    {"Observer chat", 0x4, 0},
    {"Private chat", 0x8, 0},
    {"Game commands", 0x100000, 0},
    {"Leaving players", 0x20, 1},
    {"Game pauses", 0x40, 1},
    {"Control sharing", 0x80, 1},
    {"Hero kills", 0x100, 1},
    {"Tower kills", 0x200, 1},
    {"Rax kills", 0x400, 1},
    {"Courier kills", 0x800, 1},
    {"Tree/throne health", 0x1000, 1},
    {"Roshan", 0x2000, 1},
    {"Aegis", 0x4000, 1},
    {"Game mode", 0x8000, 1},
    {"Rune", 0x10000, 1},
    {"Captain picks/bans", 0x20000, 1},
    {"Fast kills", 0x40000, 1},
    {"Sprees", 0x80000, 1},
};

}  // namespace

std::span<const ChatFilterBox> ChatFilterBoxes() { return kFilterBoxes; }

// In restricted mode the first eight boxes remain, "All chat" to "Control sharing"; a box inserted
// among them would push the last one out.
bool ChatFilterBoxShown(size_t box, bool restricted) { return !restricted || box < 8; }

int ChatFilterGroupState(ChatFilterMask mask, int group, bool restricted) {
  int on = 0, shown = 0;
  for (size_t i = 0; i < std::size(kFilterBoxes); ++i) {
    if (kFilterBoxes[i].group != group || !ChatFilterBoxShown(i, restricted)) continue;
    ++shown;
    if (mask & kFilterBoxes[i].bit) ++on;
  }
  // 0 is none on, 1 all on, 2 mixed. Only shown boxes count, and a group without a shown box gives
  // 0.
  return on == 0 ? 0 : on == shown ? 1 : 2;
}

ChatFilterMask ChatFilterGroupClick(ChatFilterMask mask, int group, bool restricted) {
  // The state is taken once, before any bit changes. Only a fully set group is switched off; an
  // empty or mixed one is filled. Hidden boxes keep their bits.
  bool allOn = ChatFilterGroupState(mask, group, restricted) == 1;
  for (size_t i = 0; i < std::size(kFilterBoxes); ++i) {
    if (kFilterBoxes[i].group != group || !ChatFilterBoxShown(i, restricted)) continue;
    mask = allOn ? mask & ~kFilterBoxes[i].bit : mask | kFilterBoxes[i].bit;
  }
  return mask;
}

ChatFilterMask ChatFilterDialogResult(ChatFilterMask mask, bool restricted) {
  // Built up from zero, so bits of hidden boxes and bits that belong to no box are dropped, unlike
  // in ChatFilterGroupClick, which keeps them.
  ChatFilterMask out = 0;
  for (size_t i = 0; i < std::size(kFilterBoxes); ++i)
    if (ChatFilterBoxShown(i, restricted)) out |= mask & kFilterBoxes[i].bit;
  return out;
}

// ---------------------------------------------------------------- event markup

namespace {

// A piece of a rendered event: plain text, or a word in a colour (a player, a side, a rune ...).
struct MarkupPiece {
  std::string text;
  bool colored = false;
  // The table counts from 1: 1-13 are the player colours, 14 the ordinary chat text, 15-31 the
  // event colours.
  int rtfIndex = 0;  // index in the chat document's colour table
  Color color = 0;   // for BB-code
};

constexpr std::string_view kRuneNames[] = {"Haste", "Regeneration", "Double Damage", "Illusion", "Invisibility"};
// Sprees 3-9 then 10 (written as 0): text before, the coloured word, text after.
struct SpreeText {
  std::string_view before, word, after;
};
constexpr SpreeText kSprees[] = {
    {"is on a ", "killing spree", "!"}, {"is ", "dominating", "!"},
    {"has a ", "mega kill", "!"},       {"is ", "unstoppable", "!!"},
    {"is ", "wicked sick", "!!"},       {"has a ", "monster kill", "!!"},
    {"is ", "GODLIKE", "!!!"},          {"is ", "beyond GODLIKE", ". Someone KILL HIM!!!!!!"},
};
constexpr SpreeText kMultiKills[] = {
    {"just got a ", "Double Kill", "!"},
    {"just got a ", "Triple Kill", "!!!"},
    {"just got a ", "Ultra Kill", "!!!"},
    {"is on a ", "Rampage", "!!!"},
};

const ReportHero* HeroOfId(const GameReport& game, int playerId) {
  // Tested before the cast to uint8_t, which would otherwise turn 256 into player 0.
  if (playerId < 0 || playerId > 255) return nullptr;
  const PlayerReport* p = game.player(static_cast<uint8_t>(playerId));
  return p ? HeroOf(*p) : nullptr;
}

// The colour-table index of a player colour: 1-13 (observers share the neutral white).
int PlayerColorIndex(int color) { return (color > 12 ? 12 : color < 0 ? 0 : color) + 1; }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Splits a system message's text into pieces. `text` is the message in the target form (RTF
// escaped, or 8-bit); `escape` turns a text of ours (a hero's short name) into that form.
std::vector<MarkupPiece> ParseEventMarkup(const Replay& replay, const GameReport& game, std::string_view text,
                                          bool chatHeroes, const std::function<std::string(std::string_view)>& escape) {
  std::vector<MarkupPiece> pieces;
  // Joins plain text to a preceding plain piece, so a run of plain text stays one piece however
  // many calls bring it.
  auto plain = [&](std::string_view s) {
    if (s.empty()) return;
    if (pieces.empty() || pieces.back().colored) pieces.push_back({});
    pieces.back().text.append(s);
  };
  // One code serves both outputs: it is the RTF table index and also the argument that gives the
  // BB-code colour.
  auto word = [&](int code, std::string_view s) { pieces.push_back({std::string(s), true, code, EventColor(code)}); };
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t at = text.find('@', i);
    if (at == std::string_view::npos) {
      plain(text.substr(i));
      break;
    }
    plain(text.substr(i, at - i));
    i = at;
    // A zero byte stands for a character beyond the end, so a mark cut off there matches no form
    // below and its "@" is printed as text.
    char k = at + 1 < n ? text[at + 1] : '\0';
    char close = at + 2 < n ? text[at + 2] : '\0';
    if (const int side = SideOfTextMark(k); side >= 0 && close == '@') {
      const SideNames& names = SideNamesOf(side);
      pieces.push_back({names.title, true, PlayerColorIndex(names.color), PlayerGameColor(names.color)});
      i = at + 3;
      continue;
    }
    // Four-character marks with a digit: "@r1@" prints "Haste". A digit outside the letter's
    // range, as in "@m1@", prints nothing, yet the mark is still consumed.
    if ((k == 'r' || k == 'm' || k == 'k') && IsDigitChar(close) && at + 3 < n && text[at + 3] == '@') {
      int d = close - '0';
      if (k == 'r' && d >= 1 && d <= 5) {
        word(14 + d, kRuneNames[d - 1]);
      } else if (k == 'm' && (d >= 3 || d == 0)) {
        // "@m5@" takes entry 2, "has a mega kill!", in colour 22. The digit 0 means ten and takes
        // the last entry, 7, in colour 27, right after the 26 of digit 9.
        const SpreeText& s = kSprees[d == 0 ? 7 : d - 3];
        plain(s.before);
        word(d == 0 ? 27 : 17 + d, s.word);
        plain(s.after);
      } else if (k == 'k' && d >= 2 && d <= 5) {
        // "@k2@" takes entry 0, "just got a Double Kill!", in colour 28; digit 5 reaches 31, the
        // last event colour in the table.
        const SpreeText& s = kMultiKills[d - 2];
        plain(s.before);
        word(26 + d, s.word);
        plain(s.after);
      }
      i = at + 4;
      continue;
    }
    if (IsDigitChar(k)) {
      // "@id@name" or "@id|colour@name"
      size_t j = at + 1;
      uint32_t id = 0;
      while (j < n && IsDigitChar(text[j])) id = id > 100000 ? id : id * 10 + static_cast<uint32_t>(text[j++] - '0');
      // A colour written in the mark wins over the player's own, and also gives a colour to a name
      // whose player is not in the replay.
      bool haveColor = false;
      uint32_t color = 0;
      if (j < n && text[j] == '|') {
        haveColor = true;
        ++j;
        while (j < n && IsDigitChar(text[j]))
          color = color > 100000 ? color : color * 10 + static_cast<uint32_t>(text[j++] - '0');
      }
      if (j >= n) break;  // cut off: the element ends with the text and prints nothing
      // Digits without a closing "@" are no mark: the "@" is printed, and reading resumes at the
      // first digit, so the digits come out as plain text.
      if (text[j] != '@') {
        plain("@");
        i = at + 1;
        continue;
      }
      ++j;
      // The range test has to come first, since id comes from the text and is used as an index
      // right after.
      bool present = id <= 255 && replay.players[id].id != 0 && !replay.players[id].name.empty();
      if (!haveColor) color = present ? replay.players[id].color : 0;
      // The name has no closing mark: it runs to the next space, tab or slash, or to the end of
      // the text. That character is left for the next round, which prints it as plain text.
      size_t end = j;
      while (end < n && text[end] != ' ' && text[end] != '\t' && text[end] != '/') ++end;
      std::string name(text.substr(j, end - j));
      if (chatHeroes && present)
        if (const ReportHero* hero = HeroOfId(game, static_cast<int>(id))) name += " (" + escape(hero->shortName) + ")";
      // Colour 0 leaves the name in the ordinary text colour. A player missing from the replay
      // ends up here too, unless the mark gave a colour.
      if (color != 0)
        pieces.push_back({std::move(name), true, PlayerColorIndex(static_cast<int>(color)),
                          PlayerGameColor(static_cast<int>(color))});
      else
        plain(name);
      i = end;
      continue;
    }
    // An "@" that opens no known mark is printed as it stands, and moving one character on keeps
    // the loop advancing.
    plain("@");
    i = at + 1;
  }
  return pieces;
}

// Goes through UTF-16 because EscapeRtf writes one escape for each UTF-16 unit.
std::string EscapeUtf8Rtf(std::string_view s) { return EscapeRtf(Utf8ToUtf16(s)); }

constexpr std::string_view kModeLabels[] = {"[All]", "[Allies]", "[Observers]", "[Private]"};
// Every mode outside 0 to 3 gets the command label, so callers check IsChatMode first.
std::string_view ModeLabel(int32_t mode) {
  if (mode >= 0 && mode <= 3) return kModeLabels[mode];
  return "[Game Command]";
}
bool IsChatMode(int32_t mode) { return (mode >= 0 && mode <= 3) || mode == kChatCommand; }

// The sender's name with the hero's short name, in the target form.
std::string SenderName(const GameReport& game, const ChatMessage& m, bool chatHeroes, std::string_view name,
                       const std::function<std::string(std::string_view)>& escape) {
  // The name must already be in the target form; only the hero's short name goes through escape
  // here.
  std::string out(name);
  if (chatHeroes)
    if (const ReportHero* hero = HeroOfId(game, m.playerId)) out += " (" + escape(hero->shortName) + ")";
  return out;
}

std::array<Color, 13> ChatPalette(int32_t chatColors) {
  // Thirteen slots, 0 to 12, the same range to which PlayerColorIndex clamps before adding 1.
  std::array<Color, 13> colors{};
  for (int i = 0; i < 13; ++i)
    colors[static_cast<size_t>(i)] = chatColors == 0   ? PlayerGameColor(i)
                                     : chatColors == 1 ? PlayerColor(i)
                                                       : DarkPlayerGameColor(i);
  return colors;
}

std::string_view FontFamilyWord(uint8_t pitchAndFamily) {
  switch (pitchAndFamily) {
    case 0x50:
      return "decor";
    case 0x30:
      return "modern";
    case 0x10:
      return "roman";
    case 0x40:
      return "script";
    case 0x20:
      return "swiss";
    default:
      return "nil";
  }
}

// Face names are the user's; they may not close the font table.
std::string FontFace(std::string_view face) {
  std::string out;
  for (char c : face)
    if (c != '{' && c != '}' && c != '\\' && c != ';') out += c;
  return out;
}

}  // namespace

std::string EscapeRtf(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    if (u == '\\') {
      out += "\\\\";
    } else if (u < 0x80 && u != '{' && u != '}') {
      out += static_cast<char>(u);
    } else {
      out += "\\u";
      out += std::to_string(static_cast<unsigned>(u));
      out += '?';
    }
  }
  return out;
}

std::string EventMarkupToRtf(const Replay& replay, const GameReport& game, std::string_view escaped, bool chatHeroes) {
  std::string out;
  for (const MarkupPiece& p : ParseEventMarkup(replay, game, escaped, chatHeroes, EscapeUtf8Rtf)) {
    // The braces limit the colour to this piece. The space after the number ends the control word
    // and is not shown. The text is already escaped and is copied unchanged.
    if (p.colored)
      out += FormatText("{\\cf%d ", p.rtfIndex) + p.text + "}";
    else
      out += p.text;
  }
  return out;
}

void WriteChatRtf(const Replay& replay, const GameReport& game, ChatFilterMask mask, const ReportSettings& settings,
                  const std::function<void(std::string_view)>& sink, std::vector<int32_t>* viewLines) {
  // The sink gets the header, then one chunk per written message, then the closing brace. The
  // chunks are views of a buffer that is reused, so a sink must copy what it wants to keep.
  const ChatFont& font = settings.chatFont;
  std::string line = "{\\rtf1\\ansi{\\fonttbl\\f0\\f";
  line += FontFamilyWord(font.pitchAndFamily);
  line += " " + FontFace(font.face) + ";}{\\colortbl;";
  // Names and event words are drawn on the chat's background: a dark colour (the blue, dark
  // green and brown slots, the dark event colours) is lifted until it reads there.
  for (Color c : ChatPalette(settings.chatColors)) {
    c = ReadableOn(c, settings.chatBg);
    line += FormatText("\\red%d\\green%d\\blue%d;", ColorRed(c), ColorGreen(c), ColorBlue(c));
  }
  // Collected apart from the line, because the ordinary text colour has to go into the table as
  // entry 14, between the players and the events.
  std::string events;
  // These are exactly the codes ParseEventMarkup hands out, 15-19 for runes, 20-27 for sprees and
  // 28-31 for multiple kills. A new code needs its entry here, in the same order.
  for (int code = 15; code <= 31; ++code) {
    Color c = ReadableOn(EventColor(code), settings.chatBg);
    events += FormatText("\\red%d\\green%d\\blue%d;", ColorRed(c), ColorGreen(c), ColorBlue(c));
  }
  // Also keeps the division below from dividing by zero.
  int ppi = font.pixelsPerInch > 0 ? font.pixelsPerInch : 96;
  // RTF sizes are in half points, and a character height is negative, as in Windows fonts. The sum
  // rounds to the nearest: -13 at 96 pixels per inch gives (13 * 288 + 96) / 192 = 20, which is 10
  // points.
  long long halfPoints = (-static_cast<long long>(font.height) * 144 * 2 + ppi) / (2LL * ppi);
  line += FormatText("\\red%d\\green%d\\blue%d;%s}\\f0\\cf14\\fs%lld\\pard", ColorRed(settings.chatFg),
                     ColorGreen(settings.chatFg), ColorBlue(settings.chatFg), events.c_str(), halfPoints);
  if (font.underline) line += "\\ul";
  if (font.italic) line += "\\i";
  if (font.strikeOut) line += "\\strike";
  if (font.weight > 400) line += "\\b";
  // The line end closes the last control word and is not shown. Without it a digit at the start of
  // the first message would be read as its argument, and \b0 would turn bold off.
  line += "\n";
  sink(line);

  // -1 marks a message without a line in the view; FindChatMessage never returns one.
  if (viewLines) viewLines->assign(replay.messages.size(), -1);
  int32_t counter = 0;
  GameTime previous = 0;
  for (size_t index = 0; index < replay.messages.size(); ++index) {
    const ChatMessage& m = replay.messages[index];
    if (!ChatFilterPasses(mask, m.mode, m.eventType)) continue;
    line.clear();
    std::string time = FormatGameTime(ShownTime(game, m.time, settings.relTime), kTimeSeconds);
    if (IsChatMode(m.mode)) {
      const ReplayPlayer& sender = replay.players[m.playerId];
      std::string name = SenderName(game, m, settings.chatHeroes, EscapeRtf(sender.nameWide.view()), EscapeUtf8Rtf);
      // The name in its colour, not underlined: an underline covers the "_" that many names hold.
      line = time + "\t " + std::string(ModeLabel(m.mode)) + FormatText(" {\\cf%d ", PlayerColorIndex(sender.color)) +
             name + ":} " + EscapeRtf(m.textWide.view()) + "\\line\n";
    } else if (m.mode == kChatSystem) {
      line =
          time + "\t " + EventMarkupToRtf(replay, game, EscapeRtf(m.textWide.view()), settings.chatHeroes) + "\\line\n";
    }
    // A message that passed the filter but is neither chat nor system has no text here, so it
    // writes nothing and keeps its -1.
    if (!line.empty()) {
      if (previous != 0 && static_cast<uint32_t>(previous) + 30000u < static_cast<uint32_t>(m.time)) {
        line.insert(0, "\\line\n");
        ++counter;
      }
      if (viewLines) (*viewLines)[index] = counter;
      ++counter;
      sink(line);
    }
    // Messages the filter rejects never get here, so a gap is measured from the last message that
    // passed.
    previous = m.time;
  }
  // Closes the group opened by the header; without it the document is incomplete.
  sink("}");
}

std::string ChatLogRtf(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                       const ReportSettings& settings, std::vector<int32_t>* viewLines) {
  std::string out;
  WriteChatRtf(
      replay, game, mask, settings, [&](std::string_view s) { out.append(s); }, viewLines);
  return out;
}

std::string ChatLogBbCode(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                          const ReportSettings& settings) {
  // The colours are the game's own here: the chat palette and background in the settings affect
  // only the RTF form.
  std::string out;
  for (const ChatMessage& m : replay.messages) {
    if (!ChatFilterPasses(mask, m.mode, m.eventType)) continue;
    // Skipped before anything is written, so no empty time stamp is left for a mode that has no
    // text.
    if (!IsChatMode(m.mode) && m.mode != kChatSystem) continue;
    GameTime t = ShownTime(game, m.time, settings.relTime);
    // Times before zero get a minus sign and unpadded minutes: -65000 gives "-1:05", while 65000
    // gives "01:05". Widening to 64 bits first means that negating even the lowest value cannot
    // overflow.
    std::string time = t < 0 ? FormatText("-%d:%02d", static_cast<int>(-(static_cast<int64_t>(t) / 60000)),
                                          static_cast<int>(-(static_cast<int64_t>(t) / 1000) % 60))
                             : FormatText("%02d:%02d", t / 60000, t / 1000 % 60);
    out += "[font=\"Courier New\"]" + time + " [/font][font=\"Verdana\"]";
    if (IsChatMode(m.mode)) {
      const ReplayPlayer& sender = replay.players[m.playerId];
      out += std::string(ModeLabel(m.mode)) + " ";
      out += "[color=" + RgbText(PlayerGameColor(sender.color)) + "]" +
             SenderName(game, m, settings.chatHeroes, NeutraliseBrackets(sender.name.view()), NeutraliseBrackets) +
             ":[/color] ";
      out += NeutraliseBrackets(m.text.view());
    } else {
      for (const MarkupPiece& p :
           ParseEventMarkup(replay, game, m.text.view(), settings.chatHeroes, NeutraliseBrackets)) {
        if (p.colored)
          out += "[color=" + RgbText(p.color) + "]" + NeutraliseBrackets(p.text) + "[/color]";
        else
          out += NeutraliseBrackets(p.text);
      }
    }
    out += "[/font]\r\n";
  }
  return out;
}

std::string ChatLogText(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                        const ReportSettings& settings) {
  // Read from the same UTF-16 texts as the document, without the line breaks a reader of the
  // document does not show.
  auto shown = [](std::u16string_view wide) {
    std::string text = Utf16ToUtf8(wide);
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
  };
  // Plain text needs no escaping, so the hero names are passed through unchanged.
  auto same = [](std::string_view s) { return std::string(s); };
  std::string out;
  GameTime previous = 0;
  for (const ChatMessage& m : replay.messages) {
    if (!ChatFilterPasses(mask, m.mode, m.eventType)) continue;
    std::string line;
    std::string time = FormatGameTime(ShownTime(game, m.time, settings.relTime), kTimeSeconds);
    if (IsChatMode(m.mode)) {
      const ReplayPlayer& sender = replay.players[m.playerId];
      line.append(time).append("\t ").append(ModeLabel(m.mode)).append(" ");
      line.append(SenderName(game, m, settings.chatHeroes, shown(sender.nameWide.view()), same));
      line.append(": ").append(shown(m.textWide.view())).append("\n");
    } else if (m.mode == kChatSystem) {
      line.append(time).append("\t ");
      // The marks still have to be parsed to become words and names; only the colours of the
      // pieces are dropped.
      for (const MarkupPiece& p : ParseEventMarkup(replay, game, shown(m.textWide.view()), settings.chatHeroes, same))
        line += p.text;
      line += "\n";
    }
    if (!line.empty()) {
      // An empty line before a message that follows a pause of more than 30 seconds.
      if (previous != 0 && static_cast<uint32_t>(previous) + 30000u < static_cast<uint32_t>(m.time)) out += '\n';
      out += line;
    }
    previous = m.time;
  }
  return out;
}

// ---------------------------------------------------------------- search

namespace {

// Maps one unit to one unit, so lengths never change. "É" (0xC9) becomes 0xE9; 0xD7 is left out
// because it is the multiplication sign. The Cyrillic letters from 0x400 lie 80 below their small
// forms, those from 0x410 only 32. Letters of other scripts compare exactly.
char16_t FoldCase(char16_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);  // Latin-1
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);             // Cyrillic А-Я
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);             // Ѐ-Џ
  return c;
}

bool EqualFolded(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

bool ContainsFolded(std::u16string_view haystack, std::u16string_view needle) {
  if (needle.empty()) return true;
  // Written as a sum because the sizes are unsigned: a difference would wrap to a huge number when
  // the needle is the longer one.
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
    if (EqualFolded(haystack.substr(i, needle.size()), needle)) return true;
  return false;
}

bool Matches(const ChatMessage& m, const ChatSearch& search, std::u16string_view pattern, std::string_view tag) {
  // The text modes look at the message as stored, so in a system message they see the marks and
  // not the words shown for them.
  std::u16string_view text = m.textWide.view();
  switch (search.mode) {
    case ChatSearchMode::kTextContains:
      return ContainsFolded(text, pattern);
    case ChatSearchMode::kTextEquals:
      return EqualFolded(text, pattern);
    case ChatSearchMode::kTextStartsWith:
      return text.size() >= pattern.size() && EqualFolded(text.substr(0, pattern.size()), pattern);
    case ChatSearchMode::kPlayerChat:
      return search.player >= 0 && m.playerId == search.player && m.mode != kChatSystem;
    case ChatSearchMode::kPlayerEvent:
      return m.mode == kChatSystem && m.text.view().find(tag) != std::string_view::npos;
  }
  return false;
}

}  // namespace

std::optional<size_t> FindChatMessage(const Replay& replay, std::span<const int32_t> viewLines,
                                      const ChatSearch& search, int32_t caretLine, bool forward) {
  // The line numbers come from an earlier call of WriteChatRtf, so the shorter length bounds every
  // index below.
  const size_t n = std::min(replay.messages.size(), viewLines.size());
  std::optional<size_t> start;
  if (forward) {
    // Forward starts at the first message below the caret's line; when there is none, the next
    // loop wraps round to the first message in the view.
    for (size_t i = 0; i < n && !start; ++i)
      if (viewLines[i] > caretLine) start = i;
    for (size_t i = 0; i < n && !start; ++i)
      if (viewLines[i] >= 0) start = i;
  } else {
    for (size_t i = n; i-- > 0 && !start;)
      if (viewLines[i] < caretLine) start = i;
  }
  // This also covers an empty list, so the remainders by n below never divide by zero.
  if (!start) return std::nullopt;
  std::u16string_view pattern = search.text;
  if (pattern.size() > 1024) pattern = pattern.substr(0, 1024);
  // The mark as it stands in the raw event text. The closing "@" keeps player 1 from matching
  // "@12@".
  std::string tag = search.player == kPickSentinel  ? "@s@"
                    : search.player == kPickScourge ? "@u@"
                    : search.player == kPickNeutral ? "@n@"
                                                    : FormatText("@%d@", search.player);
  size_t i = *start;
  // One full round at most, beginning with the start message itself, so a search without a match
  // ends.
  for (size_t steps = 0; steps < n; ++steps) {
    if (viewLines[i] >= 0 && Matches(replay.messages[i], search, pattern, tag)) return i;
    // Backward adds n - 1 instead of subtracting 1, which would wrap below zero: with n = 5, index
    // 0 goes to 4.
    i = forward ? (i + 1) % n : (i + n - 1) % n;
  }
  return std::nullopt;
}

std::vector<ColorBoxItem> ChatPlayerChoices(const Replay& replay, const GameReport& game) {
  std::vector<ColorBoxItem> items;
  auto player = [&](uint8_t id) {
    const ReplayPlayer& p = replay.players[id];
    // The second field is the player's id, or a side's pick value in the headings below;
    // FindChatMessage tells the same values apart in search.player.
    ColorBoxItem item{LightPlayerColor(p.color), id, {}, {}};
    if (replay.isDota) {
      const ReportHero* hero = HeroOfId(game, id);
      item.label = p.name.str() + " (" + (hero ? hero->name : std::string("No Hero")) + ")";
      item.icon = hero ? hero->icon : "Empty";
    } else {
      item.label = p.name.str();
      item.icon = RaceIconName(p.race);
    }
    items.push_back(std::move(item));
  };
  if (replay.isDota) {
    // Each side's heading (a pick of its whole side) with its players, then the neutral creeps.
    constexpr int32_t kSidePicks[] = {kPickSentinel, kPickScourge, kPickNeutral};
    for (int side : {kSentinelSide, kScourgeSide, kNeutralCreepsSide}) {
      const SideNames& names = SideNamesOf(side);
      // The picks are looked up by side number, so their order in the array must follow the
      // numbering of the side constants.
      items.push_back({kWhite, kSidePicks[side], names.bullet, names.title});
      if (const TeamReport* team = SideTeam(game, side))
        for (uint8_t id : team->playerIds) player(id);
    }
  } else {
    for (uint8_t id : replay.orderedIds()) player(id);
  }
  // Cutting at the end keeps the first entries and drops the last ones, in a DotA game the neutral
  // heading before any player.
  if (items.size() > kMaxColorBoxItems) items.resize(kMaxColorBoxItems);
  return items;
}

}  // namespace vantor
