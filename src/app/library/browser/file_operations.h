#pragma once
// The library list's file operations on the file system: new folder, rename, delete, and copy
// or move into a folder. Failures are returned, never thrown, so the list can report them. No
// operation replaces an existing file or folder: a user's replay is never overwritten silently.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vantor {

// "New Folder", else "New Folder (1)", "New Folder (2)", ... the first name not taken in the
// folder; created. Empty when it cannot be made.
std::string CreateNewFolder(const std::filesystem::path& folder);

enum class RenameResult { kDone, kExists, kNotFound, kInvalidName, kFailed };
// Renames folder/oldName to folder/newName (replays keep their ".w3g": pass the names without
// it and isReplay set). A name may not hold any of \/:*?"<>|, so it also works on Windows'
// file systems, nor be "." or ".."; an existing target is never replaced.
RenameResult RenameEntry(const std::filesystem::path& folder, std::string_view oldName, std::string_view newName,
                         bool isReplay);
// The message shown for a failed rename.
const char* RenameFailureText(RenameResult result);

// Deletes files and folders (with their content) for good.
std::vector<FileFailure> DeletePaths(const std::vector<std::filesystem::path>& paths);

// Copies (or moves) files and folders into a folder. A name already taken gets " (2)", " (3)",
// ... before its extension, so nothing is overwritten; moving a file onto itself does nothing,
// and a folder never goes into itself or below itself.
std::vector<FileFailure> CopyInto(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& folder,
                                  bool move);

}  // namespace vantor
