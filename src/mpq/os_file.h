#pragma once
// A plain OS file descriptor with positioned reads and writes, closed on destruction.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace vantor::mpq {

class OsFile {
 public:
  enum class Mode { kRead, kReadWrite, kCreate /* create or truncate, read-write */, kCreateNew };
  OsFile() = default;
  ~OsFile() { close(); }
  OsFile(OsFile&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  OsFile& operator=(OsFile&& o) noexcept {
    if (this != &o) {
      close();
      fd_ = o.fd_;
      o.fd_ = -1;
    }
    return *this;
  }
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  bool open(const std::filesystem::path& path, Mode mode);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const;
  // Reads exactly data.size() bytes at offset; false on a short read.
  bool readAt(uint64_t offset, std::span<uint8_t> data) const;
  // Reads up to data.size() bytes; returns the count (0 at the end or on error).
  size_t readSome(uint64_t offset, std::span<uint8_t> data) const;
  bool writeAt(uint64_t offset, std::span<const uint8_t> data);
  bool truncate(uint64_t size);

 private:
  int fd_ = -1;
};

}  // namespace vantor::mpq
