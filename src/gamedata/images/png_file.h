#pragma once
// Pictures written as PNG files, and as data addresses ("data:image/png;base64,...") that a web
// page can carry inside itself, so that it shows its pictures without any web server.

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/images/image.h"

namespace vantor {

// The picture as an opaque PNG file (alpha ignored: the stored icons carry no useful alpha).
// Empty for an empty picture or when the encoder fails.
std::vector<uint8_t> EncodePng(const Image& image);

// Bytes in base64 (RFC 4648, with "=" padding, no line breaks).
std::string Base64(const std::vector<uint8_t>& bytes);

// "data:image/png;base64,..." of the picture; empty when it cannot be encoded.
std::string PngDataAddress(const Image& image);

}  // namespace vantor
