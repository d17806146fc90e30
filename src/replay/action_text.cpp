// The action log tab: the replay's commands as readable lines.

#include "replay/action_text.h"

#include <cstring>

#include "core/byte_reader.h"
#include "core/text.h"
#include "replay/action_layout.h"
#include "replay/order_names.h"
#include "replay/replay.h"
#include "replay/replay_reader.h"

namespace vantor {

namespace {

constexpr uint32_t kNoCoordinate = 0xFFFFFFFF;
constexpr size_t kMaxListedObjects = 12;  // selections and groups show this many objects

bool IsAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool AllAlnum(uint32_t id) {
  for (int i = 0; i < 4; ++i)
    if (!IsAlnum(static_cast<uint8_t>(id >> (24 - 8 * i)))) return false;
  return true;
}

std::string FourChars(uint32_t id) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (24 - 8 * i));
  return s;
}

float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::string Object(uint32_t a, uint32_t b) { return FormatText("0x%08X%08X", a, b); }

const char* CheatLine(uint8_t action) {
  switch (action) {
    case 0x20: return "0x20: Single player cheat 'TheDudeAbides' (Fast cooldown)";
    case 0x22: return "0x22: Single player cheat 'SomebodySetUpUsTheBomb' (Instant defeat)";
    case 0x23: return "0x23: Single player cheat 'WarpTen' (Speeds construction)";
    case 0x24: return "0x24: Single player cheat 'IocainePowder' (Fast Death/Decay)";
    case 0x25: return "0x25: Single player cheat 'PointBreak' (Removes food limit)";
    case 0x26: return "0x26: Single player cheat 'WhosYourDaddy' (God mode)";
    case 0x27: return "0x27: Single player cheat 'KeyserSoze' (Gives %d Gold)";
    case 0x28: return "0x28: Single player cheat 'LeafitToMe' (Gives %d Lumber)";
    case 0x29: return "0x29: Single player cheat 'ThereIsNoSpoon' (Unlimited Mana)";
    case 0x2A: return "0x2A: Single player cheat 'StrengthAndHonor' (No defeat)";
    case 0x2B: return "0x2B: Single player cheat 'ItVexesMe' (Disable victory conditions)";
    case 0x2C: return "0x2C: Single player cheat 'WhoIsJohnGalt' (Enable research)";
    case 0x2D: return "0x2D: Single player cheat 'GreedIsGood' (Gives %d Gold and Lumber)";
    case 0x2E: return "0x2E: Single player cheat 'DayLightSavings' (Set time of day to %.2f)";
    case 0x2F: return "0x2F: Single player cheat 'ISeeDeadPeople' (Remove fog of war)";
    case 0x30: return "0x30: Single player cheat 'Synergy' (Disable tech tree requirements)";
    case 0x31: return "0x31: Single player cheat 'SharpAndShiny' (Research upgrades)";
    case 0x32: return "0x32: Single player cheat 'AllYourBaseAreBelongToUs' (Instant victory)";
    default: return nullptr;
  }
}

// Decodes the records of the action stream into lines.
class LineMaker {
 public:
  LineMaker(ActionLog& log, const MapObjectNames* map, const ReplayHeader& header)
      : log_(log), map_(map), layout_(ActionLayout::For(header.patchVersion, header.build)), patch_(header.patchVersion) {}

  void walk(ByteReader& in);
  // The player of a used slot of this colour (the first one counts).
  void mapColor(uint8_t color, int playerId) {
    if (colorToPlayer_[color] < 0) colorToPlayer_[color] = playerId;
  }

 private:
  void add(uint8_t pid, std::string text) {
    ActionLogLine& l = log_.lines.emplace_back();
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
  void commandData(ByteReader& in, size_t length);
  // One action of a player block; false when it ran past the block.
  bool action(ByteReader& in, uint8_t pid);

  ActionLog& log_;
  const MapObjectNames* map_;
  ActionLayout layout_;
  uint32_t patch_;
  GameTime clock_ = 0;
  bool paused_ = false;
  std::array<int, 256> colorToPlayer_ = [] {
    std::array<int, 256> a{};
    a.fill(-1);
    return a;
  }();
};

void LineMaker::walk(ByteReader& in) {
  while (!in.atEnd()) {
    uint8_t id = in.u8();
    switch (id) {
      case 0x00: return;
      case 0x17: {
        in.u32();
        uint8_t pid = in.u8();
        if (!in.skip(8)) return;
        add(pid, "Left the game");
        break;
      }
      case 0x1E:
      case 0x1F: {
        int n = static_cast<int16_t>(in.u16());
        int increment = static_cast<int16_t>(in.u16());
        if (!in.ok()) return;
        if (!paused_) clock_ += increment;
        if (n > 2) {
          size_t length = static_cast<size_t>(n - 2);
          if (length > in.remaining()) length = in.remaining();
          size_t start = in.pos();
          ByteReader slot(in.current(), length);
          commandData(slot, length);
          in.seek(start + length);
        }
        break;
      }
      case 0x20:
        if (patch_ >= 3) {
          uint8_t pid = in.u8();
          size_t n = in.u16();
          if (!in.ok() || !in.canRead(n)) return;
          size_t end = in.pos() + n;
          if (n >= 1 && in.u8() == 0x20 && n >= 6) {
            uint32_t mode = in.u32();
            size_t textBytes = n - 6;
            const uint8_t* text = in.current();
            const void* nul = std::memchr(text, 0, textBytes);
            size_t len = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - text) : textBytes;
            static const char* kModes[4] = {"[All] ", "[Allies] ", "[Observers] ", "[Private] "};
            std::string line = kModes[mode > 3 ? 3 : mode];
            line.append(reinterpret_cast<const char*>(text), len);
            add(pid, std::move(line));
          }
          in.seek(end);
          break;
        }
        [[fallthrough]];
      case 0x22: {
        size_t n = in.u8();
        if (!in.skip(n)) return;
        break;
      }
      case 0x1A:
      case 0x1B:
      case 0x1C:
        if (!in.skip(4)) return;
        break;
      case 0x23:
        if (!in.skip(10)) return;
        break;
      case 0x2F:
        if (!in.skip(8)) return;
        break;
      default: break;
    }
  }
}

void LineMaker::commandData(ByteReader& in, size_t length) {
  while (in.pos() < length) {
    uint8_t pid = in.u8();
    size_t blockLength = in.u16();
    if (!in.ok()) return;
    size_t blockEnd = in.pos() + blockLength;
    if (blockEnd > length) blockEnd = length;
    ByteReader block(in.current(), blockEnd - in.pos());
    while (!block.atEnd()) {
      if (!action(block, pid)) {
        ++log_.cutActions;
        break;
      }
    }
    in.seek(blockEnd);
  }
}

bool LineMaker::action(ByteReader& in, uint8_t pid) {
  const uint8_t action = in.u8();
  auto flagsValue = [&]() -> uint16_t {
    return layout_.wideFlags ? in.u16() : static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(in.u8())));
  };
  switch (action) {
    case 0x01:
      paused_ = true;
      add(pid, "0x01: Pause game");
      return true;
    case 0x02:
      paused_ = false;
      add(pid, "0x02: Resume game");
      return true;
    case 0x03: {
      uint8_t speed = in.u8();
      if (!in.ok()) return false;
      add(pid, FormatText("0x03: Set game speed to %d", speed));
      return true;
    }
    case 0x04: add(pid, "0x04: Increase game speed"); return true;
    case 0x05: add(pid, "0x05: Decrease game speed"); return true;
    case 0x06: {
      std::string file(in.cstring());
      if (!in.ok()) return false;
      add(pid, "0x06: Saving game to " + file);
      return true;
    }
    case 0x07:
      if (!in.skip(4)) return false;
      add(pid, "0x07: Finished saving game");
      return true;
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14: {
      uint16_t flags = flagsValue();
      uint32_t orderId = in.u32();
      if (layout_.hasAB) in.skip(8);
      if (action == 0x10) {
        if (!in.ok()) return false;
        add(pid, FormatText("0x10: Immediate order: %s (flags: 0x%04X)", order(orderId).c_str(), flags));
        return true;
      }
      uint32_t xBits = in.u32(), yBits = in.u32();
      const bool position = !(xBits == kNoCoordinate && yBits == kNoCoordinate);
      const std::string pos = FormatText("X: %.1f, Y: %.1f", static_cast<double>(AsFloat(xBits)), static_cast<double>(AsFloat(yBits)));
      if (action == 0x11) {
        if (!in.ok()) return false;
        if (position)
          add(pid, FormatText("0x11: Point order: %s (%s, flags: 0x%04X)", order(orderId).c_str(), pos.c_str(), flags));
        else
          add(pid, FormatText("0x11: Point order: %s (flags: 0x%04X)", order(orderId).c_str(), flags));
        return true;
      }
      if (action == 0x12 || action == 0x13) {
        uint32_t t1 = in.u32(), t2 = in.u32();
        uint32_t i1 = 0, i2 = 0;
        if (action == 0x13) {
          i1 = in.u32();
          i2 = in.u32();
        }
        if (!in.ok()) return false;
        const bool target = !(t1 == kNoCoordinate && t2 == kNoCoordinate);
        std::string inner;
        if (position) inner += pos + ", ";
        if (target) inner += "Target: " + Object(t1, t2) + ", ";
        if (action == 0x13) inner += "Object: " + Object(i1, i2) + ", ";
        add(pid, FormatText("0x%02X: %s: %s (%sflags: 0x%04X)", action, action == 0x12 ? "Target order" : "Target+object order",
                            order(orderId).c_str(), inner.c_str(), flags));
        return true;
      }
      // 0x14: two orders, each with its own position.
      uint32_t orderB = in.u32();
      in.skip(9);
      uint32_t xbBits = in.u32(), ybBits = in.u32();
      if (!in.ok()) return false;
      const bool positionB = !(xbBits == kNoCoordinate && ybBits == kNoCoordinate);
      std::string a = order(orderId), b = order(orderB);
      if (position) a += " (" + pos + ")";
      if (positionB)
        b += FormatText(" (X: %.1f, Y: %.1f)", static_cast<double>(AsFloat(xbBits)), static_cast<double>(AsFloat(ybBits)));
      add(pid, FormatText("0x14: Two points order: %s, %s, flags: 0x%04X", a.c_str(), b.c_str(), flags));
      return true;
    }
    case 0x16:
    case 0x17: {
      uint8_t modeOrGroup = in.u8();
      size_t count = in.u16();
      if (!in.ok() || !in.canRead(count * 8)) return in.skip(count * 8);
      std::string text = action == 0x16 ? (modeOrGroup == 1 ? "0x16: Add to selection: " : "0x16: Remove from selection: ")
                                        : FormatText("0x17: Assign group %c: ", modeOrGroup == 9 ? '0' : '1' + modeOrGroup);
      for (size_t i = 0; i < count; ++i) {
        uint32_t o1 = in.u32(), o2 = in.u32();
        if (i >= kMaxListedObjects) continue;
        if (i > 0) text += ", ";
        text += Object(o1, o2);
      }
      add(pid, std::move(text));
      return true;
    }
    case 0x18: {
      uint8_t group = in.u8();
      if (!in.skip(1)) return false;
      add(pid, FormatText("0x18: Select group %c", group == 9 ? '0' : '1' + group));
      return true;
    }
    case 0x19:
      if (layout_.newSubgroup) {
        uint32_t unit = in.u32(), o1 = in.u32(), o2 = in.u32();
        if (!in.ok()) return false;
        add(pid, FormatText("0x19: Select Subgroup: %s 0x%08X%08X", order(unit).c_str(), o1, o2));
      } else if (!in.skip(1)) {
        return false;
      }
      return true;
    case 0x1A:
      if (layout_.newSelectGround)
        add(pid, "0x1A: Pre subselection");
      else if (!in.skip(9))
        return false;
      return true;
    case 0x1B:
    case 0x1C: {
      const bool groundItem = (action == 0x1B) != layout_.newSelectGround;  // old 0x1B, new 0x1C
      const bool nineBytes = action == 0x1B || layout_.newSelectGround;
      if (nineBytes) in.skip(1);
      uint32_t o1 = in.u32(), o2 = in.u32();
      if (!in.ok()) return false;
      if (groundItem)
        add(pid, FormatText("0x%02X: Select ground item 0x%08X%08X", action, o1, o2));
      else if (action == 0x1C)
        add(pid, FormatText("0x1C: Cancel hero revival 0x%08X%08X", o1, o2));
      return true;
    }
    case 0x1D:
    case 0x1E:
      if (action == 0x1D && layout_.newSelectGround) {
        uint32_t o1 = in.u32(), o2 = in.u32();
        if (!in.ok()) return false;
        add(pid, FormatText("0x1D: Cancel hero revival 0x%08X%08X", o1, o2));
      } else {
        uint8_t slot = in.u8();
        uint32_t id = in.u32();
        if (!in.ok()) return false;
        if (slot != 0)
          add(pid, FormatText("0x%02X: Remove unit/upgrade #%d from queue (%s)", action, slot, order(id).c_str()));
        else
          add(pid, FormatText("0x%02X: Cancel training/upgrading %s", action, order(id).c_str()));
      }
      return true;
    case 0x21: return in.skip(8);
    case 0x20: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x27: case 0x28: case 0x29:
    case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F: case 0x30: case 0x31: case 0x32: {
      const char* text = CheatLine(action);
      if (action == 0x27 || action == 0x28 || action == 0x2D) {
        in.skip(1);
        int32_t amount = in.i32();
        if (!in.ok()) return false;
        add(pid, FormatText(text, amount));  // NOLINT: the format comes from the table above
      } else if (action == 0x2E) {
        float time = in.f32();
        if (!in.ok()) return false;
        add(pid, FormatText(text, static_cast<double>(time)));
      } else {
        add(pid, text);
      }
      return true;
    }
    case 0x50: {
      uint8_t color = in.u8();
      uint32_t flags = in.u32();
      if (!in.ok()) return false;
      std::string words;
      auto word = [&words](const char* w) {
        if (!words.empty()) words += ", ";
        words += w;
      };
      if (flags & 0x1F) word("allied");
      if (flags & 0x20) word("vision");
      if (flags & 0x40) word("control");
      if (flags & 0x400) word("victory");
      if (words.empty()) words = "enemy";
      add(pid, "0x50: Change ally options towards " + nameOfColor(color) + ": " + words);
      return true;
    }
    case 0x51: {
      uint8_t color = in.u8();
      int32_t gold = in.i32();
      int32_t lumber = in.i32();
      if (!in.ok()) return false;
      add(pid, FormatText("0x51: Send %d gold and %d lumber to %s", gold, lumber, nameOfColor(color).c_str()));
      return true;
    }
    case 0x60: {
      in.skip(8);
      std::string text(in.cstring());
      if (!in.ok()) return false;
      add(pid, "0x60: [Chat command] " + text);
      return true;
    }
    case 0x61: add(pid, "0x61: Escape pressed"); return true;
    case 0x62: return in.skip(layout_.hasAB ? 12 : 8);
    case 0x65:
    case 0x66: return true;
    case 0x67:
    case 0x68:
      if ((action == 0x68) == layout_.pingIs68) {
        float x = in.f32(), y = in.f32();
        if (!in.skip(4)) return false;
        add(pid, FormatText("0x%02X: Map ping (X: %.1f, Y: %.1f)", action, static_cast<double>(x), static_cast<double>(y)));
        return true;
      }
      return action == 0x67 ? true : in.skip(16);
    case 0x69:
    case 0x6A: return in.skip(16);
    case 0x6B: {
      std::string cache(in.cstring()), mission(in.cstring()), key(in.cstring());
      uint32_t value = in.u32();
      if (!in.ok()) return false;
      if ((map_ && map_->hasObject(value)) || AllAlnum(value))
        add(0, FormatText("0x6B: SyncStoredInteger (%s, %s, %s, [%s])", cache.c_str(), mission.c_str(), key.c_str(),
                          FourChars(value).c_str()));
      else
        add(0, FormatText("0x6B: SyncStoredInteger (%s, %s, %s, %d)", cache.c_str(), mission.c_str(), key.c_str(),
                          static_cast<int32_t>(value)));
      return true;
    }
    case 0x70: {
      std::string a(in.cstring()), b(in.cstring()), c(in.cstring());
      if (!in.ok()) return false;
      add(0, FormatText("0x6B: SyncStored? (%s, %s, %s)", a.c_str(), b.c_str(), c.c_str()));
      return true;
    }
    case 0x75: return in.skip(1);
    default: return in.skip(1);
  }
}

}  // namespace

uint8_t ActionLogLine::playerId() const {
  if (text.size() < 3) return 0;
  int v = 0;
  for (int i = 0; i < 3; ++i) v = v * 10 + (text[i] - '0');
  return static_cast<uint8_t>(v);
}

void ActionLog::clear() {
  lines.clear();
  for (ActionLogName& n : names) {
    n.name.clear();
    n.slotColor = 0;
  }
  header = ReplayHeader();
  mapPath.clear();
  cutActions = 0;
}

std::string OrderText(uint32_t id, const MapObjectNames* map) {
  if ((map && map->hasObject(id)) || AllAlnum(id)) {
    std::string bracketed(6, '[');
    for (int i = 0; i < 4; ++i) bracketed[static_cast<size_t>(i) + 1] = static_cast<char>(id >> (24 - 8 * i));
    bracketed[5] = ']';
    return bracketed;
  }
  if (const char* name = FindOrderName(id)) return name;
  return FormatText("0x%08X", id);
}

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
    for (size_t k = open + 1; k < close; ++k) value = (value << 8) | static_cast<uint8_t>(text[k]);
    out.text.append(text.substr(i, open - i));
    if (auto name = map->objectName(value)) {
      out.text += '[';
      out.text.append(*name);
      out.text += ']';
      i = close + 1;
    } else {
      out.text += '[';
      i = open + 1;  // go on inside the token: it may hold another one
    }
  }
  out.text.append(text.substr(i));
  return out;
}

struct ActionLogReader::Impl {
  ReplayReader reader;
  std::unique_ptr<Replay> scratch = std::make_unique<Replay>();
  std::vector<uint8_t> file;
};

ActionLogReader::ActionLogReader() : impl_(std::make_unique<Impl>()) {}
ActionLogReader::~ActionLogReader() = default;

bool ActionLogReader::readFile(const std::filesystem::path& path, const MapObjectNames* map, ActionLog& log) {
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
  r.header = header;
  r.data.length = 0;
  r.data.reserveMore(data.size());
  if (!data.empty()) std::memcpy(r.data.bytes.get(), data.data(), data.size());
  r.data.length = data.size();
  return readRecords(map, log);
}

bool ActionLogReader::readRecords(const MapObjectNames* map, ActionLog& log) {
  Replay& r = *impl_->scratch;
  r.data.pos = 4;  // a 4-byte value precedes the game record
  if (!r.readHostRecord() || !r.readGameRecord()) {
    errorText_ = "the game record runs past the end of the data";
    return false;
  }
  log.header = r.header;
  log.mapPath = r.mapPath.str();
  for (int i = 0; i < r.playerCount; ++i) {
    const ReplayPlayer& p = r.players[r.playerOrder[i]];
    log.names[p.id].name = p.rawName.str();
  }
  LineMaker maker(log, map, r.header);
  for (int id = 0; id < kMaxPlayerIds; ++id) {
    const ReplayPlayer& p = r.players[static_cast<size_t>(id)];
    if (p.slotStatus != 2) continue;
    log.names[static_cast<size_t>(id)].slotColor = p.slotColor;
    maker.mapColor(p.slotColor, id);
  }
  ByteReader in(r.data.view());
  in.seek(r.data.pos);
  maker.walk(in);
  return true;
}

// ---- player box, search, copy

std::vector<PlayerBoxEntry> MakePlayerBoxEntries(const Replay& replay, const PlayerBoxTeams* teams) {
  std::vector<PlayerBoxEntry> out;
  out.push_back({u"All actions", "Unknown", -1, std::nullopt});
  out.push_back({u"System actions (SyncStoredInteger)", "IconReplay", 0, std::nullopt});
  if (replay.isDota && teams) {
    auto side = [&](const char16_t* title, const char* icon, const std::vector<uint8_t>& ids) {
      out.push_back({title, icon, 0, std::nullopt});
      for (uint8_t id : ids) {
        const ReplayPlayer& p = replay.player(id);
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
    side(u"The Sentinel", "RedBullet", teams->sentinel);
    side(u"The Scourge", "GreenBullet", teams->scourge);
    return out;
  }
  static const char* kRaceIcons[6] = {"Empty", "human", "orc", "nightelf", "undead", "random"};
  for (uint8_t id : replay.orderedIds()) {
    const ReplayPlayer& p = replay.player(id);
    PlayerBoxEntry e;
    e.text = std::u16string(p.nameWide.view());
    e.icon = kRaceIcons[p.detectedRace < 6 ? p.detectedRace : 0];
    e.value = id;
    e.color = PlayerColor(p.color);
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

bool TextMatches(std::string_view text, std::string_view search, ActionSearchMode mode) {
  switch (mode) {
    case ActionSearchMode::kContains: return search.empty() || ContainsNoCase(text, search);
    case ActionSearchMode::kEquals: return EqualsNoCase(text, search);
    case ActionSearchMode::kStartsWith: return StartsWithNoCase(text, search);
  }
  return false;
}

}  // namespace

bool ActionLineMatches(const ActionLogLine& line, const ActionSearch& search, const MapObjectNames* map) {
  if (search.player != -1 && search.player != line.playerId()) return false;
  std::string_view wanted = std::string_view(search.text).substr(0, 4095);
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
    if (index >= log.lines.size()) continue;
    const ActionLogLine& line = log.lines[index];
    ExpandedLine e = ExpandObjectNames(line.text, raw, map);
    std::string time = FormatGameTime(line.time - timeOrigin, kTimeSeconds);
    if (!first) out += '\n';
    first = false;
    if (e.playerId != 0)
      out += FormatText("%6s <%s> %s", time.c_str(), log.names[e.playerId].name.c_str(), e.text.c_str());
    else
      out += FormatText("%6s %s", time.c_str(), e.text.c_str());
  }
  return out;
}

}  // namespace vantor
