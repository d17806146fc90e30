/*
 * Carries out the library list's changes on disk. Names are checked as plain entry names before
 * they are joined to a folder, and a free target is looked for before anything is created, copied
 * or moved. Deleting and copying go path by path and collect failures, so one bad path does not
 * stop the rest.
 */
#include "app/library/browser/file_operations.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as taking
  // its name.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

fs::path FreeName(const fs::path& folder, const fs::path& name) {
  fs::path target = folder / name;
  std::string stem = name.stem().string();
  std::string extension = name.extension().string();
  // A folder's name has no extension to keep: a taken "v1.2" becomes "v1.2 (2)", while a taken
  // file "a.w3g" becomes "a (2).w3g".
  if (fs::is_directory(target)) {
    stem = name.string();
    extension.clear();
  }
  for (int n = 2; Exists(target); ++n) target = folder / (stem + " (" + std::to_string(n) + ")" + extension);
  return target;
}

// A name of an entry of the folder itself: not empty, no separator, not "." or "..".
bool IsEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

std::string CreateNewFolder(const fs::path& folder) {
  std::string name = "New Folder";
  for (int n = 1; Exists(folder / name); ++n) name = "New Folder (" + std::to_string(n) + ")";
  std::error_code ec;
  // create_directory returns false without an error when the folder already exists, so one made by
  // someone else in the meantime is not passed off as new.
  if (!fs::create_directory(folder / name, ec) || ec) return {};
  return name;
}

RenameResult RenameEntry(const fs::path& folder, std::string_view oldName, std::string_view newName, bool isReplay) {
  if (!IsEntryName(newName) || newName.find_first_of("\\:*?\"<>|") != std::string_view::npos)
    return RenameResult::kInvalidName;
  if (!IsEntryName(oldName)) return RenameResult::kNotFound;
  std::string from(oldName), to(newName);
  if (isReplay) {
    from += ".w3g";
    to += ".w3g";
  }
  if (!Exists(folder / from)) return RenameResult::kNotFound;
  // Comes after the existence test, so that an unchanged name of a vanished entry gives kNotFound.
  if (from == to) return RenameResult::kDone;
  // Only a change of case may name the same entry on a case-insensitive file system.
  std::error_code ec;
  if (Exists(folder / to) && !fs::equivalent(folder / from, folder / to, ec)) return RenameResult::kExists;
  fs::rename(folder / from, folder / to, ec);
  return ec ? RenameResult::kFailed : RenameResult::kDone;
}

const char* RenameFailureText(RenameResult result) {
  switch (result) {
    case RenameResult::kExists:
      return "A file with the name you specified already exists.";
    case RenameResult::kInvalidName:
      return "File name cannot contain any of the following characters:\n\\/:*?\"<>|";
    case RenameResult::kNotFound:
    case RenameResult::kFailed:
      return "Failed to rename the file.";
    case RenameResult::kDone:
      break;
  }
  return "";
}

std::vector<FileFailure> DeletePaths(const std::vector<fs::path>& paths) {
  std::vector<FileFailure> failures;
  for (const fs::path& path : paths) {
    std::error_code ec;
    // remove_all treats a missing path as success, so it is tested here to be reported.
    if (!Exists(path)) {
      failures.push_back({path, "No such file or folder"});
      continue;
    }
    fs::remove_all(path, ec);
    if (ec) failures.push_back({path, ec.message()});
  }
  return failures;
}

std::vector<FileFailure> CopyInto(const std::vector<fs::path>& paths, const fs::path& folder, bool move) {
  std::vector<FileFailure> failures;
  std::error_code ec;
  // Both sides are made canonical, so the path comparisons below are not misled by links or "..".
  fs::path destinationFolder = fs::weakly_canonical(folder, ec);
  for (const fs::path& path : paths) {
    ec.clear();
    if (!Exists(path)) {
      failures.push_back({path, "No such file or folder"});
      continue;
    }
    fs::path source = fs::weakly_canonical(path, ec);
    if (!IsEntryName(source.filename().string())) {  // the file system's root has no name to copy under
      failures.push_back({path, "Not a file or folder that can be copied"});
      continue;
    }
    // Only a move stops here; a copy into its own folder goes on and gets a numbered name.
    if (move && source.parent_path() == destinationFolder) continue;  // already there
    // The added slashes make whole folder names match: "/a/b" is found in "/a/b/c" and in itself,
    // but not in "/a/bc".
    if (fs::is_directory(source) && (destinationFolder.string() + "/").starts_with(source.string() + "/")) {
      failures.push_back({path, "A folder cannot be copied into itself"});
      continue;
    }
    // rename can replace an existing file, so the free name has to be chosen first.
    fs::path target = FreeName(folder, source.filename());
    if (move) {
      fs::rename(source, target, ec);
      if (!ec) continue;
      ec.clear();  // another file system: copy, then delete
    }
    fs::copy(source, target, fs::copy_options::recursive, ec);
    // The source is deleted only after the copy reported no error.
    if (!ec && move) fs::remove_all(source, ec);
    if (ec) failures.push_back({path, ec.message()});
  }
  return failures;
}

}  // namespace vantor
