#pragma once
// Reading a whole file into memory, bounded. The path may name anything: a device such as
// /dev/zero never ends, a pipe has no size, a damaged or hostile file may be gigabytes. Only
// regular files are read, and only up to a limit the caller chooses for the kind of file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// Reads the regular file at path into out (replacing it), at most maxBytes bytes. A file that
// grows past the limit while it is read fails as well.
FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);
FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::string& out);

}  // namespace vantor
