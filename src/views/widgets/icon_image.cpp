/*
 * Converts the engine's pictures to opaque Qt images, either directly or by looking an icon up in
 * the store by name.
 */
#include "views/widgets/icon_image.h"

#include "gamedata/images/icon_store.h"

namespace vantor {

QImage OpaqueQImage(const Image& image) {
  if (image.empty()) return {};
  QImage out(image.width, image.height, QImage::Format_RGB32);
  const bool bgr = image.order == ChannelOrder::kBgr;
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.pixel(x, y);
      // qRgb sets full opacity, so any stored alpha is dropped; blue-first pixels are reordered on
      // the way.
      line[x] = bgr ? qRgb(p[2], p[1], p[0]) : qRgb(p[0], p[1], p[2]);
    }
  }
  return out;
}

QImage IconImage(const IconStore& icons, std::string_view name) {
  if (name.empty()) return {};
  const Image* picture = icons.iconPicture(name);
  return picture ? OpaqueQImage(*picture) : QImage();
}

}  // namespace vantor
