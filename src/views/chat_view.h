#pragma once
// The game chat page: the chat with the game's events woven in.

#include "views/replay_page.h"

namespace vantor {

class ChatView : public ReplayPage {
 public:
  explicit ChatView(QWidget* parent = nullptr) : ReplayPage("Game Chat", parent) {}
};

}  // namespace vantor
