#include "support/fuzz_seeds.h"

#include "support/mpq_builder.h"
#include "support/replay_builder.h"

namespace vantor::test {
namespace {

ReplayBuilder SmallGame() {
  ReplayBuilder b;
  b.human(1, "Alice", 0, 0).human(2, "Bob", 1, 1);
  b.chat(1, 0, "gl hf")
      .timeSlot(250, {{1, b.selection(2)}, {2, b.pointOrder(0x000D0003, 100.f, -200.f)}})
      .timeSlot(250, {{1, b.ping(0.f, 0.f)}})
      .leave(2, 1, 8, 1)
      .timeSlot(100)
      .leave(1, 0x0C, 0x09, 2);
  return b;
}

}  // namespace

std::vector<SeedFile> ReplayFuzzSeeds() {
  std::vector<SeedFile> seeds;
  seeds.push_back({"game.w3g", SmallGame().file()});
  ReplayBuilder old;
  old.human(1, "Alice", 0, 0).headerVersion(0).patch(6, 4656).timeSlot(100);
  seeds.push_back({"old_header.w3g", old.file()});
  // Two blocks of zeros whose header declares 100000: with the trailing byte's bit 1 set the
  // replay target repeats the last block, so the load meets a file of 3 GB of data.
  Bytes repeated = ZeroBlockReplay(SmallGame(), 2);
  const uint32_t declared = 100000;
  for (int i = 0; i < 4; ++i) repeated[0x2C + i] = static_cast<uint8_t>(declared >> (8 * i));
  repeated.push_back(0x02);
  seeds.push_back({"repeated_blocks.w3g", repeated});
  return seeds;
}

std::vector<SeedFile> MpqFuzzSeeds() {
  MpqTestFile a{"war3map.j", TestBytes(3000, 1, true)};
  MpqTestFile b{"Units\\UnitData.slk", TestBytes(1200, 2, true)};
  b.encrypted = b.keyAdjusted = true;
  MpqTestFile c{"war3map.w3a", TestBytes(700, 3, false)};
  c.method = MpqTestFile::Method::kStored;
  c.encrypted = true;
  MpqTestFile d{"war3map.wts", TestBytes(900, 4, true)};
  d.method = MpqTestFile::Method::kImplode;
  d.inListfile = false;
  MpqTestFile e{"war3mapMisc.txt", TestBytes(400, 5, true)};
  e.singleUnit = e.encrypted = true;
  const std::vector<MpqTestFile> files = {a, b, c, d, e};
  MpqTestArchive plain;
  MpqTestArchive map;
  map.prefixBytes = 512;
  map.headerSizeField = 0x504F7856;
  MpqTestArchive v1;
  v1.formatVersion = 1;
  v1.userDataHeader = true;
  std::vector<SeedFile> seeds = {{"plain.mpq", BuildMpqArchive(files, plain)},
                                 {"map_prefix.mpq", BuildMpqArchive(files, map)},
                                 {"format1.mpq", BuildMpqArchive(files, v1)}};
  // 2 MB sectors: a few words of sector table cover a large file. One file of 4 MB of zeros in
  // a few kilobytes, one that declares 1 GiB.
  MpqTestFile zeros{"zeros.bin", std::vector<uint8_t>(4u << 20, 0)};
  MpqTestFile huge{"huge.bin", TestBytes(4096, 6, true)};
  huge.declaredSize = 1u << 30;
  MpqTestArchive big;
  big.sectorShift = 12;
  seeds.push_back({"large_sizes.mpq", BuildMpqArchive({zeros, huge}, big)});
  return seeds;
}

}  // namespace vantor::test
