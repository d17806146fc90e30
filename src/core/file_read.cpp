#include "core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace vantor {

namespace {

std::string SizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

void Append(std::vector<uint8_t>& out, const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
void Append(std::string& out, const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); }
void Append(FileBuffer& out, const uint8_t* p, size_t n) { out.append(p, n); }

template <class Buffer>
void Release(Buffer& out) {
  out.clear();
  out.shrink_to_fit();
}
void Release(FileBuffer& out) { out.release(); }

template <class Buffer>
FileReadResult ReadInto(const std::filesystem::path& path, size_t maxBytes, Buffer& out) {
  out.clear();
  // O_NONBLOCK: opening a FIFO with no writer must not hang; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {FileReadError::kCannotOpen, std::strerror(errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return {FileReadError::kCannotOpen, std::strerror(e)};
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return {FileReadError::kNotRegular, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file"};
  }
  const FileReadResult tooLarge{FileReadError::kTooLarge, "larger than " + SizeText(maxBytes)};
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return tooLarge;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // One read into a buffer of the file's size; a file that grows meanwhile is read on, up to the
  // limit and past it to notice that it went past. The end is confirmed by a read into a small
  // buffer of its own, so that a file of the size it said is never copied into a larger buffer.
  auto readError = [&]() -> FileReadResult {
    const int e = errno;
    ::close(fd);
    out.clear();
    return {FileReadError::kReadError, std::strerror(e)};
  };
  size_t length = 0;
  out.resize(static_cast<size_t>(st.st_size));
  for (;;) {
    if (length == out.size()) {
      if (length > maxBytes) break;
      uint8_t more[4096];
      const ssize_t n = ::read(fd, more, sizeof more);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return readError();
      if (n == 0) break;
      Append(out, more, static_cast<size_t>(n));
      length += static_cast<size_t>(n);
      continue;
    }
    const ssize_t n = ::read(fd, out.data() + length, out.size() - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return readError();
    if (n == 0) break;
    length += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(length);
  if (length > maxBytes) {
    Release(out);
    return tooLarge;
  }
  return {};
}

}  // namespace

void FileBuffer::resize(size_t n) {
  if (n > capacity_) {
    // With nothing to keep the old block goes first, so its stale bytes are not copied.
    if (size_ == 0) release();
    void* grown = std::realloc(bytes_.get(), n);
    if (!grown) throw std::bad_alloc();
    (void)bytes_.release();
    bytes_.reset(static_cast<uint8_t*>(grown));
    capacity_ = n;
  }
  size_ = n;
}

void FileBuffer::append(const uint8_t* p, size_t n) {
  const size_t at = size_;
  if (at + n > capacity_) {
    const size_t keep = size_;
    resize(std::max(at + n, capacity_ * 2));
    size_ = keep;
  }
  std::memcpy(bytes_.get() + at, p, n);
  size_ = at + n;
}

void FileBuffer::release() {
  bytes_.reset();
  size_ = capacity_ = 0;
}

FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out) {
  return ReadInto(path, maxBytes, out);
}

FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::string& out) {
  return ReadInto(path, maxBytes, out);
}

FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, FileBuffer& out) {
  return ReadInto(path, maxBytes, out);
}

}  // namespace vantor
