// draw_resources OUTDIR FONT
// Draws the pictures the program names and writes them under OUTDIR/images/ in the raw RGB
// format of the resource archive ("GMIB", width, height, red-green-blue rows from the top):
//   Empty, emptyslot        the placeholders of an empty hero, skill and item
//   GreenBullet, RedBullet  the Sentinel's and the Scourge's mark in lists
//   ward                    an observer ward
//   vantor, bigvantor       the program's own icon, 16 x 16 and 32 x 32
//   dota_map                a plain map of the three lanes, behind the timeline when the
//                           version's own minimap is not at hand
//   wc3font                 the glyph sheet for lobby screenshots, from FONT (a free font of a
//                           shape like the game's; the game's own font replaces it when tables
//                           are generated with the game folder)
// Everything is drawn here, so the archive holds no art of the game.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image.h"
#include "gamedata/images/image_decoders.h"

namespace fs = std::filesystem;
using vantor::Image;

namespace {

struct Rgb {
  double r, g, b;
};

// A picture drawn with antialiased shapes: each shape gives a pixel a coverage 0-1 and the
// colour is blended by it.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background) : image_(*Image::Create(width, height)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) put(x, y, background, 1.0);
  }

  // A disc of radius r around (cx, cy) (pixel centres at +0.5).
  void disc(double cx, double cy, double r, Rgb c) {
    each([&](double x, double y) { return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5, 0.0, 1.0); }, c);
  }
  // A line of the given width from (x0, y0) to (x1, y1), with round ends.
  void line(double x0, double y0, double x1, double y1, double width, Rgb c) {
    each(
        [&](double x, double y) {
          const double dx = x1 - x0, dy = y1 - y0;
          const double len2 = dx * dx + dy * dy;
          double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
          t = std::clamp(t, 0.0, 1.0);
          const double d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
          return std::clamp(width / 2 - d + 0.5, 0.0, 1.0);
        },
        c);
  }
  void rect(int x0, int y0, int x1, int y1, Rgb c) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) put(x, y, c, 1.0);
  }
  void frame(int x0, int y0, int x1, int y1, Rgb light, Rgb dark) {  // a bevelled border
    for (int i = x0; i <= x1; ++i) {
      put(i, y0, light, 1.0);
      put(i, y1, dark, 1.0);
    }
    for (int i = y0; i <= y1; ++i) {
      put(x0, i, light, 1.0);
      put(x1, i, dark, 1.0);
    }
  }
  // Every pixel from a colour function of its position.
  template <typename F>
  void shade(F colourAt) {
    for (int y = 0; y < image_.height; ++y)
      for (int x = 0; x < image_.width; ++x) put(x, y, colourAt(x + 0.5, y + 0.5), 1.0);
  }
  const Image& image() const { return image_; }

 private:
  template <typename F>
  void each(F coverage, Rgb c) {
    for (int y = 0; y < image_.height; ++y)
      for (int x = 0; x < image_.width; ++x) {
        const double a = coverage(x + 0.5, y + 0.5);
        if (a > 0) put(x, y, c, a);
      }
  }
  void put(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    uint8_t* p = image_.pixel(x, y);
    const double rgb[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(p[k] * (1 - a) + rgb[k] * a));
    p[3] = 255;
  }
  Image image_;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Canvas Bullet(Rgb colour) {
  Canvas c(16, 16, {255, 255, 255});
  c.disc(8, 8, 5.5, Mix(colour, {0, 0, 0}, 0.45));
  c.disc(8, 8, 4.5, colour);
  c.disc(6.6, 6.4, 1.6, Mix(colour, {255, 255, 255}, 0.6));  // the shine
  return c;
}

Canvas Ward() {
  Canvas c(16, 16, {24, 28, 24});
  c.line(8, 15, 8, 7, 2.2, {120, 84, 44});   // the stick
  c.line(5, 15, 11, 15, 1.5, {90, 64, 34});  // its foot
  c.disc(8, 5.5, 4.2, {236, 206, 70});       // the eye
  c.disc(8, 5.5, 1.9, {30, 60, 20});         // its pupil
  c.disc(7.2, 4.7, 0.8, {255, 255, 220});
  return c;
}

Canvas ProgramIcon(int size) {
  const double s = size / 32.0;
  Canvas c(size, size, {255, 255, 255});
  c.disc(16 * s, 16 * s, 15.5 * s, {18, 26, 52});
  c.disc(16 * s, 16 * s, 13.5 * s, {32, 48, 92});
  // A V of two lanes meeting at the bottom, with the two sides' marks on its arms.
  c.line(8 * s, 8.5 * s, 16 * s, 24 * s, 4.2 * s, {232, 192, 64});
  c.line(24 * s, 8.5 * s, 16 * s, 24 * s, 4.2 * s, {232, 192, 64});
  c.disc(8 * s, 8.5 * s, 2.6 * s, {60, 200, 80});
  c.disc(24 * s, 8.5 * s, 2.6 * s, {220, 60, 50});
  return c;
}

// The DotA map seen from above: the Sentinel in the bottom-left corner, the Scourge in the
// top-right one, the river from the top-left to the bottom-right, and the three lanes.
Canvas LaneMap() {
  const int n = 256;
  Canvas c(n, n, {0, 0, 0});
  const Rgb sentinel = {46, 92, 44}, scourge = {74, 62, 52}, river = {52, 84, 150};
  c.shade([&](double x, double y) {
    const double across = (y - x) / n;  // > 0 on the Sentinel's side of the river
    const double t = std::clamp(0.5 - across * 3, 0.0, 1.0);
    return Mix(sentinel, scourge, t);
  });
  c.line(0, 0, n, n, 11, river);
  const Rgb lane = {150, 120, 78};
  const double a = 22, b = n - 22;
  c.line(a, b, a, a, 7, lane);  // top lane: up the left edge and along the top
  c.line(a, a, b, a, 7, lane);
  c.line(a, b, b, b, 7, lane);  // bottom lane: along the bottom and up the right edge
  c.line(b, b, b, a, 7, lane);
  c.line(a, b, b, a, 7, lane);                  // middle lane
  c.rect(6, n - 38, 37, n - 7, {70, 170, 70});  // the two bases
  c.rect(n - 38, 6, n - 7, 37, {180, 60, 50});
  c.disc(a + 6, b - 6, 6, {230, 240, 230});  // the ancients
  c.disc(b - 6, a + 6, 6, {40, 20, 20});
  return c;
}

bool Write(const fs::path& folder, const std::string& name, const Image& image) {
  const std::vector<uint8_t> bytes = vantor::EncodeRawRgb(image);
  std::ofstream out(folder / (name + ".bin"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "draw_resources: cannot write %s\n", (folder / (name + ".bin")).string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_resources OUTDIR FONT\n");
    return 2;
  }
  const fs::path folder = fs::path(argv[1]) / "images";
  std::error_code ec;
  fs::create_directories(folder, ec);

  Canvas empty(16, 16, {36, 36, 40});
  empty.frame(0, 0, 15, 15, {84, 84, 90}, {16, 16, 18});
  Canvas emptySlot(16, 16, {12, 12, 14});
  emptySlot.frame(0, 0, 15, 15, {20, 20, 22}, {70, 70, 76});
  emptySlot.frame(1, 1, 14, 14, {8, 8, 10}, {44, 44, 48});

  std::ifstream in(argv[2], std::ios::binary);
  std::vector<uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto glyphs = vantor::GlyphFont::Open(std::move(font), vantor::kLobbyFontPixels);
  if (!glyphs) {
    std::fprintf(stderr, "draw_resources: %s: %s\n", argv[2], glyphs.error().message().c_str());
    return 1;
  }
  const auto sheet = vantor::RenderGlyphSheet(**glyphs);

  bool ok = sheet && Write(folder, "Empty", empty.image()) && Write(folder, "emptyslot", emptySlot.image()) &&
            Write(folder, "GreenBullet", Bullet({40, 190, 60}).image()) &&
            Write(folder, "RedBullet", Bullet({220, 40, 40}).image()) && Write(folder, "ward", Ward().image()) &&
            Write(folder, "vantor", ProgramIcon(16).image()) && Write(folder, "bigvantor", ProgramIcon(32).image()) &&
            Write(folder, "dota_map", LaneMap().image()) && Write(folder, "wc3font", *sheet);
  return ok ? 0 : 1;
}
