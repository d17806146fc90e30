/*
 * Finds game files by archive-style name, in a folder on disk or first under an override prefix. A
 * folder read splits the name into components, walks down from root_ matching one component at a
 * time, and loads the file it ends at. Nothing is cached, so each read searches the disk again.
 */
#include "gamedata/file_source.h"

#include <fstream>

#include "core/file_read.h"
#include "core/text.h"

namespace vantor {

FileRead FileSource::readFileUnderPrefix(std::string_view prefix, std::string_view name,
                                         std::vector<uint8_t>& out) const {
  if (!prefix.empty()) {
    std::string prefixed(prefix);
    prefixed += '\\';
    prefixed += name;
    // A damaged override is reported as such instead of being masked by the plain file.
    if (FileRead r = readFileChecked(prefixed, out); r != FileRead::kMissing) return r;
  }
  return readFileChecked(name, out);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  return static_cast<bool>(ReadFileBounded(path, kMaxWholeFileSize, out));
}

DirectoryFileSource::DirectoryFileSource(std::filesystem::path root) : root_(std::move(root)) {}

bool SplitArchiveName(std::string_view name, std::vector<std::string>& parts) {
  parts.clear();
  size_t start = 0;
  // For "Units\a.slk" (11 characters) start goes 0, 6, 12 and the loop ends; a trailing separator
  // only yields an empty part.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    // Parts gathered before the refusal stay in the vector, so callers must go by the result.
    if (part == "." || part == "..") return false;
    parts.emplace_back(part);
  }
  return !parts.empty();
}

std::filesystem::path FindChildNoCase(const std::filesystem::path& dir, std::string_view part) {
  std::error_code ec;
  std::filesystem::path exact = dir / std::string(part);
  if (std::filesystem::exists(exact, ec)) return exact;
  // Among several entries differing only in case, the first in directory order wins, and that
  // order is unspecified.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (EqualsNoCase(entry.path().filename().string(), part)) return entry.path();
  return {};
}

bool DirectoryFileSource::readFile(std::string_view name, std::vector<uint8_t>& out) const {
  // Each component is matched without regard to case; ".." is refused so that a name from a
  // data file never leaves the folder.
  std::vector<std::string> parts;
  if (!SplitArchiveName(name, parts)) return false;
  std::filesystem::path current = root_;
  for (const std::string& part : parts) {
    current = FindChildNoCase(current, part);
    if (current.empty()) return false;
  }
  std::error_code ec;
  // A name such as "Units" can resolve to a folder, which has no content to read.
  if (!std::filesystem::is_regular_file(current, ec)) return false;
  return ReadWholeFile(current, out);
}

std::vector<std::string> DirectoryFileSource::listFiles() const {
  std::vector<std::string> names;
  std::error_code ec;
  // An error while advancing ends the walk, keeping the names found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string rel = std::filesystem::relative(it->path(), root_).generic_string();
    for (char& c : rel)
      if (c == '/') c = '\\';
    names.push_back(rel);
  }
  return names;
}

}  // namespace vantor
