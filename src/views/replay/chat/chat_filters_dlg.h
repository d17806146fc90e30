#pragma once
// The "Chat filters" dialog: which kinds of chat lines and game messages the chat page shows.
// Two groups, "Chat messages" and "Game messages", each with a three-state box that turns the
// whole group on or off. In a game that is not DotA only the chat boxes and the first three game
// boxes are offered. The rules live with the filter mask in the engine (export/chat_log.h).

#include <QCheckBox>
#include <QDialog>
#include <array>
#include <vector>

#include "export/chat_log.h"

namespace vantor {

class ChatFiltersDlg : public QDialog {
 public:
  ChatFiltersDlg(ChatFilterMask mask, bool restricted, QWidget* parent = nullptr);
  // The mask "OK" gives: the bits of the checked boxes that are shown.
  ChatFilterMask result() const { return ChatFilterDialogResult(mask_, restricted_); }
  QCheckBox* box(size_t index) const { return boxes_[index]; }
  QCheckBox* groupBox(int group) const { return groups_[static_cast<size_t>(group)]; }

 private:
  void showMask();

  ChatFilterMask mask_;
  bool restricted_;
  std::vector<QCheckBox*> boxes_;
  std::array<QCheckBox*, 2> groups_{};
};

}  // namespace vantor
