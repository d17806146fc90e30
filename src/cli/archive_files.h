#pragma once
// Reading one named file out of an MPQ archive (a map, a game archive, resources.mpq) for the
// commands that accept "ARCHIVE:NAME".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace vantor::cli {

// Splits "ARCHIVE:NAME" at the last ':' whose left part is an existing file. False (and
// nothing changed) when the text is an existing file itself or has no such ':'.
bool SplitArchiveName(const std::string& text, std::filesystem::path& archive, std::string& name);

// The file NAME of the archive; an error with a one-line reason when it cannot be read.
Result<std::vector<uint8_t>> ReadArchiveFile(const std::filesystem::path& archive, std::string_view name);

}  // namespace vantor::cli
