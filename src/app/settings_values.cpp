/*
 * Moves settings between three forms: members of SettingsValues, typed entries of a ConfigStore,
 * and text. One key table, walked by VisitSettings and VisitPresets, drives loading, saving,
 * listing and setting from text; each passes in its own function object, and the member's type
 * decides how the value is converted. Single settings are visited before the presets, because
 * loading takes the number of presets from one of them. Saving compares the stored bytes first and
 * writes only what differs. The chat font travels as one fixed block of 60 bytes, so its two
 * conversions have to agree byte for byte.
 */
#include "app/settings_values.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/text.h"

namespace vantor {

// ---- LogFont ----

std::array<uint8_t, LogFont::kSize> LogFont::ToBytes() const {
  // Zero-filled, so a short face name is followed by zeros up to the end of the block.
  std::array<uint8_t, kSize> out{};
  size_t at = 0;
  // Each integer goes out low byte first, whatever the machine's own order: -13 becomes F3 FF FF
  // FF. FromBytes lists the fields in the same order, so a change here needs the same change
  // there.
  for (int32_t v : {height, width, escapement, orientation, weight})
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  for (uint8_t b : {italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily})
    out[at++] = b;
  // The integers take 20 bytes and the single-byte fields 8, so the name starts at offset 28. At
  // most 31 of the remaining 32 bytes are written, which keeps the last one zero even when a long
  // name is cut.
  std::memcpy(out.data() + at, faceName.data(), std::min<size_t>(faceName.size(), 31));
  return out;
}

LogFont LogFont::FromBytes(std::span<const uint8_t, kSize> bytes) {
  LogFont f;
  size_t at = 0;
  for (int32_t* v : {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight}) {
    uint32_t u = 0;
    // Widened to unsigned before the shift, so that a top byte of 0x80 or more does not run into
    // the sign bit of an int.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at++]) << (8 * i);
    *v = static_cast<int32_t>(u);
  }
  for (uint8_t* b : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision, &f.clipPrecision, &f.quality,
                     &f.pitchAndFamily})
    *b = bytes[at++];
  const char* face = reinterpret_cast<const char*>(bytes.data() + at);
  // The length stops at the first NUL or at 31 bytes, so a block without a terminator is not read
  // past its end.
  f.faceName.assign(face, strnlen(face, 31));
  return f;
}

LogFont LogFont::ChatDefault(int screenDpi) {
  LogFont f;
  f.faceName = "Georgia";
  // 10 points: 10 * dpi / 72 pixels, rounded half away from zero.
  int64_t product = 10LL * screenDpi;
  // Adding or subtracting half the divisor before the truncating division does the rounding. At
  // 120 dpi the product is 1200, and 1236 / 72 gives 17, where 1200 / 72 alone would give 16. The
  // height is then stored as -17.
  int64_t rounded = product >= 0 ? (product + 36) / 72 : (product - 36) / 72;
  f.height = -static_cast<int32_t>(rounded);
  return f;
}

// ---- the key table ----

namespace {

// Calls f(key, member) for every setting with one key, in the order of the key table.
template <class Values, class F>
void VisitSettings(Values& v, F&& f) {
  // A member left out of this table is neither loaded, saved, listed nor settable by key. The key
  // text is the name in the store, so changing it cuts the setting off from values already stored.
  // Values is deduced as const for saving and listing, and as non-const for loading and setting.
  f("warPath", v.warPath);
  f("replayPath", v.replayPath);
  f("gameCommand", v.gameCommand);
  f("maxFiles", v.maxFiles);
  f("viewWindow", v.viewWindow);
  f("autoView", v.autoView);
  f("autoCopy", v.autoCopy);
  f("copyFormat", v.copyFormat);
  f("showDetails", v.showDetails);
  f("selColumns", v.selColumns);
  f("saveCache", v.saveCache);
  f("useTray", v.useTray);
  f("enableUrl", v.enableUrl);
  f("autoUpdate", v.autoUpdate);
  f("ownNames", v.ownNames);
  f("repDelay", v.repDelay);
  f("repDelayItem", v.repDelayItem);
  f("drawWards", v.drawWards);
  f("wardLife", v.wardLife);
  f("drawChat", v.drawChat);
  f("chatLife", v.chatLife);
  f("drawPings", v.drawPings);
  f("drawBuildings", v.drawBuildings);
  f("showLevels", v.showLevels);
  f("showAssemble", v.showAssemble);
  f("skillColors", v.skillColors);
  f("syncSelect", v.syncSelect);
  f("smoothGold", v.smoothGold);
  f("chatHeroes", v.chatHeroes);
  f("relTime", v.relTime);
  f("chatAssists", v.chatAssists);
  f("emptySlots", v.emptySlots);
  f("imageUrl", v.imageUrl);
  f("chatBg", v.chatBg);
  f("chatFg", v.chatFg);
  f("chatFont", v.chatFont);
  f("chatColors", v.chatColors);
  f("useLog", v.useLog);
  f("ignoreBasic", v.ignoreBasic);
  f("byDate", v.byDate);
  // The four placement members are optionals and so reach their own overloads in Reader and
  // Writer, which leave an unset value alone.
  f("wndX", v.wndX);
  f("wndY", v.wndY);
  f("wndWidth", v.wndWidth);
  f("wndHeight", v.wndHeight);
  f("wndShow", v.wndShow);
  f("dataMode", v.dataMode);
  f("dataSave", v.dataSave);
  f("mapLanguageNames", v.mapLanguageNames);
  // SetSettingFromText also compares against this key text to resize the presets, so a rename has
  // to be made in both places.
  f("numPresets", v.numPresets);
  f("curPreset", v.curPreset);
  f("curPresetEx", v.curPresetEx);
  f("numExtPresets", v.numExtPresets);
  // LoadSettingsValues picks this key out by its text in order to skip it on a reset; keep the two
  // spellings the same.
  f("lastUpdate", v.lastUpdate);
  f("playerAliases", v.playerAliases);
  f("updateVersionUrl", v.updateVersionUrl);
  f("updateChangelogUrl", v.updateChangelogUrl);
}

// Numbers start at 0: the first preset's keys are preset0Name, preset0Val and preset0ValEx.
std::string PresetKey(int n, const char* field) { return "preset" + std::to_string(n) + field; }

template <class Values, class F>
void VisitPresets(Values& v, F&& f) {
  // Runs over the presets actually held, not over numPresets, so the vector must have its final
  // size before this is called.
  for (size_t i = 0; i < v.presets.size(); ++i) {
    int n = static_cast<int>(i);
    f(PresetKey(n, "Name"), v.presets[i].name);
    f(PresetKey(n, "Val"), v.presets[i].value);
    f(PresetKey(n, "ValEx"), v.presets[i].extra);
  }
}

template <class T>
constexpr uint8_t TypeOf() {
  if constexpr (std::is_same_v<T, std::string>)
    return kConfigString;
  else if constexpr (std::is_same_v<T, std::u16string>)
    return kConfigWideString;
  else if constexpr (std::is_same_v<T, LogFont>)
    return kConfigBlob;
  else
    return kConfigInt;
}

// Reads one key with the current value as its default.
struct Reader {
  ConfigStore& store;
  // Any stored number other than 0 reads as true.
  void operator()(std::string_view key, bool& v) { v = store.GetInt(key, v ? 1 : 0) != 0; }
  void operator()(std::string_view key, int32_t& v) { v = store.GetInt(key, v); }
  void operator()(std::string_view key, std::string& v) { store.GetString(key, v, v); }
  void operator()(std::string_view key, std::u16string& v) { store.GetWideString(key, v, v); }
  void operator()(std::string_view key, LogFont& v) {
    // The buffer starts out holding the current font, which makes that font the default handed to
    // the store.
    auto bytes = v.ToBytes();
    // Only a whole LOGFONT is a font; a shorter block leaves the current font.
    if (store.GetBlob(key, bytes) == LogFont::kSize) v = LogFont::FromBytes(bytes);
  }
  void operator()(std::string_view key, std::optional<int32_t>& v) {
    // No default here: the window that owns the key supplies it when it reads the key.
    const ConfigEntry* e = store.Find(key);
    // An entry of another type or length is ignored and v stays as it was. The bytes are joined
    // low byte first: 38 FF FF FF gives -200, a valid position on a screen left of the main one.
    if (e && e->type == kConfigInt && e->value.size() == 4)
      v = static_cast<int32_t>(e->value[0] | (e->value[1] << 8) | (e->value[2] << 16) |
                               (static_cast<uint32_t>(e->value[3]) << 24));
  }
};

// The stored form of a value: its type code and bytes.
struct Encoded {
  uint8_t type;
  std::vector<uint8_t> bytes;
};

Encoded Encode(int32_t v) {
  std::vector<uint8_t> b(4);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  return {kConfigInt, b};
}
// Always 1 for true, so a stored 5 that was read as true no longer matches on saving and is
// replaced by 1.
Encoded Encode(bool v) { return Encode(static_cast<int32_t>(v ? 1 : 0)); }
Encoded Encode(const std::string& v) {
  // A scratch store does the encoding, so the bytes are exactly those SetString would keep and the
  // comparison in StoreIfChanged is fair. The store is new and holds just this entry, hence index
  // 0.
  ConfigStore scratch;
  scratch.SetString("", v);
  return {kConfigString, scratch.entries()[0].value};
}
Encoded Encode(const std::u16string& v) {
  ConfigStore scratch;
  scratch.SetWideString("", v);
  return {kConfigWideString, scratch.entries()[0].value};
}
Encoded Encode(const LogFont& v) {
  auto bytes = v.ToBytes();
  return {kConfigBlob, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// The stored entry is compared first and the remembered default only when there is none. Going
// back to a default while another value is stored therefore still writes. With neither present,
// the value is written too.
void StoreIfChanged(ConfigStore& store, std::string_view key, const Encoded& value) {
  const ConfigEntry* current = store.Find(key);
  if (!current) current = store.FindDefault(key);
  if (current && current->type == value.type && current->value == value.bytes) return;
  store.Set(key, value.type, value.bytes);
}

struct Writer {
  ConfigStore& store;
  template <class T>
  void operator()(std::string_view key, const T& v) {
    StoreIfChanged(store, key, Encode(v));
  }
  // Preferred over the template for optionals. An unset value writes nothing, so the store keeps
  // no placement that a window never chose.
  void operator()(std::string_view key, const std::optional<int32_t>& v) {
    if (v) StoreIfChanged(store, key, Encode(*v));
  }
};

// Gives the form SetSettingFromText reads back, for example "Georgia,-13,0,0". The remaining font
// fields do not appear in it.
std::string FontText(const LogFont& f) {
  return f.faceName + "," + std::to_string(f.height) + "," + std::to_string(f.weight) + "," + std::to_string(f.italic);
}

// Accepts an optional sign and then decimal or 0x digits, with blanks around the whole allowed.
// The text must be used up completely, so "12px" fails, and out is written only on success.
bool ParseInt(std::string_view text, int32_t& out) {
  text = TrimSpaces(text);
  int base = 10;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Needs at least one character after the prefix; a bare "0x" is parsed as decimal and fails at
  // the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Unsigned, so from_chars refuses a second sign as in "--5", and 64 bits wide, so values just
  // past 32 bits arrive intact for the range check below.
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  // Hexadecimal allows the full 32 bits (colours); decimal keeps to the signed range.
  if (negative ? v > 0x80000000ULL : v > (base == 16 ? 0xFFFFFFFFULL : 0x7FFFFFFFULL)) return false;
  // Negating in unsigned arithmetic lets -2147483648 through without signed overflow. The
  // hexadecimal text 0xFFFFFFFF becomes -1, the same 32 bits.
  out = static_cast<int32_t>(negative ? 0 - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
  return true;
}

}  // namespace

SettingsValues SettingsValues::Defaults(const PlatformDefaults& platform) {
  SettingsValues v;
  v.warPath = platform.warcraftFolder;
  v.replayPath = platform.replayFolder;
  v.gameCommand = platform.launchCommand;
  // Replaces the member's initial font, which is sized for 96 dpi, with one for the actual screen.
  v.chatFont = LogFont::ChatDefault(platform.screenDpi);
  return v;
}

void LoadSettingsValues(ConfigStore& store, SettingsValues& values, SettingsLoad mode) {
  Reader reader{store};
  VisitSettings(values, [&](std::string_view key, auto& member) {
    if (key == "lastUpdate" && mode != SettingsLoad::kStartup) return;  // read once per run
    reader(key, member);
  });
  // Has to follow the visit above, which reads numPresets. A stored -3 gives no presets and 5000
  // gives 1000; numPresets itself keeps the number read.
  int32_t count = std::clamp(values.numPresets, 0, kMaxStoredPresets);
  // Added presets start from StoredPreset's initial values, which the reader then passes on as
  // their defaults.
  values.presets.resize(static_cast<size_t>(count));
  VisitPresets(values, reader);
}

void SaveSettingsValues(const SettingsValues& values, ConfigStore& store) {
  Writer writer{store};
  // numPresets is written as it stands, not taken from the vector's size. Callers that add or
  // remove presets must keep the two in step, or the next load drops or invents some.
  VisitSettings(values, writer);
  VisitPresets(values, writer);
}

std::vector<SettingText> DescribeSettings(const SettingsValues& values) {
  std::vector<SettingText> out;
  auto describe = [&](std::string_view key, const auto& member) {
    using T = std::decay_t<decltype(member)>;
    // Starts as an integer entry; only the text and font branches change the type.
    SettingText s{std::string(key), kConfigInt, {}};
    if constexpr (std::is_same_v<T, bool>) {
      s.value.push_back(member ? '1' : '0');
    } else if constexpr (std::is_same_v<T, int32_t>) {
      s.value = std::to_string(member);
    } else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
      // Unset shows as empty text, which tells it apart from a stored 0.
      s.value = member ? std::to_string(*member) : "";
    } else if constexpr (std::is_same_v<T, std::string>) {
      s.type = kConfigString;
      s.value = member;
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      s.type = kConfigWideString;
      s.value = Utf16ToUtf8(member);
    } else {
      s.type = kConfigBlob;
      s.value = FontText(member);
    }
    out.push_back(std::move(s));
  };
  VisitSettings(values, describe);
  VisitPresets(values, describe);
  return out;
}

// Offers the key to each member in the table and changes the one that matches. A text that does
// not fit leaves the old value in place, since members are assigned only after parsing has
// succeeded.
Result<void> SetSettingFromText(SettingsValues& values, std::string_view key, std::string_view text) {
  bool found = false;
  bool ok = true;
  auto set = [&](std::string_view k, auto& member) {
    if (found || k != key) return;
    found = true;
    using T = std::decay_t<decltype(member)>;
    int32_t number = 0;
    if constexpr (std::is_same_v<T, bool>) {
      if (text == "true" || text == "on")
        number = 1;
      else if (text == "false" || text == "off")
        number = 0;
      else if (!ParseInt(text, number))
        ok = false;
      // Numbers work as well as words, so "2" switches the setting on. The words themselves must
      // be lower case and without blanks.
      if (ok) member = number != 0;
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, std::optional<int32_t>>) {
      if (ParseInt(text, number))
        member = number;
      else
        ok = false;
    } else if constexpr (std::is_same_v<T, std::string>) {
      member = std::string(text);
    } else if constexpr (std::is_same_v<T, std::u16string>) {
      member = Utf8ToUtf16(text);
    } else {
      // "Face,height[,weight[,italic]]"
      LogFont font = member;
      std::vector<std::string_view> parts;
      size_t start = 0;
      while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      // Parts left off keep their current value: "Georgia,-13" changes neither weight nor italic.
      int32_t height = font.height, weight = font.weight, italic = font.italic;
      // Face and height are required. The limit of 31 bytes matches what ToBytes can store, so an
      // accepted name is not cut on saving.
      if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[0].size() > 31 ||
          !ParseInt(parts[1], height) || (parts.size() > 2 && !ParseInt(parts[2], weight)) ||
          (parts.size() > 3 && !ParseInt(parts[3], italic))) {
        ok = false;
        return;
      }
      font.faceName = std::string(parts[0]);
      font.height = height;
      font.weight = weight;
      font.italic = italic != 0;
      member = font;
    }
  };
  VisitSettings(values, set);
  // Only presets that exist can match: with two of them, preset2Name is an unknown setting until
  // numPresets has been raised.
  VisitPresets(values, set);
  if (!found) return Error("unknown setting '" + std::string(key) + "'");
  if (!ok) return Error("'" + std::string(text) + "' is not a valid value for " + std::string(key));
  // Done after the visits, because resizing may move the presets they refer to. New ones can then
  // be set by key in the next call.
  if (key == "numPresets")
    values.presets.resize(static_cast<size_t>(std::clamp(values.numPresets, 0, kMaxStoredPresets)));
  return {};
}

}  // namespace vantor
