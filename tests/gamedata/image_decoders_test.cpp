// The picture decoders on small files built in the test.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>

#include "gamedata/images/image_decoders.h"
#include "support/image_fixtures.h"

namespace vantor {
namespace {

using test::Bytes;

// Widens the four stored bytes to int so that failures print numbers and expectations can be plain
// integer lists. Channels stay in storage order, so the same list means blue first or red first
// depending on image.order.
std::vector<int> PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// --- BLP, paletted ---------------------------------------------------------------------------

TEST(BlpDecode, PictureType5TakesAlphaFromThePalette) {
  // Entry 0: alpha byte 0 (fully opaque); entry 1: alpha byte 200 (alpha 55).
  const std::vector<uint32_t> palette = {0x00302010, 0xC8605040};
  // The low three bytes of an entry become channels 0 to 2: 0x00302010 gives 0x10, 0x20, 0x30. The
  // top byte is inverted for alpha, so 0xC8 (200) gives 255 - 200 = 55. Picture type 5 needs no
  // alpha bytes after the indices, hence the empty last list.
  Bytes blp = test::MakePalettedBlp(2, 2, 5, palette, {0, 1, 1, 0}, {});
  Result<Image> image = DecodeBlp(blp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->order, ChannelOrder::kBgr);
  EXPECT_EQ(PixelAt(*image, 0, 0), (std::vector<int>{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(PixelAt(*image, 1, 0), (std::vector<int>{0x40, 0x50, 0x60, 55}));
  EXPECT_EQ(PixelAt(*image, 0, 1), (std::vector<int>{0x40, 0x50, 0x60, 55}));
}

TEST(BlpDecode, OtherPictureTypesReadAlphaBytesAfterTheIndices) {
  const std::vector<uint32_t> palette = {0xFF030201, 0xFF060504};
  // With picture type 4 the palette's top byte (0xFF here) plays no part. Alpha comes straight
  // from the bytes after the indices, without inversion: 9, 0 and 250.
  Bytes blp = test::MakePalettedBlp(3, 1, 4, palette, {1, 0, 1}, {9, 0, 250});
  Result<Image> image = DecodeBlp(blp);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelAt(*image, 0, 0), (std::vector<int>{4, 5, 6, 9}));
  EXPECT_EQ(PixelAt(*image, 1, 0), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(PixelAt(*image, 2, 0), (std::vector<int>{4, 5, 6, 250}));
}

TEST(BlpDecode, RefusesBrokenFiles) {
  const std::vector<uint32_t> palette = {0};
  // The baseline is 156 header bytes, 1024 palette bytes, 4 indices and 4 alpha bytes, 1188 in
  // all, so pixel data start at 1180. The messages below quote these numbers.
  Bytes good = test::MakePalettedBlp(2, 2, 4, palette, {0, 0, 0, 0}, {1, 1, 1, 1});
  // The unmodified file must decode first; otherwise the refusals below could come from the
  // fixture and not from the damage done to it.
  ASSERT_TRUE(DecodeBlp(good));
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;  // what the decoder says is wrong with the picture
  };
  std::vector<Case> cases;
  // Type 4 needs 4 index bytes plus 4 alpha bytes, but only 6 bytes follow offset 1180, so the
  // file ends at 1186.
  cases.push_back({"alpha bytes missing", test::MakePalettedBlp(2, 2, 4, palette, {0, 0, 0, 0}, {1, 1}),
                   "the BLP texture's pixels (8 bytes at 1180) lie past the end of its 1186 bytes"});
  cases.push_back({"indices missing", test::MakePalettedBlp(4, 4, 5, palette, {0, 0}, {}),
                   "the BLP texture's pixels (16 bytes at 1180) lie past the end of its 1182 bytes"});
  cases.push_back({"cut inside the header", Bytes(good.begin(), good.begin() + 100),
                   "the BLP header is cut short (100 of 156 bytes)"});
  // Byte 600 lies after the 156-byte header and before the palette's end at 1180, so the header
  // check passes and the palette check has to catch it.
  cases.push_back(
      {"cut inside the palette", Bytes(good.begin(), good.begin() + 600), "the BLP texture's palette is cut short"});
  Bytes blp2 = good;
  blp2[3] = '2';
  cases.push_back({"BLP2 signature", blp2, "not a BLP1 texture (no \"BLP1\" at its start)"});
  // A huge size in the header with a few bytes of data behind it.
  cases.push_back({"huge size", test::MakePalettedBlp(60000, 60000, 5, palette, {0, 0, 0, 0}, {}),
                   "the picture is 60000 x 60000 pixels: a side of more than 8192 pixels"});
  // Both sides are within the 8192 limit, so here the comparison with the file length refuses the
  // picture: 4096 x 4096 = 16777216 index bytes against 4 present.
  cases.push_back({"size beyond the data", test::MakePalettedBlp(4096, 4096, 5, palette, {0, 0, 0, 0}, {}),
                   "the BLP texture's pixels (16777216 bytes at 1180) lie past the end of its 1184 bytes"});
  cases.push_back({"zero width", test::MakePalettedBlp(0, 4, 5, palette, {0, 0, 0, 0}, {}),
                   "the picture is 0 x 4 pixels: it has no pixels"});
  Bytes badOffset = good;
  // Bytes 28 to 31 hold the first mipmap's offset, low byte first. 1180 is 0x0000049C; replacing
  // its lowest and highest bytes gives 0xFF0004FF = 4278191359, the offset in the message.
  badOffset[28] = 0xFF;
  badOffset[31] = 0xFF;
  cases.push_back({"mipmap offset beyond the file", badOffset,
                   "the BLP texture's pixels (8 bytes at 4278191359) lie past the end of its 1188 bytes"});
  for (const Case& c : cases) {
    Result<Image> image = DecodeBlp(c.file);
    ASSERT_FALSE(image) << c.what;
    // Comparing the whole message shows that the intended check refused the file, not merely that
    // some check did.
    EXPECT_EQ(image.error().message(), c.reason) << c.what;
  }
}

// --- BLP, JPEG -------------------------------------------------------------------------------

// 16 x 8: the left half one colour, the right half another, stored blue, green, red, alpha.
Bytes TwoColourSamples(int components) {
  Bytes samples;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t left[4] = {30, 90, 200, 255};    // blue 30, green 90, red 200
      const uint8_t right[4] = {220, 140, 10, 120};  // blue 220, green 140, red 10, alpha 120
      // The colour changes at x = 8, on the edge of JPEG's 8 x 8 blocks. Where a component is not
      // subsampled, each block is therefore flat and survives compression nearly unchanged.
      const uint8_t* p = x < 8 ? left : right;
      // Only the first components of each pixel are stored, so 3 drops the alpha. The colour
      // arrays have four entries, so components must not exceed 4.
      for (int c = 0; c < components; ++c) samples.push_back(p[c]);
    }
  return samples;
}

// JPEG is lossy, so each channel may differ by up to 3. The expected list must hold four values,
// alpha included.
void ExpectNear(const Image& image, int x, int y, std::vector<int> expected) {
  std::vector<int> got = PixelAt(image, x, y);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], expected[c], 3) << "channel " << c << " at " << x << "," << y;
}

TEST(BlpDecode, JpegComponentsComeOutRedFirst) {
  Bytes jpeg = test::MakeJpeg(16, 8, 4, TwoColourSamples(4));
  // The stream is split at several places between the shared header and the mipmap.
  for (size_t split : {size_t{0}, size_t{2}, size_t{100}, jpeg.size()}) {
    // Split 0 leaves the shared header empty, split 2 cuts right after the start-of-image marker,
    // and jpeg.size() leaves the mipmap part empty. The decoder must join both parts into one
    // stream whichever way the bytes are divided.
    Result<Image> image = DecodeBlp(test::MakeJpegBlp(16, 8, jpeg, split));
    ASSERT_TRUE(image) << split;
    EXPECT_EQ(image->order, ChannelOrder::kRgb);
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 8);
    // Stored as 30, 90, 200, 255 and returned as 200, 90, 30, 255: channels 0 and 2 change places,
    // while green and the fourth component, used as alpha, stay.
    ExpectNear(*image, 2, 3, {200, 90, 30, 255});
    ExpectNear(*image, 13, 5, {10, 140, 220, 120});
  }
}

TEST(BlpDecode, OneComponentJpegIsGreyWithAlphaZero) {
  Bytes samples(16 * 8, 77);
  Result<Image> image = DecodeBlp(test::MakeJpegBlp(16, 8, test::MakeJpeg(16, 8, 1, samples), 50));
  ASSERT_TRUE(image);
  // The single sample is repeated in the three colour channels. Alpha is 0 here, unlike the 255
  // that a three-component stream gets below.
  ExpectNear(*image, 7, 7, {77, 77, 77, 0});
}

TEST(BlpDecode, ThreeComponentJpegSwapsFirstAndThird) {
  // libjpeg hands back (c0, c1, c2) = red, green, blue here; the picture keeps c2 first.
  Bytes jpeg = test::MakeJpeg(16, 8, 3, TwoColourSamples(3));
  Result<Image> image = DecodeBlp(test::MakeJpegBlp(16, 8, jpeg, 20));
  ASSERT_TRUE(image);
  // There is no fourth component to take alpha from, so it is filled with 255.
  ExpectNear(*image, 2, 3, {200, 90, 30, 255});
}

TEST(BlpDecode, RefusesBrokenJpeg) {
  Bytes jpeg = test::MakeJpeg(16, 8, 4, TwoColourSamples(4));
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;  // what the decoder says is wrong with the picture
  };
  std::vector<Case> cases;
  Bytes garbage(300, 0x5A);
  // The reason after the colon is libjpeg's own message, so its error has to come back as a failed
  // Result and must not end the process, which is what libjpeg's default error handler does.
  cases.push_back({"not a JPEG", test::MakeJpegBlp(16, 8, garbage, 10),
                   "the JPEG data cannot be decoded: Not a JPEG file: starts with 0x5a 0x5a"});
  // The BLP header sets the size of the result, and a 16-pixel-wide frame cannot fill 32 columns.
  // The opposite case, a larger frame, is accepted and cropped.
  cases.push_back({"frame smaller than the header says", test::MakeJpegBlp(32, 8, jpeg, 10),
                   "the JPEG frame of 16 x 8 pixels is smaller than the BLP texture's 32 x 8"});
  cases.push_back({"empty stream", test::MakeJpegBlp(16, 8, {}, 0), "the BLP texture holds no JPEG data"});
  Bytes shared = test::MakeJpegBlp(16, 8, jpeg, 10);
  // The 32-bit size of the shared header follows the 156-byte header. Setting its three low bytes
  // to 0xFF turns 10 into 0x00FFFFFF = 16777215.
  shared[156] = 0xFF;
  shared[157] = 0xFF;
  shared[158] = 0xFF;
  cases.push_back({"shared header size beyond the file", shared,
                   "the BLP texture's shared JPEG header (16777215 bytes) is cut short"});
  Bytes mip = test::MakeJpegBlp(16, 8, jpeg, 10);
  // The first mipmap's size is the little-endian value at 92, so byte 95 is its highest. The real
  // size of 340 becomes 0x7F000000 + 340 = 2130706772. The data start at 156 + 4 + 10 = 170, and
  // 170 + 340 gives the file's true length of 510.
  mip[92 + 3] = 0x7F;
  cases.push_back({"mipmap size beyond the file", mip,
                   "the BLP texture's JPEG data (2130706772 bytes at 170) lie past the end of its 510 bytes"});
  for (const Case& c : cases) {
    Result<Image> image = DecodeBlp(c.file);
    ASSERT_FALSE(image) << c.what;
    EXPECT_EQ(image.error().message(), c.reason) << c.what;
  }
}

TEST(BlpDecode, LargerJpegFrameIsCroppedToTheHeaderSize) {
  Bytes jpeg = test::MakeJpeg(16, 8, 4, TwoColourSamples(4));
  // The header's 8 x 4 decides the result's size although the frame is 16 x 8. The pixel checked
  // lies in the bottom row of the crop and in the frame's left half.
  Result<Image> image = DecodeBlp(test::MakeJpegBlp(8, 4, jpeg, 10));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 8);
  EXPECT_EQ(image->height, 4);
  ExpectNear(*image, 3, 3, {200, 90, 30, 255});
}

// --- TGA -------------------------------------------------------------------------------------

TEST(TgaDecode, PlainAndRunLengthPictures) {
  struct Case {
    const char* what;
    test::TgaHeader header;
    Bytes colourMap;
    Bytes data;
    // Expected pixels, rows from the top.
    std::vector<std::vector<int>> pixels;
  };
  // Descriptor bit 0x20 marks rows stored from the top; without it they run from the bottom. The
  // low four bits count alpha bits, so 0x28 is top-down with 8 bits of alpha. Fields not set here
  // keep TgaHeader's defaults.
  auto header = [](uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor) {
    test::TgaHeader t;
    t.imageType = type;
    t.width = w;
    t.height = h;
    t.depth = depth;
    t.descriptor = descriptor;
    return t;
  };
  std::vector<Case> cases;
  // 24-bit, rows stored from the bottom: the first stored row is the lowest.
  cases.push_back({"24-bit bottom-up", header(2, 2, 2, 24, 0), {},
                   {1, 2, 3, 4, 5, 6, /* top row: */ 7, 8, 9, 10, 11, 12},
                   {{7, 8, 9, 255}, {10, 11, 12, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}}});
  cases.push_back({"32-bit top-down with an ID field", header(2, 2, 1, 32, 0x28), {},
                   {1, 2, 3, 4, 5, 6, 7, 8},
                   {{1, 2, 3, 4}, {5, 6, 7, 8}}});
  // This changes the case just pushed, so it has to stay directly after that push_back. The five
  // ID bytes sit between the header and the pixels; reading them as pixels would shift every
  // channel.
  cases.back().header.id = "hello";
  // One grey byte fills all three colour channels, and alpha becomes 255 because the file has
  // none.
  cases.push_back({"8-bit grey", header(3, 2, 1, 8, 0x20), {}, {0, 200}, {{0, 0, 0, 255}, {200, 200, 200, 255}}});
  // 5-5-5: 0x7C00 is full red, 0x03E0 full green, 0x001F full blue; channel 0 is blue.
  cases.push_back({"16-bit 5-5-5", header(2, 3, 1, 16, 0x20), {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80},
                   {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}});
  // Bytes 0x21, 0x04 form 0x0421, which has the value 1 in each 5-bit field, and 1 becomes 8.
  // Since 31 becomes 255 in the case above, widening is more than a shift by three, which would
  // stop at 248. The top bit does not affect alpha: 0x801F above still gives 255.
  cases.push_back({"15-bit 5-5-5", header(2, 1, 1, 15, 0x20), {}, {0x21, 0x04}, {{8, 8, 8, 255}}});
  // A run of 3 crosses the end of the first (top) row; then 1 literal.
  cases.push_back({"RLE run across rows", header(10, 2, 2, 24, 0x20), {},
                   {0x82, 1, 2, 3, 0x00, 4, 5, 6},
                   {{1, 2, 3, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}}});
  // Literal packet of 3 crossing the row end, bottom-up.
  cases.push_back({"RLE literals across rows, bottom-up", header(10, 2, 2, 24, 0),
                   {},
                   {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x80, 4, 4, 4},
                   {{3, 3, 3, 255}, {4, 4, 4, 255}, {1, 1, 1, 255}, {2, 2, 2, 255}}});
  // A packet's byte with the high bit set is a run, and the low seven bits plus one are the count:
  // 0x81 repeats the 9 twice, then 0x00 announces one literal, 50.
  cases.push_back({"RLE grey", header(11, 3, 1, 8, 0x20), {}, {0x81, 9, 0x00, 50}, {{9, 9, 9, 255}, {9, 9, 9, 255}, {50, 50, 50, 255}}});
  // Colour-mapped: 24-bit entries get alpha 255; the first index is 4, so index 5 is entry 1.
  test::TgaHeader mapped = header(1, 3, 1, 8, 0x20);
  mapped.mapType = 1;
  // The entry used is the index minus this value, so 4 is entry 0 and 5 is entry 1. In the
  // out-of-range case below, 3 falls before the map and 200 (entry 196) after its two entries;
  // both must give opaque black.
  mapped.mapFirst = 4;
  mapped.mapLength = 2;
  mapped.mapDepth = 24;
  cases.push_back({"colour map, 24-bit entries", mapped, {10, 20, 30, 40, 50, 60}, {4, 5, 4},
                   {{10, 20, 30, 255}, {40, 50, 60, 255}, {10, 20, 30, 255}}});
  // A copy is changed because mapped is used again below with its first index of 4 and its 24-bit
  // entries.
  test::TgaHeader mappedRle = mapped;
  mappedRle.imageType = 9;
  mappedRle.mapDepth = 32;
  mappedRle.mapFirst = 0;
  // The run repeats an index and not a colour: 0x82, 1 is three times entry 1. Entries of 32 bits
  // bring their own alpha, here 8.
  cases.push_back({"colour map, 32-bit entries, RLE", mappedRle, {1, 2, 3, 4, 5, 6, 7, 8}, {0x82, 1},
                   {{5, 6, 7, 8}, {5, 6, 7, 8}, {5, 6, 7, 8}}});
  // An index outside the map is black rather than a read beyond it.
  cases.push_back({"index outside the map", mapped, {10, 20, 30, 40, 50, 60}, {4, 200, 3},
                   {{10, 20, 30, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}}});
  // A true-colour picture that carries a colour map: the map is skipped, not read as pixels.
  test::TgaHeader withMap = header(2, 1, 1, 24, 0x20);
  withMap.mapType = 1;
  // Two entries of 3 bytes put 6 map bytes ahead of the pixels. If they were not skipped, the
  // pixel would come out as 99, 99, 99.
  withMap.mapLength = 2;
  withMap.mapDepth = 24;
  cases.push_back({"true colour with a colour map", withMap, {99, 99, 99, 98, 98, 98}, {1, 2, 3}, {{1, 2, 3, 255}}});

  for (const Case& c : cases) {
    Result<Image> image = DecodeTga(test::MakeTga(c.header, c.colourMap, c.data));
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->order, ChannelOrder::kBgr);
    // The size must match before the loop runs, because the pixel coordinates are derived from the
    // width and from the number of expected pixels.
    ASSERT_EQ(static_cast<size_t>(image->width) * image->height, c.pixels.size()) << c.what;
    for (size_t i = 0; i < c.pixels.size(); ++i)
      EXPECT_EQ(PixelAt(*image, static_cast<int>(i % image->width), static_cast<int>(i / image->width)), c.pixels[i])
          << c.what << " pixel " << i;
  }
}

TEST(TgaDecode, RefusesWhatItCannotRead) {
  auto make = [](uint8_t type, uint16_t w, uint16_t h, uint8_t depth, Bytes data) {
    test::TgaHeader t;
    t.imageType = type;
    t.width = w;
    t.height = h;
    t.depth = depth;
    return test::MakeTga(t, {}, data);
  };
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;  // what the decoder says is wrong with the picture
  };
  // The two run-length cases end differently: 0x81 yields 2 of the 4 pixels and then the data stop
  // between packets, while 0x01 promises two literals (6 bytes) and has only 4, so the data stop
  // inside a packet.
  std::vector<Case> cases = {
      {"image type 4", make(4, 1, 1, 24, {1, 2, 3}), "not a TGA picture of a known image type (type 4)"},
      {"image type 0 (no picture)", make(0, 1, 1, 24, {1, 2, 3}), "the TGA file holds no picture (image type 0)"},
      {"depth 12", make(2, 1, 1, 12, {1, 2, 3}), "the TGA picture has 12-bit pixels"},
      {"pixels missing", make(2, 4, 4, 24, {1, 2, 3}),
       "the TGA picture's 4 x 4 pixels need at least 48 bytes, and 3 are left"},
      {"RLE cut short", make(10, 2, 2, 24, {0x81, 1, 2, 3}),
       "the TGA picture's run-length data end before its last pixel"},
      {"RLE literal cut short", make(10, 2, 1, 24, {0x01, 1, 2, 3, 4}),
       "the TGA picture's run-length data end before its last pixel"},
      {"huge size, RLE", make(10, 65535, 65535, 32, {0xFF, 1, 2, 3, 4}),
       "the picture is 65535 x 65535 pixels: a side of more than 8192 pixels"},
      {"zero height", make(2, 4, 0, 24, {}), "the picture is 4 x 0 pixels: it has no pixels"},
      {"colour-mapped without a map", make(1, 1, 1, 8, {0}), "the colour-mapped TGA picture has no colour map"},
      {"header cut short", Bytes{0, 0, 2, 0, 0}, "the TGA header is cut short (5 bytes)"},
  };
  for (const Case& c : cases) {
    Result<Image> image = DecodeTga(c.file);
    ASSERT_FALSE(image) << c.what;
    EXPECT_EQ(image.error().message(), c.reason) << c.what;
  }
}

// --- GIF -------------------------------------------------------------------------------------

TEST(GifDecode, DecodesTheFirstImageThroughItsColourTable) {
  const Bytes table = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  // A picture long enough for codes to grow past several widths, with repeats.
  Bytes indices;
  // Runs of seven equal indices, moved on by one in each row of 40, give the LZW coder both
  // repeats and changes.
  for (int i = 0; i < 40 * 30; ++i) indices.push_back(static_cast<uint8_t>((i / 7 + i / 40) % 4));
  Result<Image> image = DecodeGif(test::MakeGif(40, 30, table, {}, indices));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->order, ChannelOrder::kRgb);
  // Both sides are checked with ASSERT because the loop below reads the pixel array directly, 40 x
  // 30 x 4 bytes.
  ASSERT_EQ(image->width, 40);
  ASSERT_EQ(image->height, 30);
  for (int i = 0; i < 40 * 30; ++i) {
    const uint8_t* p = image->pixels.data() + i * 4;
    const uint8_t* entry = table.data() + indices[i] * 3;
    ASSERT_EQ(std::vector<int>({p[0], p[1], p[2], p[3]}), std::vector<int>({entry[0], entry[1], entry[2], 255})) << i;
  }
}

TEST(GifDecode, LongRunsFillTheCodeTable) {
  // Enough varied data to fill the 4096-entry table and force a clear in the middle.
  Bytes indices;
  // A fixed seed gives the same picture on every run. The unsigned arithmetic wraps by definition,
  // and the index comes from bits 16 to 19 because the low bits of such a generator repeat after
  // short periods.
  uint32_t seed = 12345;
  for (int i = 0; i < 200 * 200; ++i) {
    seed = seed * 1103515245 + 12345;
    indices.push_back(static_cast<uint8_t>((seed >> 16) % 16));
  }
  Bytes table;
  // Channel 0 is ten times the index, at most 150, so a single channel is enough to identify the
  // index in the checks below.
  for (int i = 0; i < 16; ++i) table.insert(table.end(), {static_cast<uint8_t>(i * 10), static_cast<uint8_t>(i), 0});
  Result<Image> image = DecodeGif(test::MakeGif(200, 200, table, {}, indices, 4));
  ASSERT_TRUE(image);
  // Every 997th pixel is a sample spread over rows and columns. The last one taken is 39880, so
  // the final pixel is checked separately to show that decoding reached the end.
  for (int i = 0; i < 200 * 200; i += 997) EXPECT_EQ(image->pixels[i * 4], indices[i] * 10) << i;
  EXPECT_EQ(image->pixels[(200 * 200 - 1) * 4], indices.back() * 10);
}

TEST(GifDecode, LocalTableWins) {
  const Bytes global = {1, 1, 1, 2, 2, 2};
  const Bytes local = {50, 60, 70, 80, 90, 100};
  Result<Image> image = DecodeGif(test::MakeGif(2, 1, global, local, {1, 0}));
  ASSERT_TRUE(image);
  // Index 1 selects the local table's second entry. The global table would have given 2, 2, 2.
  EXPECT_EQ(PixelAt(*image, 0, 0), (std::vector<int>{80, 90, 100, 255}));
  EXPECT_EQ(PixelAt(*image, 1, 0), (std::vector<int>{50, 60, 70, 255}));
}

TEST(GifDecode, RefusesBrokenFiles) {
  const Bytes table = {1, 1, 1, 2, 2, 2};
  Bytes good = test::MakeGif(4, 4, table, {}, Bytes(16, 1));
  ASSERT_TRUE(DecodeGif(good));
  struct Case {
    const char* what;
    Bytes file;
    std::string reason;  // what the decoder says is wrong with the picture
  };
  std::vector<Case> cases;
  cases.push_back({"no colour table", test::MakeGif(4, 4, {}, {}, Bytes(16, 1)), "the GIF image has no colour table"});
  Bytes badSignature = good;
  badSignature[4] = '8';
  cases.push_back({"GIF88a", badSignature, "not a GIF picture (no \"GIF87a\" or \"GIF89a\" at its start)"});
  // Minimum code size byte: header 13 + table 6 + extension 8 + descriptor 10.
  Bytes small = good;
  // The accepted range is 2 to 9, so 1 and 10 test the values just outside either end.
  small[37] = 1;
  cases.push_back({"code size 1", small, "the GIF image's LZW code size 1 is not 2-9"});
  Bytes large = good;
  large[37] = 10;
  cases.push_back({"code size 10", large, "the GIF image's LZW code size 10 is not 2-9"});
  cases.push_back(
      {"cut in the header", Bytes(good.begin(), good.begin() + 12), "the GIF screen descriptor is cut short"});
  cases.push_back({"only a trailer",
                   [] {
                     // The 0x80 flag announces a two-entry colour table, the six bytes 1 to 6. The
                     // trailer follows at once, so the file is well formed up to that point but
                     // has no image.
                     Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 1, 2, 3, 4, 5, 6, ';'};
                     return b;
                   }(),
                   "the GIF file ends before its first image"});
  // The picture claims far more pixels than its few bytes of LZW data can hold.
  Bytes huge = good;
  // The image descriptor starts at 13 + 6 + 8 = 27, which puts its little-endian width at 32 and
  // its height at 34; 0x0FA0 is 4000. The screen size at the start of the file stays 4 x 4, so the
  // message reports the image's own size.
  huge[32] = 0xA0;  // 4000 x 4000: inside the size bounds, far beyond the data
  huge[33] = 0x0F;
  huge[34] = 0xA0;
  huge[35] = 0x0F;
  cases.push_back({"huge size", huge, "the GIF image's 4000 x 4000 pixels are more than its 4 bytes of data can hold"});
  for (const Case& c : cases) {
    Result<Image> image = DecodeGif(c.file);
    ASSERT_FALSE(image) << c.what;
    EXPECT_EQ(image.error().message(), c.reason) << c.what;
  }
}

TEST(GifDecode, ShortDataLeavesTheRestEmpty) {
  const Bytes table = {10, 20, 30, 40, 50, 60};
  // Encode only 10 pixels of a 4 x 4 picture.
  Bytes file = test::MakeGif(4, 4, table, {}, Bytes(10, 1));
  Result<Image> image = DecodeGif(file);
  ASSERT_TRUE(image);
  // Pixel (1, 2) is number 2 x 4 + 1 = 9, the last of the ten encoded. Pixel (3, 3) was never
  // written and stays zero, alpha included. Unlike truncated BLP or TGA data, a short GIF still
  // counts as decoded.
  EXPECT_EQ(PixelAt(*image, 1, 2), (std::vector<int>{40, 50, 60, 255}));
  EXPECT_EQ(PixelAt(*image, 3, 3), (std::vector<int>{0, 0, 0, 0}));
}

// --- Raw RGB ---------------------------------------------------------------------------------

TEST(RawRgb, RoundTripAndSizeCheck) {
  Bytes file = test::MakeRawRgb(3, 2, 10, 20, 30);
  Result<Image> image = DecodeRawRgb(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelAt(*image, 2, 1), (std::vector<int>{10, 20, 30, 255}));
  // Encoding must give back the identical file: the 12-byte header and 3 x 2 x 3 = 18 colour
  // bytes, without the alpha that decoding added.
  EXPECT_EQ(EncodeRawRgb(*image), file);

  // A blue-first picture is still written red, green, blue.
  image->convertTo(ChannelOrder::kBgr);
  EXPECT_EQ(EncodeRawRgb(*image), file);

  // The size must match exactly, so one byte too many is refused just like one too few. The counts
  // in the messages leave out the 12-byte header.
  Bytes longer = file;
  longer.push_back(0);
  Bytes wrongTag = file;
  wrongTag[0] = 'X';
  // Width x height x 3 overflowing 64 bits must not pass the size check.
  Bytes overflow = {'G', 'M', 'I', 'B', 0xAB, 0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0x60};
  struct Case {
    Bytes file;
    std::string reason;
  } cases[] = {
      {longer, "the GMIB picture's 3 x 2 pixels take 18 bytes, and the file has 19"},
      {Bytes(file.begin(), file.end() - 1), "the GMIB picture's 3 x 2 pixels take 18 bytes, and the file has 17"},
      {Bytes(file.begin(), file.begin() + 11), "the GMIB header is cut short (11 of 12 bytes)"},
      {wrongTag, "not a GMIB picture (no \"GMIB\" at its start)"},
      {overflow, "the picture is 2863311531 x 1610612736 pixels: a side of more than 8192 pixels"},
  };
  for (const Case& c : cases) {
    Result<Image> refused = DecodeRawRgb(c.file);
    // These cases have no separate label, so the expected reason also serves to name the failing
    // one.
    ASSERT_FALSE(refused) << c.reason;
    EXPECT_EQ(refused.error().message(), c.reason);
  }
}

TEST(DecodeAnyImage, ChoosesBySignature) {
  const std::vector<uint32_t> palette = {0x00030201};
  EXPECT_EQ(DecodeAnyImage(test::MakePalettedBlp(1, 1, 5, palette, {0}, {}))->order, ChannelOrder::kBgr);
  // The files hold different first channels (1 here, 7 and 4 below), so a picture read by the
  // wrong decoder would show up in the value.
  EXPECT_EQ(DecodeAnyImage(test::MakeGif(1, 1, {1, 2, 3, 4, 5, 6}, {}, {0}))->pixels[0], 1);
  EXPECT_EQ(DecodeAnyImage(test::MakeRawRgb(1, 1, 7, 8, 9))->pixels[0], 7);
  test::TgaHeader tga;
  tga.width = 1;
  tga.height = 1;
  EXPECT_EQ(DecodeAnyImage(test::MakeTga(tga, {}, {4, 5, 6}))->pixels[0], 4);
  // Three bytes match none of the signatures and are also shorter than a TGA header, so nothing
  // can decode them.
  EXPECT_FALSE(DecodeAnyImage(Bytes{1, 2, 3}));
}

// Screenshots (the lobby reader): PNG and JPEG decode red-first; a file of a few bytes whose
// header claims a huge picture is refused before any pixel memory exists.
TEST(ScreenshotDecode, PngAndJpegAndHugeClaims) {
  // PNG, 3 x 2, one colour per pixel.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0};
  // libpng's simplified interface expects the structure zeroed, with version set, before its first
  // use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer the call only reports the size needed. The second call writes the file and
  // stores the length it really used in size, so the vector is trimmed to that afterwards.
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr));
  Bytes png(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba, 0, nullptr));
  png.resize(size);
  Result<Image> decoded = DecodeScreenshot(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  // PNG is lossless, so the bytes must match exactly, including the pixels with alpha 128 and 0.
  EXPECT_EQ(decoded->pixels, Bytes(std::begin(rgba), std::end(rgba)));
  // JPEG, 8 x 4 of one colour.
  Bytes samples;
  for (int i = 0; i < 32; ++i) samples.insert(samples.end(), {200, 100, 50});
  Bytes jpeg = test::MakeJpeg(8, 4, 3, samples);
  decoded = DecodeScreenshot(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 4);
  EXPECT_NEAR(decoded->pixel(5, 3)[0], 200, 3);
  EXPECT_NEAR(decoded->pixel(5, 3)[2], 50, 3);
  EXPECT_EQ(decoded->pixel(5, 3)[3], 255);
  // The same files claiming 16384 x 16384 (805 MB as RGB) and 60000 x 60000 pixels.
  Bytes hugePng = png;
  // Width and height are big-endian at 16 and 20, after the 8-byte signature, the chunk length and
  // its type. Each becomes 0x00004000 = 16384.
  for (size_t at : {16u, 20u}) hugePng[at + 2] = 0x40, hugePng[at + 3] = 0x00, hugePng[at] = hugePng[at + 1] = 0;
  // A PNG chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from offset 12. It
  // must be renewed after the size is changed, or the file could be refused for a bad checksum
  // before its size is looked at.
  const uLong crc = crc32(0, hugePng.data() + 12, 17);
  for (int i = 0; i < 4; ++i) hugePng[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  Result<Image> refused = DecodeScreenshot(hugePng);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the picture is 16384 x 16384 pixels: a side of more than 8192 pixels");
  Bytes hugeJpeg = jpeg;
  for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i)
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
      // After the two marker bytes come a 2-byte length and a 1-byte precision, so height is at i
      // + 5 and width at i + 7, high byte first: 0xEA60 = 60000. The loop's limit of i + 8 keeps
      // the last of these writes inside the file.
      for (size_t at : {i + 5, i + 7}) hugeJpeg[at] = 0xEA, hugeJpeg[at + 1] = 0x60;
      break;
    }
  refused = DecodeScreenshot(hugeJpeg);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the picture is 60000 x 60000 pixels: a side of more than 8192 pixels");
  refused = DecodeScreenshot(Bytes{0x89, 'P', 'N', 'G'});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "neither a PNG nor a JPEG picture");
  refused = DecodeScreenshot(Bytes(100, 0));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "neither a PNG nor a JPEG picture");
  // Signature and header chunk take 33 bytes, so the size is readable and acceptable, and the
  // failure comes from the data that follow.
  refused = DecodeScreenshot(Bytes(png.begin(), png.begin() + 40));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the PNG file cannot be read: read beyond end of data");
  // Twenty bytes still start like a JPEG but end before any frame header, so this must be reported
  // as broken JPEG data and not as an unknown format.
  refused = DecodeScreenshot(Bytes(jpeg.begin(), jpeg.begin() + 20));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the JPEG data cannot be decoded: JPEG datastream contains no image");
}

}  // namespace
}  // namespace vantor
