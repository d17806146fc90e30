// Every real BLP and TGA picture of the shared test data decodes at its own size, with its
// colours in the right channels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "gamedata/file_source.h"
#include "gamedata/images/image_decoders.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// Checks decoded pictures against known facts: a table of sizes, colour means over chosen
// rectangles, and one picture stored in two formats. DecodeFile turns a file name into an Image
// through DecodeAnyImage, and MeanRgb reduces part of it to three numbers that are in red, green,
// blue order whatever the image's own byte order. The tests share only the picture folder and skip
// when the data is not there. The size test calls the BLP and TGA decoders itself instead of going
// through DecodeFile.
std::filesystem::path ImagesDir() { return test::TestDataDir() / "images"; }

// An unreadable file and an undecodable picture both come back as a failed Result, so a caller has
// a single thing to test before it uses the image.
Result<Image> DecodeFile(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(ImagesDir() / name, bytes)) return Error("cannot read " + name);
  return DecodeAnyImage(bytes);
}

// Mean of each colour (red, green, blue) over a rectangle.
std::array<double, 3> MeanRgb(const Image& image, int x0, int y0, int x1, int y1) {
  std::array<double, 3> sum{};
  // Red sits at byte 0 for kRgb and at byte 2 otherwise, which puts blue at 2 - red: byte 2 or
  // byte 0. Green is byte 1 in both orders.
  const int red = image.order == ChannelOrder::kRgb ? 0 : 2;
  // The rectangle is half open: column x1 and row y1 are not read, so a caller may pass the width
  // and height themselves.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = image.pixel(x, y);
      sum[0] += p[red];
      sum[1] += p[1];
      sum[2] += p[2 - red];
    }
  // The pixel count, for example (56 - 8) * (56 - 8) = 2304. The rectangle must not be empty, or
  // the means become 0 / 0.
  const double n = static_cast<double>(x1 - x0) * (y1 - y0);
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}

TEST(ImageTestData, EveryPictureDecodesAtItsSize) {
  if (!std::filesystem::is_directory(ImagesDir())) GTEST_SKIP() << "no test data at " << ImagesDir();
  // Keys are exact file names, including the case of the extension, and values are width, then
  // height. Entries that are not square, such as 128 x 64, would expose swapped dimensions. A
  // picture added to the folder needs an entry here.
  const std::map<std::string, std::pair<int, int>> sizes = {
      {"BEN-HUR5_DotA_6.84_AI__Fonts__0.blp", {32, 32}},
      {"BEN-HUR5_DotA_6.84_AI__Fonts__EX.blp", {32, 32}},
      {"BEN-HUR5_DotA_6.84_AI__LoadingScreenTL.blp", {512, 512}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISBTNCharges1.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISBTNDivineIntervention.tga", {76, 76}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISBTNRum.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISBTNThrallIcon1.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISDISBTNHeartOfSearinox.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtonsDisabled__DISDISBTNSlippersOfAgility.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNBottle2_Borrowed.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNDivineIntervention.tga", {76, 76}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNDualBreath.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNNothing.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNRum.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNRune.tga", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNSoulRing.blp", {64, 64}},
      {"BEN-HUR5_DotA_6.84_AI__Textures__CrossedSwordsEffect.blp", {128, 128}},
      {"BEN-HUR5_DotA_6.84_AI__Textures__LavaLumpBlue.blp", {32, 32}},
      {"BEN-HUR5_DotA_6.84_AI__Textures__WhiteRuneCircle.blp", {128, 128}},
      {"BEN-HUR5_DotA_6.84_AI__Textures__laser1.blp", {128, 64}},
      {"BEN-HUR5_DotA_6.84_AI__UI__MiniMap__minimap-hero.blp", {32, 32}},
      {"BEN-HUR5_DotA_6.84_AI__Units__Custom__Roshan__BG.blp", {512, 512}},
      {"BEN-HUR5_DotA_6.84_AI__this__path2.blp", {16, 16}},
      {"BEN-HUR5_DotA_6.84_AI__war3mapImported__black.blp", {16, 16}},
      {"BEN-HUR5_DotA_6.84_AI__war3mapImported__ring.blp", {128, 128}},
      {"BEN-HUR5_DotA_6.84_AI__war3mapPreview.tga", {256, 256}},
      {"BEN-HUR5_DotA_6.84_AI__war3mapPreview__3db14f5.tga", {256, 256}},
      {"BEN-HUR5_DotA_6.88f_AI__LoadingScreenBR.blp", {512, 256}},
      {"BEN-HUR5_DotA_6.88f_AI__war3mapPreview.tga", {256, 256}},
      {"CielAl_dota1_ai__6.77_Files__loadingscreenbl.BLP", {512, 256}},
      {"CielAl_dota1_ai__6.77_Files__loadingscreenbr.BLP", {512, 256}},
      {"CielAl_dota1_ai__6.77_Files__loadingscreentl.BLP", {512, 512}},
      {"CielAl_dota1_ai__6.77_Files__loadingscreentr.BLP", {512, 512}},
      {"IceWolf0110_DotA__map__minimap.tga", {256, 256}},
      {"inwc3_wc3libs__bin_work__port__LadikMpqPort__temp___getSize__war3mapMap.blp", {256, 256}},
      {"inwc3_wc3libs__src__test__resources__images__test.blp", {64, 64}},
      {"inwc3_wc3libs__src__test__resources__images__test.tga", {64, 64}},
  };
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ImagesDir())) {
    const std::string name = entry.path().filename().string();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(entry.path(), bytes)) << name;
    // Decoded as the program does: BLP first, then TGA.
    Result<Image> image = DecodeBlp(bytes);
    // Runs only when the BLP decoder refused the bytes. If both refuse, the assertion below sees
    // the TGA decoder's failure.
    if (!image) image = DecodeTga(bytes);
    ASSERT_TRUE(image) << name;
    auto it = sizes.find(name);
    // Must stop the test here, because the next lines dereference the iterator.
    ASSERT_NE(it, sizes.end()) << "unexpected file " << name;
    EXPECT_EQ(image->width, it->second.first) << name;
    EXPECT_EQ(image->height, it->second.second) << name;
    ++seen;
  }
  // The loop rejects files that the table lacks; this count catches table entries whose file is
  // gone. Together they make folder and table match one to one.
  EXPECT_EQ(seen, static_cast<int>(sizes.size()));
}

TEST(ImageTestData, ColoursLandInTheRightChannels) {
  if (!std::filesystem::is_directory(ImagesDir())) GTEST_SKIP() << "no test data at " << ImagesDir();
  // JPEG: the golden Soul Ring and the brown empty minimap hold much more red than blue.
  for (const char* name : {"BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNSoulRing.blp",
                           "inwc3_wc3libs__bin_work__port__LadikMpqPort__temp___getSize__war3mapMap.blp"}) {
    Result<Image> image = DecodeFile(name);
    ASSERT_TRUE(image) << name;
    // MeanRgb picks its bytes by this label, so a wrong label would swap red and blue in the means
    // below.
    EXPECT_EQ(image->order, ChannelOrder::kRgb);
    // Leaves out a 16-pixel border: a 64 x 64 icon is measured over its middle 32 x 32, the 256 x
    // 256 map over 224 x 224.
    auto mean = MeanRgb(*image, 16, 16, image->width - 16, image->height - 16);
    // Demands a wide gap: a red mean of 100 needs a blue mean below 50. With red and blue
    // exchanged the comparison would fail clearly.
    EXPECT_GT(mean[0], mean[2] * 2) << name << " red " << mean[0] << " green " << mean[1] << " blue " << mean[2];
  }
  // Paletted: the rum mug's brown is more red than blue.
  Result<Image> rum = DecodeFile("BEN-HUR5_DotA_6.84_AI__ReplaceableTextures__CommandButtons__BTNRum.blp");
  ASSERT_TRUE(rum);
  EXPECT_EQ(rum->order, ChannelOrder::kBgr);
  auto rumMean = MeanRgb(*rum, 8, 8, 56, 56);
  EXPECT_GT(rumMean[0], rumMean[2]);
  // TGA stored from the top: the Sentinel's green and yellow land (bottom left) against the
  // Scourge's dark grey (top right).
  Result<Image> minimap = DecodeFile("IceWolf0110_DotA__map__minimap.tga");
  ASSERT_TRUE(minimap);
  // Row 0 is the top, so rows 150 to 229 with columns 20 to 99 lie at the bottom left. The other
  // rectangle mirrors it at the top right.
  auto sentinel = MeanRgb(*minimap, 20, 150, 100, 230);
  auto scourge = MeanRgb(*minimap, 150, 20, 230, 100);
  // Compares red minus blue rather than brightness. Grey gives about 0 whether dark or light,
  // while yellowish land gives a clear surplus, so 10 levels of margin are enough.
  EXPECT_GT(sentinel[0] - sentinel[2], scourge[0] - scourge[2] + 10);
}

TEST(ImageTestData, JpegBlpMatchesTheSamePictureAsTga) {
  // The same 64 x 64 picture stored as a JPEG BLP (red first) and as a TGA (blue first): in a
  // common channel order they differ only by JPEG noise. Swapped channels would differ widely.
  Result<Image> blp = DecodeFile("inwc3_wc3libs__src__test__resources__images__test.blp");
  Result<Image> tga = DecodeFile("inwc3_wc3libs__src__test__resources__images__test.tga");
  if (!blp || !tga) GTEST_SKIP() << "no test data";
  ASSERT_EQ(blp->width, tga->width);
  ASSERT_EQ(blp->height, tga->height);
  // Changes the TGA's pixels in place. Without it the straight sum below would compare red with
  // blue.
  tga->convertTo(ChannelOrder::kRgb);
  double difference = 0;
  double swapped = 0;
  // Four bytes make a pixel, and the inner loop leaves out the fourth. The equal sizes asserted
  // above keep the same index valid in both buffers.
  for (size_t i = 0; i < blp->pixels.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      difference += std::abs(blp->pixels[i + c] - tga->pixels[i + c]);
      // Index 2 - c pairs byte 0 with 2, 1 with 1 and 2 with 0. Green therefore adds the same
      // amount to both sums.
      swapped += std::abs(blp->pixels[i + c] - tga->pixels[i + 2 - c]);
    }
  }
  // Number of colour values compared: 64 * 64 * 4 = 16384 bytes are 4096 pixels, or 12288 values.
  const double values = static_cast<double>(blp->pixels.size()) / 4 * 3;
  EXPECT_LT(difference / values, 2.0) << "mean difference " << difference / values << ", swapped " << swapped / values;
  // Shows that the first check means something: in a nearly grey picture, swapped channels would
  // also differ little and pass it.
  EXPECT_GT(swapped / values, 3 * difference / values);
}

}  // namespace
}  // namespace vantor
