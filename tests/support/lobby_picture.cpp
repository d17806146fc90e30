/*
 * Paints a dark panel of 1365 by 1024 pixels, writes twelve names on it and averages the result
 * down to the height asked for. The painting is done at full height because the name positions
 * hold only there. WriteNameInFont uses the same positions, so a name in another font has to be
 * written on the 1024 picture before ShrinkLobbyPicture makes it smaller.
 */
#include "support/lobby_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace vantor::test {

namespace {

Image Lobby1024(const GlyphFont& font, const std::array<std::string, 12>& names) {
  Image image = *Image::Create(1365, 1024);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = 10;  // a dark, slightly blue panel
    image.pixels[i + 1] = 12;
    image.pixels[i + 2] = 20;
    image.pixels[i + 3] = 255;
  }
  for (size_t row = 0; row < names.size(); ++row)
    font.drawText(image, kLobbyNameX, kLobbyBaselines[row], names[row], 235, 235, 235);
  return image;
}

}  // namespace

Image DrawLobbyPicture(const GlyphFont& font, const std::array<std::string, 12>& names, int height) {
  return ShrinkLobbyPicture(Lobby1024(font, names), height);
}

void WriteNameInFont(Image& lobby, const std::string& fontFile, size_t row, std::u32string_view text) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kLobbyFontPixels)) == 0) {
    int x = kLobbyNameX;
    const int baseline = kLobbyBaselines[row];
    for (char32_t c : text) {
      // A character that fails to load is skipped and does not move the pen, so the next one takes
      // its place.
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const int px = x + g->bitmap_left + static_cast<int>(col),
                    py = baseline - g->bitmap_top + static_cast<int>(r);
          // Parts of a glyph beyond the picture's edge are dropped.
          if (px < 0 || py < 0 || px >= lobby.width || py >= lobby.height) continue;
          // pitch is the byte distance between bitmap rows and may differ from width.
          const int coverage = g->bitmap.buffer[static_cast<int>(r) * g->bitmap.pitch + static_cast<int>(col)];
          uint8_t* p = lobby.pixel(px, py);
          // The brighter value wins, so a faint glyph edge cannot darken what is already there.
          // Coverage 128 gives 235 * 128 / 255 = 117.
          for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::max<int>(p[k], 235 * coverage / 255));
        }
      // The advance is in 1/64 pixels, and adding 32 rounds it: 680 (10.6 pixels) moves the pen by
      // 11.
      x += static_cast<int>((g->advance.x + 32) >> 6);
    }
  }
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
}

LobbyNames ReadableNames(const std::array<std::string, 12>& names) {
  LobbyNames read;
  for (size_t i = 0; i < names.size(); ++i) read[i].name = names[i];
  return read;
}

Image ShrinkLobbyPicture(const Image& big, int height) {
  if (height >= 1024) return big;
  // Each small pixel is the average of the big pixels it covers (weighted by the overlap).
  const int width = big.width * height / 1024;
  Image small = *Image::Create(width, height);
  const double scale = 1024.0 / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum[3] = {0, 0, 0}, weight = 0;
      const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale, y1 = (y + 1) * scale;
      for (int by = static_cast<int>(y0); by < y1 && by < big.height; ++by)
        for (int bx = static_cast<int>(x0); bx < x1 && bx < big.width; ++bx) {
          // At height 768 the scale is 1.333, so small pixel 1 spans 1.333 to 2.667 and takes
          // 0.667 each of big pixels 1 and 2.
          const double w = (std::min<double>(bx + 1, x1) - std::max<double>(bx, x0)) *
                           (std::min<double>(by + 1, y1) - std::max<double>(by, y0));
          const uint8_t* p = big.pixel(bx, by);
          for (int k = 0; k < 3; ++k) sum[k] += p[k] * w;
          weight += w;
        }
      uint8_t* q = small.pixel(x, y);
      for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(sum[k] / weight + 0.5);
      q[3] = 255;
    }
  return small;
}

}  // namespace vantor::test
