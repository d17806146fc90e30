/*
 * Wraps one POSIX file descriptor behind calls that report failure through their return value. The
 * path to data runs through open(), which drops the descriptor held before and accepts only a
 * regular file; from then on fd_ is the shared state, with -1 meaning closed. Reads and writes
 * carry their own offset, so they neither use nor move a file position.
 */
#include "mpq/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantor::mpq {

bool OsFile::open(const std::filesystem::path& path, Mode mode) {
  close();
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kReadWrite: flags |= O_RDWR; break;
    case Mode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  fd_ = ::open(path.c_str(), flags, 0644);
  if (fd_ < 0) return false;
  struct stat st;
  // Opening a directory read-only succeeds on POSIX, so the type is tested on the descriptor
  // itself.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return false;
  }
  return true;
}

void OsFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint64_t OsFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

size_t OsFile::readSome(uint64_t offset, std::span<uint8_t> data) const {
  size_t done = 0;
  while (done < data.size()) {
    // pread may deliver fewer bytes than asked, so the loop resumes at offset + done.
    ssize_t n = ::pread(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool OsFile::readAt(uint64_t offset, std::span<uint8_t> data) const {
  if (fd_ < 0) return false;
  // Larger offsets would turn negative in the cast to a signed 64-bit off_t.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return readSome(offset, data) == data.size();
}

bool OsFile::writeAt(uint64_t offset, std::span<const uint8_t> data) {
  if (fd_ < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool OsFile::truncate(uint64_t size) { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

}  // namespace vantor::mpq
