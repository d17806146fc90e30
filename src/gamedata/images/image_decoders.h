#pragma once
// Decoders for the picture files Vantor meets: Warcraft III's BLP textures (version 1, paletted
// or JPEG), TGA, GIF (the first image) and the program's own raw RGB icon format "GMIB".
// Every decoder checks the picture size against sane bounds and against the bytes actually
// present before it allocates anything, and gives an Error saying what is wrong with a picture
// it cannot decode ("the TGA colour map (16 entries) is cut short").

#include <cstdint>
#include <span>
#include <vector>

#include "gamedata/images/image.h"

namespace vantor {

// BLP1, mipmap 0 only. Paletted pictures come out blue-first (the palette's own order), JPEG
// pictures red-first (the components are stored blue, green, red, alpha).
Result<Image> DecodeBlp(std::span<const uint8_t> file);

// TGA image types 1-3 (plain) and 9-11 (run-length encoded), 8/15/16/24/32-bit pixels, colour
// maps of 15/16/24/32-bit entries, either row order. Pictures come out blue-first.
Result<Image> DecodeTga(std::span<const uint8_t> file);

// GIF87a/GIF89a: the first image, without interlacing; opaque, red-first.
Result<Image> DecodeGif(std::span<const uint8_t> file);

// "GMIB": the tag, width (u32), height (u32), then red, green, blue per pixel, rows from the
// top; the size must match exactly. Opaque, red-first.
Result<Image> DecodeRawRgb(std::span<const uint8_t> file);
// Writes the picture in the "GMIB" format (red, green, blue whatever the picture's order).
std::vector<uint8_t> EncodeRawRgb(const Image& image);
inline constexpr uint32_t kRawRgbTag = 0x42494D47;  // "GMIB" read little-endian

// PNG and JPEG files as screenshots are saved, red-first (PNG keeps its alpha, JPEG is opaque). The declared size
// is checked against the picture bounds before any pixel memory exists, so a small file that
// claims a huge picture is refused, not allocated.
Result<Image> DecodePng(std::span<const uint8_t> file);
Result<Image> DecodeJpegFile(std::span<const uint8_t> file);
// A screenshot: PNG or JPEG by its signature; an error for anything else.
Result<Image> DecodeScreenshot(std::span<const uint8_t> file);

// Picks the decoder by the file's signature: BLP1, GIF, GMIB, and anything else as TGA.
Result<Image> DecodeAnyImage(std::span<const uint8_t> file);

}  // namespace vantor
