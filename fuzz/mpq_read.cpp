// Fuzz target: opens an MPQ archive from the input and opens every file, named (list file and
// well-known names) or by slot with key detection, and reads it in pieces. Decoding stops after
// 256 KB per file and 2 MB per input: real maps as seeds hold megabytes of zlib data, and the
// run should spend its time on the tables and sector paths rather than on inflating them.
// A file that declares more than four times the input's size (a small archive declaring a large
// file, the shape of size-driven faults) is read whole with MpqReadAll, as the program reads it.
// When its corpus folder is empty it writes small seed archives there first (the same kind of
// archives as the seeds kept in fuzz/seeds/mpq_read).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/mpq_file_source.h"
#include "mpq/mpq.h"
#include "support/fuzz_seeds.h"
#include "support/mpq_builder.h"

namespace {

using namespace vantor;
namespace fs = std::filesystem;

void WriteSeeds(const fs::path& dir) {
  for (const test::SeedFile& seed : test::MpqFuzzSeeds()) test::WriteBytes((dir / seed.name).string(), seed.bytes);
}

// The input goes into an in-memory file that the library opens by its /proc path, so each run
// costs no disk writes.
int g_fd = -1;
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  g_fd = ::memfd_create("vantor-fuzz-mpq", MFD_CLOEXEC);
  if (g_fd >= 0) g_path = "/proc/self/fd/" + std::to_string(g_fd);
  else g_path = (fs::temp_directory_path() / ("vantor-fuzz-mpq-" + std::to_string(::getpid()) + ".mpq")).string();
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    if (arg[0] == '-') continue;
    std::error_code ec;
    if (fs::is_directory(arg, ec) && fs::is_empty(arg, ec)) WriteSeeds(arg);
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_fd >= 0) {
    if (::ftruncate(g_fd, 0) != 0) return 0;
    for (size_t done = 0; done < size;) {
      ssize_t n = ::pwrite(g_fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) return 0;
      done += static_cast<size_t>(n);
    }
  } else {
    test::WriteBytes(g_path, std::vector<uint8_t>(data, data + size));
  }
  MpqLibrary lib;
  MpqInit(lib);
  MpqArchive* archive = MpqOpenArchive(lib, g_path, kMpqOpenExisting);
  if (!archive) return 0;
  for (const std::string& name : KnownGameFileNames()) MpqFindFile(archive, name);
  std::vector<uint8_t> piece(16384);
  size_t budget = 2u << 20;
  for (uint32_t slot = 0; slot < MpqHashTableSize(archive); ++slot) {
    if (!MpqEntryInUse(archive, slot)) continue;
    MpqFile* file = MpqOpenFileBySlot(archive, slot);
    if (!file) continue;
    const int64_t declared = MpqFileInfo(file, 2);
    if (declared > 0 && static_cast<uint64_t>(declared) > 4 * static_cast<uint64_t>(size) &&
        static_cast<uint64_t>(declared) > (256u << 10)) {
      std::vector<uint8_t> whole;
      (void)MpqReadAll(file, whole);
      MpqCloseFile(file);
      continue;
    }
    size_t total = 0;
    while (total < (256u << 10) && budget > 0) {
      size_t n = MpqRead(file, piece);
      total += n;
      budget -= std::min(budget, n);
      if (n < piece.size()) break;
    }
    MpqSeek(file, 0, 0);
    (void)MpqReadLine(file, 300);
    MpqCloseFile(file);
  }
  return 0;
}
