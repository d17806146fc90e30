#include "app/library/lobby_screenshot.h"

namespace vantor {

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

// The picture's blue at reference coordinates; 0 outside the picture left or right.
int PictureBlue(const RgbImage& picture, int x, int y) {
  int64_t px = int64_t{x} * picture.height / 1024, py = int64_t{y} * picture.height / 1024;
  if (px < 0 || px >= picture.width || py < 0 || py >= picture.height) return 0;
  return picture.blue(static_cast<int>(px), static_cast<int>(py));
}

int64_t GlyphCost(const RgbImage& picture, const GlyphSheet& sheet, int ch, int x, int y) {
  int64_t cost = 1;
  for (int i = 0; i < sheet.width(ch); ++i) {
    for (int j = 0; j < GlyphSheet::kHeight; ++j) {
      int c = 255 - sheet.blue(ch, i, j);
      int d = 255 - PictureBlue(picture, x + i, y - j);
      int64_t diff = d * d / 255 - c * c / 255;
      cost += diff * diff;
    }
  }
  return cost;
}

}  // namespace

std::string RecogniseLobbyName(const RgbImage& picture, const GlyphSheet& sheet, int baseline) {
  std::string name;
  int x = kLobbyNameX;
  if (picture.width <= 0 || picture.height <= 0) return name;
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
      int64_t cost = GlyphCost(picture, sheet, ch, x, baseline);
      int shift = 0;
      for (int s : {-1, 1}) {
        int64_t c = GlyphCost(picture, sheet, ch, x + s, baseline);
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

std::array<std::string, 12> RecogniseLobby(const RgbImage& picture, const GlyphSheet& sheet) {
  std::array<std::string, 12> names;
  for (size_t r = 0; r < names.size(); ++r) names[r] = RecogniseLobbyName(picture, sheet, kLobbyBaselines[r]);
  return names;
}

}  // namespace vantor
