#pragma once
// The settings the reports and the chat log read, handed in by the application (which keeps
// the settings store) so that the export code holds no process-wide state.

#include <cstdint>
#include <string>

#include "core/colors.h"

namespace vantor {

// The chat view's font, as the settings keep it.
struct ChatFont {
  std::string face = "Georgia";
  int32_t height = -13;        // negative: character height in pixels
  int32_t pixelsPerInch = 96;  // of the screen the height was chosen on
  int32_t weight = 400;        // above 400: bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t pitchAndFamily = 0;  // the font family in the high nibble
};

struct ReportSettings {
  bool relTime = true;     // times relative to the map's start report
  bool chatHeroes = true;  // the hero's short name after player names in the chat
  // The web folder of the GIF icons ("<imageUrl><icon name>.gif"); empty: no image links.
  std::string imageUrl;
  int32_t chatColors = 1;  // 0 the game's colours, 1 the list colours, else darkened game colours
  Color chatFg = kWhite;
  Color chatBg = 0;
  ChatFont chatFont;
};

}  // namespace vantor
