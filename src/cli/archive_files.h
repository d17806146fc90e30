#pragma once
// Reading one named file out of an MPQ archive (a map, a game archive, resources.mpq) for the
// commands that accept "ARCHIVE:NAME".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::cli {

// Splits "ARCHIVE:NAME" at the last ':' whose left part is an existing file. False (and
// nothing changed) when the text is an existing file itself or has no such ':'.
bool SplitArchiveName(const std::string& text, std::filesystem::path& archive, std::string& name);

// Reads NAME from the archive; false with a one-line reason in error.
bool ReadArchiveFile(const std::filesystem::path& archive, std::string_view name, std::vector<uint8_t>& out,
                     std::string& error);

}  // namespace vantor::cli
