#include "app/library/lobby_screenshot.h"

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
  std::optional<Image> image = DecodeRawRgb(bytes);
  return image && sheet.load(ToRgbImage(*image));
}

bool GlyphSheet::load(const RgbImage& sheet) {
  if (sheet.width < 16 * kCell || sheet.height < 6 * kCell) return false;
  if (sheet.rgb.size() < static_cast<size_t>(sheet.width) * sheet.height * 3) return false;
  sheet_ = sheet;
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
    bool lit = false;
    for (int i = 0; i < w && !lit; ++i)
      for (int j = 0; j < kHeight && !lit; ++j) lit = blue(ch, i, j) != 0;
    blank_[static_cast<size_t>(ch - 32)] = !lit;
  }
  return true;
}

int GlyphSheet::blue(int ch, int i, int j) const {
  int x = (ch % 16) * kCell + i, y = (ch / 16 - 2) * kCell + kBaseline - j;
  return sheet_.blue(x, y);
}

namespace {

// One channel of a picture, for resampling.
struct BluePlane {
  int width = 0;
  int height = 0;
  std::vector<float> value;

  float at(int x, int y) const { return value[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  float& at(int x, int y) { return value[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

BluePlane BlueOf(const RgbImage& picture) {
  BluePlane plane{picture.width, picture.height, {}};
  plane.value.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) plane.at(x, y) = picture.blue(x, y);
  return plane;
}

// Shrunk as a screen shows a smaller picture: each pixel the average of those it covers.
BluePlane Shrink(const BluePlane& in, int width, int height) {
  BluePlane out{width, height, std::vector<float>(static_cast<size_t>(width) * static_cast<size_t>(height))};
  const double sx = static_cast<double>(in.width) / width, sy = static_cast<double>(in.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double sum = 0, area = 0;
      for (int v = static_cast<int>(y0); v < std::min<double>(std::ceil(y1), in.height); ++v) {
        const double h = std::min<double>(v + 1, y1) - std::max<double>(v, y0);
        for (int u = static_cast<int>(x0); u < std::min<double>(std::ceil(x1), in.width); ++u) {
          const double w = (std::min<double>(u + 1, x1) - std::max<double>(u, x0)) * h;
          sum += in.at(u, v) * w;
          area += w;
        }
      }
      out.at(x, y) = static_cast<float>(area > 0 ? sum / area : 0);
    }
  }
  return out;
}

// Grown bilinearly.
BluePlane Grow(const BluePlane& in, int width, int height) {
  BluePlane out{width, height, std::vector<float>(static_cast<size_t>(width) * static_cast<size_t>(height))};
  if (in.width <= 0 || in.height <= 0) return out;
  const double sx = static_cast<double>(in.width) / width, sy = static_cast<double>(in.height) / height;
  for (int y = 0; y < height; ++y) {
    const double fy0 = std::max(0.0, (y + 0.5) * sy - 0.5);
    const int y0 = std::min(static_cast<int>(fy0), in.height - 1), y1 = std::min(y0 + 1, in.height - 1);
    const double fy = fy0 - y0;
    for (int x = 0; x < width; ++x) {
      const double fx0 = std::max(0.0, (x + 0.5) * sx - 0.5);
      const int x0 = std::min(static_cast<int>(fx0), in.width - 1), x1 = std::min(x0 + 1, in.width - 1);
      const double fx = fx0 - x0;
      const double top = in.at(x0, y0) * (1 - fx) + in.at(x1, y0) * fx;
      const double bottom = in.at(x0, y1) * (1 - fx) + in.at(x1, y1) * fx;
      out.at(x, y) = static_cast<float>(top * (1 - fy) + bottom * fy);
    }
  }
  return out;
}

// What is matched: the picture at the reference height of 1024 pixels, and the sheet as such a
// screen shows it. A lobby on a smaller screen has its 16-pixel letters shrunk (to 12 at 768
// pixels): the picture is grown back bilinearly and the sheet's letters are shrunk and grown the
// same way, so that both are equally blurred; sampling single scaled pixels loses whole strokes.
struct LobbyMatch {
  const GlyphSheet& sheet;
  BluePlane picture;
  BluePlane letters;  // the sheet's blue, blurred as the picture is; empty at 1024 pixels

  LobbyMatch(const RgbImage& image, const GlyphSheet& glyphs, const RgbImage& sheetImage) : sheet(glyphs) {
    if (image.width <= 0 || image.height <= 0) return;
    const int width = static_cast<int>(int64_t{image.width} * 1024 / image.height);
    picture = image.height == 1024 ? BlueOf(image) : Grow(BlueOf(image), width, 1024);
    if (image.height != 1024 && image.height < 1024) {
      const BluePlane full = BlueOf(sheetImage);
      const int w = std::max(1, static_cast<int>(int64_t{full.width} * image.height / 1024));
      const int h = std::max(1, static_cast<int>(int64_t{full.height} * image.height / 1024));
      letters = Grow(Shrink(full, w, h), full.width, full.height);
    }
  }
  int pictureBlue(int x, int y) const {
    if (x < 0 || x >= picture.width || y < 0 || y >= picture.height) return 0;
    return static_cast<int>(std::lround(picture.at(x, y)));
  }
  int sheetBlue(int ch, int i, int j) const {
    if (letters.value.empty()) return sheet.blue(ch, i, j);
    const int x = (ch % 16) * GlyphSheet::kCell + i, y = (ch / 16 - 2) * GlyphSheet::kCell + GlyphSheet::kBaseline - j;
    return static_cast<int>(std::lround(letters.at(x, y)));
  }
};

int64_t GlyphCost(const LobbyMatch& match, int ch, int x, int y) {
  int64_t cost = 1;
  for (int i = 0; i < match.sheet.width(ch); ++i) {
    for (int j = 0; j < GlyphSheet::kHeight; ++j) {
      int c = 255 - match.sheetBlue(ch, i, j);
      int d = 255 - match.pictureBlue(x + i, y - j);
      int64_t diff = d * d / 255 - c * c / 255;
      cost += diff * diff;
    }
  }
  return cost;
}

// The name on one baseline: glyph after glyph, the best-matching one each time, until a blank.
std::string RecogniseName(const LobbyMatch& match, int baseline) {
  const GlyphSheet& sheet = match.sheet;
  std::string name;
  int x = kLobbyNameX;
  if (match.picture.width <= 0) return name;
  for (int step = 0; step < 30; ++step) {
    int best = 32, bestShift = 0;
    int64_t bestCost = -1;
    for (int ch = 32; ch <= 126; ++ch) {
      int w = sheet.width(ch);
      if (w <= 0) continue;
      // A glyph without pixels above the baseline (an underscore in some fonts) looks like the
      // background: only the blank may stand for that, or every name would end in a row of them.
      if (ch != 32 && sheet.blank(ch)) continue;
      // The best of x, x - 1 and x + 1 (preferred in this order on equal costs).
      int64_t cost = GlyphCost(match, ch, x, baseline);
      int shift = 0;
      for (int s : {-1, 1}) {
        int64_t c = GlyphCost(match, ch, x + s, baseline);
        if (c < cost) {
          cost = c;
          shift = s;
        }
      }
      // Cost per column; ties keep the lower code.
      if (bestCost < 0 || cost * sheet.width(best) < bestCost * w) {
        best = ch;
        bestCost = cost;
        bestShift = shift;
      }
    }
    if (best == 32) break;
    name += static_cast<char>(best);
    x += sheet.width(best) + bestShift;
  }
  return name;
}

}  // namespace

std::string RecogniseLobbyName(const RgbImage& image, const GlyphSheet& sheet, int baseline) {
  return RecogniseName(LobbyMatch(image, sheet, sheet.image()), baseline);
}

std::array<std::string, 12> RecogniseLobby(const RgbImage& image, const GlyphSheet& sheet) {
  const LobbyMatch match(image, sheet, sheet.image());
  std::array<std::string, 12> names;
  for (size_t r = 0; r < names.size(); ++r) names[r] = RecogniseName(match, kLobbyBaselines[r]);
  return names;
}

}  // namespace vantor
