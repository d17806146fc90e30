// Reading archives of many shapes, and the writer's round trips, layout rules, deletion, hash
// table growth and compaction.

#include <gtest/gtest.h>

#include <climits>

#include <fstream>

#include "gamedata/layered_file_source.h"
#include "gamedata/mpq_file_source.h"
#include "mpq/mpq.h"
#include "mpq/mpq_crypt.h"
#include "support/mpq_builder.h"
#include "support/test_paths.h"

// GCC 12 warns falsely about std::string concatenation with -Wrestrict (GCC bug 105651).
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantor {
namespace {

using test::MpqTestArchive;
using test::MpqTestFile;
using test::TestBytes;

// Exercises the MPQ library on real files. BuildMpqArchive lays out archives with chosen storage
// forms or defects, which the library must read, refuse or rewrite, and archives the library wrote
// are opened again and compared byte by byte. The fixture gives each test its own folder and one
// initialised library. That library keeps a single last error, so a test has to look at it before
// the next call that may change it. Round trips close the writer, by a reset or the end of a
// block, before reopening, so that the second read sees what reached the disk.
class MpqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, which lets tests reuse file names such as
    // big.mpq without meeting each other's files.
    dir_ = test::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(MpqInit(lib_), 0);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Returns the path, so that a call can stand directly inside MpqOpenArchive. The default options
  // give a plain archive with a hash table of 16 slots.
  std::string build(const std::string& name, const std::vector<MpqTestFile>& files, const MpqTestArchive& o = {}) {
    std::string p = path(name);
    test::WriteBytes(p, test::BuildMpqArchive(files, o));
    return p;
  }
  // Uses EXPECT because ASSERT works only in functions returning void. After a failed open the
  // result is empty, so a caller comparing contents usually reports a second failure.
  std::vector<uint8_t> read(MpqArchive* a, const std::string& name) {
    MpqFileHandle f(MpqOpenFile(a, name, kMpqRead));
    EXPECT_TRUE(f) << name << ": " << MpqErrorText(MpqLastError(lib_));
    std::vector<uint8_t> out;
    if (f) {
      EXPECT_TRUE(MpqReadAll(f.get(), out)) << name << ": " << MpqErrorText(MpqLastError(lib_));
    }
    return out;
  }
  // An ASSERT in here leaves only this helper, not the calling test. The file is held by a plain
  // pointer so that the result of MpqCloseFile can be checked, since a write may still fail there.
  void write(MpqArchive* a, const std::string& name, const std::vector<uint8_t>& data) {
    MpqFile* f = MpqOpenFile(a, name, kMpqWriteNew);
    ASSERT_TRUE(f) << name << ": " << MpqErrorText(MpqLastError(lib_));
    // An empty file needs no write call: opening it as new and closing it is enough to create the
    // entry.
    if (!data.empty()) {
      ASSERT_EQ(MpqWrite(f, data), data.size());
    }
    ASSERT_EQ(MpqCloseFile(f), 0);
  }
  uint64_t fileSize(const std::string& p) { return std::filesystem::file_size(p); }

  std::filesystem::path dir_;
  // Handles are locals of the test bodies, so they are gone before this member is destroyed.
  MpqLibrary lib_;
};

// ---- reading -------------------------------------------------------------------------------

TEST_F(MpqTest, ReadsEveryStorageForm) {
  std::vector<MpqTestFile> files;
  struct Form {
    MpqTestFile::Method method;
    bool encrypted, adjusted, single;
  };
  const Form forms[] = {
      {MpqTestFile::Method::kZlib, false, false, false},   {MpqTestFile::Method::kZlib, true, false, false},
      {MpqTestFile::Method::kZlib, true, true, false},     {MpqTestFile::Method::kZlib, true, true, true},
      {MpqTestFile::Method::kStored, false, false, false}, {MpqTestFile::Method::kStored, true, true, false},
      {MpqTestFile::Method::kStored, true, false, true},   {MpqTestFile::Method::kImplode, false, false, false},
      {MpqTestFile::Method::kImplode, true, true, false},  {MpqTestFile::Method::kMaskNone, false, false, false},
  };
  int i = 0;
  for (const Form& f : forms) {
    // Empty, a single byte, one below 512, exactly 512, and well above it. Ten forms times five
    // sizes make 50 files.
    for (size_t size : {size_t{0}, size_t{1}, size_t{511}, size_t{512}, size_t{1500}}) {
      MpqTestFile file;
      // The name takes the old value of i and the lines below the new one: form0.bin gets seed 1
      // and no text, form1.bin gets seed 2 and text.
      file.name = "dir\\form" + std::to_string(i++) + ".bin";
      file.data = TestBytes(size, static_cast<uint32_t>(i), i % 2 == 0);
      file.method = f.method;
      file.encrypted = f.encrypted;
      file.keyAdjusted = f.adjusted;
      file.singleUnit = f.single;
      files.push_back(file);
    }
  }
  MpqTestArchive options;
  // The 50 files would not fit into the 16 slots of a default archive.
  options.hashEntries = 128;
  std::string p = build("forms.mpq", files, options);
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  for (const auto& f : files) {
    EXPECT_EQ(read(a.get(), f.name), f.data) << f.name;
    // The name must also be known for the slot, which shows that the list file was matched to the
    // entries.
    EXPECT_TRUE(MpqEntryName(a.get(), static_cast<uint32_t>(MpqFindFile(a.get(), f.name))));
  }
}

TEST_F(MpqTest, FindsTheArchiveBehindPrefixesAndUserDataHeaders) {
  std::vector<MpqTestFile> files = {{"a.txt", TestBytes(3000, 1, true)}};
  MpqTestArchive at1024;
  at1024.prefixBytes = 1024;  // two 512-byte steps of junk
  at1024.headerSizeField = 0x504F7856;  // the map protectors' bogus header size
  MpqTestArchive user;
  user.userDataHeader = true;
  MpqTestArchive v1;
  v1.formatVersion = 1;
  v1.prefixBytes = 512;
  // Every variant holds the same a.txt, so only the way to the header differs.
  for (auto [name, o] : {std::pair{"at1024.mpq", at1024}, std::pair{"user.mpq", user}, std::pair{"v1.mpq", v1}}) {
    MpqArchiveHandle a(MpqOpenArchive(lib_, build(name, files, o), kMpqOpenExisting));
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(read(a.get(), "a.txt"), files[0].data) << name;
  }
  MpqArchiveHandle a(MpqOpenArchive(lib_, path("at1024.mpq"), kMpqOpenExisting));
  // The start is the header's offset in the file, here behind the 1024 bytes of prefix, and not 0.
  EXPECT_EQ(MpqGetArchiveInfo(a.get()).archiveStart, 1024u);

  // Noise without a header and a file that does not exist must give different codes.
  test::WriteBytes(path("junk.bin"), TestBytes(5000, 1, false));
  EXPECT_FALSE(MpqOpenArchive(lib_, path("junk.bin"), kMpqOpenExisting));
  EXPECT_EQ(MpqLastError(lib_), kMpqNotAnArchive);
  EXPECT_FALSE(MpqOpenArchive(lib_, path("missing.mpq"), kMpqOpenExisting));
  EXPECT_EQ(MpqLastError(lib_), kMpqFileNotFound);
}

TEST_F(MpqTest, AbsurdSectorShiftReadsWithOneSectorPerFile) {
  std::vector<MpqTestFile> files = {{"big.txt", TestBytes(300000, 4, true)}, {"small.txt", TestBytes(10, 5, true)}};
  // Written with one sector as large as the biggest file, then the shift is made absurd.
  MpqTestArchive o;
  o.sectorShift = 11;  // 1 MB sectors as written
  std::vector<uint8_t> bytes = test::BuildMpqArchive(files, o);
  // Byte 14 is the low byte of the header's sector shift. At 300000 bytes big.txt fills a single
  // sector with either shift, so the sector table still fits once the size falls back to 1 MB.
  bytes[14] = 0x0F;  // 512 << 15 = 16 MB: more than 2 MB, so sectors fall back to 1 MB
  std::string p = path("absurd.mpq");
  test::WriteBytes(p, bytes);
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  EXPECT_EQ(MpqGetArchiveInfo(a.get()).sectorSize, 0x100000u);
  EXPECT_EQ(read(a.get(), "big.txt"), files[0].data);
}

TEST_F(MpqTest, UnknownKeyIsFoundForFilesMissingFromTheListfile) {
  MpqTestFile hidden{"secret\\hidden.txt", TestBytes(5000, 9, true)};
  hidden.encrypted = true;
  hidden.keyAdjusted = true;
  hidden.inListfile = false;
  MpqTestFile wav{"sound\\x.wav", {}};
  // A stored file has no sector table to derive a key from, so a recognisable beginning has to do.
  // This is the start of a RIFF WAVE file.
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::vector<uint8_t> tail = TestBytes(600, 2, false);
  w.insert(w.end(), tail.begin(), tail.end());
  // RIFF keeps the total length less 8 at offset 4: 12 + 600 bytes give 604.
  mpq::StoreU32(&w[4], static_cast<uint32_t>(w.size() - 8));
  wav.data = w;
  wav.method = MpqTestFile::Method::kStored;
  wav.encrypted = true;
  wav.inListfile = false;
  std::string p = build("hidden.mpq", {hidden, wav, {"plain.txt", TestBytes(100, 1, true)}});
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  int found = 0;
  for (uint32_t slot = 0; slot < MpqHashTableSize(a.get()); ++slot) {
    // Leaves just the entries in use whose name is unknown, which are the two kept out of the list
    // file.
    if (!MpqEntryInUse(a.get(), slot) || MpqEntryName(a.get(), slot)) continue;
    MpqFileHandle f(MpqOpenFileBySlot(a.get(), slot));
    ASSERT_TRUE(f) << MpqErrorText(MpqLastError(lib_));
    std::vector<uint8_t> out;
    ASSERT_TRUE(MpqReadAll(f.get(), out)) << MpqErrorText(MpqLastError(lib_));
    // Slot order follows the name hashes, so either file may come first.
    EXPECT_TRUE(out == hidden.data || out == wav.data);
    ++found;
  }
  // Without this count the loop would also pass if it had opened nothing.
  EXPECT_EQ(found, 2);
}

TEST_F(MpqTest, UndetectableKeyAndCorruptEntriesFailWithTheirCodes) {
  MpqTestFile noise{"noise.bin", TestBytes(700, 3, false)};
  // Stored noise offers neither a sector table nor a familiar beginning, so nothing gives the key
  // away.
  noise.method = MpqTestFile::Method::kStored;
  noise.encrypted = true;
  noise.inListfile = false;
  std::string p = build("noise.mpq", {noise});
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting | kMpqNoNames));
  ASSERT_TRUE(a);
  // The search starts at the slot the name hashes to in a table of 16. The next line steps on,
  // wrapping after 15, until it meets the entry of 700 bytes, because another file may hold the
  // first slot.
  uint32_t slot = static_cast<uint32_t>(HashString("noise.bin", mpq::kHashIndex) % 16);
  while (!MpqEntryInUse(a.get(), slot) || MpqEntryDetails(a.get(), slot)->fileSize != 700) slot = (slot + 1) % 16;
  MpqFileHandle f(MpqOpenFileBySlot(a.get(), slot));
  // Opening by slot succeeds without a key; the missing key shows only at the first read.
  ASSERT_TRUE(f);
  std::vector<uint8_t> out(10);
  EXPECT_EQ(MpqRead(f.get(), out), 0u);
  EXPECT_EQ(MpqLastError(lib_), kMpqNoFileKey);
}

TEST_F(MpqTest, StreamOperations) {
  std::vector<uint8_t> text = {'a', '\r', 'b', '\r', '\n', 'c', '\n', 'd'};
  std::string p = build("lines.mpq", {{"lines.txt", text, MpqTestFile::Method::kStored}});
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  MpqFileHandle f(MpqOpenFile(a.get(), "LINES.TXT", kMpqRead));
  ASSERT_TRUE(f);
  // A carriage return ends a line and stays in it. In a CR LF pair the LF is swallowed, so the
  // third line starts at c, while a lone LF is kept.
  EXPECT_EQ(MpqReadLine(f.get(), 100), std::string("a\r"));
  EXPECT_EQ(MpqReadLine(f.get(), 100), std::string("b\r"));
  EXPECT_EQ(MpqReadLine(f.get(), 100), std::string("c\n"));
  EXPECT_EQ(MpqReadLine(f.get(), 100), std::string("d"));
  EXPECT_EQ(MpqReadLine(f.get(), 100), std::nullopt);
  EXPECT_EQ(MpqLastError(lib_), kMpqEndOfFile);
  // Origin 2 counts from the end: 8 - 3 = 5, the position of c.
  EXPECT_EQ(MpqSeek(f.get(), -3, 2), 5u);
  EXPECT_EQ(MpqReadChar(f.get()), 'c');
  // Origin 1 counts from the current position. 6 + 100 would pass the end, so the position stops
  // at 8.
  EXPECT_EQ(MpqSeek(f.get(), 100, 1), 8u);
  EXPECT_EQ(MpqReadChar(f.get()), kMpqEndOfFile);
  EXPECT_EQ(MpqSeek(f.get(), 0, 0), 0u);
  std::vector<uint8_t> buf(20);
  // A short read delivers its 8 bytes and still sets the end-of-file code, so the code alone does
  // not mean that nothing was read.
  EXPECT_EQ(MpqRead(f.get(), buf), 8u);
  EXPECT_EQ(MpqLastError(lib_), kMpqEndOfFile);
  EXPECT_EQ(MpqFileInfo(f.get(), 2), 8);
  MpqSeek(f.get(), 0, 0);
  EXPECT_EQ(MpqReadLine(f.get(), 2), std::string("a"));  // at most max - 1 bytes
}

TEST_F(MpqTest, DiskStreamsShareTheStreamOperations) {
  MpqFileHandle w(MpqOpenDiskFile(lib_, path("disk.txt"), kMpqWriteNew));
  ASSERT_TRUE(w);
  EXPECT_EQ(MpqWriteText(w.get(), "one\r\ntwo"), 8u);
  EXPECT_EQ(MpqWriteChar(w.get(), '!'), 0);
  // Closes the writer first, so that the reader finds all 9 bytes: 8 of text and the exclamation
  // mark.
  w.reset();
  MpqFileHandle r(MpqOpenDiskFile(lib_, path("disk.txt"), kMpqRead));
  ASSERT_TRUE(r);
  EXPECT_EQ(MpqFileInfo(r.get(), 2), 9);
  EXPECT_EQ(MpqFileInfo(r.get(), 0), -1);
  EXPECT_EQ(MpqReadLine(r.get(), 100), std::string("one\r"));
  EXPECT_EQ(MpqReadLine(r.get(), 100), std::string("two!"));
  EXPECT_EQ(MpqWrite(r.get(), std::vector<uint8_t>{1}), 0u);
  EXPECT_EQ(MpqLastError(lib_), kMpqReadOnly);
  EXPECT_FALSE(MpqOpenDiskFile(lib_, path("nope.txt"), kMpqRead));
  EXPECT_EQ(MpqLastError(lib_), kMpqFileNotFound);
}

TEST_F(MpqTest, ArchiveSetsSearchLastAddedFirstAndPrefixBeforePlainName) {
  // The contents name their origin: the digit is the archive, and p marks the copy under the
  // Custom_V1 prefix.
  std::string first = build("first.mpq", {{"Custom_V1\\x.txt", {'1', 'p'}}, {"x.txt", {'1'}}, {"only1.txt", {'o'}}});
  std::string second = build("second.mpq", {{"x.txt", {'2'}}, {"Custom_V1\\x.txt", {'2', 'p'}}});
  MpqSetHandle set(MpqSetCreate(lib_, "Custom_V1"));
  ASSERT_EQ(MpqSetOpenArchive(set.get(), first), 0);
  MpqArchiveHandle mine(MpqOpenArchive(lib_, second, kMpqOpenExisting));
  ASSERT_EQ(MpqSetAdd(set.get(), mine.get()), 0);
  // Returns an empty string when the file is not found, which is why the last error is checked
  // after none.txt.
  auto readSet = [&](const char* name) {
    MpqFileHandle f(MpqSetOpenFile(set.get(), name));
    std::vector<uint8_t> out;
    if (f) MpqReadAll(f.get(), out);
    return std::string(out.begin(), out.end());
  };
  // The archive added last is searched first, and within it the prefixed name comes before the
  // plain one.
  EXPECT_EQ(readSet("x.txt"), "2p");
  EXPECT_EQ(readSet("only1.txt"), "o");
  EXPECT_EQ(readSet("none.txt"), "");
  EXPECT_EQ(MpqLastError(lib_), kMpqFileNotFound);
  // Taken out while its handle is still open: mine is declared after set and would otherwise be
  // closed first, while still a member.
  EXPECT_EQ(MpqSetRemove(set.get(), mine.get()), 0);
  EXPECT_EQ(readSet("x.txt"), "1p");
  EXPECT_EQ(MpqSetOpenArchive(set.get(), path("missing.mpq")), kMpqFileNotFound);

  MpqFileSource source(lib_, set.get());
  std::vector<uint8_t> data;
  EXPECT_TRUE(source.readFile("ONLY1.TXT", data));
  EXPECT_FALSE(source.readFile("none.txt", data));
}

// A file that is there but damaged is an error, not a reason to take another archive's copy.
TEST_F(MpqTest, DamagedFileEndsTheSearchWithItsError) {
  const std::vector<uint8_t> text = TestBytes(3000, 4, true);
  MpqTestFile sectors{"x.txt", text};
  sectors.damaged = true;
  MpqTestFile whole{"y.txt", text};
  whole.singleUnit = true;
  whole.damaged = true;
  // The lower archive has intact one-byte copies of both names. Reading b would mean that the
  // damage above had been passed over.
  std::string below = build("below.mpq", {{"x.txt", {'b'}}, {"y.txt", {'b'}}});
  std::string above = build("above.mpq", {sectors, whole});
  MpqSetHandle set(MpqSetCreate(lib_, ""));
  ASSERT_EQ(MpqSetOpenArchive(set.get(), below), 0);
  ASSERT_EQ(MpqSetOpenArchive(set.get(), above), 0);

  // A single-unit file fails when it is opened: the set stops there.
  EXPECT_FALSE(MpqSetOpenFile(set.get(), "y.txt"));
  // Excludes success and "not found" without fixing which damage code is reported.
  EXPECT_NE(MpqLastError(lib_), kMpqFileNotFound);
  EXPECT_NE(MpqLastError(lib_), kMpqOk);

  // Through the file source both are damaged (the sectors fail when read), and the layers of a
  // LayeredFileSource do not hide that behind a lower layer's copy.
  MpqFileSource source(lib_, set.get());
  std::vector<uint8_t> out;
  for (const char* name : {"x.txt", "y.txt"}) {
    EXPECT_EQ(source.readFileChecked(name, out), FileRead::kDamaged) << name;
    EXPECT_NE(source.lastError().message(), MpqErrorText(kMpqFileNotFound)) << name;
    // Neither archive has a copy under the prefix, so the search goes on to the plain name and
    // must still report damage there, not a missing file.
    EXPECT_EQ(source.readFileUnderPrefix("Custom_V1", name, out), FileRead::kDamaged) << name;
  }
  EXPECT_EQ(source.readFileChecked("none.txt", out), FileRead::kMissing);
  auto top = MpqFileSource::OpenArchive(above);
  auto bottom = MpqFileSource::OpenArchive(below);
  ASSERT_TRUE(top && bottom);
  LayeredFileSource layered("Custom_V1");
  // Layers are added from the bottom up, so the damaged archive ends on top.
  layered.addLayer(**bottom);
  layered.addLayer(**top);
  EXPECT_EQ(layered.readFileChecked("x.txt", out), FileRead::kDamaged);
  EXPECT_FALSE(layered.readFile("y.txt", out));
}

TEST_F(MpqTest, FirstMatchInProbeOrderWinsAcrossLocales) {
  MpqTestFile english{"loc.txt", {'e'}};
  MpqTestFile german{"loc.txt", {'g'}};
  german.locale = 0x407;
  std::string p = build("locales.mpq", {english, german});
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  std::vector<uint8_t> got = read(a.get(), "loc.txt");
  // The German copy has the same name and so the same starting slot. The English one was put in
  // first and is met first; no locale is preferred.
  EXPECT_EQ(got, std::vector<uint8_t>{'e'});
  // Both slots carry the name from the list file.
  int named = 0;
  for (uint32_t s = 0; s < MpqHashTableSize(a.get()); ++s)
    if (MpqEntryName(a.get(), s) == std::optional<std::string>("loc.txt")) ++named;
  EXPECT_EQ(named, 2);
}

TEST_F(MpqTest, CorruptTablesAndSectorTablesNeverReadOutside) {
  std::vector<MpqTestFile> files = {{"a.txt", TestBytes(5000, 1, true)}, {"b.txt", TestBytes(5000, 2, true)}};
  std::vector<uint8_t> good = test::BuildMpqArchive(files, {});
  // Hash table larger than the file: refused. Block table overstated: what fits is read.
  std::vector<uint8_t> bad = good;
  // Offset 24 of the header holds the number of hash entries. At 16 bytes each, 0x10000000 entries
  // would take 4 GiB.
  mpq::StoreU32(&bad[24], 0x10000000);
  test::WriteBytes(path("hash.mpq"), bad);
  EXPECT_FALSE(MpqOpenArchive(lib_, path("hash.mpq"), kMpqOpenExisting));
  EXPECT_EQ(MpqLastError(lib_), kMpqReadFailed);
  bad = good;
  // Offset 28 holds the number of block entries. Here the real entries are still readable, so the
  // archive opens and a.txt stays intact.
  mpq::StoreU32(&bad[28], 0x7FFFFFFF);
  test::WriteBytes(path("block.mpq"), bad);
  MpqArchiveHandle a(MpqOpenArchive(lib_, path("block.mpq"), kMpqOpenExisting));
  ASSERT_TRUE(a);
  EXPECT_EQ(read(a.get(), "a.txt"), files[0].data);
  // A sector table pointing far outside the file.
  bad = good;
  // File data starts right behind the 32-byte header, so this is the second word of the first
  // file's sector table: the end of its first sector.
  mpq::StoreU32(&bad[32 + 4], 0xFFFFFF00);
  test::WriteBytes(path("sector.mpq"), bad);
  MpqArchiveHandle c(MpqOpenArchive(lib_, path("sector.mpq"), kMpqOpenExisting));
  ASSERT_TRUE(c);
  MpqFileHandle f(MpqOpenFile(c.get(), "a.txt", kMpqRead));
  ASSERT_TRUE(f);
  std::vector<uint8_t> out(5000);
  // The open succeeds because the bad offset matters only when the sector is fetched. The read
  // then comes up short and says why.
  EXPECT_LT(MpqRead(f.get(), out), 5000u);
  EXPECT_EQ(MpqLastError(lib_), kMpqReadFailed);
}

// A file cannot be larger than what the archive behind it holds at the best compression ratio,
// nor than the absolute cap; one that declares more is refused when it is opened, before any
// buffer grows towards its size.
TEST_F(MpqTest, FilesLargerThanTheArchiveCanHoldAreRefused) {
  struct Case {
    const char* what;
    uint32_t declared;
    bool singleUnit;
    size_t filler;  // stored bytes of noise behind the file
  } cases[] = {
      {"1 GiB in a few kilobytes", 1u << 30, false, 4000},
      {"1 GiB as a single unit", 1u << 30, true, 4000},
      {"16 MB, past the compression ratio only", 16u << 20, false, 4000},
      {"200 MB in 300 KB, past the cap only", 200u << 20, false, 300000},
  };
  // The last two rows each break one rule alone. 16 MB over a few kilobytes is a ratio of more
  // than a thousand but below the cap; 200 MB over 300000 bytes is about 699 to 1, so just the cap
  // refuses it.
  for (const Case& c : cases) {
    MpqTestFile big{"big.bin", TestBytes(4096, 5, true)};
    // The real content stays at 4096 bytes; only the size declared in the block entry is inflated.
    big.declaredSize = c.declared;
    big.singleUnit = c.singleUnit;
    std::vector<MpqTestFile> files = {big};
    // Stored, so that the filler keeps its full length and really adds to what the archive could
    // hold.
    files.push_back({"filler.bin", TestBytes(c.filler, 6, false), MpqTestFile::Method::kStored});
    MpqTestArchive o;
    o.sectorShift = 12;  // 2 MB sectors: a sector table of a few words covers a huge file
    MpqArchiveHandle a(MpqOpenArchive(lib_, build("big.mpq", files, o), kMpqOpenExisting));
    ASSERT_TRUE(a) << c.what;
    EXPECT_FALSE(MpqOpenFile(a.get(), "big.bin", kMpqRead)) << c.what;
    EXPECT_EQ(MpqLastError(lib_), kMpqReadFailed) << c.what;
  }
  // A highly compressible file of honest size reads.
  MpqTestFile zeros{"zeros.bin", std::vector<uint8_t>(1 << 20, 0)};
  MpqArchiveHandle a(MpqOpenArchive(lib_, build("zeros.mpq", {zeros}), kMpqOpenExisting));
  ASSERT_TRUE(a);
  EXPECT_EQ(read(a.get(), "zeros.bin").size(), size_t{1} << 20);
}

// ---- writing -------------------------------------------------------------------------------

TEST_F(MpqTest, NewArchiveLayoutForOneSmallFile) {
  std::string p = path("new.mpq");
  // Without names no list file is added, and the sums below count one.txt alone.
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways | kMpqNoNames));
  ASSERT_TRUE(a);
  std::vector<uint8_t> data = TestBytes(1000, 1, true);
  write(a.get(), "one.txt", data);
  MpqArchiveInfo info = MpqGetArchiveInfo(a.get());
  // The compressed length depends on the compressor, so it is taken from the entry and not written
  // down as a number.
  uint32_t stored = static_cast<uint32_t>(MpqEntryDetails(a.get(), static_cast<uint32_t>(MpqFindFile(a.get(), "one.txt")))->storedSize);
  // The order on disk is header (32), file data, hash table (1024 slots of 16 bytes = 16384), then
  // one block entry of 16 bytes.
  EXPECT_EQ(info.hashTableOffset, 32u + stored);
  EXPECT_EQ(info.blockTableOffset, 32u + stored + 16384);
  EXPECT_EQ(info.sectorSize, 131072u);
  // 32 + 16384: in a fresh archive this field covers the header and the hash table only, so it
  // must not be taken for the file size.
  EXPECT_EQ(info.archiveSizeField, 16416u);
  EXPECT_EQ(fileSize(p), 32u + stored + 16384 + 16);
  a.reset();
  MpqArchiveHandle b(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  EXPECT_EQ(read(b.get(), "one.txt"), data);
}

TEST_F(MpqTest, EmptyFileAndSmallOrIncompressibleSectors) {
  std::string p = path("edge.mpq");
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways));
  write(a.get(), "empty", {});
  std::vector<uint8_t> tiny = TestBytes(32, 1, true);
  write(a.get(), "tiny", tiny);
  std::vector<uint8_t> noise = TestBytes(5000, 2, false);
  write(a.get(), "noise", noise);
  // Dereferences the result directly, so the name has to be one of the files written above.
  auto details = [&](const char* n) { return *MpqEntryDetails(a.get(), static_cast<uint32_t>(MpqFindFile(a.get(), n))); };
  // Even an empty file stores one 4-byte offset in its sector table.
  EXPECT_EQ(details("empty").storedSize, 4u);
  EXPECT_EQ(details("empty").fileSize, 0u);
  EXPECT_EQ(details("empty").flags, 0x80010200u);
  // One sector needs two offsets, its start and its end, which makes 8 bytes. The 32 bytes follow
  // uncompressed, as do the 5000 of noise, which also fit into one sector of 131072.
  EXPECT_EQ(details("tiny").storedSize, 8u + 32u);
  EXPECT_EQ(details("noise").storedSize, 8u + 5000u);
  a.reset();
  MpqArchiveHandle b(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  EXPECT_TRUE(read(b.get(), "empty").empty());
  EXPECT_EQ(read(b.get(), "tiny"), tiny);
  EXPECT_EQ(read(b.get(), "noise"), noise);
}

TEST_F(MpqTest, RoundTripReplaceDeleteGrowCompact) {
  std::string p = path("round.mpq");
  std::map<std::string, std::vector<uint8_t>> expected;
  {
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate));
    ASSERT_TRUE(a);
    // Values on both sides of the limits: 4, 32, 4096 and the sector size 131072. The last one
    // takes two full sectors and 37856 bytes of a third.
    const size_t sizes[] = {0, 1, 3, 4, 5, 31, 32, 33, 4095, 4096, 4097, 131071, 131072, 131073, 300000};
    int i = 0;
    for (size_t size : sizes)
      for (bool text : {true, false}) {
        std::string name = "data\\file" + std::to_string(i) + (text ? ".txt" : ".bin");
        expected[name] = TestBytes(size, static_cast<uint32_t>(++i), text);
        write(a.get(), name, expected[name]);
      }
    // Many small files: the 1025th entry grows the table (with the list file the count passes).
    for (int k = 0; k < 1030; ++k) {
      std::string name = "many\\f" + std::to_string(k);
      expected[name] = TestBytes(static_cast<size_t>(k % 50), static_cast<uint32_t>(k), true);
      // 30 files are in already, so k = 994 writes the 1025th and the growth happens within this
      // call. Had an earlier file been lost in the move, the reads after reopening would find out.
      write(a.get(), name, expected[name]);
      // The table holds 1024 files; the 1025th grows it to 2048.
      EXPECT_EQ(MpqHashTableSize(a.get()), expected.size() <= 1024 ? 1024u : 2048u) << expected.size();
    }
    EXPECT_EQ(MpqHashTableSize(a.get()), 2048u);
    // Written last, so that it covers all 1060 names.
    ASSERT_EQ(MpqWriteListfile(a.get()), 0);
  }
  {
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate));
    ASSERT_TRUE(a);
    for (const auto& [name, data] : expected) EXPECT_EQ(read(a.get(), name), data) << name;
    // Replace keeps slot and block; delete; then compact.
    int64_t slot = MpqFindFile(a.get(), "data\\file2.txt");
    uint32_t block = MpqEntryDetails(a.get(), static_cast<uint32_t>(slot))->blockIndex;
    // The old content was a single byte. 70000 bytes cannot take its place, so the data must move
    // while the slot and block index checked below stay the same.
    expected["data\\file2.txt"] = TestBytes(70000, 77, true);
    write(a.get(), "data\\file2.txt", expected["data\\file2.txt"]);
    EXPECT_EQ(MpqFindFile(a.get(), "data\\file2.txt"), slot);
    EXPECT_EQ(MpqEntryDetails(a.get(), static_cast<uint32_t>(slot))->blockIndex, block);
    // Removes f0, f3 and so on up to f1029: 344 files whose data becomes dead space.
    for (int k = 0; k < 1030; k += 3) {
      std::string name = "many\\f" + std::to_string(k);
      ASSERT_EQ(MpqDeleteFile(a.get(), name), 0);
      expected.erase(name);
    }
    EXPECT_EQ(MpqDeleteFile(a.get(), "many\\f0"), kMpqFileNotFound);
    uint64_t before = fileSize(p);
    ASSERT_EQ(MpqCompactArchive(a.get()), 0);
    EXPECT_LT(fileSize(p), before);
    // Compaction sets the field to the whole file size, unlike the value in a newly written
    // archive.
    EXPECT_EQ(MpqGetArchiveInfo(a.get()).archiveSizeField, fileSize(p));
    // Reads through the archive that was just compacted, so its tables in memory must follow the
    // moved data. The reopening below checks the tables on disk.
    for (const auto& [name, data] : expected) EXPECT_EQ(read(a.get(), name), data) << name;
  }
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  for (const auto& [name, data] : expected) EXPECT_EQ(read(a.get(), name), data) << name;
  EXPECT_EQ(MpqFindFile(a.get(), "many\\f3"), kMpqFileNotFound);
  // No temporary file is left next to the archive.
  int entries = 0;
  // rfind with position 0 asks whether the name starts with the prefix; the comparison adds 0 or
  // 1.
  for (const auto& e : std::filesystem::directory_iterator(dir_)) entries += e.path().filename().string().rfind("$$temp", 0) == 0;
  EXPECT_EQ(entries, 0);
}

TEST_F(MpqTest, ListfileNamesItselfAndEveryFileWithCrLf) {
  std::string p = path("list.mpq");
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways));
  write(a.get(), "x\\a.txt", {'a'});
  write(a.get(), "b.txt", {'b'});
  ASSERT_EQ(MpqWriteListfile(a.get()), 0);
  std::vector<uint8_t> list = read(a.get(), "(listfile)");
  std::string text(list.begin(), list.end());
  for (const char* n : {"(listfile)\r\n", "x\\a.txt\r\n", "b.txt\r\n"}) EXPECT_NE(text.find(n), std::string::npos) << n;
  // The order of the lines is left open above. The total of 12 + 9 + 7 = 28 characters rules out
  // extra or repeated lines.
  EXPECT_EQ(text.size(), std::string("(listfile)\r\nx\\a.txt\r\nb.txt\r\n").size());
}

TEST_F(MpqTest, DeletedSlotIsReusedOnlyWhenNoEmptySlotIsLeft) {
  std::string p = path("slots.mpq");
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways | kMpqNoNames));
  write(a.get(), "first", {'1'});
  int64_t s1 = MpqFindFile(a.get(), "first");
  ASSERT_EQ(MpqDeleteFile(a.get(), "first"), 0);
  // The same name starts its probe at the slot just marked deleted, so the choice between that
  // slot and an empty one shows directly.
  write(a.get(), "first", {'2'});
  int64_t s2 = MpqFindFile(a.get(), "first");
  EXPECT_NE(s1, s2);  // took the empty slot behind the deleted one
  // The modulo covers a first slot of 1023, whose neighbour is slot 0 of the 1024.
  EXPECT_EQ(s2, (s1 + 1) % 1024);
  EXPECT_EQ(read(a.get(), "first"), std::vector<uint8_t>{'2'});
}

TEST_F(MpqTest, ModifyModeStartsFromTheCurrentContentAndSeeks) {
  std::string p = path("modify.mpq");
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways));
  write(a.get(), "m.txt", {'h', 'e', 'l', 'l', 'o'});
  MpqFile* f = MpqOpenFile(a.get(), "m.txt", kMpqWriteModify);
  ASSERT_TRUE(f);
  // Position 5 at the end proves that the old content was loaded. Opening as new would give 0.
  EXPECT_EQ(MpqSeek(f, 0, 2), 5u);
  MpqWriteText(f, " world");
  // Goes back to byte 1, where the next call overwrites e with a and leaves the length alone.
  EXPECT_EQ(MpqSeek(f, 1, 0), 1u);
  MpqWriteChar(f, 'a');
  // Seeking past the end stops at 11, the length of "hello world", and does not lengthen the file.
  EXPECT_EQ(MpqSeek(f, 100, 0), 11u);
  // An unknown origin leaves the position alone and returns it, so only the last error tells that
  // the call failed.
  EXPECT_EQ(MpqSeek(f, 0, 7), 11u);
  EXPECT_EQ(MpqLastError(lib_), kMpqInvalidParameters);
  ASSERT_EQ(MpqCloseFile(f), 0);
  std::vector<uint8_t> got = read(a.get(), "m.txt");
  EXPECT_EQ(std::string(got.begin(), got.end()), "hallo world");
  // A read-only archive refuses writes.
  MpqArchiveHandle ro(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  EXPECT_FALSE(MpqOpenFile(ro.get(), "m.txt", kMpqWriteNew));
  EXPECT_EQ(MpqLastError(lib_), kMpqReadOnly);
  EXPECT_EQ(MpqDeleteFile(ro.get(), "m.txt"), kMpqReadOnly);
  EXPECT_EQ(MpqCompactArchive(ro.get()), kMpqReadOnly);
}

TEST_F(MpqTest, EncryptedAndKeyAdjustedFilesSurviveCompaction) {
  // A foreign archive: dead space in front (an unlisted deleted block), encrypted files with and
  // without the key adjustment, one unknown to the list file, a single unit, a stored file.
  MpqTestFile adjusted{"enc\\adjusted.txt", TestBytes(9000, 1, true)};
  // The adjusted key depends on where the file lies in the archive. When compaction moves the
  // file, its data has to be decrypted with the old key and encrypted again with the new one.
  adjusted.encrypted = adjusted.keyAdjusted = true;
  MpqTestFile hidden{"enc\\hidden.txt", TestBytes(7000, 2, true)};
  hidden.encrypted = hidden.keyAdjusted = true;
  // With no name to compute the key from, compaction has to detect it from the data.
  hidden.inListfile = false;
  MpqTestFile single{"enc\\single.txt", TestBytes(3000, 3, true)};
  single.encrypted = single.keyAdjusted = single.singleUnit = true;
  MpqTestFile stored{"enc\\stored.bin", TestBytes(2000, 4, false)};
  stored.method = MpqTestFile::Method::kStored;
  stored.encrypted = stored.keyAdjusted = true;
  // Goes first in the archive, so deleting it leaves a gap that makes all the files behind it
  // move.
  MpqTestFile dead{"dead.bin", TestBytes(4000, 5, false)};
  MpqTestArchive o;
  o.hashEntries = 32;
  std::string p = build("enc.mpq", {dead, adjusted, hidden, single, stored}, o);
  {
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate));
    ASSERT_TRUE(a);
    ASSERT_EQ(MpqDeleteFile(a.get(), "dead.bin"), 0);
    // Open for reading while compaction runs: the stream reads on correctly afterwards.
    MpqFileHandle open(MpqOpenFile(a.get(), "enc\\adjusted.txt", kMpqRead));
    std::vector<uint8_t> head(100);
    // Stops the stream in the middle of the file, so the rest has to come from the new place with
    // the new key.
    ASSERT_EQ(MpqRead(open.get(), head), 100u);
    uint64_t before = fileSize(p);
    ASSERT_EQ(MpqCompactArchive(a.get()), 0) << MpqErrorText(MpqLastError(lib_));
    EXPECT_LT(fileSize(p), before);
    std::vector<uint8_t> rest(9000 - 100);
    ASSERT_EQ(MpqRead(open.get(), rest), rest.size());
    head.insert(head.end(), rest.begin(), rest.end());
    EXPECT_EQ(head, adjusted.data);
    EXPECT_NE(MpqFileInfo(open.get(), 5), 0);
  }
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  for (const auto* f : {&adjusted, &hidden, &single, &stored}) EXPECT_EQ(read(a.get(), f->name), f->data) << f->name;
}

TEST_F(MpqTest, FailedCompactionLeavesTheArchiveUntouched) {
  // A key-adjusted file whose key can be neither named nor detected stops the compaction.
  MpqTestFile noise{"noise.bin", TestBytes(3000, 7, false)};
  // Stored noise without a known name gives no key, and the adjustment means that the file cannot
  // simply be copied to another offset.
  noise.method = MpqTestFile::Method::kStored;
  noise.encrypted = noise.keyAdjusted = true;
  noise.inListfile = false;
  std::string p = build("fail.mpq", {noise, {"ok.txt", TestBytes(100, 1, true)}});
  std::vector<uint8_t> before;
  ReadWholeFile(p, before);
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate | kMpqNoNames));
  ASSERT_TRUE(a);
  EXPECT_EQ(MpqCompactArchive(a.get()), kMpqNoFileKey);
  std::vector<uint8_t> after;
  ReadWholeFile(p, after);
  EXPECT_EQ(after, before);
  // The folder holds fail.mpq and nothing else, so the failed attempt left no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
  // The open archive also stays usable after the failure.
  EXPECT_EQ(read(a.get(), "ok.txt"), TestBytes(100, 1, true));
}

TEST_F(MpqTest, WritingIntoAnArchiveWithTablesInFrontKeepsItsData) {
  MpqTestArchive o;
  // The tables lie between the header and the file data. A table that grew in place would run over
  // a.txt, so the writer has to put it elsewhere.
  o.tablesFirst = true;
  std::vector<MpqTestFile> files = {{"a.txt", TestBytes(3000, 1, true)}, {"b.bin", TestBytes(2000, 2, false)}};
  std::string p = build("front.mpq", files, o);
  {
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate));
    ASSERT_TRUE(a);
    for (const auto& f : files) EXPECT_EQ(read(a.get(), f.name), f.data);
    write(a.get(), "c.txt", TestBytes(5000, 3, true));
    // With a.txt, b.bin and c.txt this makes 23 files, more than the default 16 slots, so the
    // table must already grow during these writes.
    for (int k = 0; k < 20; ++k) write(a.get(), "more" + std::to_string(k), TestBytes(100, static_cast<uint32_t>(k), true));
    ASSERT_EQ(MpqGrowHashTable(a.get(), 64), 0);
  }
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  for (const auto& f : files) EXPECT_EQ(read(a.get(), f.name), f.data) << f.name;
  EXPECT_EQ(read(a.get(), "c.txt"), TestBytes(5000, 3, true));
  EXPECT_EQ(read(a.get(), "more19"), TestBytes(100, 19, true));
}

TEST_F(MpqTest, WritesAndCompactsFormatOneArchivesBehindAPrefix) {
  MpqTestArchive o;
  o.formatVersion = 1;
  // Offsets in the tables count from the archive's start, so one taken from the start of the disk
  // file would be wrong by 512.
  o.prefixBytes = 512;
  MpqTestFile adjusted{"x\\adjusted.txt", TestBytes(4000, 8, true)};
  adjusted.encrypted = adjusted.keyAdjusted = true;
  std::vector<MpqTestFile> files = {{"a.txt", TestBytes(3000, 1, true)}, adjusted};
  std::string p = build("v1w.mpq", files, o);
  {
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate));
    ASSERT_TRUE(a);
    write(a.get(), "b.txt", TestBytes(6000, 2, true));
    // a.txt lies in front of the adjusted file, which therefore moves in the compaction and needs
    // a new key.
    ASSERT_EQ(MpqDeleteFile(a.get(), "a.txt"), 0);
    ASSERT_EQ(MpqCompactArchive(a.get()), 0) << MpqErrorText(MpqLastError(lib_));
    EXPECT_EQ(MpqGetArchiveInfo(a.get()).archiveStart, 512u);
  }
  std::vector<uint8_t> bytes;
  ReadWholeFile(p, bytes);
  // 0x5A is what the builder fills the prefix with. Compaction must carry these bytes over
  // unchanged.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 512), std::vector<uint8_t>(512, 0x5A));
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenExisting));
  ASSERT_TRUE(a);
  EXPECT_EQ(MpqGetArchiveInfo(a.get()).formatVersion, 1u);
  // Format 1 has a header of 48 bytes rather than 32, and the rewrite must keep it.
  EXPECT_EQ(MpqGetArchiveInfo(a.get()).headerSizeField, 48u);
  EXPECT_EQ(read(a.get(), "b.txt"), TestBytes(6000, 2, true));
  EXPECT_EQ(read(a.get(), adjusted.name), adjusted.data);
  EXPECT_EQ(MpqFindFile(a.get(), "a.txt"), kMpqFileNotFound);
}

TEST_F(MpqTest, GrowingKeepsUnnamedFilesFindable) {
  std::string p = path("grow.mpq");
  {
    // Without names the archive knows its files only by the hashes in their slots. These do not
    // include the hash that picks the slot, so a larger table cannot simply place them anew.
    MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqCreateAlways | kMpqNoNames));
    for (int k = 0; k < 600; ++k) write(a.get(), "u" + std::to_string(k), {static_cast<uint8_t>(k)});
  }
  MpqArchiveHandle a(MpqOpenArchive(lib_, p, kMpqOpenOrCreate | kMpqNoNames));
  // Table sizes are powers of two, so a request for 1500 becomes 2048.
  ASSERT_EQ(MpqGrowHashTable(a.get(), 1500), 0);
  EXPECT_EQ(MpqHashTableSize(a.get()), 2048u);
  for (int k = 600; k < 700; ++k) write(a.get(), "u" + std::to_string(k), {static_cast<uint8_t>(k)});
  // Covers files placed before the growth (0 to 599) and after it (600 to 699). The content is k
  // cut to one byte, so u256 holds 0 again.
  for (int k = 0; k < 700; ++k) EXPECT_EQ(read(a.get(), "u" + std::to_string(k)), std::vector<uint8_t>{static_cast<uint8_t>(k)}) << k;
  EXPECT_EQ(MpqFindFile(a.get(), "absent"), kMpqFileNotFound);
}

TEST_F(MpqTest, LibraryStateAndErrorTexts) {
  // This library has not been initialised, so each call on it must fail with its own code and not
  // crash.
  MpqLibrary other;
  EXPECT_FALSE(MpqOpenArchive(other, path("x.mpq"), kMpqOpenExisting));
  EXPECT_EQ(MpqLastError(other), kMpqNotInitialized);
  EXPECT_FALSE(MpqSetCreate(other, "p"));
  EXPECT_EQ(MpqInit(other), 0);
  // A second MpqInit and a second MpqShutdown report the same code as a call made before
  // initialisation.
  EXPECT_EQ(MpqInit(other), kMpqNotInitialized);
  EXPECT_EQ(MpqShutdown(other), 0);
  EXPECT_EQ(MpqShutdown(other), kMpqNotInitialized);
  EXPECT_STREQ(MpqErrorText(0), "The operation was completed successfully");
  EXPECT_STREQ(MpqErrorText(-8), "Could not generate file encryption seed");
  EXPECT_STREQ(MpqErrorText(-12), "Archive/file has been opened as readonly");
  EXPECT_STREQ(MpqErrorText(-13), "Failed to compress data");
  // -14 lies one past the last known code. INT_MIN has no positive counterpart, so a lookup that
  // negates the code first would overflow.
  for (int unknown : {1, -14, -99, INT_MIN, INT_MAX}) EXPECT_STREQ(MpqErrorText(unknown), "Unknown error") << unknown;
  // Shutdown closes what is left open, committing written files.
  MpqLibrary lib;
  MpqInit(lib);
  // Plain pointers on purpose: MpqShutdown closes both objects, and a handle would close them a
  // second time.
  MpqArchive* a = MpqOpenArchive(lib, path("left.mpq"), kMpqCreateAlways);
  MpqFile* f = MpqOpenFile(a, "kept.txt", kMpqWriteNew);
  MpqWriteText(f, "kept");
  EXPECT_EQ(MpqShutdown(lib), 0);
  // Read through the fixture's library, which shares no state with the one shut down, so the text
  // must come from the disk.
  MpqArchiveHandle b(MpqOpenArchive(lib_, path("left.mpq"), kMpqOpenExisting));
  EXPECT_EQ(read(b.get(), "kept.txt"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  // A missing archive with flags 0x102 is not created.
  EXPECT_FALSE(MpqOpenArchive(lib_, path("absent.mpq"), kMpqOpenOrCreate | kMpqNoNames));
  EXPECT_EQ(MpqLastError(lib_), kMpqFileNotFound);
}

TEST_F(MpqTest, FileSourceReadsByNameWithoutCaseAndListsKnownNames) {
  std::string p = build("src.mpq", {{"Units\\UnitData.slk", {'u'}}, {"war3map.j", {'j'}, MpqTestFile::Method::kZlib, false, false, false, 0, false}});
  auto opened = MpqFileSource::OpenArchive(p);
  ASSERT_TRUE(opened);
  auto& source = *opened;
  std::vector<uint8_t> out;
  // Both the slash and the letter case differ from the stored name, so the lookup has to level out
  // both.
  EXPECT_TRUE(source->readFile("units/unitdata.SLK", out));
  EXPECT_EQ(out, std::vector<uint8_t>{'u'});
  auto names = source->listFiles();
  EXPECT_NE(std::find(names.begin(), names.end(), "war3map.j"), names.end());  // not listed, but known
  EXPECT_NE(std::find(names.begin(), names.end(), "Units\\UnitData.slk"), names.end());
  auto none = MpqFileSource::OpenArchive(path("none.w3x"));
  ASSERT_FALSE(none);
  // The error carries the library's own text for its code, which callers can show as it is.
  EXPECT_EQ(none.error().message(), "File was not found");
}

}  // namespace
}  // namespace vantor
