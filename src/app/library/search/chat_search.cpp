/*
 * Goes through the messages in order and stops at the first chat line that matches.
 */
#include "app/library/search/chat_search.h"

#include "core/text.h"

namespace vantor {

bool ChatContains(const Replay& replay, std::string_view text) {
  for (const ChatMessage& m : replay.messages)
    if (m.isChatLine() && ContainsNoCase(m.text.view(), text)) return true;
  return false;
}

}  // namespace vantor
