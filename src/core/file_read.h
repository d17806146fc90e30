#pragma once
// Reading a whole file into memory, bounded. The path may name anything: a device such as
// /dev/zero never ends, a pipe has no size, a damaged or hostile file may be gigabytes. Only
// regular files are read, and only up to a limit the caller chooses for the kind of file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vantor {

enum class FileReadError {
  kNone,
  kCannotOpen,     // missing, no permission, ... (the system's message in the error text)
  kNotRegular,     // a folder, device, pipe or socket
  kTooLarge,       // more bytes than the limit
  kReadError,
};

struct FileReadResult {
  FileReadError error = FileReadError::kNone;
  std::string message;  // for a person: "not a regular file", "larger than 128 MB", ...
  explicit operator bool() const { return error == FileReadError::kNone; }
};

// A buffer for reading file after file: it keeps the memory of the largest file so far and
// never clears it, so each file's bytes are written once, by the read itself (a vector would
// zero them first, and a new one would take fresh pages from the system for every file).
class FileBuffer {
 public:
  const uint8_t* data() const { return bytes_.get(); }
  uint8_t* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  std::span<const uint8_t> bytes() const { return {bytes_.get(), size_}; }
  operator std::span<const uint8_t>() const { return bytes(); }

  void clear() { size_ = 0; }
  // n bytes; those beyond the old size are not set.
  void resize(size_t n);
  void append(const uint8_t* p, size_t n);
  // Gives the memory back.
  void release();

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reads the regular file at path into out (replacing it), at most maxBytes bytes. A file that
// grows past the limit while it is read fails as well.
FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);
FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::string& out);
FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, FileBuffer& out);

}  // namespace vantor
