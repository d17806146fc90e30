#pragma once
// Vantor's MPQ library: Blizzard's archive format (versions 0 and 1) as Warcraft III uses it for
// its game archives, map files (.w3x/.w3m) and Vantor's own resources.mpq.
//
// The public surface is a set of C-like operations (MpqOpenArchive, MpqOpenFile, MpqRead, ...)
// on handles. All state lives in an MpqLibrary object that the caller owns and passes to the
// operations that need no handle; every handle points back to its library. The "last error"
// code therefore belongs to one library object, not to the process: a thread that wants its own
// error code (or to work in parallel) uses its own MpqLibrary. One library object and its handles
// must not be used from two threads at once.
//
// Handles (MpqArchive*, MpqFile*, MpqArchiveSet*) are owned by the library and stay valid until
// the matching close operation or MpqShutdown (which the library's destructor runs). The RAII
// wrappers MpqArchiveHandle / MpqFileHandle close them automatically; they must not outlive
// their library.

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

enum MpqErrorCode : int {
  kMpqOk = 0,
  kMpqNotInitialized = -1,
  kMpqFileNotFound = -2,
  kMpqNotAnArchive = -3,
  kMpqReadFailed = -4,
  kMpqInvalidParameters = -5,
  kMpqBadCompression = -6,
  kMpqEndOfFile = -7,
  kMpqNoFileKey = -8,
  kMpqWriteFailed = -9,
  kMpqHashTableFull = -10,
  kMpqAccessDenied = -11,
  kMpqReadOnly = -12,
  kMpqCompressFailed = -13,
};

// The library's description of an error code ("Unknown error" for codes it does not know).
const char* MpqErrorText(int code);

// MpqOpenArchive flags: the mode in bits 0-1, and 0x100 not to keep file names.
enum MpqOpenFlags : uint32_t {
  kMpqOpenExisting = 0,    // read-only
  kMpqCreateAlways = 1,    // new empty archive, read-write
  kMpqOpenOrCreate = 2,    // existing archive read-write, created when missing
  kMpqNoNames = 0x100,
};

// MpqOpenFile / MpqOpenDiskFile modes.
enum MpqFileMode : int { kMpqRead = 0, kMpqWriteNew = 1, kMpqWriteModify = 2 };

// Block flags.
inline constexpr uint32_t kMpqFlagExists = 0x80000000;
inline constexpr uint32_t kMpqFlagSectorCrc = 0x04000000;
inline constexpr uint32_t kMpqFlagSingleUnit = 0x01000000;
inline constexpr uint32_t kMpqFlagKeyAdjusted = 0x00020000;
inline constexpr uint32_t kMpqFlagEncrypted = 0x00010000;
inline constexpr uint32_t kMpqFlagCompressed = 0x00000200;
inline constexpr uint32_t kMpqFlagImploded = 0x00000100;
inline constexpr uint32_t kMpqFlagAnyCompression = 0x0000FF00;

class MpqArchive;
class MpqFile;
class MpqArchiveSet;

// The library state: initialised flag, last error codes, and every open archive, set and disk
// stream (so that shutdown can close what is left open).
class MpqLibrary {
 public:
  MpqLibrary();
  ~MpqLibrary();
  MpqLibrary(const MpqLibrary&) = delete;
  MpqLibrary& operator=(const MpqLibrary&) = delete;

  bool initialized = false;
  int lastError = 0;
  int lastNonZeroError = 0;  // kept until cleared with MpqClearError
  std::list<std::unique_ptr<MpqArchive>> archives;
  std::list<std::unique_ptr<MpqArchiveSet>> sets;
  std::list<std::unique_ptr<MpqFile>> diskFiles;

  int fail(int code) {
    lastError = code;
    if (code) lastNonZeroError = code;
    return code;
  }
  void ok() { lastError = 0; }
};

int MpqInit(MpqLibrary& lib);
int MpqShutdown(MpqLibrary& lib);
int MpqLastError(const MpqLibrary& lib);
int MpqLastNonZeroError(const MpqLibrary& lib);
void MpqClearError(MpqLibrary& lib);

// Archives.
MpqArchive* MpqOpenArchive(MpqLibrary& lib, const std::filesystem::path& path, uint32_t flags);
int MpqCloseArchive(MpqArchive* archive);
// Slot index of a name (names kept: the name is stored at the slot), or a negative error code.
int64_t MpqFindFile(MpqArchive* archive, std::string_view name);

// Files and streams.
MpqFile* MpqOpenFile(MpqArchive* archive, std::string_view name, int mode);
// Opens the file at a hash slot for reading, with the slot's stored name (if any) for the key.
MpqFile* MpqOpenFileBySlot(MpqArchive* archive, uint32_t slot);
MpqFile* MpqOpenDiskFile(MpqLibrary& lib, const std::filesystem::path& path, int mode);
int MpqCloseFile(MpqFile* file);
size_t MpqRead(MpqFile* file, std::span<uint8_t> buffer);
int MpqReadChar(MpqFile* file);
// Reads at most max - 1 bytes and stops after a LF or a CR; the terminator is kept. After a CR
// a following LF is consumed too (and dropped). Nothing at the end of the file or on error.
std::optional<std::string> MpqReadLine(MpqFile* file, size_t max);
uint64_t MpqSeek(MpqFile* file, int64_t offset, int origin);
uint64_t MpqTell(MpqFile* file);
// kind 0 block flags, 1 stored size, 2 file size, 3 locale, 4 platform, 5 block offset; -1 when
// the kind cannot be answered.
int64_t MpqFileInfo(MpqFile* file, int kind);
// Reads the rest of a file (convenience for C++ callers); false on any error.
bool MpqReadAll(MpqFile* file, std::vector<uint8_t>& out);

// Listing.
uint32_t MpqHashTableSize(const MpqArchive* archive);
bool MpqEntryInUse(const MpqArchive* archive, uint32_t slot);
std::optional<std::string> MpqEntryName(const MpqArchive* archive, uint32_t slot);

// What one slot's block entry says (for listings and tools).
struct MpqEntryInfo {
  uint32_t slot = 0;
  uint32_t blockIndex = 0;
  uint64_t offset = 0;  // relative to the archive start
  uint32_t storedSize = 0;
  uint32_t fileSize = 0;
  uint32_t flags = 0;
  uint16_t locale = 0;
  uint16_t platform = 0;
};
std::optional<MpqEntryInfo> MpqEntryDetails(const MpqArchive* archive, uint32_t slot);

struct MpqArchiveInfo {
  uint64_t archiveStart = 0;
  uint32_t headerSizeField = 0;
  uint32_t archiveSizeField = 0;
  uint16_t formatVersion = 0;
  uint16_t sectorShift = 0;
  uint32_t sectorSize = 0;
  uint64_t hashTableOffset = 0;
  uint64_t blockTableOffset = 0;
  uint64_t highBlockTableOffset = 0;
  uint32_t hashTableEntries = 0;
  uint32_t blockTableEntries = 0;
  uint32_t blockTableEntriesInHeader = 0;
  uint64_t fileSize = 0;
  bool readOnly = true;
  bool namesKept = false;
};
MpqArchiveInfo MpqGetArchiveInfo(const MpqArchive* archive);

// Writing.
size_t MpqWrite(MpqFile* file, std::span<const uint8_t> bytes);
int MpqWriteChar(MpqFile* file, uint8_t byte);
size_t MpqWriteText(MpqFile* file, std::string_view text);
int MpqDeleteFile(MpqArchive* archive, std::string_view name);
int MpqWriteListfile(MpqArchive* archive);
int MpqGrowHashTable(MpqArchive* archive, uint32_t entries);
int MpqCompactArchive(MpqArchive* archive);

// Archive sets: a search path of archives with a prefix folder.
MpqArchiveSet* MpqSetCreate(MpqLibrary& lib, std::string_view prefix);
int MpqSetOpenArchive(MpqArchiveSet* set, const std::filesystem::path& path);
int MpqSetAdd(MpqArchiveSet* set, MpqArchive* archive);
int MpqSetRemove(MpqArchiveSet* set, MpqArchive* archive);
// Archive by archive, the last added first: prefix\name, then the plain name. A file that is
// there but cannot be opened (damaged) ends the search with its error; none found: -2.
MpqFile* MpqSetOpenFile(MpqArchiveSet* set, std::string_view name);
int MpqSetFree(MpqArchiveSet* set);
// The archives of a set, first added first.
std::vector<MpqArchive*> MpqSetArchives(const MpqArchiveSet* set);

// RAII wrappers.
struct MpqArchiveCloser {
  void operator()(MpqArchive* a) const { MpqCloseArchive(a); }
};
struct MpqFileCloser {
  void operator()(MpqFile* f) const { MpqCloseFile(f); }
};
struct MpqSetFreer {
  void operator()(MpqArchiveSet* s) const { MpqSetFree(s); }
};
using MpqArchiveHandle = std::unique_ptr<MpqArchive, MpqArchiveCloser>;
using MpqFileHandle = std::unique_ptr<MpqFile, MpqFileCloser>;
using MpqSetHandle = std::unique_ptr<MpqArchiveSet, MpqSetFreer>;

}  // namespace vantor
