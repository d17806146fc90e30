/*
 * Keeps named files either in a folder on disk or in a list in memory, finding them without regard
 * to case. The folder store resolves a name one component at a time, replaces files through a
 * temporary file and a rename, and counts its own writes so that stamps notice them. The memory
 * store numbers its writes from one counter and hands those numbers out as stamps. In each store a
 * mutex guards the shared state, and find expects the caller to hold it.
 */
#include "gamedata/resource_archive.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <system_error>

#include "core/text.h"

namespace vantor {

DirectoryResourceArchive::DirectoryResourceArchive(std::filesystem::path root)
    : root_(std::move(root)), reader_(root_) {}

bool DirectoryResourceArchive::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  return reader_.readFile(name, out);
}

std::vector<std::string> DirectoryResourceArchive::listFiles() const { return reader_.listFiles(); }

// An empty path covers three cases: a refused name, a missing component, and a name that leads to
// something other than a regular file, such as a folder.
std::filesystem::path DirectoryResourceArchive::findExisting(std::string_view name) const {
  std::vector<std::string> parts;
  if (!SplitArchiveName(name, parts)) return {};
  std::filesystem::path current = root_;
  for (const auto& part : parts) {
    current = FindChildNoCase(current, part);
    if (current.empty()) return {};
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(current, ec)) return {};
  return current;
}

bool DirectoryResourceArchive::writeFile(std::string_view name, const std::vector<uint8_t>& data) {
  std::vector<std::string> parts;
  if (!SplitArchiveName(name, parts)) return false;
  // The lock lasts until the write is counted, because two writers of the same name would
  // otherwise share one temporary file.
  std::lock_guard lock(mutex_);
  std::error_code ec;
  std::filesystem::path current = root_;
  // Stops before the last part: for dota\6.70c.txt only dota is looked up or created here.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::filesystem::path child = FindChildNoCase(current, parts[i]);
    if (child.empty()) {
      child = current / parts[i];
      std::filesystem::create_directories(child, ec);
      if (ec) return false;
    } else if (!std::filesystem::is_directory(child, ec)) {
      return false;
    }
    current = child;
  }
  // An existing spelling wins, so on a case-sensitive disk writing A.TXT replaces a.txt instead of
  // adding a second file.
  std::filesystem::path target = FindChildNoCase(current, parts.back());
  if (target.empty()) target = current / parts.back();
  if (std::filesystem::is_directory(target, ec)) return false;
  // Write beside the target and rename over it, so a reader sees the old or the new file whole.
  std::filesystem::path temp = target;
  temp += ".tmp-write";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    if (!data.empty()) out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Flushing brings out errors such as a full disk while the old file is still in place.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::string key;
  // Lower-casing gives spellings that differ in case one counter: the parts Dota and A.txt become
  // dota\a.txt\. fileStamp must build the same key.
  for (const auto& part : parts) key += AsciiLowerCopy(part) + "\\";
  ++writes_[key];
  return true;
}

uint64_t DirectoryResourceArchive::fileStamp(std::string_view name) const {
  std::filesystem::path path = findExisting(name);
  if (path.empty()) return 0;
  std::error_code ec;
  auto time = std::filesystem::last_write_time(path, ec);
  uint64_t size = std::filesystem::file_size(path, ec);
  uint64_t ticks = static_cast<uint64_t>(time.time_since_epoch().count());
  std::vector<std::string> parts;
  // The result needs no check, since findExisting has already accepted this name.
  SplitArchiveName(name, parts);
  std::string key;
  for (const auto& part : parts) key += AsciiLowerCopy(part) + "\\";
  uint64_t writes = 0;
  {
    std::lock_guard lock(mutex_);
    auto it = writes_.find(key);
    if (it != writes_.end()) writes = it->second;
  }
  // The modification time alone may not change between two quick writes; the count of our own
  // writes and the size make up for it. Never 0 for an existing file.
  uint64_t stamp = ticks * 1000003u ^ (size << 20) ^ (writes * 0x9E3779B97F4A7C15ull);
  return stamp == 0 ? 1 : stamp;
}

// The caller must hold mutex_ and drop the pointer before files_ grows or shrinks.
const MemoryResourceArchive::Entry* MemoryResourceArchive::find(std::string_view name) const {
  for (const auto& entry : files_)
    if (EqualsNoCase(entry.name, name)) return &entry;
  return nullptr;
}

bool MemoryResourceArchive::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  std::lock_guard lock(mutex_);
  // Counted before the lookup, so reads of missing files count too.
  ++reads_[AsciiLowerCopy(name)];
  const Entry* entry = find(name);
  if (!entry) return false;
  out = entry->data;
  return true;
}

std::vector<std::string> MemoryResourceArchive::listFiles() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& entry : files_) names.push_back(entry.name);
  return names;
}

bool MemoryResourceArchive::writeFile(std::string_view name, const std::vector<uint8_t>& data) {
  if (name.empty()) return false;
  std::lock_guard lock(mutex_);
  Entry* entry = const_cast<Entry*>(find(name));
  if (!entry) {
    files_.push_back(Entry{std::string(name), {}, 0});
    entry = &files_.back();
  }
  entry->data = data;
  // One counter serves the whole archive and starts at 1, so a stamp is not 0 and a file removed
  // and written again gets a new one.
  entry->stamp = nextStamp_++;
  return true;
}

bool MemoryResourceArchive::writeText(std::string_view name, std::string_view text) {
  return writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

bool MemoryResourceArchive::removeFile(std::string_view name) {
  std::lock_guard lock(mutex_);
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    if (EqualsNoCase(it->name, name)) {
      files_.erase(it);
      return true;
    }
  }
  return false;
}

uint64_t MemoryResourceArchive::fileStamp(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(name);
  return entry ? entry->stamp : 0;
}

int MemoryResourceArchive::readCount(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = reads_.find(AsciiLowerCopy(name));
  return it == reads_.end() ? 0 : it->second;
}

}  // namespace vantor
