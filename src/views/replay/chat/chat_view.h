#pragma once
// The game chat page: the chat with the DotA map's events woven in, as the engine writes it (an
// RTF document, read into the view), the chat filters, and the search bar: a mode box, the text
// box or the player picker, "Find next", "Find prev" and "Filters". A click on the time of a
// kill, a tower, a barracks, a courier, Roshan or the Aegis asks the timeline for that moment.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <vector>

#include "export/chat_log.h"
#include "views/widgets/color_list.h"
#include "views/replay/replay_page.h"

namespace vantor {

class ChatView : public ReplayPage {
 public:
  explicit ChatView(QWidget* parent = nullptr);
  void showGame(const ShownGame* game) override;

  // The filters in use; setting them renders the view again.
  ChatFilterMask filterMask() const { return mask_; }
  void setFilterMask(ChatFilterMask mask);
  // Runs "Find next" (forward) or "Find prev"; false when nothing was found.
  bool find(bool forward);

  QTextBrowser* view() const { return view_; }
  QComboBox* modeBox() const { return mode_; }
  QLineEdit* textBox() const { return text_; }
  QComboBox* playerBox() const { return players_; }
  // The message shown on a view line, or -1.
  int messageOnLine(int line) const;

 private:
  void render();
  void showDocument(QTextDocument* document);
  void fillPlayers();
  void showSearchInput();
  void openFilters();
  void linkClicked(const QUrl& url);

  const ShownGame* game_ = nullptr;
  ChatFilterMask mask_ = kChatFilterAll;
  std::vector<int32_t> viewLines_;     // per message: its view line, or -1
  std::vector<int32_t> lineMessages_;  // per view line: its message, or -1
  QTextDocument* document_ = nullptr;  // the document on show, made by render
  ListIcons icons_;
  bool iconsLoaded_ = false;

  QTextBrowser* view_;
  QComboBox* mode_;
  QLineEdit* text_;
  QComboBox* players_;
  QPushButton* next_;
  QPushButton* previous_;
  QPushButton* filters_;
};

}  // namespace vantor
