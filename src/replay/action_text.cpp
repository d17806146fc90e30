// The action log tab: the replay's commands as readable lines.

#include "replay/action_text.h"

#include <cstring>

#include "core/text.h"
#include "replay/actions/action_stream_walker.h"
#include "replay/actions/cheat_codes.h"
#include "replay/order_names.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"
#include "replay/side_and_race_names.h"

namespace vantor {

namespace {

constexpr size_t kMaxListedObjects = 12;  // selections and groups show this many objects

bool IsAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Tells whether the four bytes read as a printable object id. 0x68303031 is "h001" and passes;
// 0x000D0003 fails at its first byte, which is 0.
bool AllAlnum(uint32_t id) {
  for (int i = 0; i < 4; ++i)
    if (!IsAlnum(static_cast<uint8_t>(id >> (24 - 8 * i)))) return false;
  return true;
}

// The highest byte becomes the first character, so 0x68303031 gives "h001".
std::string FourChars(uint32_t id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (24 - 8 * i));
  return s;
}

// Both halves are padded to 8 digits, so an object has the same width in every line.
std::string Object(uint32_t a, uint32_t b) { return FormatText("0x%08X%08X", a, b); }

// The cheat as a line: "0x27: Single player cheat 'KeyserSoze' (Gives 5000 Gold)".
std::string CheatLine(const Action& a) {
  const CheatCode* cheat = FindCheatCode(a.id);
  std::string effect = cheat->effect;
  // The value of 0x2E holds the bits of a float, while the other cheats with an amount hold an
  // integer. The argument type has to match the placeholder in effectWithAmount. A cheat without
  // that format keeps its plain effect text.
  if (a.id == 0x2E)
    effect = FormatText(cheat->effectWithAmount, static_cast<double>(Action::Float(a.value)));
  else if (cheat->effectWithAmount)
    effect = FormatText(cheat->effectWithAmount, static_cast<int32_t>(a.value));
  return FormatText("0x%02X: Single player cheat '%s' (%s)", a.id, cheat->code, effect.c_str());
}

// Makes the lines of the action stream's records and actions.
class LineMaker {
 public:
  // Keeps references to the log and the action table, so both have to outlive the maker. The names
  // in the log and the colours have to be filled before the first event, or lines that name a
  // target player come out without the name.
  LineMaker(ActionLog& log, const MapObjectNames* map, const ActionTable& table) : log_(log), map_(map), table_(table) {}

  void event(const StreamEvent& e, GameTime time);
  // The player of a used slot of this colour (the first one counts).
  void mapColor(uint8_t color, int playerId) {
    if (colorToPlayer_[color] < 0) colorToPlayer_[color] = playerId;
  }

 private:
  void add(uint8_t pid, std::string text) {
    ActionLogLine& l = log_.lines.emplace_back();
    // Every line starts with the player id as exactly three digits, for example "007Left the
    // game". ActionLogLine::playerId and ExpandObjectNames read it back from there, so the width
    // must not change. An id of 8 bits always fits.
    l.text = FormatText("%03d", pid);
    l.text += text;
    l.time = clock_;
  }
  std::string order(uint32_t id) const { return OrderText(id, map_); }
  // The name of the player whose slot has this colour, or "".
  std::string nameOfColor(uint8_t color) const {
    int id = colorToPlayer_[color];
    return id >= 0 ? log_.names[static_cast<size_t>(id)].name : std::string();
  }
  void chat(const StreamRecord& r);
  void action(const Action& a);
  void unitOrder(const Action& a);
  void selection(const Action& a);

  ActionLog& log_;
  const MapObjectNames* map_;
  const ActionTable& table_;
  GameTime clock_ = 0;
  // Filled with -1 because 0 is itself an index into the names and could not mark an unmapped
  // colour.
  std::array<int, 256> colorToPlayer_ = [] {
    std::array<int, 256> a{};
    a.fill(-1);
    return a;
  }();
};

void LineMaker::event(const StreamEvent& e, GameTime time) {
  // Set before the dispatch, since add() stamps each line with it.
  clock_ = time;
  switch (e.type) {
    case StreamEventType::kAction: action(*e.action); break;
    case StreamEventType::kCutAction: ++log_.cutActions; break;
    case StreamEventType::kMeasured: break;  // the log's walker decodes every kind
    case StreamEventType::kChat: chat(*e.record); break;
    case StreamEventType::kLeave: add(e.record->playerId, "Left the game"); break;
  }
}

void LineMaker::chat(const StreamRecord& r) {
  if (!r.isChatLine()) return;
  const void* nul = std::memchr(r.chatText.data(), 0, r.chatText.size());
  // The text ends at its terminator or, if it has none, at the end of the field.
  size_t len = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - r.chatText.data()) : r.chatText.size();
  static const char* kModes[4] = {"[All] ", "[Allies] ", "[Observers] ", "[Private] "};
  // Modes above 3 share the last prefix, which also keeps the index inside the table.
  std::string line = kModes[r.chatMode > 3 ? 3 : r.chatMode];
  line.append(reinterpret_cast<const char*>(r.chatText.data()), len);
  add(r.playerId, std::move(line));
}

void LineMaker::unitOrder(const Action& a) {
  const uint8_t pid = a.playerId;
  // The flags take one or two bytes depending on the replay's patch, so the table has to say
  // which. They are printed with four digits in either case.
  const uint16_t flags = a.flagsAsText(table_.wideFlags());
  if (a.id == 0x10) {
    add(pid, FormatText("0x10: Immediate order: %s (flags: 0x%04X)", order(a.orderId).c_str(), flags));
    return;
  }
  const bool position = a.hasPosition();
  // Formatted up front for all the forms below, but used only where position is true.
  const std::string pos = FormatText("X: %.1f, Y: %.1f", static_cast<double>(a.x()), static_cast<double>(a.y()));
  if (a.id == 0x11) {
    if (position)
      add(pid, FormatText("0x11: Point order: %s (%s, flags: 0x%04X)", order(a.orderId).c_str(), pos.c_str(), flags));
    else
      add(pid, FormatText("0x11: Point order: %s (flags: 0x%04X)", order(a.orderId).c_str(), flags));
    return;
  }
  if (a.id == 0x12 || a.id == 0x13) {
    // The target counts as absent only when both halves hold kNoCoordinate; one half alone is
    // still printed.
    const bool target = !(a.object[0] == kNoCoordinate && a.object[1] == kNoCoordinate);
    std::string inner;
    // Each part brings its own trailing comma, because the flags always follow. An 0x12 order with
    // neither position nor target leaves just "(flags: 0x0000)".
    if (position) inner += pos + ", ";
    if (target) inner += "Target: " + Object(a.object[0], a.object[1]) + ", ";
    if (a.id == 0x13) inner += "Object: " + Object(a.itemObject[0], a.itemObject[1]) + ", ";
    add(pid, FormatText("0x%02X: %s: %s (%sflags: 0x%04X)", a.id, a.id == 0x12 ? "Target order" : "Target+object order",
                        order(a.orderId).c_str(), inner.c_str(), flags));
    return;
  }
  // 0x14: two orders, each with its own position.
  std::string first = order(a.orderId), second = order(a.orderIdB);
  // The two positions are tested apart, so either order can stand without one.
  if (position) first += " (" + pos + ")";
  if (a.hasPositionB())
    second += FormatText(" (X: %.1f, Y: %.1f)", static_cast<double>(a.xB()), static_cast<double>(a.yB()));
  add(pid, FormatText("0x14: Two points order: %s, %s, flags: 0x%04X", first.c_str(), second.c_str(), flags));
}

void LineMaker::selection(const Action& a) {
  const uint8_t pid = a.playerId;
  using K = ActionType;
  switch (a.kind) {
    case K::kChangeSelection:
    case K::kAssignGroup: {
      // Groups are shown by their key: the bytes 0 to 8 print as 1 to 9, and byte 9 prints as 0.
      std::string text = a.kind == K::kChangeSelection
                             ? (a.byte == 1 ? "0x16: Add to selection: " : "0x16: Remove from selection: ")
                             : FormatText("0x17: Assign group %c: ", a.byte == 9 ? '0' : '1' + a.byte);
      // A longer selection is cut after kMaxListedObjects without a mark in the line.
      for (size_t i = 0; i < a.count && i < kMaxListedObjects; ++i) {
        if (i > 0) text += ", ";
        text += Object(a.objectPart(i, 0), a.objectPart(i, 1));
      }
      add(pid, std::move(text));
      break;
    }
    case K::kSelectGroup: add(pid, FormatText("0x18: Select group %c", a.byte == 9 ? '0' : '1' + a.byte)); break;
    case K::kSelectSubgroup:
      add(pid, FormatText("0x19: Select Subgroup: %s 0x%08X%08X", order(a.value).c_str(), a.object[0], a.object[1]));
      break;
    case K::kPreSubselection: add(pid, "0x1A: Pre subselection"); break;
    case K::kSelectGroundItem:
      add(pid, FormatText("0x%02X: Select ground item 0x%08X%08X", a.id, a.object[0], a.object[1]));
      break;
    case K::kCancelHeroRevival:
      add(pid, FormatText("0x%02X: Cancel hero revival 0x%08X%08X", a.id, a.object[0], a.object[1]));
      break;
    case K::kRemoveFromQueue:
      // A position of 0 is shown as cancelling what is being trained or upgraded; any other number
      // names a place in the queue.
      if (a.byte != 0)
        add(pid, FormatText("0x%02X: Remove unit/upgrade #%d from queue (%s)", a.id, a.byte, order(a.value).c_str()));
      else
        add(pid, FormatText("0x%02X: Cancel training/upgrading %s", a.id, order(a.value).c_str()));
      break;
    default: break;
  }
}

void LineMaker::action(const Action& a) {
  const uint8_t pid = a.playerId;
  using K = ActionType;
  switch (a.kind) {
    case K::kPause: add(pid, "0x01: Pause game"); break;
    case K::kResume: add(pid, "0x02: Resume game"); break;
    case K::kSetSpeed: add(pid, FormatText("0x03: Set game speed to %d", a.byte)); break;
    case K::kIncreaseSpeed: add(pid, "0x04: Increase game speed"); break;
    case K::kDecreaseSpeed: add(pid, "0x05: Decrease game speed"); break;
    case K::kSaveGame: add(pid, "0x06: Saving game to " + std::string(a.text[0])); break;
    case K::kSaveFinished: add(pid, "0x07: Finished saving game"); break;
    case K::kUnitOrder: unitOrder(a); break;
    case K::kChangeSelection:
    case K::kAssignGroup:
    case K::kSelectGroup:
    case K::kSelectSubgroup:
    case K::kPreSubselection:
    case K::kSelectGroundItem:
    case K::kCancelHeroRevival:
    case K::kRemoveFromQueue: selection(a); break;
    case K::kCheat: add(pid, CheatLine(a)); break;
    case K::kAllyOptions: {
      std::string words;
      auto word = [&words](const char* w) {
        if (!words.empty()) words += ", ";
        words += w;
      };
      // Any of the five low bits is enough for "allied". The value 0x60 gives "vision, control",
      // and a value with none of the tested bits gives "enemy".
      if (a.value & 0x1F) word("allied");
      if (a.value & 0x20) word("vision");
      if (a.value & 0x40) word("control");
      if (a.value & 0x400) word("victory");
      if (words.empty()) words = "enemy";
      add(pid, "0x50: Change ally options towards " + nameOfColor(a.byte) + ": " + words);
      break;
    }
    case K::kTransferResources:
      // The amounts are stored unsigned; the cast lets a negative one print with its sign.
      add(pid, FormatText("0x51: Send %d gold and %d lumber to %s", static_cast<int32_t>(a.value), static_cast<int32_t>(a.value2),
                          nameOfColor(a.byte).c_str()));
      break;
    case K::kMapCommand: add(pid, "0x60: [Chat command] " + std::string(a.text[0])); break;
    case K::kEscape: add(pid, "0x61: Escape pressed"); break;
    case K::kMinimapPing:
      add(pid, FormatText("0x%02X: Map ping (X: %.1f, Y: %.1f)", a.id, static_cast<double>(a.x()), static_cast<double>(a.y())));
      break;
    case K::kSyncStoredInteger: {
      // The texts are views that need not end in a zero, so they are copied before they are
      // printed with %s.
      std::string cache(a.text[0]), mission(a.text[1]), key(a.text[2]);
      // A value that looks like an object id is written as [h001], the form in which
      // ExpandObjectNames can put the object's name. A value such as 500 has zero bytes, so it
      // prints as a number unless the map has an object with that id. The line goes to player 0,
      // which the "System actions" entry of the player box selects.
      if ((map_ && map_->hasObject(a.value)) || AllAlnum(a.value))
        add(0, FormatText("0x6B: SyncStoredInteger (%s, %s, %s, [%s])", cache.c_str(), mission.c_str(), key.c_str(),
                          FourChars(a.value).c_str()));
      else
        add(0, FormatText("0x6B: SyncStoredInteger (%s, %s, %s, %d)", cache.c_str(), mission.c_str(), key.c_str(),
                          static_cast<int32_t>(a.value)));
      break;
    }
    case K::kSyncStoredString: {
      std::string first(a.text[0]), second(a.text[1]), third(a.text[2]);
      add(0, FormatText("0x6B: SyncStored? (%s, %s, %s)", first.c_str(), second.c_str(), third.c_str()));
      break;
    }
    default: break;  // no line
  }
}

}  // namespace

uint8_t ActionLogLine::playerId() const {
  // Undoes the prefix made by LineMaker::add: "042..." gives 42. The first three characters have
  // to be digits; a shorter text counts as player 0.
  if (text.size() < 3) return 0;
  int v = 0;
  for (int i = 0; i < 3; ++i) v = v * 10 + (text[i] - '0');
  return static_cast<uint8_t>(v);
}

void ActionLog::clear() {
  lines.clear();
  // The names are indexed by player id, so the entries are emptied in place and not removed.
  for (ActionLogName& n : names) {
    n.name.clear();
    n.slotColor = 0;
  }
  header = ReplayHeader();
  mapPath.clear();
  cutActions = 0;
  streamStop = {};
}

std::string OrderText(uint32_t id, const MapObjectNames* map) {
  // Object ids are tried first, then the named orders, and the hexadecimal number is the last
  // resort. Brackets mark an id that ExpandObjectNames can replace later, so the log can be made
  // without a map and still show names afterwards.
  if ((map && map->hasObject(id)) || AllAlnum(id)) {
    // Six characters, all '[' at first: the loop fills 1 to 4 with the id, highest byte first, and
    // the last one becomes ']'.
    std::string bracketed(6, '[');
    for (int i = 0; i < 4; ++i) bracketed[static_cast<size_t>(i) + 1] = static_cast<char>(id >> (24 - 8 * i));
    bracketed[5] = ']';
    return bracketed;
  }
  if (const char* name = FindOrderName(id)) return name;
  return FormatText("0x%08X", id);
}

// Splits off the player prefix and replaces each bracketed id known to the map by its name,
// keeping the brackets. With raw set or without a map the text stays as stored.
ExpandedLine ExpandObjectNames(std::string_view line, bool raw, const MapObjectNames* map) {
  ExpandedLine out;
  int id = 0;
  for (size_t i = 0; i < 3 && i < line.size(); ++i) id = id * 10 + (line[i] - '0');
  out.playerId = static_cast<uint8_t>(id);
  std::string_view text = line.size() > 3 ? line.substr(3) : std::string_view();
  if (raw || !map) {
    out.text = text;
    return out;
  }
  out.text.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('[', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) break;  // an unclosed bracket stays as it is
    ObjectId value = 0;
    // The reverse of FourChars: the characters are shifted in from the left, so "h001" becomes
    // 0x68303031.
    for (size_t k = open + 1; k < close; ++k) value = (value << 8) | static_cast<uint8_t>(text[k]);
    out.text.append(text.substr(i, open - i));
    if (auto name = map->objectName(value)) {
      out.text += '[';
      out.text.append(*name);
      out.text += ']';
      // Goes on behind the closing bracket, so a name that contains brackets is not searched
      // again.
      i = close + 1;
    } else {
      out.text += '[';
      // Only the bracket itself is written here. In "[All] hello", unless the map knows "All", the
      // rest is copied by the next round or by the final append. Moving past the bracket also
      // makes sure that the loop ends.
      i = open + 1;  // go on inside the token: it may hold another one
    }
  }
  // Copies what is left after the last replacement, including the text behind an unclosed bracket.
  out.text.append(text.substr(i));
  return out;
}

struct ActionLogReader::Impl {
  ReplayReader reader;
  // One replay object serves all reads; each read resets it before use.
  std::unique_ptr<Replay> scratch = std::make_unique<Replay>();
  std::vector<uint8_t> file;
};

ActionLogReader::ActionLogReader() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because destroying the pointer needs the full type.
ActionLogReader::~ActionLogReader() = default;

bool ActionLogReader::readFile(const std::filesystem::path& path, const MapObjectNames* map, ActionLog& log) {
  // Cleared before the file is opened, so a failed read leaves an empty log and not the lines of
  // the previous replay.
  log.clear();
  if (!impl_->reader.readFile(path, impl_->file)) {
    errorText_ = impl_->reader.errorText();
    return false;
  }
  return read(impl_->file, map, log);
}

bool ActionLogReader::read(std::span<const uint8_t> file, const MapObjectNames* map, ActionLog& log) {
  log.clear();
  errorText_.clear();
  Replay& r = *impl_->scratch;
  r.reset();
  // Unpacks the file into the scratch replay, whose data readRecords then goes through. A failure
  // keeps the reader's own error text.
  if (!impl_->reader.inflate(r, file)) {
    errorText_ = impl_->reader.errorText();
    return false;
  }
  return readRecords(map, log);
}

bool ActionLogReader::readInflated(const ReplayHeader& header, std::span<const uint8_t> data, const MapObjectNames* map,
                                   ActionLog& log) {
  log.clear();
  errorText_.clear();
  Replay& r = *impl_->scratch;
  r.reset();
  // Takes the place of inflate in read(): the caller's header and unpacked data are put into the
  // scratch replay, and the rest is shared.
  r.header = header;
  r.data.length = 0;
  r.data.reserveMore(data.size());
  // An empty span may have a null pointer, which memcpy must not get even for zero bytes.
  if (!data.empty()) std::memcpy(r.data.bytes.get(), data.data(), data.size());
  r.data.length = data.size();
  return readRecords(map, log);
}

bool ActionLogReader::readRecords(const MapObjectNames* map, ActionLog& log) {
  Replay& r = *impl_->scratch;
  r.data.pos = 4;  // a 4-byte value precedes the game record
  // The order matters: the host record comes first in the data, and the game record leaves
  // data.pos at the start of the action stream, where the walker begins.
  if (!r.readHostRecord() || !r.readGameRecord()) {
    errorText_ = "the game record runs past the end of the data";
    return false;
  }
  log.header = r.header;
  log.mapPath = r.mapPath.str();
  for (int i = 0; i < r.playerCount; ++i) {
    const ReplayPlayer& p = r.players[r.playerOrder[i]];
    // The names have to be in the log before the walk, because transfer and alliance lines look up
    // their target there.
    log.names[p.id].name = p.rawName.str();
  }
  ActionStreamWalker walker(r.data.view(), r.data.pos, r.header);
  LineMaker maker(log, map, walker.table());
  // Goes by ascending player id, and mapColor keeps the first entry, so the lowest id wins when
  // two used slots share a colour.
  for (int id = 0; id < kMaxPlayerIds; ++id) {
    const ReplayPlayer& p = r.players[static_cast<size_t>(id)];
    if (p.slotStatus != 2) continue;
    log.names[static_cast<size_t>(id)].slotColor = p.slotColor;
    maker.mapColor(p.slotColor, id);
  }
  StreamEvent event;
  while (walker.next(event)) maker.event(event, walker.time());
  // A stream that stops early still counts as read; the lines up to there are kept and the reason
  // is stored beside them.
  log.streamStop = walker.stopReason();
  return true;
}

// ---- player box, search, copy

std::vector<PlayerBoxEntry> MakePlayerBoxEntries(const Replay& replay, const PlayerBoxTeams* teams) {
  std::vector<PlayerBoxEntry> out;
  // The value is what the search compares with a line's player: -1 takes all lines, 0 those
  // without a player, anything else is a player id.
  out.push_back({u"All actions", "Unknown", -1, std::nullopt});
  out.push_back({u"System actions (SyncStoredInteger)", "IconReplay", 0, std::nullopt});
  if (replay.isDota && teams) {
    auto addSide = [&](int side, const std::vector<uint8_t>& ids) {
      // A side's title is an entry of its own, with the value 0 like the system entry, and its
      // players follow it.
      out.push_back({Utf8ToUtf16(DotaSideTitle(side)), SideNamesOf(side).bullet, 0, std::nullopt});
      for (uint8_t id : ids) {
        const ReplayPlayer& p = replay.player(id);
        // The heroes are indexed by player id, not by the place in the side's list.
        const PlayerBoxHero& hero = teams->heroes[id];
        PlayerBoxEntry e;
        e.text = std::u16string(p.nameWide.view());
        if (hero.name.empty()) {
          e.text += u" (No Hero)";
          e.icon = "Empty";
        } else {
          e.text += u" (" + hero.name + u")";
          e.icon = hero.icon;
        }
        e.value = id;
        e.color = PlayerColor(p.color);
        out.push_back(std::move(e));
      }
    };
    addSide(kSentinelSide, teams->sentinel);
    addSide(kScourgeSide, teams->scourge);
    return out;
  }
  // Outside DotA, or without teams, the players are listed in replay order with the icon of their
  // detected race.
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& p = replay.player(id);
    PlayerBoxEntry e;
    e.text = std::u16string(p.nameWide.view());
    e.icon = RaceIconName(static_cast<int>(p.detectedRace));
    e.value = id;
    e.color = PlayerColor(p.color);
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

bool TextMatches(std::string_view text, std::string_view search, ActionSearchMode mode) {
  switch (mode) {
    // An empty search matches every line in this mode, so a search for a player alone works.
    case ActionSearchMode::kContains: return search.empty() || ContainsNoCase(text, search);
    case ActionSearchMode::kEquals: return EqualsNoCase(text, search);
    case ActionSearchMode::kStartsWith: return StartsWithNoCase(text, search);
  }
  return false;
}

}  // namespace

bool ActionLineMatches(const ActionLogLine& line, const ActionSearch& search, const MapObjectNames* map) {
  // Tested first because it is cheap; the name expansion further down builds a new string for each
  // line.
  if (search.player != -1 && search.player != line.playerId()) return false;
  std::string_view wanted = std::string_view(search.text).substr(0, 4095);
  // The stored text is tried before the expanded one, so a line can be found by the id "h001" as
  // well as by the object's name. Without a map only the stored text counts.
  if (TextMatches(line.body(), wanted, search.mode)) return true;
  if (!map) return false;
  return TextMatches(ExpandObjectNames(line.text, false, map).text, wanted, search.mode);
}

std::optional<size_t> FindActionLine(const ActionLog& log, const ActionSearch& search, std::optional<size_t> firstSelected,
                                     const MapObjectNames* map) {
  const size_t n = log.lines.size();
  if (n == 0) return std::nullopt;
  size_t start;
  if (firstSelected && *firstSelected < n)
    start = search.backward ? (*firstSelected + n - 1) % n : (*firstSelected + 1) % n;
  else
    start = search.backward ? n - 1 : 0;
  size_t i = start;
  // The test stands at the end because i equals start at first. The search wraps around once and
  // reaches the selected line last, so that line is found again if it is the only match.
  do {
    if (ActionLineMatches(log.lines[i], search, map)) return i;
    i = search.backward ? (i + n - 1) % n : (i + 1) % n;
  } while (i != start);
  return std::nullopt;
}

std::string ActionLogCopyText(const ActionLog& log, std::span<const size_t> selected, bool raw, const MapObjectNames* map,
                              GameTime timeOrigin) {
  std::string out;
  bool first = true;
  for (size_t index : selected) {
    // An index beyond the log is skipped. This is why the newline depends on the first flag and
    // not on the place in the selection; no empty line appears and the text has no newline at its
    // end.
    if (index >= log.lines.size()) continue;
    const ActionLogLine& line = log.lines[index];
    ExpandedLine e = ExpandObjectNames(line.text, raw, map);
    std::string time = FormatGameTime(line.time - timeOrigin, kTimeSeconds);
    if (!first) out += '\n';
    first = false;
    // Lines of player 0 have no name to show, so the angle brackets are left out. The time is
    // padded to six characters in both forms, so the columns line up.
    if (e.playerId != 0)
      out += FormatText("%6s <%s> %s", time.c_str(), log.names[e.playerId].name.c_str(), e.text.c_str());
    else
      out += FormatText("%6s %s", time.c_str(), e.text.c_str());
  }
  return out;
}

}  // namespace vantor
