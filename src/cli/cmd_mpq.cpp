// vantor-cli mpq: look into and change MPQ archives with Vantor's own MPQ library.
//   mpq list ARCHIVE                      names, sizes, stored sizes, flags
//   mpq extract ARCHIVE NAME [-o FILE]    one file ('\' paths inside the archive)
//   mpq extract ARCHIVE --all DIR         every file with a known name, '\' becomes folders
//   mpq add ARCHIVE FILE [NAME]           add or replace a file (the archive is created if missing)
//   mpq rm ARCHIVE NAME                   delete a file
//   mpq compact ARCHIVE                   remove dead space
//   mpq info ARCHIVE                      header fields, table sizes, sector size, counts

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "gamedata/file_source.h"
#include "mpq/mpq.h"
#include "gamedata/mpq_file_source.h"

namespace vantor::cli {
namespace {

// Puts the archive path or file name in front of the library's text for the code, and hands back
// what Fail returns, so a command can end with it as its exit status.
int MpqFail(const std::string& what, int code) {
  std::string message = what;
  message += ": ";
  message += MpqErrorText(code);
  return Fail(message);
}

// Names the slots of an archive without a list file from the well-known game file names.
void NameKnownFiles(MpqArchive* archive) {
  // The result is ignored on purpose: the lookup itself matters. An MPQ hash table holds hashes
  // instead of names, so a slot gets its name only when somebody asks for the right one. Callers
  // do this before they walk the slots.
  for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive, name);
}

std::string FlagText(uint32_t flags) {
  // Six letters at most, in a fixed order, so 8 bytes are enough; the string is built from the
  // count n and needs no terminator. Compressed, encrypted and key-adjusted gives "CEK"; none of
  // the six gives "-".
  char text[8];
  int n = 0;
  if (flags & kMpqFlagCompressed) text[n++] = 'C';
  if (flags & kMpqFlagImploded) text[n++] = 'I';
  if (flags & kMpqFlagEncrypted) text[n++] = 'E';
  if (flags & kMpqFlagKeyAdjusted) text[n++] = 'K';
  if (flags & kMpqFlagSingleUnit) text[n++] = 'S';
  if (flags & kMpqFlagSectorCrc) text[n++] = 'X';
  if (n == 0) text[n++] = '-';
  return std::string(text, static_cast<size_t>(n));
}

// A path inside the archive as a relative path under dir; nothing when a component would leave
// the folder.
std::optional<std::filesystem::path> SafeOutputPath(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path out = dir;
  size_t start = 0;
  bool any = false;
  // The bound is <= because a name ending in a separator leaves start equal to the size; substr
  // then yields an empty part. After the last part start is size + 1, which ends the loop.
  // "Units\a.txt" gives dir/Units/a.txt.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    // Leading, doubled and trailing separators vanish here, so "\a.txt" stays below dir instead of
    // becoming a path from the root.
    if (part.empty()) continue;
    // One bad component refuses the whole name. The colon matters on Windows, where appending a
    // part with a drive such as "C:" could replace dir instead of extending it.
    if (part == "." || part == ".." || part.find(':') != std::string::npos) return std::nullopt;
    out /= part;
    any = true;
  }
  // An empty name or one made only of separators would otherwise return dir itself as the file to
  // write.
  if (!any) return std::nullopt;
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
  // Binary mode keeps line-end bytes as they are; trunc replaces the content of an existing file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

int List(MpqLibrary& lib, const std::string& path) {
  // kMpqOpenExisting makes a missing archive an error; a command that only reads must not create
  // one.
  MpqArchiveHandle archive(MpqOpenArchive(lib, path, kMpqOpenExisting));
  if (!archive) return MpqFail(path, MpqLastError(lib));
  NameKnownFiles(archive.get());
  std::printf("%10s %10s %-6s %s\n", "size", "stored", "flags", "name");
  // Walks the hash table slots, not a list of names, so files whose name is unknown get a row too,
  // shown with their slot number.
  for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
    auto info = MpqEntryDetails(archive.get(), slot);
    if (!info || !(info->flags & kMpqFlagExists)) continue;
    auto name = MpqEntryName(archive.get(), slot);
    std::string shown;
    if (name) {
      shown = *name;
    } else {
      char unknown[48];
      std::snprintf(unknown, sizeof unknown, "<unknown, slot %u>", slot);
      shown = unknown;
    }
    std::printf("%10u %10u %-6s %s\n", info->fileSize, info->storedSize, FlagText(info->flags).c_str(), shown.c_str());
  }
  return 0;
}

// Reads the whole file into memory before the output is opened, so a failed read leaves an
// existing output file untouched.
int ExtractOne(MpqArchive* archive, MpqLibrary& lib, const std::string& name, const std::filesystem::path& out) {
  MpqFileHandle file(MpqOpenFile(archive, name, kMpqRead));
  if (!file) return MpqFail(name, MpqLastError(lib));
  std::vector<uint8_t> data;
  if (!MpqReadAll(file.get(), data)) return MpqFail(name, MpqLastError(lib));
  if (!WriteFile(out, data)) return Fail("cannot write " + out.string());
  return 0;
}

int Extract(MpqLibrary& lib, const CliArgs& args) {
  const auto& pos = args.positional();
  // pos[0] is the word "extract" and pos[1] the archive. Two are enough at this point because the
  // folder of --all is an option value, not a positional; the NAME form checks for a third below.
  if (pos.size() < 2) return Fail("usage: mpq extract ARCHIVE NAME [-o FILE] | mpq extract ARCHIVE --all DIR");
  MpqArchiveHandle archive(MpqOpenArchive(lib, pos[1], kMpqOpenExisting));
  if (!archive) return MpqFail(pos[1], MpqLastError(lib));
  if (auto dir = args.value("--all")) {
    NameKnownFiles(archive.get());
    int failures = 0, written = 0;
    for (uint32_t slot = 0; slot < MpqHashTableSize(archive.get()); ++slot) {
      if (!MpqEntryInUse(archive.get(), slot)) continue;
      auto name = MpqEntryName(archive.get(), slot);
      // A file without a known name has no output path. It is passed over silently and counts
      // neither as written nor as failed.
      if (!name) continue;
      auto out = SafeOutputPath(*dir, *name);
      if (!out) {
        std::fprintf(stderr, "vantor-cli: skipped unsafe name %s\n", name->c_str());
        ++failures;
        continue;
      }
      std::error_code ec;
      // An error here is not reported by itself: if the folder is missing, WriteFile fails below
      // and the file is counted there.
      std::filesystem::create_directories(out->parent_path(), ec);
      MpqFileHandle file(MpqOpenFileBySlot(archive.get(), slot));
      std::vector<uint8_t> data;
      if (!file || !MpqReadAll(file.get(), data)) {
        std::fprintf(stderr, "vantor-cli: %s: %s\n", name->c_str(), MpqErrorText(MpqLastError(lib)));
        ++failures;
        continue;
      }
      if (!WriteFile(*out, data)) {
        std::fprintf(stderr, "vantor-cli: cannot write %s\n", out->string().c_str());
        ++failures;
        continue;
      }
      ++written;
    }
    std::printf("%d files extracted, %d failed\n", written, failures);
    // One failed file does not stop the others, but it makes the exit status 1.
    return failures ? 1 : 0;
  }
  if (pos.size() < 3) return Fail("usage: mpq extract ARCHIVE NAME [-o FILE]");
  const std::string& name = pos[2];
  std::filesystem::path out;
  if (auto o = args.value("-o")) {
    out = *o;
  } else {
    // Without -o the file goes to the current folder under its last component: "Units\a.txt"
    // becomes "a.txt". A name that ends in a separator leaves nothing, hence the check below.
    size_t slash = name.find_last_of("\\/");
    out = slash == std::string::npos ? name : name.substr(slash + 1);
    if (out.empty() || out == "." || out == "..") return Fail("give an output file with -o");
  }
  return ExtractOne(archive.get(), lib, name, out);
}

int Add(MpqLibrary& lib, const CliArgs& args) {
  const auto& pos = args.positional();
  if (pos.size() < 3) return Fail("usage: mpq add ARCHIVE FILE [NAME]");
  std::vector<uint8_t> data;
  // The input is read before the archive is opened, so an unreadable FILE does not leave a newly
  // created archive behind.
  if (!ReadWholeFile(pos[2], data)) return Fail("cannot read " + pos[2]);
  std::string name = pos.size() > 3 ? pos[3] : std::filesystem::path(pos[2]).filename().string();
  MpqArchiveHandle archive(MpqOpenArchive(lib, pos[1], kMpqOpenOrCreate));
  if (!archive) return MpqFail(pos[1], MpqLastError(lib));
  // A plain pointer instead of MpqFileHandle, because the result of closing is needed:
  // MpqCloseFile can still report an error. Every path from here on must close the file once.
  MpqFile* file = MpqOpenFile(archive.get(), name, kMpqWriteNew);
  if (!file) return MpqFail(name, MpqLastError(lib));
  if (!data.empty() && MpqWrite(file, data) != data.size()) {
    // Taken before the close, so that the close cannot replace the error of the write.
    int code = MpqLastError(lib);
    MpqCloseFile(file);
    return MpqFail(name, code);
  }
  if (int rc = MpqCloseFile(file)) return MpqFail(name, rc);
  // Comes after the close, when the new file is complete. The list file is where an archive keeps
  // its names; without it the entry could later show up as unknown.
  if (int rc = MpqWriteListfile(archive.get())) return MpqFail(pos[1], rc);
  return 0;
}

int Remove(MpqLibrary& lib, const CliArgs& args) {
  const auto& pos = args.positional();
  if (pos.size() < 3) return Fail("usage: mpq rm ARCHIVE NAME");
  std::error_code ec;
  // kMpqOpenOrCreate below would create an archive for a mistyped path, so a missing one is turned
  // away first. The form with ec reports errors without throwing.
  if (!std::filesystem::exists(pos[1], ec)) return MpqFail(pos[1], kMpqFileNotFound);
  MpqArchiveHandle archive(MpqOpenArchive(lib, pos[1], kMpqOpenOrCreate));
  if (!archive) return MpqFail(pos[1], MpqLastError(lib));
  if (int rc = MpqDeleteFile(archive.get(), pos[2])) return MpqFail(pos[2], rc);
  return 0;
}

int Compact(MpqLibrary& lib, const CliArgs& args) {
  const auto& pos = args.positional();
  if (pos.size() < 2) return Fail("usage: mpq compact ARCHIVE");
  std::error_code ec;
  // The same guard as in Remove: opening for change would otherwise create the missing archive.
  if (!std::filesystem::exists(pos[1], ec)) return MpqFail(pos[1], kMpqFileNotFound);
  // Names from the list file keep the keys of encrypted files known.
  MpqArchiveHandle archive(MpqOpenArchive(lib, pos[1], kMpqOpenOrCreate));
  if (!archive) return MpqFail(pos[1], MpqLastError(lib));
  // Has to be read before compacting, as the old size cannot be had afterwards.
  uint64_t before = MpqGetArchiveInfo(archive.get()).fileSize;
  if (int rc = MpqCompactArchive(archive.get())) return MpqFail(pos[1], rc);
  uint64_t after = MpqGetArchiveInfo(archive.get()).fileSize;
  std::printf("%llu -> %llu bytes\n", static_cast<unsigned long long>(before), static_cast<unsigned long long>(after));
  return 0;
}

int Info(MpqLibrary& lib, const std::string& path) {
  MpqArchiveHandle archive(MpqOpenArchive(lib, path, kMpqOpenExisting));
  if (!archive) return MpqFail(path, MpqLastError(lib));
  // Needed before the count of named files below; otherwise an archive without a list file would
  // show too few.
  NameKnownFiles(archive.get());
  MpqArchiveInfo info = MpqGetArchiveInfo(archive.get());
  uint32_t inUse = 0, named = 0, empty = 0;
  for (uint32_t slot = 0; slot < info.hashTableEntries; ++slot) {
    if (MpqEntryInUse(archive.get(), slot)) {
      ++inUse;
      if (MpqEntryName(archive.get(), slot)) ++named;
    }
  }
  // Each slot is either in use or counted as free: 16 entries with 5 in use give 11.
  empty = info.hashTableEntries - inUse;
  std::printf("file size:            %llu\n", static_cast<unsigned long long>(info.fileSize));
  std::printf("archive start:        %llu\n", static_cast<unsigned long long>(info.archiveStart));
  std::printf("header size field:    %u (0x%08X)\n", info.headerSizeField, info.headerSizeField);
  std::printf("archive size field:   %u\n", info.archiveSizeField);
  std::printf("format version:       %u\n", info.formatVersion);
  std::printf("sector size shift:    %u\n", info.sectorShift);
  std::printf("sector size:          %u\n", info.sectorSize);
  std::printf("hash table offset:    %llu\n", static_cast<unsigned long long>(info.hashTableOffset));
  std::printf("hash table entries:   %u\n", info.hashTableEntries);
  std::printf("block table offset:   %llu\n", static_cast<unsigned long long>(info.blockTableOffset));
  std::printf("block table entries:  %u (header says %u)\n", info.blockTableEntries, info.blockTableEntriesInHeader);
  if (info.formatVersion != 0)
    std::printf("high block table:     %llu\n", static_cast<unsigned long long>(info.highBlockTableOffset));
  std::printf("files:                %u (%u named)\n", inUse, named);
  std::printf("free hash slots:      %u\n", empty);
  return 0;
}

}  // namespace

int RunMpq(int argc, char** argv) {
  CliArgs args;
  // One option set serves all subcommands, so "list" accepts -o too and ignores it.
  if (!args.parse(argc, argv, {"-o", "--all"}, {})) return Fail(args.error());
  const auto& pos = args.positional();
  if (pos.empty()) return Fail("usage: mpq list|extract|add|rm|compact|info ARCHIVE ...");
  // Lives here so that it outlasts the archive and file handles, which the commands release before
  // they return.
  MpqLibrary lib;
  MpqInit(lib);
  const std::string& sub = pos[0];
  // These two take just a path, so their argument count is checked here; the other commands get
  // args and check their own.
  if (sub == "list" || sub == "info") {
    if (pos.size() < 2) return Fail("usage: mpq " + sub + " ARCHIVE");
    return sub == "list" ? List(lib, pos[1]) : Info(lib, pos[1]);
  }
  if (sub == "extract") return Extract(lib, args);
  if (sub == "add") return Add(lib, args);
  if (sub == "rm") return Remove(lib, args);
  if (sub == "compact") return Compact(lib, args);
  return Fail("unknown mpq command '" + sub + "' (list, extract, add, rm, compact, info)");
}

}  // namespace vantor::cli
