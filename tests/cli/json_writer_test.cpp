// The streaming JSON writer against JsonText of the same value: the text must be the same byte
// for byte, on the values where a hand-written writer goes wrong (escapes, invalid UTF-8,
// floating-point digits and placement, integer limits, member order, a key written twice).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/json_writer.h"

namespace vantor::cli {
namespace {

using nlohmann::json;

std::string Written(const std::function<void(JsonWriter&)>& write) {
  std::string text;
  JsonWriter w(text);
  write(w);
  return text;
}

TEST(JsonWriter, StringsAsJsonTextWritesThem) {
  std::string allControls;
  for (int c = 0; c < 0x20; ++c) allControls += static_cast<char>(c);
  const std::vector<std::string> strings = {
      "",
      "plain",
      "quote \" backslash \\ slash / del \x7F",
      allControls,
      "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80",  // CJK and an emoji, valid UTF-8
      "M\xFCller",                                   // Latin-1
      "\xC3",                                        // a cut sequence
      "a\xED\xA0\x80z",                              // an encoded surrogate
      std::string("nul\0inside", 10),
  };
  for (const std::string& s : strings) {
    EXPECT_EQ(Written([&](JsonWriter& w) { w.value(s); }), JsonText(json(s))) << s;
    // As a key too.
    EXPECT_EQ(Written([&](JsonWriter& w) {
                w.beginObject();
                w.key(s).value(1);
                w.endObject();
              }),
              JsonText(json{{s, 1}}))
        << s;
  }
}

TEST(JsonWriter, NumbersAsJsonTextWritesThem) {
  const std::vector<double> doubles = {0.0,     -0.0,    1.0,     -1.5,     0.1,     1.0 / 3,  1e-4,    1e-5,
                                       123456789012345.0,   1234567890123456.0, 1e21,     5e-324,  1.7976931348623157e308,
                                       0.6,     2.0 / 3, 100.0,   std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double d : doubles) EXPECT_EQ(Written([&](JsonWriter& w) { w.value(d); }), JsonText(json(d))) << d;
  // Map coordinates are floats: written as the double they widen to.
  for (float f : {0.1f, -4711.25f, 3.4e38f, 1e-7f, 7168.0f})
    EXPECT_EQ(Written([&](JsonWriter& w) { w.value(f); }), JsonText(json(f))) << f;
  EXPECT_EQ(Written([](JsonWriter& w) {
              w.beginArray();
              w.value(std::numeric_limits<int64_t>::min());
              w.value(std::numeric_limits<uint64_t>::max());
              w.value(uint8_t{255});
              w.value(int16_t{-7});
              w.value(true);
              w.value(std::optional<int>());
              w.value(std::optional<int>(0));
              w.null();
              w.endArray();
            }),
            JsonText(json{std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max(), uint8_t{255},
                          int16_t{-7}, true, nullptr, 0, nullptr}));
}

TEST(JsonWriter, ObjectsInKeyOrderWhateverOrderTheyAreWrittenIn) {
  json expected;
  expected["b"] = json::array({1, json::object(), json::array()});
  expected["a"] = {{"z", 1}, {"y", {{"q", "deep"}, {"p", nullptr}}}};
  expected["B"] = "upper before lower";
  expected["\xC3\xA9"] = "bytes above ASCII last";
  expected["dup"] = "second";
  const std::string text = Written([](JsonWriter& w) {
    w.beginObject();
    w.key("dup").value("first");
    w.key("b").beginArray();
    w.value(1);
    w.beginObject();
    w.endObject();
    w.beginArray();
    w.endArray();
    w.endArray();
    w.key("a").beginObject();
    w.key("z").value(1);
    w.key("y").beginObject();
    w.key("q").value("deep");
    w.key("p").null();
    w.endObject();
    w.endObject();
    w.key("\xC3\xA9").value("bytes above ASCII last");
    w.key("B").value("upper before lower");
    w.key("dup").value("second");
    w.endObject();
  });
  EXPECT_EQ(text, JsonText(expected));
  // Two documents one after the other in one string, as info prints them.
  std::string two;
  JsonWriter w(two);
  for (int i = 0; i < 2; ++i) {
    w.beginObject();
    w.key("n").value(i);
    w.key("m").value(i);
    w.endObject();
  }
  EXPECT_EQ(two, "{\"m\":0,\"n\":0}{\"m\":1,\"n\":1}");
}

}  // namespace
}  // namespace vantor::cli
