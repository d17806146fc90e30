// Fuzz target: opens an MPQ archive from the input and opens every file, named (list file and
// well-known names) or by slot with key detection, and reads it in pieces. Decoding stops after
// 256 KB per file and 2 MB per input: real maps as seeds hold megabytes of zlib data, and the
// run should spend its time on the tables and sector paths rather than on inflating them.
// When its corpus folder is empty it writes small seed archives there first.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mpq/mpq.h"
#include "gamedata/mpq_file_source.h"
#include "support/mpq_builder.h"

namespace {

using namespace vantor;
namespace fs = std::filesystem;

void WriteSeeds(const fs::path& dir) {
  using test::MpqTestFile;
  std::vector<MpqTestFile> files;
  MpqTestFile a{"war3map.j", test::TestBytes(3000, 1, true)};
  MpqTestFile b{"Units\\UnitData.slk", test::TestBytes(1200, 2, true)};
  b.encrypted = b.keyAdjusted = true;
  MpqTestFile c{"war3map.w3a", test::TestBytes(700, 3, false)};
  c.method = MpqTestFile::Method::kStored;
  c.encrypted = true;
  MpqTestFile d{"war3map.wts", test::TestBytes(900, 4, true)};
  d.method = MpqTestFile::Method::kImplode;
  d.inListfile = false;
  MpqTestFile e{"war3mapMisc.txt", test::TestBytes(400, 5, true)};
  e.singleUnit = e.encrypted = true;
  files = {a, b, c, d, e};
  test::MpqTestArchive plain;
  test::MpqTestArchive map;
  map.prefixBytes = 512;
  map.headerSizeField = 0x504F7856;
  test::MpqTestArchive v1;
  v1.formatVersion = 1;
  v1.userDataHeader = true;
  int n = 0;
  for (const auto* o : {&plain, &map, &v1})
    test::WriteBytes((dir / ("seed" + std::to_string(n++) + ".mpq")).string(), test::BuildMpqArchive(files, *o));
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
