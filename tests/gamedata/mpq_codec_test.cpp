// The MPQ cipher, hashes, key detection and the decompressors, against values and streams built
// from the format description.

#include <gtest/gtest.h>

#include <zlib.h>

#include "mpq/mpq.h"
#include "mpq/mpq_codecs.h"
#include "mpq/mpq_crypt.h"
#include "support/mpq_builder.h"
#include "support/pk_implode_writer.h"

namespace vantor {
namespace {

using namespace vantor::mpq;
using test::ImplodeWriter;

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(MpqCrypt, TableKeysAndNameHashesAreTheFormatsOwn) {
  // The two table keys every MPQ reader knows.
  EXPECT_EQ(HashString("(hash table)", kHashFileKey), 0xC3AF3770u);
  EXPECT_EQ(HashString("(block table)", kHashFileKey), 0xEC83B3A3u);
  // Letters fold to upper case; '/' and '\' stay different.
  EXPECT_EQ(HashString("war3map.j", kHashNameA), HashString("WAR3MAP.J", kHashNameA));
  EXPECT_NE(HashString("Units\\a.slk", kHashNameB), HashString("Units/a.slk", kHashNameB));
  EXPECT_EQ(FileKeyFromName("Scripts\\war3map.j"), HashString("war3map.j", kHashFileKey));
}

TEST(MpqCrypt, EncryptDecryptRoundTripLeavesTrailingBytes) {
  std::vector<uint8_t> plain = test::TestBytes(103, 7, false);
  std::vector<uint8_t> data = plain;
  EncryptBytes(data, 0x12345678);
  EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + 100), std::vector<uint8_t>(plain.begin(), plain.begin() + 100));
  EXPECT_EQ(data[100], plain[100]);  // the partial last word stays plain
  EXPECT_EQ(data[102], plain[102]);
  DecryptBytes(data, 0x12345678);
  EXPECT_EQ(data, plain);
}

TEST(MpqCrypt, DetectsKeysFromKnownPlainValues) {
  const uint32_t key = 0xDEADBEEF;
  // Sector offset table of 3 sectors (16 bytes), first sector 300 bytes: encrypted with key - 1.
  std::vector<uint32_t> table = {16, 316, 600, 900};
  EncryptWords(table, key - 1);
  std::vector<uint8_t> raw(16);
  for (int i = 0; i < 4; ++i) StoreU32(&raw[i * 4], table[i]);
  EXPECT_EQ(DetectKeyFromSectorTable(raw, 16, 4096), key);

  struct Case {
    const char* what;
    std::vector<uint32_t> words;
    uint32_t size;
  };
  const Case cases[] = {
      {"wav", {0x46464952u, 1000 - 8, 0x45564157u}, 1000},
      {"exe", {0x00905A4Du, 3, 0}, 5000},
      {"pair", {0x34E1F3B9u, 0xD5B0DBFAu, 0}, 77},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> w = c.words;
    EncryptWords(w, key);
    std::vector<uint8_t> data(12);
    for (int i = 0; i < 3; ++i) StoreU32(&data[i * 4], w[i]);
    EXPECT_EQ(DetectKeyFromData(data, c.size), key) << c.what;
  }
  std::vector<uint8_t> noise = test::TestBytes(12, 3, false);
  EXPECT_FALSE(DetectKeyFromData(noise, 12));
}

TEST(Explode, BinaryLiteralsAndCopiesForEveryDictionarySize) {
  for (int dictBits : {4, 5, 6}) {
    ImplodeWriter w(false, dictBits);
    for (char c : std::string("abcab")) w.literal(static_cast<uint8_t>(c));
    w.copy(2, 3);    // "ca" (length 2 uses two low distance bits)
    w.copy(6, 2);    // overlapping run: "cacaca"
    w.copy(10, 12);  // "bcabcacaca" from the second byte
    std::vector<uint8_t> stream = w.finish();
    std::vector<uint8_t> out(64);
    auto n = Explode(stream, out);
    ASSERT_TRUE(n) << dictBits;
    out.resize(*n);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcacacacabcabcacaca") << dictBits;
  }
}

TEST(Explode, LongCopiesFarDistancesAndAsciiLiterals) {
  for (bool ascii : {false, true}) {
    for (int dictBits : {4, 5, 6}) {
      std::vector<uint8_t> data = test::TestBytes(9000, static_cast<uint32_t>(dictBits), true);
      // Byte values across the whole range, long runs and repeats far back.
      for (int i = 0; i < 256; ++i) data.push_back(static_cast<uint8_t>(i));
      data.insert(data.end(), 700, 'z');
      data.insert(data.end(), data.begin() + 100, data.begin() + 900);
      std::vector<uint8_t> stream = ImplodeWriter::Compress(data, ascii, dictBits);
      EXPECT_LT(stream.size(), data.size());
      std::vector<uint8_t> out(data.size());
      auto n = Explode(stream, out);
      ASSERT_TRUE(n) << ascii << dictBits;
      EXPECT_EQ(*n, data.size());
      EXPECT_EQ(out, data) << ascii << dictBits;
    }
  }
}

TEST(Explode, RefusesCorruptStreams) {
  std::vector<uint8_t> out(16);
  EXPECT_FALSE(Explode(Bytes(""), out));
  EXPECT_FALSE(Explode(std::vector<uint8_t>{2, 6, 0}, out));  // literal mode 2
  EXPECT_FALSE(Explode(std::vector<uint8_t>{0, 7, 0}, out));  // dictionary bits 7
  {
    ImplodeWriter w(false, 4);
    w.literal('a');
    w.copy(3, 5);  // reaches before the start of the output
    EXPECT_FALSE(Explode(w.finish(), out));
  }
  {
    ImplodeWriter w(false, 4);
    for (int i = 0; i < 20; ++i) w.literal('a');  // more than the output holds
    EXPECT_FALSE(Explode(w.finish(), out));
  }
  {
    ImplodeWriter w(false, 4);
    w.literal('a');
    std::vector<uint8_t> cut = w.finish();
    cut.resize(3);  // stream ends inside a token, output not full
    EXPECT_FALSE(Explode(cut, out));
  }
}

TEST(Adpcm, DecodesMonoAndStereoCodesByHand) {
  // Mono: start sample 100, shift 0, step index 44 (step 494).
  // Code 0x01: difference = (494 >> 0) + (494 >> 0) = 988 -> 1088; index + 0.
  // Code 0x41: the same difference subtracted -> 100.
  // Code 0x80: repeat 100 (and lower the step index).
  std::vector<uint8_t> mono = {0, 0, 100, 0, 0x01, 0x41, 0x80};
  std::vector<uint8_t> out(16);
  auto n = AdpcmDecompress(mono, out, 1);
  ASSERT_TRUE(n);
  ASSERT_EQ(*n, 8u);
  auto sample = [&](int i) { return static_cast<int16_t>(out[2 * i] | (out[2 * i + 1] << 8)); };
  EXPECT_EQ(sample(0), 100);
  EXPECT_EQ(sample(1), 1088);
  EXPECT_EQ(sample(2), 100);
  EXPECT_EQ(sample(3), 100);

  // Stereo: left 10, right -10; the channels take turns; 0x81 raises the step of the channel
  // whose turn it is without using the turn.
  std::vector<uint8_t> stereo = {0, 0, 10, 0, 0xF6, 0xFF, 0x81, 0x00, 0x40};
  std::vector<uint8_t> out2(16);
  auto m = AdpcmDecompress(stereo, out2, 2);
  ASSERT_TRUE(m);
  ASSERT_EQ(*m, 8u);
  auto s2 = [&](int i) { return static_cast<int16_t>(out2[2 * i] | (out2[2 * i + 1] << 8)); };
  EXPECT_EQ(s2(0), 10);
  EXPECT_EQ(s2(1), -10);
  EXPECT_EQ(s2(2), 10 + 1060);  // left step index 44 + 8 = 52 (step 1060), no magnitude bits
  EXPECT_EQ(s2(3), -10 - 494);  // right step index 44 (step 494), sign bit

  // Codes with bits 3 and 4 set move the step index by the upper rows of the index table.
  // Start 100, step index 44 (step 494).
  // 0x19 (bits 0, 3, 4): 494 + 494 + 61 + 30 = 1079 -> 1179; index + 2 = 46 (step 598).
  // 0x0B (bits 0, 1, 3): 598 + 598 + 299 + 74 = 1569 -> 2748; index + 5 = 51 (step 963).
  // 0x01: 963 + 963 = 1926 -> 4674.
  std::vector<uint8_t> upper = {0, 0, 100, 0, 0x19, 0x0B, 0x01};
  std::vector<uint8_t> out3(8);
  ASSERT_EQ(AdpcmDecompress(upper, out3, 1), 8u);
  auto s3 = [&](int i) { return static_cast<int16_t>(out3[2 * i] | (out3[2 * i + 1] << 8)); };
  EXPECT_EQ(s3(1), 1179);
  EXPECT_EQ(s3(2), 2748);
  EXPECT_EQ(s3(3), 4674);
}

TEST(MaskDecompression, HuffmanIsReportedAsUnsupported) {
  // Vantor reads no sound file, the only kind that uses the MPQ Huffman coding: a block naming it
  // (alone or before ADPCM) fails with the library's compression error.
  std::vector<uint8_t> out(64);
  size_t produced = 0;
  for (uint8_t mask : {0x01, 0x41, 0x81}) {
    std::vector<uint8_t> block = {mask, 0x00, 0x12, 0x34, 0x56};
    EXPECT_EQ(DecompressMasked(block, out, produced), kMpqBadCompression) << int{mask};
  }
}

TEST(MaskDecompression, FixedRulesForStoredMaskedAndBrokenBlocks) {
  std::vector<uint8_t> plain = test::TestBytes(4096, 1, true);
  uLongf size = compressBound(4096);
  std::vector<uint8_t> packed(size + 1);
  packed[0] = 0x02;
  compress(packed.data() + 1, &size, plain.data(), 4096);
  packed.resize(size + 1);
  std::vector<uint8_t> out(4096);
  size_t produced = 0;
  EXPECT_EQ(DecompressMasked(packed, out, produced), kMpqOk);
  EXPECT_EQ(produced, 4096u);
  EXPECT_EQ(out, plain);

  // Inflated output one byte short of the expected size.
  std::vector<uint8_t> bigger(4097);
  EXPECT_EQ(DecompressMasked(packed, bigger, produced), kMpqBadCompression);

  // Mask bits outside the known methods.
  std::vector<uint8_t> bzip = packed;
  bzip[0] = 0x10;
  EXPECT_EQ(DecompressMasked(bzip, out, produced), kMpqBadCompression);

  // A stored length equal to the plain length is taken as it is, whatever the first byte.
  std::vector<uint8_t> same = test::TestBytes(64, 2, false);
  same[0] = 0x02;
  std::vector<uint8_t> out64(64);
  EXPECT_EQ(DecompressMasked(same, out64, produced), kMpqOk);
  EXPECT_EQ(out64, same);

  // Mask 0: the rest is copied when it fits.
  std::vector<uint8_t> zero = {0, 'a', 'b', 'c'};
  std::vector<uint8_t> out5(5);
  EXPECT_EQ(DecompressMasked(zero, out5, produced), kMpqOk);
  EXPECT_EQ(produced, 3u);
  std::vector<uint8_t> out2(2);
  EXPECT_EQ(DecompressMasked(zero, out2, produced), kMpqBadCompression);

  // The PKWARE bit with a real imploded stream.
  std::vector<uint8_t> imploded = ImplodeWriter::Compress(plain, false, 6);
  imploded.insert(imploded.begin(), 0x08);
  EXPECT_EQ(DecompressMasked(imploded, out, produced), kMpqOk);
  EXPECT_EQ(out, plain);
}

TEST(SectorCompression, SmallAndIncompressibleSectorsStayPlain) {
  std::vector<uint8_t> stored;
  std::vector<uint8_t> tiny(32, 'a');
  CompressSector(tiny, stored);
  EXPECT_EQ(stored, tiny);
  std::vector<uint8_t> noise = test::TestBytes(4096, 9, false);
  CompressSector(noise, stored);
  EXPECT_EQ(stored, noise);
  std::vector<uint8_t> text(33, 'a');
  CompressSector(text, stored);
  ASSERT_LT(stored.size(), text.size());
  EXPECT_EQ(stored[0], 0x02);
}

}  // namespace
}  // namespace vantor
