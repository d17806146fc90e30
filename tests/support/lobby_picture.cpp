#include "support/lobby_picture.h"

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
  Image big = Lobby1024(font, names);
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
