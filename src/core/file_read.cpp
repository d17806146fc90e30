#include "core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantor {

namespace {

std::string SizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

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
      out.insert(out.end(), more, more + n);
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
    out.clear();
    out.shrink_to_fit();
    return tooLarge;
  }
  return {};
}

}  // namespace

FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out) {
  return ReadInto(path, maxBytes, out);
}

FileReadResult ReadFileBounded(const std::filesystem::path& path, size_t maxBytes, std::string& out) {
  return ReadInto(path, maxBytes, out);
}

}  // namespace vantor
