/*
 * Checks exact results of the small core helpers: time and version text, object ids, colours, byte
 * reading, UTF-8 repair and the Result type. The tests share no state and mostly compare fixed
 * inputs with fixed outputs, so a change in rounding, byte order or fallback value fails a
 * comparison. Malformed, cut-off and out-of-range inputs stand beside ordinary ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/byte_reader.h"
#include "core/colors.h"
#include "core/error.h"
#include "core/game_time.h"
#include "core/object_id.h"
#include "core/text.h"
#include "core/version_number.h"

namespace vantor {
namespace {

// Flag 1 shows hours and flag 2 shows seconds: 3'725'000 ms is 62:05 with 2 and 1:02:05 with 3.
// With 3, a zero hour part is dropped. Fractions are cut towards zero, so -61'500 gives -1:01.
TEST(FormatGameTime, FlagsAndSigns) {
  struct Case {
    GameTime time;
    int flags;
    const char* text;
  } cases[] = {
      {0, 2, "0:00"},          {61'000, 2, "1:01"},      {3'725'000, 2, "62:05"}, {3'725'000, 3, "1:02:05"},
      {3'599'999, 3, "59:59"}, {3'725'000, 1, "1:02"},   {3'725'000, 0, "62"},    {-61'500, 2, "-1:01"},
      {-3'725'000, 3, "-1:02:05"}, {3'600'000, 3, "1:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGameTime(c.time, c.flags), c.text) << c.time << " flags " << c.flags;
}

// The numbers fit major * 2600 + minor * 26 + letter, with a as 0: 6.70c is 15600 + 1820 + 2 =
// 17422. So 6.70 and 6.70a share 17420, which formats back without a letter.
TEST(VersionNumber, ParseAndFormat) {
  EXPECT_EQ(ParseVersion("6.70c"), 17422);
  EXPECT_EQ(ParseVersion("6.70"), 17420);
  EXPECT_EQ(ParseVersion("6.70a"), 17420);
  EXPECT_EQ(ParseVersion("1.14b"), 2965);
  EXPECT_EQ(ParseVersion("6.70c*"), 17422);
  EXPECT_EQ(ParseVersion("6.70c \r\n"), 17422);
  // Zero means no version: the major part takes one digit, the minor part two, and one lowercase
  // letter at most may follow.
  for (const char* bad : {"6.7", "6.70C", "", "6,70", "16.70", "6.70cc", "a.bc"}) EXPECT_EQ(ParseVersion(bad), 0) << bad;
  EXPECT_EQ(FormatVersion(17420), "6.70");
  EXPECT_EQ(FormatVersion(17422), "6.70c");
  EXPECT_EQ(FormatVersion(5434), "2.09");
  EXPECT_EQ(FormatVersion(PatchVersionNumber(26, 6059)), "1.26");
  EXPECT_EQ(FormatVersion(PatchVersionNumber(14, 6040)), "1.14b");
}

// The first character sits in the highest byte: H, p, a, l are 48, 70, 61, 6C.
TEST(ObjectId, TextForms) {
  EXPECT_EQ(TextToObjectId("Hpal"), 0x4870616Cu);
  EXPECT_EQ(MakeObjectId("Hpal"), 0x4870616Cu);
  EXPECT_EQ(ObjectIdToText(0x4870616C), "Hpal");
  EXPECT_EQ(ObjectIdToText(0xD0003), "0x000D0003");
  EXPECT_EQ(ObjectIdToText(0x41424344), "ABCD");
  EXPECT_EQ(ObjectIdToText(0x41420000), "AB");  // ends at a zero byte
  EXPECT_EQ(ObjectIdToText(0), "");
  EXPECT_EQ(TextToObjectId(""), 0u);
}

// Player indexes outside the table, such as 12 and -1, give white. Darkening here leaves two
// thirds of each channel: 255, 252, 0 becomes 170, 168, 0.
TEST(Colors, TablesAndDerivedForms) {
  EXPECT_EQ(PlayerColor(0), MakeColor(255, 2, 2));
  EXPECT_EQ(PlayerColor(12), kWhite);
  EXPECT_EQ(PlayerColor(-1), kWhite);
  EXPECT_EQ(PlayerGameColor(3), MakeColor(83, 0, 128));
  EXPECT_EQ(EventColor(31), MakeColor(0, 170, 255));
  EXPECT_EQ(EventColor(14), kWhite);
  EXPECT_EQ(LightPlayerColor(1), MakeColor(170, 191, 255));
  EXPECT_EQ(DarkPlayerGameColor(4), MakeColor(170, 168, 0));  // 255+252 >= 384: darkened
  EXPECT_EQ(DarkPlayerGameColor(1), PlayerGameColor(1));     // 0+65+255 < 384: kept
  EXPECT_EQ(PlayerColorRgb(0), 0xFF0202u);
}

// Multi-byte reads are little-endian. A read that does not fit returns 0 and also moves the reader
// to the end, giving up the 3 bytes left.
TEST(ByteReader, StopsAtTheEnd) {
  const uint8_t data[] = {1, 2, 3, 4, 5, 'a', 'b'};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.u32(), 0x04030201u);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.u32(), 0u);  // only 3 bytes left
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.atEnd());
  ByteReader s(data + 5, 2);
  EXPECT_EQ(s.cstring(), "ab");  // no terminator: the rest, and a failure
  EXPECT_FALSE(s.ok());
}

TEST(Text, Utf8RoundTripAndBadInput) {
  std::string s = "Zé 中文 \xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
  EXPECT_EQ(Utf8ToUtf16("a\xE4"), u"a\uFFFD");        // truncated sequence at the end
  EXPECT_EQ(Utf8ToUtf16("\xC3(x"), u"\uFFFD(x");       // bad continuation byte
  EXPECT_TRUE(ContainsNoCase("Good Game", "GAME"));
  EXPECT_TRUE(EqualsNoCase("Units\\UnitData.slk", "units\\unitdata.SLK"));
}

// Text leaving the program: invalid bytes repaired by one rule, and terminal text that cannot
// steer the terminal.
TEST(Text, RepairForOutput) {
  struct Case {
    const char* in;
    const char* valid;     // ValidUtf8
    const char* terminal;  // TerminalSafeText
  };
  // The C1 literal is split in two because a hex escape takes every hex digit after it, and would
  // swallow the 31. Tab, CR and LF stay as they are in terminal text.
  const Case cases[] = {
      {"M\xFCller.w3g", "M\uFFFDller.w3g", "M\uFFFDller.w3g"},                 // Latin-1
      {"a\xE4", "a\uFFFD", "a\uFFFD"},                                          // cut off
      {"\xC0\xAF/", "\uFFFD\uFFFD/", "\uFFFD\uFFFD/"},                          // overlong "/"
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"Zé 中文 \xF0\x9F\x98\x80", "Zé 中文 \xF0\x9F\x98\x80", "Zé 中文 \xF0\x9F\x98\x80"},
      {"\x1B[2Jgg\x07", "\x1B[2Jgg\x07", "\\x1B[2Jgg\\x07"},                     // clear screen, bell
      {"\x1B]0;title\x07", "\x1B]0;title\x07", "\\x1B]0;title\\x07"},            // window title
      {"a\tb\r\nd\x7F\x08", "a\tb\r\nd\x7F\x08", "a\tb\r\nd\\x7F\\x08"},
      {"\xC2\x9B" "31m", "\xC2\x9B" "31m", "\\u009B31m"},                         // C1 CSI
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidUtf8(c.in), c.valid) << c.in;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.in))) << c.in;
    // Text counts as valid exactly when the repair leaves it unchanged.
    EXPECT_EQ(IsValidUtf8(c.in), std::string(c.in) == c.valid) << c.in;
    EXPECT_EQ(TerminalSafeText(c.in), c.terminal) << c.in;
  }
  // The same repair as the UTF-16 copies of the views.
  EXPECT_EQ(Utf8ToUtf16(ValidUtf8("\xC3(x\xFF")), Utf8ToUtf16("\xC3(x\xFF"));
}

// A Result holds the value or the Error; a unique_ptr of a derived type converts as it would alone.
TEST(Result, HoldsTheValueOrTheError) {
  Result<int> seven = 7;
  ASSERT_TRUE(seven);
  EXPECT_EQ(*seven, 7);
  Result<int> failed = Error("no number");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "no number");
  // The virtual destructor is needed because the Derived object is destroyed through a Base
  // pointer.
  struct Base {
    virtual ~Base() = default;
    int n = 3;
  };
  struct Derived : Base {};
  Result<std::unique_ptr<Base>> made = std::make_unique<Derived>();
  ASSERT_TRUE(made);
  EXPECT_EQ((*made)->n, 3);
  std::unique_ptr<Base> taken = std::move(*made);
  EXPECT_EQ(taken->n, 3);
  // With no value to carry, a default-constructed Result<void> means success.
  Result<void> done;
  EXPECT_TRUE(done);
  Result<void> refused = Error("refused");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "refused");
}

}  // namespace
}  // namespace vantor
