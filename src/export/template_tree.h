#pragma once
// The value tree of a DotA game for the report templates: the game, the replay file, the teams,
// the lanes, the draft and every player with hero, statistics, kill details, inventory, item
// build and skill build. Replay texts (names, the game name, chat) are outside input: their
// square brackets become full-width brackets, so a name cannot open or close a forum tag.

#include <memory>

#include "analysis/dota_common_data.h"
#include "export/chat_log.h"
#include "export/game_report.h"
#include "export/report_settings.h"
#include "export/template_engine.h"
#include "replay/replay.h"

namespace vantor {

// The engine for one run over a game's report model; the replay (whose model it is) gives the
// chat log, whose messages `chatMask` chooses. Both must outlive the engine.
std::unique_ptr<TemplateEngine> BuildTemplateTree(const Replay& replay, const GameReport& game,
                                                  const DotaCommonData& common, const ReportSettings& settings,
                                                  ChatFilterMask chatMask = kChatFilterAll);

}  // namespace vantor
