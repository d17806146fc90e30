#include "app/report_settings_of.h"

namespace vantor {

ReportSettings ReportSettingsOf(const SettingsValues& values, int screenDpi) {
  ReportSettings out;
  out.relTime = values.relTime;
  out.chatHeroes = values.chatHeroes;
  out.imageUrl = values.imageUrl;
  out.chatColors = values.chatColors;
  out.chatFg = static_cast<Color>(values.chatFg);
  out.chatBg = static_cast<Color>(values.chatBg);
  const LogFont& font = values.chatFont;
  if (!font.faceName.empty()) out.chatFont.face = font.faceName;
  if (font.height != 0) out.chatFont.height = font.height < 0 ? font.height : -font.height;
  out.chatFont.pixelsPerInch = screenDpi > 0 ? screenDpi : 96;
  out.chatFont.weight = font.weight;
  out.chatFont.italic = font.italic != 0;
  out.chatFont.underline = font.underline != 0;
  out.chatFont.strikeOut = font.strikeOut != 0;
  out.chatFont.pitchAndFamily = font.pitchAndFamily;
  return out;
}

}  // namespace vantor
