#include "app/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantor {

std::filesystem::path AtomicTempPath(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp += ".tmp." + std::to_string(::getpid());
  return temp;
}

namespace {

bool WriteAll(int fd, std::span<const uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the save, so it is ignored.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& requested, std::span<const uint8_t> data) {
  // A target that is a symbolic link (a settings file kept elsewhere) keeps its link: the file
  // it points to is the one replaced.
  std::filesystem::path target = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(requested, ec)) {
    auto real = std::filesystem::weakly_canonical(requested, ec);
    if (!ec) target = real;
  }
  const std::filesystem::path temp = AtomicTempPath(target);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;  // nothing was created, nothing to clean up
  // The new file keeps the permissions of the one it replaces (a private settings file stays
  // private).
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, data);
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

void RemoveStaleTempFiles(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = target.filename().string() + ".tmp.";
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  std::vector<std::filesystem::path> stale;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
    std::error_code typeError;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(it->path(), typeError))) stale.push_back(it->path());
  }
  for (const auto& path : stale) std::filesystem::remove(path, ec);
}

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path target = file;
  target += ".damaged";
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ec)) && n < 1000; ++n) {
    target = file;
    target += ".damaged." + std::to_string(n);
  }
  if (!std::filesystem::copy_file(file, target, std::filesystem::copy_options::none, ec)) return {};
  return target;
}

}  // namespace vantor
