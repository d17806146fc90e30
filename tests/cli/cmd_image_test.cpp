// vantor-cli image: pictures to PNG, fitting, and clear failures.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamedata/file_source.h"
#include "support/cli_runner.h"
#include "support/image_fixtures.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
namespace test = vantor::test;

// Joins the words with spaces.
std::string Args(std::initializer_list<std::string> words) {
  std::string out;
  for (const std::string& w : words) {
    // The space goes before each word once there is some text, so the result has none at its end.
    if (!out.empty()) out.push_back(' ');
    out.append(w);
  }
  return out;
}

test::CliResult RunImage(const std::string& args) { return test::RunCli("image " + args); }

// Reads a PNG back as RGBA.
bool ReadPng(const fs::path& path, png_image& image, std::vector<uint8_t>& pixels) {
  image = {};
  // libpng's simplified API wants the struct zeroed and the version set before reading begins;
  // otherwise it reports an error.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Reading the header fills in the file's own format. Overwriting it here makes libpng convert to
  // four bytes per pixel, and it must happen before PNG_IMAGE_SIZE, which computes the buffer size
  // from this field.
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

class ImageCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no folder is made, and the test body does not run.
    if (!std::getenv("VANTOR_CLI")) GTEST_SKIP() << "VANTOR_CLI not set";
    dir_ = vantor::test::MakeTempDir("cmd_image");
  }
  fs::path dir_;
};

TEST_F(ImageCommand, WritesPngsWithRedInRedForEveryFormat) {
  // Red (200, 10, 20) in each format's own channel order; BLP palettes and TGA keep blue first.
  std::vector<std::pair<std::string, vantor::test::Bytes>> files;
  // The palette entry holds red in bits 16 to 23: 0xC8 = 200, 0x0A = 10, 0x14 = 20. All four
  // pixels use entry 0.
  files.push_back({"red.blp", vantor::test::MakePalettedBlp(2, 2, 5, {0x00C80A14}, {0, 0, 0, 0}, {})});
  vantor::test::TgaHeader tga;
  tga.width = 2;
  tga.height = 2;
  // Four pixels of three bytes, zero for now; the loop below fills them in.
  files.push_back({"red.tga", vantor::test::MakeTga(tga, {}, vantor::test::Bytes(4 * 3, 0))});
  for (int i = 0; i < 4; ++i) {
    // A TGA header is 18 bytes, so pixel i starts at 18 + 3 * i, the last one at 27, with blue
    // first. The loop reaches the file through files.back(), so it must run before the next
    // picture is added.
    files.back().second[18 + i * 3] = 20;
    files.back().second[18 + i * 3 + 1] = 10;
    files.back().second[18 + i * 3 + 2] = 200;
  }
  files.push_back({"red.gif", vantor::test::MakeGif(2, 2, {200, 10, 20, 0, 0, 0}, {}, {0, 0, 0, 0})});
  files.push_back({"red.rgb", vantor::test::MakeRawRgb(2, 2, 200, 10, 20)});
  for (const auto& [name, bytes] : files) {
    const fs::path input = dir_ / name;
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before the command reads it.
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const fs::path output = dir_ / (name + ".png");
    test::CliResult r = RunImage(Args({test::ShellQuote(input), "-o", test::ShellQuote(output)}));
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    png_image png;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPng(output, png, pixels)) << name;
    EXPECT_EQ(png.width, 2u);
    // One pixel is enough, as the picture has a single colour: swapped channels would show up as
    // 20, 10, 200.
    EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.begin() + 4), (std::vector<int>{200, 10, 20, 255})) << name;
  }
}

TEST_F(ImageCommand, FitsARealMinimapIntoABox) {
  const fs::path input = vantor::test::TestDataDir() / "images" / "IceWolf0110_DotA__map__minimap.tga";
  if (!fs::exists(input)) GTEST_SKIP() << "no test data";
  const fs::path output = dir_ / "fit.png";
  test::CliResult r = RunImage(Args({test::ShellQuote(input), "-o", test::ShellQuote(output), "--fit", "64x32"}));
  ASSERT_EQ(r.status, 0) << r.err;
  png_image png;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(ReadPng(output, png, pixels));
  EXPECT_EQ(png.width, 64u);
  // The PNG has the size of the box, not the 32 x 32 of the scaled picture.
  EXPECT_EQ(png.height, 32u);
  // 256 x 256 by factor 8 is 32 x 32, centred: 16 empty (black, opaque) columns on the left.
  EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.begin() + 4), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(ImageCommand, ReadsAPictureInsideAMap) {
  const fs::path map = vantor::test::TestDataDir() / "maps" / "dota" / "DotA Allstars v6.29b.w3x";
  if (!fs::exists(map)) GTEST_SKIP() << "no test data";
  const fs::path output = dir_ / "map.png";
  // A colon after the archive's path introduces the name of the file inside it.
  test::CliResult r = RunImage(Args({test::ShellQuote(map.string() + ":war3mapMap.blp"), "-o", test::ShellQuote(output)}));
  ASSERT_EQ(r.status, 0) << r.err;
  png_image png;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(ReadPng(output, png, pixels));
  EXPECT_EQ(png.width, 256u);
  EXPECT_EQ(png.height, 256u);
  // The output path still holds the PNG from the first run, so only the status and the message can
  // tell that this one failed.
  r = RunImage(Args({test::ShellQuote(map.string() + ":NoSuchFile.blp"), "-o", test::ShellQuote(output)}));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("NoSuchFile.blp"), std::string::npos) << r.err;
}

TEST_F(ImageCommand, FailuresSayWhy) {
  const fs::path junk = dir_ / "junk.blp";
  // The file exists and starts like a BLP picture, so the first case has to fail on its content
  // and not on a missing file.
  std::ofstream(junk) << "BLP2 not really";
  struct Case {
    std::string args;
    std::string message;
  };
  const fs::path png = dir_ / "x.png";
  const std::vector<Case> cases = {
      {Args({test::ShellQuote(junk), "-o", test::ShellQuote(png)}), "not a picture"},
      {Args({test::ShellQuote(dir_ / "missing.blp"), "-o", test::ShellQuote(png)}), "cannot read"},
      {test::ShellQuote(junk), "no output file"},
      {Args({test::ShellQuote(junk), "-o", test::ShellQuote(png), "--fit", "12"}), "--fit"},
      // A file inside an archive: the archive is named in the reason.
      {Args({test::ShellQuote(junk.string() + ":war3mapMap.blp"), "-o", test::ShellQuote(png)}), "junk.blp"},
  };
  for (const Case& c : cases) {
    test::CliResult r = RunImage(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    // Every case ends with a non-zero status, so only the message shows that it failed for the
    // intended reason. A fragment is matched, which leaves the rest of the wording free to change.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " -> " << r.err;
  }
}

}  // namespace
