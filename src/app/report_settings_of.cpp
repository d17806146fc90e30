#include "app/report_settings_of.h"

#include "core/text.h"

namespace vantor {
namespace {

// The image folder the reports link. An address whose host lies in the reserved "example" domain
// never resolves (earlier versions stored such a placeholder as the default): no folder.
std::string UsableImageUrl(std::string_view url) {
  std::string_view host = url;
  if (size_t scheme = host.find("://"); scheme != std::string_view::npos) host.remove_prefix(scheme + 3);
  host = host.substr(0, host.find_first_of("/:?#"));
  while (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const std::string lower = AsciiLowerCopy(host);
  if (lower == "example" || (lower.size() > 8 && lower.ends_with(".example"))) return {};
  return std::string(url);
}

}  // namespace

ReportSettings ReportSettingsOf(const SettingsValues& values, int screenDpi) {
  ReportSettings out;
  out.relTime = values.relTime;
  out.chatHeroes = values.chatHeroes;
  out.imageUrl = UsableImageUrl(values.imageUrl);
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
