#pragma once
// Replacing a file so that a crash or a full disk never leaves it half written: the new content
// goes into a temporary file in the same folder, is flushed to disk, and is then renamed over the
// old file in one step. Until the rename the old file stays exactly as it was.

#include <cstdint>
#include <filesystem>
#include <span>

namespace vantor {

// The temporary file used while replacing target: "<name>.tmp.<process id>" in the same folder
// (rename only works within one file system, and the id keeps two processes apart).
std::filesystem::path AtomicTempPath(const std::filesystem::path& target);

// Writes data to target through AtomicTempPath(target). On any failure the temporary file is
// removed, target is untouched, and the result is false.
bool WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> data);

// Removes the temporary files of target left by saves that were killed midway: those of
// processes that no longer run. Another running process's temporary file is left alone.
void RemoveStaleTempFiles(const std::filesystem::path& target);

// Copies a damaged file to "<name>.damaged", or "<name>.damaged.N" when that exists already, so
// that what it held can still be recovered by hand. The copy's path, or "" when none was made.
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file);

}  // namespace vantor
