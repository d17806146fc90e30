#pragma once
// Searching the chat of a replay: the cache keeps no chat, so the replay is read in full.

#include <string_view>

#include "replay/replay.h"

namespace vantor {

// True when a chat line of the replay contains the text (ignoring case of ASCII letters).
bool ChatContains(const Replay& replay, std::string_view text);

}  // namespace vantor
