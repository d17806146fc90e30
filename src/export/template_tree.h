#pragma once
// The value tree of a DotA game for the report templates: the game, the replay file, the teams,
// the lanes, the draft and every player with hero, statistics, kill details, inventory, item
// build and skill build. Replay texts (names, the game name, chat) are outside input: their
// square brackets become full-width brackets, so a name cannot open or close a forum tag.

#include <memory>

#include "analysis/dota_common_data.h"
#include "analysis/dota_data.h"
#include "export/chat_log.h"
#include "export/report_settings.h"
#include "export/template_engine.h"
#include "replay/replay.h"

namespace vantor {

// The engine for one run over a loaded replay and its version's tables. `chatMask` chooses the
// messages of the "chatlog" statement.
std::unique_ptr<TemplateEngine> BuildTemplateTree(const Replay& replay, const DotaData& data,
                                                  const DotaCommonData& common, const ReportSettings& settings,
                                                  ChatFilterMask chatMask = kChatFilterAll);

}  // namespace vantor
