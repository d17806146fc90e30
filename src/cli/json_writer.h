#pragma once
// Writes JSON text straight into a string, without building a value tree first: what "info
// --json" prints for every game of a folder. The text is the one JsonText (json_text.h) makes
// of the same value, byte for byte:
// - on one line, no spaces;
// - the members of an object sorted by key (as bytes), a key written twice keeping its last
//   value (an object may be written in any order: it is put in order when it is closed);
// - strings made valid UTF-8 first (ValidUtf8), then only '"', '\' and the control characters
//   escaped (\b \f \n \r \t, others as \u00xx), everything else as it is;
// - integers in decimal, floating-point numbers in the shortest form that reads back the same
//   (nlohmann's own routine), non-finite ones as null.

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::cli {

class JsonWriter {
 public:
  // Appends to out; out may hold text already.
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next value; only inside an object.
  JsonWriter& key(std::string_view name);

  void null();
  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(bool b);
  void value(double number);
  void value(float number) { value(static_cast<double>(number)); }
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  void value(T number) {
    if constexpr (std::signed_integral<T>)
      signedNumber(static_cast<long long>(number));
    else
      unsignedNumber(static_cast<unsigned long long>(number));
  }
  // The value, or null without one.
  template <class T>
  void value(const std::optional<T>& maybe) {
    if (maybe)
      value(*maybe);
    else
      null();
  }
  // An array of the values of a container.
  template <class Range>
  void array(const Range& values) {
    beginArray();
    for (const auto& v : values) value(v);
    endArray();
  }

 private:
  struct Frame {
    bool object = false;
    bool empty = true;
    size_t members = 0;  // the object's first entry in members_
    size_t keys = 0;     // the size of keys_ when it was opened
  };
  struct Member {
    size_t start = 0;  // where its key begins in out_
    size_t key = 0, keyLength = 0;  // its key (made valid UTF-8) in keys_
  };
  void beforeValue();
  void signedNumber(long long number);
  void unsignedNumber(unsigned long long number);
  void escaped(std::string_view text);
  void sortMembers(const Frame& frame);
  std::string_view keyOf(const Member& m) const { return std::string_view(keys_).substr(m.key, m.keyLength); }

  std::string& out_;
  std::vector<Frame> frames_;
  std::vector<Member> members_;
  std::string keys_;
  std::string scratch_;
  bool afterKey_ = false;
};

}  // namespace vantor::cli
