#pragma once
// The fixed report of a DotA game in plain text, forum BB-code or HTML, and the HTML page of its
// browser preview: the game's facts, the two teams with one line per player, detailed reports
// of chosen players (skill build, item build, actions, control groups) and a comment. The option
// words of report_presets.h choose the parts.
//
// Icons are links into the image folder the user set (settings.imageUrl). Without one a report
// names its heroes, items and skills instead (no link to nowhere); the preview page embeds them.
//
// Replay texts are outside input: in HTML they are escaped, in BB-code their square brackets
// become full-width brackets, so that a player's name cannot write markup of its own.

#include <array>
#include <string>

#include "analysis/dota_common_data.h"
#include "export/game_report.h"
#include "export/report_presets.h"
#include "export/report_settings.h"

namespace vantor {

class IconStore;

struct ReportRequest {
  uint32_t value = 0;  // PresetValue: options and format
  uint32_t extra = 0;  // PresetExtra
  // "Detailed report for:" boxes: 0-4 the Sentinel's players in team order, 5-9 the Scourge's.
  std::array<bool, 10> detailed{};
  std::string comment;
  bool stripTags = false;  // the comment's "&", "<", ">" escaped in the HTML report
};

// The report in the format of the value's bits 30-31 ("Script" gives an empty text). game may be
// null ("No replay loaded"). Kills and creep figures the map did not report are left out.
std::string GenerateReport(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                           const ReportRequest& request);
// The preview page for the same inputs. Without an image address (settings.imageUrl empty) the
// page carries the icons it shows inside itself, as PNG data addresses of the pictures in
// `pictures` (the game's art, or the tiles drawn for it), so that it displays offline; an icon
// the store lacks, or a null store, leaves the name alone, as in the reports.
std::string PreviewPage(const GameReport* game, const DotaCommonData& common, const ReportSettings& settings,
                        const ReportRequest& request, const IconStore* pictures = nullptr);

// A text shown as it is in a browser page (escaped, in a <pre> block): the plain report's
// preview and the preview of a template's output, which holds replay texts not escaped for HTML.
std::string PlainTextPage(std::string_view text);

// "&", "<", ">", '"' and "'" as HTML entities.
std::string HtmlEscape(std::string_view text);

}  // namespace vantor
