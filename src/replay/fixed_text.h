#pragma once
// Fixed-capacity text fields of the replay records. Replays are read into records that are
// reused from one load to the next, so names and chat lines live in fixed arrays instead of
// heap strings: a load after the first allocates nothing for them.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace vantor {

// Longest prefix of s that fits into `capacity` bytes without cutting a UTF-8 sequence.
inline size_t Utf8PrefixLength(std::string_view s, size_t capacity) {
  if (s.size() <= capacity) return s.size();
  size_t n = capacity;
  // Back off over continuation bytes so the text stays valid UTF-8.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

// N bytes of UTF-8 text: at most N - 1 bytes plus the terminator.
//
// Only the terminator is set when a field is made: a chat line is 3 KB of fields, and clearing
// all of it for every line cost more than reading the line. The bytes past the text are never
// read.
template <size_t N>
class FixedText {
 public:
  static constexpr size_t kCapacity = N - 1;

  FixedText() { text_[0] = 0; }

  void clear() {
    size_ = 0;
    text_[0] = 0;
  }
  // Stores s, cut at a character boundary when it is longer than the field.
  void assign(std::string_view s) {
    size_t n = Utf8PrefixLength(s, kCapacity);
    std::memmove(text_, s.data(), n);
    size_ = static_cast<unsigned>(n);
    text_[n] = 0;
  }
  // Stores s cut at the capacity without looking at character boundaries (raw byte fields).
  void assignBytes(std::string_view s) {
    size_t n = s.size() < kCapacity ? s.size() : kCapacity;
    std::memmove(text_, s.data(), n);
    size_ = static_cast<unsigned>(n);
    text_[n] = 0;
  }
  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  std::string_view view() const { return {text_, size_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return text_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Raw access for in-place formatting; call setSize afterwards.
  char* data() { return text_; }
  void setSize(size_t n) {
    size_ = static_cast<unsigned>(n < kCapacity ? n : kCapacity);
    text_[size_] = 0;
  }
  bool operator==(std::string_view s) const { return view() == s; }

 private:
  char text_[N];
  unsigned size_ = 0;
};

// N UTF-16 code units: at most N - 1 plus the terminator.
template <size_t N>
class FixedText16 {
 public:
  static constexpr size_t kCapacity = N - 1;

  FixedText16() { text_[0] = 0; }

  void clear() {
    size_ = 0;
    text_[0] = 0;
  }
  void assign(std::u16string_view s) {
    size_t n = s.size() < kCapacity ? s.size() : kCapacity;
    // Do not leave half a surrogate pair at the end.
    if (n > 0 && n < s.size() && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
    std::memmove(text_, s.data(), n * sizeof(char16_t));
    size_ = static_cast<unsigned>(n);
    text_[n] = 0;
  }
  // Appends one code unit when there is room; returns false when full.
  bool push(char16_t c) {
    if (size_ >= kCapacity) return false;
    text_[size_++] = c;
    text_[size_] = 0;
    return true;
  }
  std::u16string_view view() const { return {text_, size_}; }
  operator std::u16string_view() const { return view(); }
  const char16_t* c_str() const { return text_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  char16_t text_[N];
  unsigned size_ = 0;
};

}  // namespace vantor
