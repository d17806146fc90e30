#pragma once
// The chat log: the game's chat lines and the DotA map's events in time order, as the RTF
// document of the chat tab, as forum BB-code (the template statement "chatlog") and as plain
// text. Also the chat filters, the chat tab's search and its player picker, as plain data and
// functions the desktop view maps onto its widgets.
//
// System messages carry event markup (analysis/dota_events.h): "@s@", "@u@", "@n@" name the
// sides and the neutral creeps, "@r1@".."@r5@" runes, "@m3@".."@m0@" killing sprees,
// "@k2@".."@k5@" multi-kills, and "@id@name" or "@id|colour@name" a player (the name runs to the
// next space, tab or "/").

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/game_report.h"
#include "export/report_settings.h"
#include "replay/replay.h"

namespace vantor {

// ---- filters: which kinds of messages the log shows
// Bits 0-3 chat modes 0-3, bit 20 game commands, bits 5-19 event types 1-15.
using ChatFilterMask = uint32_t;
inline constexpr ChatFilterMask kChatFilterAll = 0xFFFFFFFFu;

bool ChatFilterPasses(ChatFilterMask mask, int32_t mode, int32_t eventType);

// The check boxes of the "Chat filters" dialog: group 0 "Chat messages", group 1 "Game messages".
struct ChatFilterBox {
  std::string_view label;
  ChatFilterMask bit;
  int group;
};
std::span<const ChatFilterBox> ChatFilterBoxes();
// In a game that is not DotA (restricted) only the five chat boxes and the first three game
// boxes are shown.
bool ChatFilterBoxShown(size_t box, bool restricted);
// A group's box: 1 all shown boxes checked, 0 none, 2 mixed.
int ChatFilterGroupState(ChatFilterMask mask, int group, bool restricted);
// A click on a group's box: all off when all were on, else all on.
ChatFilterMask ChatFilterGroupClick(ChatFilterMask mask, int group, bool restricted);
// "OK": the bits of the checked boxes that are shown.
ChatFilterMask ChatFilterDialogResult(ChatFilterMask mask, bool restricted);

// ---- RTF
// UTF-16 text to RTF: "\" doubled, "{", "}" and every non-ASCII unit as "\u<unit>?".
std::string EscapeRtf(std::u16string_view text);
// One system message's markup (already escaped) in RTF, with the colour indices of the chat
// document's colour table.
std::string EventMarkupToRtf(const Replay& replay, const GameReport& game, std::string_view escaped, bool chatHeroes);

// The chat document, written line by line to `sink` (the header first, the closing brace last).
// viewLines, when given, receives per message the number of the view line that shows it, or -1.
void WriteChatRtf(const Replay& replay, const GameReport& game, ChatFilterMask mask, const ReportSettings& settings,
                  const std::function<void(std::string_view)>& sink, std::vector<int32_t>* viewLines = nullptr);
std::string ChatLogRtf(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                       const ReportSettings& settings, std::vector<int32_t>* viewLines = nullptr);

// ---- BB-code and plain text
// The log in forum BB-code, lines ending in CR LF. Square brackets in names and chat become
// the full-width brackets "［" and "］", so that a name can never open or close a tag.
std::string ChatLogBbCode(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                          const ReportSettings& settings);
// The text of the chat view, line for line as the RTF document shows it (UTF-8, LF).
std::string ChatLogText(const Replay& replay, const GameReport& game, ChatFilterMask mask,
                        const ReportSettings& settings);

// ---- search of the chat tab
enum class ChatSearchMode { kTextContains, kTextEquals, kTextStartsWith, kPlayerChat, kPlayerEvent };
// The player picker's values besides player ids.
inline constexpr int32_t kPickSentinel = -1;
inline constexpr int32_t kPickScourge = -2;
inline constexpr int32_t kPickNeutral = -3;

struct ChatSearch {
  ChatSearchMode mode = ChatSearchMode::kTextContains;
  std::u16string text;  // the text modes' pattern (at most 1,024 units are used)
  int32_t player = 0;   // the player modes' choice: a player id or kPick*
};
// The message to show after "Find next" (forward) or "Find prev" from the view line that holds
// the caret; nullopt when nothing matches ("Nothing found!") or there is nowhere to start.
// viewLines are those of the last WriteChatRtf.
std::optional<size_t> FindChatMessage(const Replay& replay, std::span<const int32_t> viewLines,
                                      const ChatSearch& search, int32_t caretLine, bool forward);

// One entry of the player picker.
struct ColorBoxItem {
  Color background = 0;  // 0 stands for white
  int32_t value = 0;
  std::string icon;  // icon name in the icon store
  std::string label;
};
inline constexpr size_t kMaxColorBoxItems = 256;
std::vector<ColorBoxItem> ChatPlayerChoices(const Replay& replay, const GameReport& game);

}  // namespace vantor
