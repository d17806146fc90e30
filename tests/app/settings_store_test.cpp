// The config.cfg store: format, typed access, defaults, and damaged files.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "app/config_store.h"
#include "core/byte_writer.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// One entry as it lies in the file. The type is a bare number so that tests can write codes and
// sizes the store's setters would not produce.
struct RawEntry {
  std::string key;
  uint8_t type;
  std::vector<uint8_t> value;
};

// A config.cfg image written field by field, independent of the store's own writer.
std::vector<uint8_t> ConfigBytes(const std::vector<RawEntry>& entries, std::optional<int32_t> count = {}) {
  std::vector<uint8_t> out;
  ByteWriter w(out);
  // A given count replaces the true one, which lets a test announce more or fewer entries than
  // follow.
  w.u32(static_cast<uint32_t>(count ? *count : static_cast<int32_t>(entries.size())));
  for (const auto& e : entries) {
    // The key's length takes one byte, so a key here must not exceed 255 characters. With a
    // one-letter key and a four-byte value an entry takes 1 + 1 + 1 + 4 + 4 = 11 bytes.
    w.u8(static_cast<uint8_t>(e.key.size()));
    w.bytes(e.key.data(), e.key.size());
    w.u8(e.type);
    w.u32(static_cast<uint32_t>(e.value.size()));
    w.bytes(e.value);
  }
  return out;
}

// Lowest byte first: Le(7, 4) gives 07 00 00 00. The width may be at most 8, as a shift by 64 bits
// or more is undefined.
std::vector<uint8_t> Le(uint64_t v, int width) {
  std::vector<uint8_t> out;
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

// Stored strings carry their terminating zero, so "x" takes two bytes. Passing false builds a
// value without it.
std::vector<uint8_t> Bytes(std::string_view s, bool nul = true) {
  std::vector<uint8_t> out(s.begin(), s.end());
  if (nul) out.push_back(0);
  return out;
}

// One entry of every type code, plus an unknown code and an empty value.
std::vector<RawEntry> EveryType() {
  // Tests index and count these rows, so their order matters. The wide string is UTF-16 with the
  // low byte first: Q, U+00E4 and a two-byte terminator, six bytes in all.
  return {
      {"maxFiles", 1, Le(2000, 4)},
      {"warPath", 2, Bytes("/games/Warcraft III/")},
      {"ratio", 3, Le(0x3FF8000000000000ULL, 8)},  // 1.5
      {"bigNumber", 5, Le(0x123456789ABCDEF0ULL, 8)},
      {"ownNames", 6, {'Q', 0, 0xE4, 0, 0, 0}},
      {"chatFont", 7, std::vector<uint8_t>(60, 0xAB)},
      {"future", 9, {1, 2, 3}},
      {"", 7, {}},
  };
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  // The stream closes when the function returns, so a store that loads the file next sees all of
  // it.
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ConfigStoreFormat, RoundTripIsByteForByte) {
  auto image = ConfigBytes(EveryType());
  ConfigStore store;
  auto result = store.LoadFromBytes(image);
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.entries, EveryType().size());
  // Holds only if the unknown code 9 and the entry with an empty key and value are carried along
  // untouched.
  EXPECT_EQ(store.SaveToBytes(), image);

  // The same through the file in the data folder.
  auto dir = test::MakeTempDir("config-roundtrip");
  WriteFile(dir / "config.cfg", image);
  ConfigStore onDisk(dir);
  EXPECT_TRUE(onDisk.Load().found);
  // Asserted because a failed save would leave the image written above in place, and the
  // comparison after it would pass for the wrong reason.
  ASSERT_TRUE(onDisk.Save());
  EXPECT_EQ(ReadFile(dir / "config.cfg"), image);
}

TEST(ConfigStoreFormat, WritesEntriesInListOrderWithExactLayout) {
  ConfigStore store;
  store.SetInt("b", -2);
  store.SetString("a", "x");
  store.SetInt("b", 7);  // replaced in place, stays first
  EXPECT_EQ(store.SaveToBytes(), ConfigBytes({{"b", 1, Le(7, 4)}, {"a", 2, Bytes("x")}}));
  // An empty store still writes its count, four zero bytes.
  EXPECT_EQ(ConfigStore().SaveToBytes(), Le(0, 4));
}

TEST(ConfigStoreTypes, EachTypeReadsBackAndRefusesOtherCodes) {
  ConfigStore store;
  store.LoadFromBytes(ConfigBytes(EveryType()));
  EXPECT_EQ(store.GetInt("maxFiles", 1), 2000);
  EXPECT_EQ(store.GetString("warPath", "none"), "/games/Warcraft III/");
  EXPECT_EQ(store.GetDouble("ratio", 0), 1.5);
  EXPECT_EQ(store.GetInt64("bigNumber", 0), 0x123456789ABCDEF0LL);
  EXPECT_EQ(store.GetWideString("ownNames", u""), u"Q\u00e4");
  std::vector<uint8_t> font(60, 0);
  EXPECT_EQ(store.GetBlob("chatFont", font), 60u);
  EXPECT_EQ(font, std::vector<uint8_t>(60, 0xAB));

  // A key of another code reads as the default.
  EXPECT_EQ(store.GetInt("warPath", 5), 5);
  // Both are eight bytes wide, so it is the type code and not the size that refuses the read.
  EXPECT_EQ(store.GetDouble("bigNumber", 2.5), 2.5);
  EXPECT_EQ(store.GetInt64("ratio", 9), 9);
  EXPECT_EQ(store.GetString("maxFiles", "dflt"), "dflt");
  EXPECT_EQ(store.GetInt("future", 3), 3);
  std::vector<uint8_t> small(4, 0x11);
  // A refused blob read returns 0 and leaves the buffer as it was, which the next check confirms.
  EXPECT_EQ(store.GetBlob("warPath", small), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(4, 0x11));

  // Setters produce the documented codes and sizes.
  store.SetInt("i", -1);
  store.SetString("s", "ab");
  store.SetWideString("w", u"ab");
  store.SetDouble("d", -0.25);
  store.SetInt64("l", -5);
  const uint8_t blob[] = {9, 8, 7};
  store.SetBlob("b", blob);
  // Sizes include the terminator of texts: "ab" takes 3 bytes as a string and 6 as a wide one.
  struct Expect {
    const char* key;
    uint8_t type;
    size_t size;
  } expects[] = {{"i", 1, 4}, {"s", 2, 3}, {"w", 6, 6}, {"d", 3, 8}, {"l", 5, 8}, {"b", 7, 3}};
  for (const auto& e : expects) {
    const ConfigEntry* entry = store.Find(e.key);
    ASSERT_NE(entry, nullptr) << e.key;
    EXPECT_EQ(entry->type, e.type) << e.key;
    EXPECT_EQ(entry->value.size(), e.size) << e.key;
  }
  EXPECT_EQ(store.GetInt("i", 0), -1);
  EXPECT_EQ(store.GetDouble("d", 0), -0.25);
  EXPECT_EQ(store.GetInt64("l", 0), -5);
}

TEST(ConfigStoreTypes, TextsConvertBetweenNarrowAndWide) {
  ConfigStore store;
  store.SetWideString("wide", u"J\u00e4ger \u4e2d");
  store.SetString("utf8", "J\xc3\xa4ger");
  // The byte E4 followed by a plain g is not valid UTF-8, so the text has to be read as Latin-1
  // for the ä to come out right.
  store.Set("latin1", kConfigString, Bytes("J\xe4ger"));  // written by an old Windows installation
  EXPECT_EQ(store.GetString("wide", ""), "J\xc3\xa4ger \xe4\xb8\xad");
  EXPECT_EQ(store.GetWideString("utf8", u""), u"J\u00e4ger");
  EXPECT_EQ(store.GetWideString("latin1", u""), u"J\u00e4ger");
}

TEST(ConfigStoreTypes, NullDefaultAndSelfDefault) {
  ConfigStore store;
  std::string dest = "kept";
  // With nullopt as the default the destination keeps its content, and no default is remembered
  // for a later reset.
  store.GetString("absent", dest, std::nullopt);
  EXPECT_EQ(dest, "kept");
  EXPECT_TRUE(store.defaults().empty());
  // Destination and default are the same string here, so an absent key must leave it intact and a
  // stored one must overwrite it.
  store.GetString("absent", dest, dest);  // the buffer as its own default
  EXPECT_EQ(dest, "kept");
  store.SetString("present", "stored");
  store.GetString("present", dest, dest);
  EXPECT_EQ(dest, "stored");
  std::u16string wide = u"w";
  store.GetWideString("absentWide", wide, std::nullopt);
  EXPECT_EQ(wide, u"w");
}

TEST(ConfigStoreTypes, BlobLargerThanBufferIsRefused) {
  ConfigStore store;
  std::vector<uint8_t> font(60, 1);
  store.SetBlob("chatFont", font);
  std::vector<uint8_t> small(59, 7);
  // A value that does not fit is refused whole, not cut to the buffer's 59 bytes.
  EXPECT_EQ(store.GetBlob("chatFont", small), 0u);
  EXPECT_EQ(small, std::vector<uint8_t>(59, 7));
  std::vector<uint8_t> large(64, 7);
  EXPECT_EQ(store.GetBlob("chatFont", large), 60u);
  // Only the 60 stored bytes are written: index 59 is the last of them, and index 60 still holds
  // the buffer's own 7.
  EXPECT_EQ(large[59], 1);
  EXPECT_EQ(large[60], 7);
}

TEST(ConfigStoreKeys, CaseSensitiveAndLongKeysCut) {
  ConfigStore store;
  store.SetInt("relTime", 0);
  EXPECT_EQ(store.GetInt("reltime", 9), 9);
  std::string longKey(300, 'k');
  store.SetInt(longKey, 42);
  // Lookups cut the key in the same way as the setter, so the full 300 letters still find the
  // shortened entry, before and after a reload.
  EXPECT_EQ(store.Find(longKey)->key.size(), kMaxConfigKeyLength);
  EXPECT_EQ(store.GetInt(longKey, 0), 42);
  ConfigStore reloaded;
  reloaded.LoadFromBytes(store.SaveToBytes());
  EXPECT_EQ(reloaded.GetInt(longKey, 0), 42);
}

TEST(ConfigStoreDefaults, FirstDefaultWinsAndResetTouchesStoredKeysOnly) {
  ConfigStore store;
  store.SetInt("chatLife", 30);
  store.SetString("imageUrl", "http://mine/");
  store.SetInt("untracked", 5);
  EXPECT_EQ(store.GetInt("chatLife", 16), 30);
  EXPECT_EQ(store.GetInt("chatLife", 99), 30);  // a second default is not remembered
  EXPECT_EQ(store.GetString("imageUrl", "http://default/"), "http://mine/");
  EXPECT_EQ(store.GetInt("wardLife", 360), 360);  // absent: stays absent
  // Reads are what record defaults: chatLife, imageUrl and wardLife were asked for, while
  // untracked was only set and so has none to go back to.
  ASSERT_EQ(store.defaults().size(), 3u);

  store.ResetToDefaults();
  // The answer is the 16 of the first read, not the 99 of the second and not the 0 given here.
  EXPECT_EQ(store.GetInt("chatLife", 0), 16);
  EXPECT_EQ(store.GetString("imageUrl", ""), "http://default/");
  // This read records 0 as the default of untracked, so its stored 5 has to be checked before the
  // next reset.
  EXPECT_EQ(store.GetInt("untracked", 0), 5);
  // A remembered default does not create an entry: wardLife was absent before the reset and stays
  // absent.
  EXPECT_EQ(store.Find("wardLife"), nullptr);
  EXPECT_EQ(store.entries().size(), 3u);

  // A default of another type replaces the stored code too.
  store.SetString("chatLife", "text");
  store.ResetToDefaults();
  EXPECT_EQ(store.Find("chatLife")->type, kConfigInt);
}

TEST(ConfigStoreRemove, LastEntryMovesIntoThePlace) {
  ConfigStore store;
  store.SetInt("first", 1);
  store.SetInt("second", 2);
  store.SetInt("third", 3);
  store.Remove("first");
  store.Remove("absent");
  // Removal fills the gap with the last entry, so "third" now stands before "second". Removing an
  // absent key changes nothing.
  EXPECT_EQ(store.SaveToBytes(), ConfigBytes({{"third", 1, Le(3, 4)}, {"second", 1, Le(2, 4)}}));
  store.Remove("second");
  store.Remove("third");
  EXPECT_TRUE(store.entries().empty());
}

TEST(ConfigStoreLoad, MissingFileLeavesStoreEmpty) {
  auto dir = test::MakeTempDir("config-missing");
  ConfigStore store(dir);
  // Set before loading to show that a missing file empties the store and does not leave the old
  // entries in place.
  store.SetInt("before", 1);
  auto result = store.Load();
  EXPECT_FALSE(result.found);
  EXPECT_TRUE(store.entries().empty());
  EXPECT_EQ(store.GetInt("maxFiles", 2000), 2000);
}

TEST(ConfigStoreLoad, TruncatedFileKeepsCompleteEntries) {
  auto entries = EveryType();
  auto image = ConfigBytes(entries);
  // Where each entry ends in the image.
  std::vector<size_t> ends;
  size_t at = 4;
  // Adds the length byte, key, type byte, four size bytes and value to the running offset. The
  // first entry, maxFiles, ends at 4 + 1 + 8 + 1 + 4 + 4 = 22.
  for (const auto& e : entries) ends.push_back(at += 1 + e.key.size() + 1 + 4 + e.value.size());
  // Tries each shorter length, including those below 4 where the count itself is cut, so no result
  // may be reported complete.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    ConfigStore store;
    auto result = store.LoadFromBytes(std::span(image).first(cut));
    // Counts the entries that end at or before the cut: a cut at 21 keeps none, one at 22 keeps
    // maxFiles.
    size_t complete = 0;
    while (complete < ends.size() && ends[complete] <= cut) ++complete;
    EXPECT_EQ(store.entries().size(), complete) << "cut at " << cut;
    EXPECT_FALSE(result.complete) << "cut at " << cut;
    for (size_t i = 0; i < complete; ++i) EXPECT_EQ(store.entries()[i].value, entries[i].value);
  }
}

TEST(ConfigStoreLoad, DamagedSizesAndCounts) {
  // The count decides how far the store reads: with a count of 1 the second entry is ignored and
  // the load is still complete. A count too high keeps what is there but reports the load
  // incomplete. The expression -1 - 0x7FFFFFFF is the smallest 32-bit integer, written so that no
  // literal overflows.
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    size_t entries;
    bool complete;
  } cases[] = {
      {"negative count", ConfigBytes({{"a", 1, Le(1, 4)}}, -1 - 0x7FFFFFFF), 0, false},
      {"count beyond entries", ConfigBytes({{"a", 1, Le(1, 4)}}, 0x7FFFFFFF), 1, false},
      {"count below entries", ConfigBytes({{"a", 1, Le(1, 4)}, {"b", 1, Le(2, 4)}}, 1), 1, true},
      {"empty file", {}, 0, false},
      {"three bytes", {1, 0, 0}, 0, false},
  };
  for (auto& c : cases) {
    ConfigStore store;
    auto result = store.LoadFromBytes(c.image);
    EXPECT_EQ(result.entries, c.entries) << c.name;
    EXPECT_EQ(result.complete, c.complete) << c.name;
  }

  // A negative size or one past the end stops loading at that entry.
  auto image = ConfigBytes({{"a", 1, Le(1, 4)}, {"b", 1, Le(2, 4)}, {"c", 1, Le(3, 4)}});
  // Comes to 4 + 11 + 3 = 18, so b's size field fills bytes 18 to 21.
  const size_t sizeOfB = 4 + (1 + 1 + 1 + 4 + 4) + (1 + 1 + 1);  // count, entry a, then b's key and type
  // The first value is -1 when read as signed, the second is the largest positive one, and 1000 is
  // an ordinary size that runs past this short image.
  for (uint32_t bad : {0xFFFFFFFFu, 0x7FFFFFFFu, 1000u}) {
    auto damaged = image;
    for (int i = 0; i < 4; ++i) damaged[sizeOfB + i] = static_cast<uint8_t>(bad >> (8 * i));
    ConfigStore store;
    store.LoadFromBytes(damaged);
    // Entry a lies before the damage and survives. Entry c is lost as well, because where it
    // starts can only be known from b's size.
    ASSERT_EQ(store.entries().size(), 1u) << bad;
    EXPECT_EQ(store.entries()[0].key, "a");
  }

  // Values of the wrong size for their code read as the default, and survive a save unchanged.
  auto odd = ConfigBytes({{"short", 1, {1, 2}},
                          {"long", 1, Le(1, 8)},
                          {"text", 2, Bytes("no nul", false)},
                          {"halfUnit", 6, {'a', 0, 'b'}}});
  ConfigStore store;
  store.LoadFromBytes(odd);
  // An int must be exactly four bytes: two are too few and eight too many, so both read as the
  // default.
  EXPECT_EQ(store.GetInt("short", -7), -7);
  EXPECT_EQ(store.GetInt("long", -7), -7);
  EXPECT_EQ(store.GetString("text", ""), "no nul");
  // Three bytes hold one whole UTF-16 unit, and the odd byte after it is left out of the text.
  EXPECT_EQ(store.GetWideString("halfUnit", u""), u"a");
  EXPECT_EQ(store.SaveToBytes(), odd);
}

TEST(ConfigStoreLoad, DuplicateKeysKeepTheFirstAndUnknownKeysSurvive) {
  auto image = ConfigBytes({{"chatLife", 1, Le(20, 4)},
                            {"someFutureKey", 2, Bytes("kept")},
                            {"chatLife", 1, Le(99, 4)},
                            {"after", 1, Le(1, 4)}});
  ConfigStore store;
  auto result = store.LoadFromBytes(image);
  EXPECT_TRUE(result.complete);
  // Four entries are announced and three are kept: dropping a repeated key does not make the load
  // incomplete.
  EXPECT_EQ(result.entries, 3u);
  EXPECT_EQ(store.GetInt("chatLife", 0), 20);
  EXPECT_EQ(store.GetInt("after", 0), 1);
  store.Remove("chatLife");
  EXPECT_EQ(store.GetInt("chatLife", -1), -1);  // no shadowed copy reappears
  // "after" was the last entry and has moved into the place chatLife left.
  EXPECT_EQ(store.SaveToBytes(), ConfigBytes({{"after", 1, Le(1, 4)}, {"someFutureKey", 2, Bytes("kept")}}));
}

TEST(ConfigStoreLoad, LoadReplacesEntriesButKeepsDefaults) {
  auto dir = test::MakeTempDir("config-reload");
  WriteFile(dir / "config.cfg", ConfigBytes({{"a", 1, Le(1, 4)}}));
  ConfigStore store(dir);
  store.SetInt("b", 2);
  // The entry a is only in the file so far, so this read returns 5 and records it as the default.
  EXPECT_EQ(store.GetInt("a", 5), 5);
  store.Load();
  // Loading replaces the entries as a whole, so the b set before it is gone.
  EXPECT_EQ(store.entries().size(), 1u);
  EXPECT_EQ(store.GetInt("a", 5), 1);
  // The default recorded before the load is still there, and the second read did not add another.
  ASSERT_EQ(store.defaults().size(), 1u);
  EXPECT_EQ(FormatConfigValue(store.defaults()[0]), "5");
}

TEST(ConfigStoreText, ListingForms) {
  ConfigStore store;
  store.LoadFromBytes(ConfigBytes(EveryType()));
  // An unknown code is named by its number and its bytes are listed in hex, two digits each. The
  // int64 value is 0x123456789ABCDEF0 in decimal, and wide strings are listed as UTF-8.
  struct Case {
    const char* key;
    const char* type;
    const char* value;
  } cases[] = {
      {"maxFiles", "int", "2000"},          {"warPath", "string", "/games/Warcraft III/"},
      {"ratio", "double", "1.5"},           {"bigNumber", "int64", "1311768467463790320"},
      {"ownNames", "wstring", "Q\xc3\xa4"}, {"future", "type9", "010203"},
  };
  for (const auto& c : cases) {
    const ConfigEntry* e = store.Find(c.key);
    ASSERT_NE(e, nullptr) << c.key;
    EXPECT_EQ(ConfigTypeName(e->type), c.type);
    EXPECT_EQ(FormatConfigValue(*e), c.value);
  }
}

}  // namespace
}  // namespace vantor
