/*
 * Looks up fixed colours by slot or event code and derives lighter, darker or more readable ones
 * from them. Lookups outside the tables give white, and the derived slot colours start from that
 * same white. ReadableOn builds on ContrastRatio, which in turn builds on RelativeLuminance.
 */
#include "core/colors.h"

#include <algorithm>
#include <cmath>

namespace vantor {
namespace {

constexpr Color kPlayerColors[12] = {
    MakeColor(255, 2, 2),    MakeColor(0, 65, 255),   MakeColor(27, 229, 184), MakeColor(166, 0, 255),
    MakeColor(214, 210, 0),  MakeColor(254, 137, 13), MakeColor(31, 191, 0),   MakeColor(228, 90, 175),
    MakeColor(148, 149, 150), MakeColor(125, 190, 241), MakeColor(15, 97, 69),  MakeColor(141, 77, 5),
};

// Differs from the table above only at indexes 3, 4 and 11; a change to a shared colour has to be
// made in both.
constexpr Color kPlayerGameColors[12] = {
    MakeColor(255, 2, 2),    MakeColor(0, 65, 255),   MakeColor(27, 229, 184), MakeColor(83, 0, 128),
    MakeColor(255, 252, 0),  MakeColor(254, 137, 13), MakeColor(31, 191, 0),   MakeColor(228, 90, 175),
    MakeColor(148, 149, 150), MakeColor(125, 190, 241), MakeColor(15, 97, 69),  MakeColor(77, 41, 3),
};

// Codes 15-31.
constexpr Color kEventColors[17] = {
    MakeColor(255, 0, 0),     // 15 Haste
    MakeColor(0, 255, 0),     // 16 Regeneration
    MakeColor(0, 0, 255),     // 17 Double Damage
    MakeColor(175, 175, 0),   // 18 Illusion
    MakeColor(101, 45, 193),  // 19 Invisibility
    MakeColor(0, 255, 64),    // 20 killing spree
    MakeColor(64, 0, 128),    // 21 dominating
    MakeColor(255, 0, 128),   // 22 mega kill
    MakeColor(255, 128, 0),   // 23 unstoppable
    MakeColor(128, 128, 0),   // 24 wicked sick
    MakeColor(255, 128, 255), // 25 monster kill
    MakeColor(255, 0, 0),     // 26 GODLIKE
    MakeColor(255, 128, 0),   // 27 beyond GODLIKE
    MakeColor(0, 0, 255),     // 28 Double Kill
    MakeColor(0, 255, 64),    // 29 Triple Kill
    MakeColor(0, 255, 255),   // 30 Ultra Kill
    MakeColor(0, 170, 255),   // 31 Rampage
};

}  // namespace

Color PlayerColor(int slot) { return slot >= 0 && slot < 12 ? kPlayerColors[slot] : kWhite; }
Color PlayerGameColor(int slot) { return slot >= 0 && slot < 12 ? kPlayerGameColors[slot] : kWhite; }
Color EventColor(int code) { return code >= 15 && code <= 31 ? kEventColors[code - 15] : kWhite; }

Color LightPlayerColor(int slot) {
  Color c = PlayerColor(slot);
  // 510 is twice 255, so this is one third colour and two thirds white, and no channel falls below
  // 170. Slot 0 (255, 2, 2) becomes (255, 170, 170).
  return MakeColor((ColorRed(c) + 510) / 3, (ColorGreen(c) + 510) / 3, (ColorBlue(c) + 510) / 3);
}

Color DarkPlayerGameColor(int slot) {
  Color c = PlayerGameColor(slot);
  // Slot 3 sums to 211 and is kept; slot 4 sums to 507 and becomes (170, 168, 0).
  if (ColorRed(c) + ColorGreen(c) + ColorBlue(c) < 384) return c;
  return MakeColor(2 * ColorRed(c) / 3, 2 * ColorGreen(c) / 3, 2 * ColorBlue(c) / 3);
}

// Undoes the sRGB curve for each channel before weighting. The weights add up to 1, so white gives
// 1.
double RelativeLuminance(Color c) {
  auto linear = [](int channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(ColorRed(c)) + 0.7152 * linear(ColorGreen(c)) + 0.0722 * linear(ColorBlue(c));
}

double ContrastRatio(Color a, Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Dividing the brighter by the darker makes the argument order irrelevant. The 0.05 avoids a
  // division by zero for black and sets the maximum at 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color ReadableOn(Color color, Color background, double ratio) {
  if (ContrastRatio(color, background) >= ratio) return color;
  // Away from the background: towards white when it is dark, towards black when it is light.
  const int target = RelativeLuminance(background) < 0.18 ? 255 : 0;
  Color mixed = color;
  // Each step mixes from the original colour, 5% further, so rounding does not add up. Step 5
  // towards white turns (0, 65, 255) into (64, 113, 255). Step 20 is the pure target, which is
  // returned even if a higher ratio than it can reach was asked for. The default 4.5 is always
  // reachable: at the 0.18 limit white gives about 4.57 and black 4.6.
  for (int step = 1; step <= 20; ++step) {
    const double t = step / 20.0;
    auto mix = [&](int channel) { return static_cast<int>(std::lround(channel + (target - channel) * t)); };
    mixed = MakeColor(mix(ColorRed(color)), mix(ColorGreen(color)), mix(ColorBlue(color)));
    if (ContrastRatio(mixed, background) >= ratio) break;
  }
  return mixed;
}

uint32_t PlayerColorRgb(int slot) { return ToRgb(PlayerColor(slot)); }

}  // namespace vantor
