#pragma once
// The settings the DotA analysis reads while a replay loads. The application fills them from its
// settings values; tests and the CLI set them directly. Add fields as the analysis needs them.

#include <string>

namespace vantor {

struct AnalysisOptions {
  bool chatAssists = false;  // hero-kill messages name the assisting heroes
  bool relTime = false;      // times shown relative to the map's start report
  std::string ownNames;      // the user's own player names (saver detection), comma separated
  int repDelay = 3000;       // ms: a second click on the same skill within this is a double click
  int repDelayItem = 1000;   // ms: the same item bought again within this is a repeated click
  bool smoothGold = true;    // gold timelines skip corners steeper than 1000 gold per minute
};

}  // namespace vantor
