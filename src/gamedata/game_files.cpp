#include "gamedata/game_files.h"

#include <system_error>
#include <vector>

#include "core/text.h"
#include "gamedata/mpq_file_source.h"
#include "mpq/mpq.h"

namespace vantor {

namespace {

namespace fs = std::filesystem;

// The game's archives, each in its own library object so the set owns everything it needs.
class GameArchiveSource : public FileSource {
 public:
  GameArchiveSource() { MpqInit(lib_); }
  ~GameArchiveSource() override {
    source_.reset();
    set_.reset();
  }
  Result<void> open(const std::vector<fs::path>& archives) {
    set_.reset(MpqSetCreate(lib_, ""));
    if (!set_)
      return Error("cannot make a set of the game's archives: " + std::string(MpqErrorText(MpqLastError(lib_))));
    // The set searches the archive added last first: the patch goes in last.
    for (const fs::path& path : archives) {
      int code = MpqSetOpenArchive(set_.get(), path);
      if (code != kMpqOk) return Error("cannot open " + path.string() + ": " + MpqErrorText(code));
    }
    source_ = std::make_unique<MpqFileSource>(lib_, set_.get());
    return {};
  }
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override {
    return source_->readFile(name, out);
  }
  FileRead readFileChecked(std::string_view name, std::vector<uint8_t>& out) const override {
    return source_->readFileChecked(name, out);
  }
  FileRead readFileUnderPrefix(std::string_view prefix, std::string_view name,
                               std::vector<uint8_t>& out) const override {
    return source_->readFileUnderPrefix(prefix, name, out);
  }
  std::vector<std::string> listFiles() const override { return source_->listFiles(); }

 private:
  MpqLibrary lib_;
  MpqSetHandle set_;
  std::unique_ptr<MpqFileSource> source_;
};

// A folder of a map's object data with the tables at its top (UnitData.slk beside war3map.wts),
// as the object data of a map are often published: the game's "Units\" files are looked for
// at the top when the folder has no such sub-folder.
class FlatMapFolder : public DirectoryFileSource {
 public:
  using DirectoryFileSource::DirectoryFileSource;
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override {
    if (DirectoryFileSource::readFile(name, out)) return true;
    constexpr std::string_view kUnits = "Units\\";
    if (name.size() <= kUnits.size() || !EqualsNoCase(name.substr(0, kUnits.size()), kUnits)) return false;
    std::string_view rest = name.substr(kUnits.size());
    if (rest.find_first_of("\\/") != std::string_view::npos) return false;
    return DirectoryFileSource::readFile(rest, out);
  }
};

}  // namespace

Result<std::unique_ptr<FileSource>> OpenGameFiles(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Error("the game folder " + folder.string() + " does not exist");
  // Searched from the last to the first: the patch over the expansion's localised and main
  // archives over the original game's.
  std::vector<fs::path> archives;
  for (const char* name : kGameArchiveNames)
    if (fs::path path = FindChildNoCase(folder, name); !path.empty() && fs::is_regular_file(path, ec))
      archives.push_back(path);
  if (archives.empty()) return std::make_unique<DirectoryFileSource>(folder);
  auto source = std::make_unique<GameArchiveSource>();
  if (Result<void> opened = source->open(archives); !opened) return opened.error();
  return source;
}

Result<std::unique_ptr<FileSource>> OpenMapFiles(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    if (FindChildNoCase(path, "Units").empty() && !FindChildNoCase(path, "UnitData.slk").empty())
      return std::make_unique<FlatMapFolder>(path);
    return std::make_unique<DirectoryFileSource>(path);
  }
  if (!fs::is_regular_file(path, ec)) return Error("no map at " + path.string());
  Result<std::unique_ptr<MpqFileSource>> source = MpqFileSource::OpenArchive(path);
  if (!source) return Error("cannot open the map " + path.string() + ": " + source.error().message());
  return std::move(*source);
}

std::optional<fs::path> FindReplayMap(std::string_view mapPath, const fs::path& warPath) {
  if (mapPath.empty()) return std::nullopt;
  std::string slashed(mapPath);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  std::error_code ec;
  if (slashed.front() == '/') {
    fs::path absolute(slashed);
    if (fs::is_regular_file(absolute, ec)) return absolute;
    return std::nullopt;
  }
  if (warPath.empty() || !fs::is_directory(warPath, ec)) return std::nullopt;
  fs::path at = warPath;
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t slash = slashed.find('/', start);
    if (slash == std::string::npos) slash = slashed.size();
    std::string_view part = std::string_view(slashed).substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    const bool last = slash == slashed.size();
    // The exact name first, then any entry of the folder that differs only in case.
    fs::path next = at / std::string(part);
    bool found = last ? fs::is_regular_file(next, ec) : fs::is_directory(next, ec);
    if (!found) {
      for (const auto& entry : fs::directory_iterator(at, ec)) {
        if (!EqualsNoCase(entry.path().filename().string(), part)) continue;
        if (last ? entry.is_regular_file(ec) : entry.is_directory(ec)) {
          next = entry.path();
          found = true;
          break;
        }
      }
    }
    if (!found) return std::nullopt;
    at = next;
    if (last) return at;
  }
  return std::nullopt;
}

}  // namespace vantor
