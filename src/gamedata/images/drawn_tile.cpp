/*
 * Builds a square label tile pixel by pixel: a vertical gradient, one or two frame rings, then a
 * white label over a dark rim. DrawTile filters the label down to characters that have a glyph,
 * picks font and scale, turns the letters into a per-pixel coverage map, grows a copy of that map
 * for the rim and blends both over the background. The label checks search the same glyph table,
 * so they agree with what gets drawn. The tables are constants, and no state is kept between
 * calls.
 */
#include "gamedata/images/drawn_tile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vantor {
namespace {

// Letters of the tile fonts, one row of cells per number (the highest bit is the left cell).
struct TileGlyph {
  // Capitals only: GlyphOf upper-cases its argument before comparing, so a lower-case entry could
  // not be found.
  char code;
  uint8_t big[7];    // 5 x 7
  uint8_t small[5];  // 3 x 5
};

constexpr TileGlyph kTileGlyphs[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}, {0b010, 0b101, 0b111, 0b101, 0b101}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}, {0b110, 0b101, 0b110, 0b101, 0b110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}, {0b011, 0b100, 0b100, 0b100, 0b011}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}, {0b110, 0b101, 0b101, 0b101, 0b110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}, {0b111, 0b100, 0b110, 0b100, 0b111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}, {0b111, 0b100, 0b110, 0b100, 0b100}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}, {0b011, 0b100, 0b101, 0b101, 0b011}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}, {0b101, 0b101, 0b111, 0b101, 0b101}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}, {0b111, 0b010, 0b010, 0b010, 0b111}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}, {0b001, 0b001, 0b001, 0b101, 0b010}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}, {0b101, 0b101, 0b110, 0b101, 0b101}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}, {0b100, 0b100, 0b100, 0b100, 0b111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}, {0b101, 0b111, 0b111, 0b101, 0b101}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}, {0b110, 0b101, 0b101, 0b101, 0b101}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}, {0b010, 0b101, 0b101, 0b101, 0b010}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}, {0b110, 0b101, 0b110, 0b100, 0b100}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}, {0b010, 0b101, 0b101, 0b110, 0b011}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}, {0b110, 0b101, 0b110, 0b101, 0b101}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}, {0b011, 0b100, 0b010, 0b001, 0b110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}, {0b111, 0b010, 0b010, 0b010, 0b010}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}, {0b101, 0b101, 0b101, 0b101, 0b111}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}, {0b101, 0b101, 0b101, 0b101, 0b010}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}, {0b101, 0b101, 0b111, 0b111, 0b101}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}, {0b101, 0b101, 0b010, 0b101, 0b101}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}, {0b101, 0b101, 0b010, 0b010, 0b010}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}, {0b111, 0b001, 0b010, 0b100, 0b111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}, {0b111, 0b101, 0b101, 0b101, 0b111}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}, {0b010, 0b110, 0b010, 0b010, 0b111}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}, {0b110, 0b001, 0b010, 0b100, 0b111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}, {0b110, 0b001, 0b010, 0b001, 0b110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}, {0b101, 0b101, 0b111, 0b001, 0b001}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}, {0b111, 0b100, 0b110, 0b001, 0b110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}, {0b011, 0b100, 0b111, 0b101, 0b111}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}, {0b111, 0b001, 0b010, 0b010, 0b010}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}, {0b111, 0b101, 0b111, 0b101, 0b111}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}, {0b111, 0b101, 0b111, 0b001, 0b110}},
    {'+', {0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}, {0b000, 0b010, 0b111, 0b010, 0b000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}, {0b000, 0b000, 0b111, 0b000, 0b000}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}, {0b010, 0b010, 0b000, 0b000, 0b000}},
    {'&', {0b01100, 0b10010, 0b10100, 0b01000, 0b10101, 0b10010, 0b01101}, {0b010, 0b101, 0b010, 0b101, 0b011}},
    {'?', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}, {0b110, 0b001, 0b010, 0b000, 0b010}},
};

// Upper-cases a-z by hand, so the result does not depend on the locale. Characters without a
// letter give nullptr, which callers use as their filter.
const TileGlyph* GlyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const TileGlyph& glyph : kTileGlyphs)
    if (glyph.code == c) return &glyph;
  return nullptr;
}

// Measures are in cells and must match the array that `big` selects in TileGlyph, since loops up
// to `height` index that array directly.
struct Font {
  int width, height;
  bool big;
};
constexpr Font kBigFont{5, 7, true};
constexpr Font kSmallFont{3, 5, false};

struct Rgb {
  double r, g, b;
};

Rgb RgbOf(Color c) { return {double(ColorRed(c)), double(ColorGreen(c)), double(ColorBlue(c))}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
constexpr Rgb kBlack{0, 0, 0}, kWhiteRgb{255, 255, 255};

void Put(Image& image, int x, int y, Rgb c, double a = 1.0) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height || a <= 0) return;
  a = std::min(a, 1.0);
  uint8_t* p = image.pixel(x, y);
  p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
  p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
  p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
  p[3] = 255;
}

// A ring of the given width just inside the rectangle [x0, x1) x [y0, y1).
void Ring(Image& image, int x0, int y0, int x1, int y1, int width, Rgb c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (x < x0 + width || y < y0 + width || x >= x1 - width || y >= y1 - width) Put(image, x, y, c);
}

// The label's coverage of each pixel (0-1): every cell of a letter is a square of `scale`
// pixels from (left, top), added to the pixels by the area it covers.
std::vector<double> LabelCoverage(std::string_view label, const Font& font, double scale, double left, double top,
                                  int size) {
  std::vector<double> cover(static_cast<size_t>(size) * size, 0.0);
  for (size_t i = 0; i < label.size(); ++i) {
    const TileGlyph* glyph = GlyphOf(label[i]);
    if (!glyph) continue;
    const double glyphLeft = left + static_cast<double>(i) * (font.width + 1) * scale;
    for (int row = 0; row < font.height; ++row) {
      const uint8_t bits = font.big ? glyph->big[row] : glyph->small[row];
      for (int column = 0; column < font.width; ++column) {
        // Column 0 is the highest bit of the font's width: bit 4 for the 5-cell letters, bit 2 for
        // the 3-cell ones.
        if (!(bits & (1 << (font.width - 1 - column)))) continue;
        const double x0 = glyphLeft + column * scale, x1 = x0 + scale;
        const double y0 = top + row * scale, y1 = y0 + scale;
        for (int y = std::max(0, int(std::floor(y0))); y < std::min(size, int(std::ceil(y1))); ++y)
          for (int x = std::max(0, int(std::floor(x0))); x < std::min(size, int(std::ceil(x1))); ++x) {
            // A cell from 10.0 to 11.5 covers pixel 10 by 1.0 and pixel 11 by 0.5. Neighbouring
            // cells share a border but no area, so their parts can simply be added.
            const double w = std::min(x1, x + 1.0) - std::max(x0, double(x));
            const double h = std::min(y1, y + 1.0) - std::max(y0, double(y));
            if (w > 0 && h > 0) cover[static_cast<size_t>(y) * size + x] += w * h;
          }
      }
    }
  }
  for (double& c : cover) c = std::min(c, 1.0);
  return cover;
}

// The coverage grown by `radius` pixels (a plus at radius 1, a disc beyond): the label's rim.
std::vector<double> Grown(const std::vector<double>& cover, int size, int radius) {
  std::vector<double> out(cover.size(), 0.0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Taking the strongest coverage in reach, not a sum, keeps soft edges soft. The pixel itself
      // is in reach too, so the rim also lies under the letters.
      double best = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          // Squared distances cut the square down to a disc: at radius 2 the offset (1, 1) stays,
          // and (2, 1) goes because 5 > 4.
          if (dx * dx + dy * dy > radius * radius) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
          best = std::max(best, cover[static_cast<size_t>(ny) * size + nx]);
        }
      out[static_cast<size_t>(y) * size + x] = best;
    }
  return out;
}

// Keeps the characters that have a letter, upper-cased: "Pan x" becomes "PANX". Later lookups on
// the result therefore cannot give nullptr.
std::string Drawable(std::string_view label) {
  std::string out;
  for (char c : label)
    if (GlyphOf(c)) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

}  // namespace

// Filters, cuts and picks the font as DrawTile does for a small tile, then counts differing cells.
// The two must stay in step, or the count would describe other pixels than those drawn. Labels
// that differ only after the third letter give 0.
int SmallTileLabelDistance(std::string_view a, std::string_view b) {
  std::string x = Drawable(a), y = Drawable(b);
  x.resize(std::min(x.size(), kSmallTileLetters));
  y.resize(std::min(y.size(), kSmallTileLetters));
  // No real count reaches 100: two 5 x 7 letters have 70 cells, three 3 x 5 letters 45.
  if (x.size() != y.size()) return 100;
  const Font& font = x.size() > 2 ? kSmallFont : kBigFont;
  int distance = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const TileGlyph* g = GlyphOf(x[i]);
    const TileGlyph* h = GlyphOf(y[i]);
    for (int row = 0; row < font.height; ++row) {
      const int bits = font.big ? g->big[row] ^ h->big[row] : g->small[row] ^ h->small[row];
      // `v &= v - 1` clears the lowest set bit, so the loop runs once per differing cell. For
      // "PAN" and "BAN" the first letters differ by 0b001 and 0b010 in their last two rows, which
      // makes 2.
      for (int v = bits; v; v &= v - 1) ++distance;
    }
  }
  return distance;
}

bool TileLabelDrawable(std::string_view label) {
  return std::all_of(label.begin(), label.end(), [](char c) { return GlyphOf(c) != nullptr; });
}

Image DrawTile(const TileDesign& design, int size) {
  size = std::clamp(size, 8, 256);
  Image image = *Image::Create(size, size, ChannelOrder::kRgb);
  const Rgb base = RgbOf(design.colour);
  // Lit from the top: lighter above, darker below.
  for (int y = 0; y < size; ++y) {
    const double t = size > 1 ? static_cast<double>(y) / (size - 1) : 0.5;
    // The top row is the base colour moved 22% towards white, the middle is the base itself and
    // the bottom row is 30% towards black. A base channel of 90 runs from 126 through 90 to 63.
    const Rgb row =
        t < 0.5 ? Mix(Mix(base, kWhiteRgb, 0.22), base, t * 2) : Mix(base, Mix(base, kBlack, 0.3), t * 2 - 1);
    for (int x = 0; x < size; ++x) Put(image, x, y, row);
  }
  const int frame = std::max(1, size / 24);
  Ring(image, 0, 0, size, size, frame, Mix(base, kBlack, 0.65));
  if (design.frame == TileFrame::kBevel)
    Ring(image, frame, frame, size - frame, size - frame, frame, Mix(base, kWhiteRgb, 0.55));

  const bool small = size < 24;
  std::string label = Drawable(design.label);
  // Cutting after the filter means dropped characters do not use up places.
  label.resize(std::min(label.size(), small ? kSmallTileLetters : kBigTileLetters));
  // With no letters `cellsWide` would be -1 and the scale meaningless, so the tile ends here with
  // just its frame.
  if (label.empty()) return image;
  const int n = static_cast<int>(label.size());
  // Two letters of 5 x 7 fit a 16-pixel tile; three take the 3 x 5 letters.
  const Font& font = small && n > 2 ? kSmallFont : kBigFont;
  const int cellsWide = n * (font.width + 1) - 1;
  double scale = 1.0;
  if (!small) {
    const double inside = size - 2.0 * frame - 2.0 * std::max(1, size / 16);
    // The tighter limit wins: the width between the margins, or letters 46% of the tile high.
    // Three letters on 64 pixels get min(52 / 17, 29.44 / 7), about 3.06, which then drops to 3.
    // Scales from 1.25 up to 2 stay fractional.
    scale = std::min(inside / cellsWide, size * 0.46 / font.height);
    // Whole pixels per cell stay sharp: from two up, and one where a little less or more would
    // do (five letters on 32 pixels), as long as the letters stay inside the frame.
    if (scale >= 2)
      scale = std::floor(scale);
    else if (scale >= 0.85 && scale < 1.25 && cellsWide <= size - 2 * frame)
      scale = 1;
  }
  double left = (size - cellsWide * scale) / 2, top = (size - font.height * scale) / 2;
  // On a big tile the label sits a little above the middle: lists write counts into the
  // bottom corner (the hero chart's games).
  if (!small) top = std::max<double>(frame + 1, top - size / 10);
  // At a whole scale the origin must be whole too, or cells would straddle pixels and blur. Two
  // letters on 16 pixels would start at (2.5, 4.5) and are moved to (3, 5).
  if (scale == std::floor(scale)) left = std::floor(left + 0.5), top = std::floor(top + 0.5);
  const std::vector<double> cover = LabelCoverage(label, font, scale, left, top, size);
  // The rim thickens with the letters: scale 3 gives 2 pixels. The lower bound matters at small
  // scales: five letters on 24 pixels, at about 0.69, would otherwise round to no rim.
  const int radius = small ? 1 : std::max(1, static_cast<int>(std::lround(scale * 0.6)));
  const std::vector<double> rim = Grown(cover, size, radius);
  const Rgb rimColour = Mix(base, kBlack, 0.75);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = static_cast<size_t>(y) * size + x;
      // The rim goes first because it also covers the letters' own pixels; drawn second it would
      // darken them. Partly covered edges thus blend white into the rim, not into the background.
      Put(image, x, y, rimColour, rim[i] * 0.85);
      Put(image, x, y, kWhiteRgb, cover[i]);
    }
  return image;
}

}  // namespace vantor
