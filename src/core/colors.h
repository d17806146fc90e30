#pragma once
// Player and event colours. Colours are 0x00BBGGRR, as the game and the reports store them.

#include <cstdint>

namespace vantor {

using Color = uint32_t;

constexpr Color MakeColor(int r, int g, int b) {
  return static_cast<Color>(r & 0xFF) | (static_cast<Color>(g & 0xFF) << 8) | (static_cast<Color>(b & 0xFF) << 16);
}
constexpr int ColorRed(Color c) { return c & 0xFF; }
constexpr int ColorGreen(Color c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(Color c) { return (c >> 16) & 0xFF; }

constexpr Color kWhite = MakeColor(255, 255, 255);

// Slot colours 0-11 for lists and reports (brighter purple and brown than the game's); other slots white.
Color PlayerColor(int slot);
// The game's own slot colours, used for chat; other slots white.
Color PlayerGameColor(int slot);
// Colours of the words of DotA events (runes 15-19, sprees 20-27, multi-kills 28-31); others white.
Color EventColor(int code);

// PlayerColor lightened for row backgrounds: each channel c becomes (c + 510) / 3.
Color LightPlayerColor(int slot);
// PlayerGameColor darkened for light backgrounds when its channels sum to 384 or more (2c / 3).
Color DarkPlayerGameColor(int slot);
// PlayerColor as 0xRRGGBB for "#%06X" in forum and HTML output.
uint32_t PlayerColorRgb(int slot);
// How bright a colour looks, 0 (black) to 1 (white): the channels made linear and weighted by
// the eye's sensitivity (green most, blue least).
double RelativeLuminance(Color c);
// The contrast of two colours, 1 (the same brightness) to 21 (black against white).
double ContrastRatio(Color a, Color b);
// The colour as it stays readable on a background: mixed towards white on a dark background
// (towards black on a light one) just far enough to reach the contrast ratio; a colour that has
// it already is kept. Dark slot colours (blue, dark green, brown) vanish on a black chat without it.
inline constexpr double kReadableContrast = 4.5;
Color ReadableOn(Color color, Color background, double ratio = kReadableContrast);
// Any colour as 0xRRGGBB.
constexpr uint32_t ToRgb(Color c) {
  return (static_cast<uint32_t>(ColorRed(c)) << 16) | (static_cast<uint32_t>(ColorGreen(c)) << 8) | ColorBlue(c);
}

}  // namespace vantor
