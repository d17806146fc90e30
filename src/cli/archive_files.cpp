/*
 * Takes a command-line text of the form ARCHIVE:NAME apart, then opens that archive and hands back
 * the bytes of the one named file, or an error that names what failed.
 */
#include "cli/archive_files.h"

#include "gamedata/mpq_file_source.h"

namespace vantor::cli {

bool SplitArchiveName(const std::string& text, std::filesystem::path& archive, std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(text, ec)) return false;
  // Tries the colons from right to left: for a.mpq:b:c the left part a.mpq:b is tested before
  // a.mpq. Stopping at position 0 keeps colon - 1 from wrapping round to npos, which would start
  // the search again from the end.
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

Result<std::vector<uint8_t>> ReadArchiveFile(const std::filesystem::path& archive, std::string_view name) {
  Result<std::unique_ptr<MpqFileSource>> source = MpqFileSource::OpenArchive(archive);
  if (!source) return Error("cannot open '" + archive.string() + "' as an MPQ archive: " + source.error().message());
  std::vector<uint8_t> bytes;
  if (!(*source)->readFile(name, bytes))
    return Error("cannot read '" + std::string(name) + "' from '" + archive.string() +
                 "': " + (*source)->lastError().message());
  return bytes;
}

}  // namespace vantor::cli
