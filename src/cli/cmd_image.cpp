// vantor-cli image: decodes a BLP, TGA, GIF or raw RGB picture (a file, or a file inside an
// MPQ archive) and writes it as PNG, optionally fitted into a box.

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/archive_files.h"
#include "cli/cli_args.h"
#include "gamedata/file_source.h"
#include "gamedata/images/image_decoders.h"

namespace vantor::cli {
namespace {

// Takes one picture through a chain of steps, where the first failure ends the run with its own
// message. RunImage checks the options and the box before it reads anything, gets the bytes from
// an archive or a plain file, decodes them, scales them if asked and hands the result to WritePng.
// ParseBox and WritePng only report success or failure; the wording is left to RunImage. A box
// width of 0 stands for no box.
bool ParseBox(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    // std::stoi stops quietly at the first character that is no digit, so the count of characters
    // used must equal the length of the part. For "12ax8" it is 2 against 3, and the text is
    // refused.
    if (used != x) return false;
    const std::string rest = text.substr(x + 1);
    height = std::stoi(rest, &used);
    if (used != rest.size()) return false;
  } catch (...) {
    // std::stoi throws when a part has no digits, as in "x128", or does not fit an int.
    return false;
  }
  return ImageSizeAllowed(width, height);
}

bool WritePng(const Image& image, const std::string& path, bool opaque) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  const bool rgb = image.order == ChannelOrder::kRgb;
  png.format = rgb ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
  // The image is const, so the alpha change below works on a copy.
  std::vector<uint8_t> pixels = image.pixels;
  // Alpha is the fourth byte of a pixel in both channel orders, so one loop serves RGBA and BGRA.
  if (opaque)
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  // The second 0 is the row stride; libpng then takes the rows as packed, width times 4 bytes
  // each.
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

}  // namespace

int RunImage(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {"-o", "--out", "--fit"}, {"--opaque"})) return Fail(args.error());
  if (args.positional().size() != 1) return Fail("usage: image FILE|ARCHIVE:NAME -o OUT.png [--fit WxH] [--opaque]");
  std::optional<std::string> out = args.value("-o");
  if (!out) out = args.value("--out");
  if (!out) return Fail("image: no output file (-o OUT.png)");
  int boxWidth = 0;
  int boxHeight = 0;
  if (auto fit = args.value("--fit"); fit && !ParseBox(*fit, boxWidth, boxHeight))
    return Fail("image: --fit wants WIDTHxHEIGHT, e.g. 128x128");

  const std::string& input = args.positional()[0];
  std::vector<uint8_t> bytes;
  std::filesystem::path archive;
  std::string name;
  if (SplitArchiveName(input, archive, name)) {
    Result<std::vector<uint8_t>> read = ReadArchiveFile(archive, name);
    if (!read) return Fail(read.error());
    bytes = std::move(*read);
  } else if (!ReadWholeFile(input, bytes)) {
    return Fail("cannot read '" + input + "'");
  }
  Result<Image> image = DecodeAnyImage(bytes);
  if (!image) return Fail("'" + input + "' is not a picture Vantor can decode (BLP1, TGA, GIF or raw RGB)");
  // The picture is changed in place, so the size printed at the end is the fitted one.
  if (boxWidth > 0) FitImage(*image, boxWidth, boxHeight);
  // A fitted picture carries its alpha in the colours (alpha itself is 0), so it is written opaque.
  if (!WritePng(*image, *out, args.has("--opaque") || boxWidth > 0)) return Fail("cannot write '" + *out + "'");
  std::printf("%s: %dx%d -> %s\n", input.c_str(), image->width, image->height, out->c_str());
  return 0;
}

}  // namespace vantor::cli
