#include "app/library/lobby/lobby_screenshot.h"

#include <algorithm>
#include <cmath>

#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/image_decoders.h"

namespace vantor {

RgbImage ToRgbImage(const Image& image) {
  RgbImage out;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  const bool swap = image.order == ChannelOrder::kBgr;
  for (size_t i = 0, o = 0; i + 3 < image.pixels.size() && o < out.rgb.size(); i += 4, o += 3) {
    out.rgb[o] = image.pixels[swap ? i + 2 : i];
    out.rgb[o + 1] = image.pixels[i + 1];
    out.rgb[o + 2] = image.pixels[swap ? i : i + 2];
  }
  return out;
}

bool LoadShippedGlyphSheet(const FileSource& resources, GlyphSheet& sheet) {
  std::vector<uint8_t> bytes;
  if (!resources.readFile(kGlyphSheetName, bytes)) return false;
  Result<Image> image = DecodeRawRgb(bytes);
  return image && sheet.load(ToRgbImage(*image));
}

bool GlyphSheet::load(const RgbImage& sheet) {
  if (sheet.width < 16 * kCell || sheet.height < 6 * kCell) return false;
  if (sheet.rgb.size() < static_cast<size_t>(sheet.width) * sheet.height * 3) return false;
  sheet_ = sheet;
  depth_ = 0;
  for (int ch = 32; ch <= 126; ++ch) {
    int x0 = (ch % 16) * kCell, y = (ch / 16 - 2) * kCell + kBaseline;
    int w = 0;
    for (int i = 0; i < kCell; ++i) {
      const uint8_t* p = &sheet_.rgb[(static_cast<size_t>(y) * sheet_.width + x0 + i) * 3];
      if (p[0] == 255 && p[1] == 0 && p[2] == 0) {
        w = i;
        break;
      }
    }
    widths_[static_cast<size_t>(ch - 32)] = w;
  }
  // The grid below the baseline: as deep as the deepest glyph reaches.
  if (sheet.height >= 12 * kCell)
    for (int ch = 32; ch <= 126; ++ch)
      for (int r = depth_; r < kCell; ++r)
        for (int i = 0; i < width(ch); ++i)
          if (sheet_.blue((ch % 16) * kCell + i, (ch / 16 + 4) * kCell + r) != 0) depth_ = r + 1;
  for (int ch = 32; ch <= 126; ++ch) {
    bool lit = false;
    for (int i = 0; i < width(ch) && !lit; ++i)
      for (int j = -depth_; j < kHeight && !lit; ++j) lit = blue(ch, i, j) != 0;
    blank_[static_cast<size_t>(ch - 32)] = !lit;
  }
  return true;
}

int GlyphSheet::blue(int ch, int i, int j) const {
  const int x = (ch % 16) * kCell + i;
  if (j < 0) return sheet_.blue(x, (ch / 16 + 4) * kCell - j - 1);
  return sheet_.blue(x, (ch / 16 - 2) * kCell + kBaseline - j);
}

namespace {

// What is matched. Glyph positions are reckoned in the reference lobby, 1024 pixels high, but
// glyphs are compared at the picture's own scale: a picture of height H shows each reference
// pixel shrunk by H / 1024, so one picture pixel covers a square of 1024 / H reference pixels,
// and what a glyph should look like there is the average of the sheet's pixels under that square.
// Comparing single sampled pixels, or the picture grown back to 1024, loses whole strokes.
//
// Letters that reach below the baseline (g, j, p, q, y) show their descenders in the picture.
// The sheet knows its glyphs down to its depth below the baseline; what lies further down may
// hold anything, so the part of a picture pixel there counts as any brightness.
struct LobbyMatch {
  const RgbImage& picture;
  const GlyphSheet& sheet;
  double scale = 1;  // reference pixels per picture pixel

  LobbyMatch(const RgbImage& image, const GlyphSheet& glyphs) : picture(image), sheet(glyphs) {
    if (image.height > 0) scale = 1024.0 / image.height;
  }
  bool empty() const { return picture.width <= 0 || picture.height <= 0; }
  int pictureBlue(int x, int y) const {
    if (x < 0 || x >= picture.width || y < 0 || y >= picture.height) return 0;
    return picture.blue(x, y);
  }
};

// The overlap of [a0, a1) with [b0, b1).
double Overlap(double a0, double a1, double b0, double b1) {
  return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

int64_t Square(int64_t v) { return v * v; }

// How far the glyph ch, standing at reference column x on reference baseline y, is from the
// picture: 1 plus, over the picture pixels the glyph covers, the square of the difference of
// the squared darkness (255 - blue) of glyph and picture. At 1024 pixels high this is pixel
// against pixel.
int64_t GlyphCost(const LobbyMatch& match, int ch, int x, int y) {
  const int w = match.sheet.width(ch);
  const double s = match.scale;
  // The glyph's box in reference pixels: columns [x, x + w), rows [y - 18, y + 1 + depth).
  const double left = x, right = x + w, top = y + 1 - GlyphSheet::kHeight, bottom = y + 1 + match.sheet.depth();
  const int px0 = static_cast<int>(std::floor(left / s)), px1 = static_cast<int>(std::ceil(right / s));
  const int py0 = static_cast<int>(std::floor(top / s));
  const int py1 = static_cast<int>(std::ceil(bottom / s));
  int64_t cost = 1;
  for (int py = py0; py < py1; ++py) {
    const double v0 = py * s, v1 = (py + 1) * s;
    for (int px = px0; px < px1; ++px) {
      const double u0 = px * s, u1 = (px + 1) * s;
      const double across = Overlap(u0, u1, left, right);  // of the picture pixel's width
      if (across <= 0) continue;
      double sum = 0;
      for (int v = std::max(static_cast<int>(std::floor(v0)), static_cast<int>(top)); v < std::min(v1, bottom); ++v) {
        const double h = Overlap(v0, v1, v, v + 1);
        for (int u = std::max(static_cast<int>(std::floor(u0)), x); u < std::min(u1, right); ++u) {
          const double a = Overlap(u0, u1, u, u + 1) * h;
          sum += a * match.sheet.blue(ch, u - x, y - v);
        }
      }
      const double area = s * s;
      const int d = 255 - match.pictureBlue(px, py);
      // The part of the picture pixel below the glyph's box may hold anything.
      const double below = std::max(0.0, v1 - bottom) * across;
      const double known = sum / area, open = 255 * below / area;
      const int glyph = static_cast<int>(std::lround(std::clamp<double>(255 - d, known, known + open)));
      const int c = 255 - glyph;
      // A column the glyph shares with its neighbour counts by its share.
      cost += std::llround(static_cast<double>(Square(d * d / 255 - c * c / 255)) * across / s);
    }
  }
  return cost;
}

struct GlyphChoice {
  int ch = 32;
  int shift = 0;
  int64_t cost = 0;
};

// The glyph's cost as the root mean square of its per-pixel terms: the same for a good match at
// any scale and any glyph width, where the cost itself grows with the pixels the glyph covers.
double GlyphMismatch(const LobbyMatch& match, const GlyphChoice& glyph) {
  const double pixels =
      match.sheet.width(glyph.ch) * (GlyphSheet::kHeight + match.sheet.depth()) / (match.scale * match.scale);
  return pixels > 0 ? std::sqrt(static_cast<double>(glyph.cost - 1) / pixels) : 0;
}

// The glyph that matches best at reference column x: the best of x, x - 1 and x + 1 (preferred
// in this order on equal costs), by cost per column; ties keep the lower code.
GlyphChoice BestGlyph(const LobbyMatch& match, int x, int baseline) {
  const GlyphSheet& sheet = match.sheet;
  GlyphChoice best;
  int64_t bestCost = -1;
  for (int ch = 32; ch <= 126; ++ch) {
    int w = sheet.width(ch);
    if (w <= 0) continue;
    // A glyph without pixels (an underscore, in a sheet that holds nothing below the baseline)
    // looks like the background: only the blank may stand for that, or every name would end
    // in a row of them.
    if (ch != 32 && sheet.blank(ch)) continue;
    int64_t cost = GlyphCost(match, ch, x, baseline);
    int shift = 0;
    for (int s : {-1, 1}) {
      int64_t c = GlyphCost(match, ch, x + s, baseline);
      if (c < cost) {
        cost = c;
        shift = s;
      }
    }
    if (bestCost < 0 || cost * sheet.width(best.ch) < bestCost * w) {
      best = {ch, shift, cost};
      bestCost = cost;
    }
  }
  return best;
}

// The name on one baseline: glyph after glyph, the best-matching one each time. A blank ends the
// name unless a glyph follows it (a name may hold blanks: "kiwi tea"); two blanks end it. Any
// glyph that matches worse than the bound, the blanks included (a blank where letters the sheet
// lacks begin), makes the name unreadable.
LobbyName RecogniseName(const LobbyMatch& match, int baseline) {
  const GlyphSheet& sheet = match.sheet;
  LobbyName read;
  if (match.empty()) return read;
  std::string& name = read.name;
  double worst = 0;
  int x = kLobbyNameX;
  for (int step = 0; step < 30; ++step) {
    GlyphChoice best = BestGlyph(match, x, baseline);
    worst = std::max(worst, GlyphMismatch(match, best));
    if (best.ch == 32) {
      const int after = x + sheet.width(32) + best.shift;
      if (name.empty()) break;
      const GlyphChoice next = BestGlyph(match, after, baseline);
      if (next.ch == 32) {
        worst = std::max(worst, GlyphMismatch(match, next));
        break;
      }
      name += ' ';
      x = after;
      continue;
    }
    name += static_cast<char>(best.ch);
    x += sheet.width(best.ch) + best.shift;
  }
  if (worst > kUnreadableGlyphMismatch) read = {{}, true};
  return read;
}

}  // namespace

LobbyName RecogniseLobbyName(const RgbImage& image, const GlyphSheet& sheet, int baseline) {
  return RecogniseName(LobbyMatch(image, sheet), baseline);
}

LobbyNames RecogniseLobby(const RgbImage& image, const GlyphSheet& sheet) {
  const LobbyMatch match(image, sheet);
  LobbyNames names;
  for (size_t r = 0; r < names.size(); ++r) names[r] = RecogniseName(match, kLobbyBaselines[r]);
  return names;
}

}  // namespace vantor
