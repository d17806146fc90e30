#pragma once
// The settings the DotA analysis reads while a replay loads. The application fills them from its
// settings values; tests and the CLI set them directly. Add fields as the analysis needs them.

#include <string>

namespace vantor {

struct AnalysisOptions {
  bool chatAssists = false;  // hero-kill messages name the assisting heroes
  bool relTime = false;      // times shown relative to the map's start report
  std::string ownNames;      // the user's own player names (saver detection), comma separated
};

}  // namespace vantor
