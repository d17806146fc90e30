#pragma once
// How a failure is reported, everywhere in the engine: a function that can fail returns a
// Result<T>, which holds either the value or an Error, a one-line message for a person ("cannot
// open the map x.w3x: File is not an MPQ archive"). Result<void> is a success or an Error.
//
//   Result<Image> DecodePng(...);          if (!image) return image.error();
//   Result<void> WriteOutput(...);         use(*image) / image->width / image.value()
//
// A caller that adds what it was doing puts it in front: Error("reading x: " + e.message()).
// A batch that goes on after a failure (copying, deleting, reading a folder of replays) lists
// the files that failed as FileFailure.
// (std::expected is C++23; this is the small part of it that Vantor uses.)

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vantor {

class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}
  explicit Error(const char* message) : message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// One file of a batch that could not be handled, and why.
struct FileFailure {
  std::filesystem::path path;
  std::string reason;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  // From anything a T is made of (a unique_ptr<Derived> for a Result<unique_ptr<Base>>).
  template <typename U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : data_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only on success (std::get throws otherwise).
  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only on failure.
  const Error& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // Only on failure.
  const Error& error() const { return error_.value(); }

 private:
  std::optional<Error> error_;
};

}  // namespace vantor
