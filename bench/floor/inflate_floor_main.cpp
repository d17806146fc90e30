// vantor-inflate-floor REPLAY...: reads each replay and inflates every block with plain zlib, in
// one loop, and nothing else. What a whole `vantor-cli` run over the same files is compared
// against: reading a library can cost no less than inflating it.
//
// The .w3g container: a header whose size is the u32 at offset 28 and whose block count is the
// u32 at offset 44, then the blocks, each a u16 compressed size, a u16 inflated size, a u32
// checksum and the zlib stream.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadFile(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  const bool ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 2;
  std::vector<uint8_t> file, data;
  uint64_t total = 0;
  int status = 0;
  for (int a = 1; a < argc; ++a) {
    if (!ReadFile(argv[a], file) || file.size() < 48) {
      std::fprintf(stderr, "%s: cannot read\n", argv[a]);
      status = 1;
      continue;
    }
    size_t pos = U32(&file[28]);
    const uint32_t blocks = U32(&file[44]);
    // The buffer grows to the largest replay and is reused, so it is not cleared again per file.
    size_t need = 0;
    for (size_t p = pos, b = 0; b < blocks && p + 8 <= file.size(); ++b, p += 8 + U16(&file[p])) need += U16(&file[p + 2]);
    if (data.size() < need) data.resize(need);
    size_t length = 0;
    for (uint32_t b = 0; b < blocks && pos + 8 <= file.size(); ++b) {
      const uint16_t n = U16(&file[pos]), m = U16(&file[pos + 2]);
      pos += 8;
      if (pos + n > file.size()) break;
      inflateReset(&z);
      z.next_in = &file[pos];
      z.avail_in = n;
      z.next_out = data.data() + length;
      z.avail_out = m;
      inflate(&z, Z_FINISH);
      length += m - z.avail_out;
      pos += n;
    }
    total += length;
  }
  inflateEnd(&z);
  std::printf("%llu bytes inflated\n", static_cast<unsigned long long>(total));
  return status;
}
