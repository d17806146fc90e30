#include "cli/archive_files.h"

namespace vantor::cli {

bool SplitArchiveName(const std::string& text, std::filesystem::path& archive, std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(text, ec)) return false;
  for (size_t colon = text.rfind(':'); colon != std::string::npos && colon > 0; colon = text.rfind(':', colon - 1)) {
    const std::string left = text.substr(0, colon);
    if (colon + 1 < text.size() && std::filesystem::is_regular_file(left, ec)) {
      archive = left;
      name = text.substr(colon + 1);
      return true;
    }
  }
  return false;
}

bool ReadArchiveFile(const std::filesystem::path& archive, std::string_view name, std::vector<uint8_t>& out,
                     std::string& error) {
  (void)name;
  (void)out;
  error = "cannot read '" + archive.string() + "': MPQ archives are not supported by this build yet";
  return false;
}

}  // namespace vantor::cli
