#pragma once
// "vantor-cli info" prints a game report (export/game_report.h): as one JSON object per replay
// or as text for a terminal. Both only print; every figure comes from the model.

#include "cli/json_writer.h"
#include "export/game_report.h"

namespace vantor::cli {

struct ReportOutputOptions {
  bool chat = false;      // --chat: every message
  bool events = false;    // --events: the DotA map's events as text
  bool timeline = false;  // --timeline: experience and gold lines
};

// The APM series of "info" has 100 bins (a graph 230 pixels wide).
inline constexpr int kInfoApmSeriesWidth = 230;

// The members of the report's JSON object, written into the object w has open (the caller may
// add members of its own before closing it).
void WriteReportMembers(JsonWriter& w, const GameReport& report, const ReportOutputOptions& options);
void PrintReportText(const GameReport& report, const ReportOutputOptions& options);

}  // namespace vantor::cli
