#pragma once
// The engine's pictures (icons, minimaps) as Qt images for drawing.

#include <QImage>
#include <string_view>

namespace vantor {

struct Image;
class IconStore;

// The picture as an opaque QImage (the stored icons and minimaps carry no useful alpha).
QImage OpaqueQImage(const Image& image);
// An icon of the store by name; a null image when the name is unknown or the file undecodable.
QImage IconImage(const IconStore& icons, std::string_view name);

}  // namespace vantor
