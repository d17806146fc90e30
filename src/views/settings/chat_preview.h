#pragma once
// The chat font and colours at a glance: one chat line drawn with the chat font on the chat
// background, cycling through the player colours. A click asks for a new background.

#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/settings_values.h"

namespace vantor {

class ChatPreview : public QWidget {
 public:
  explicit ChatPreview(const SettingsValues& settings, QWidget* parent = nullptr);
  // The chat font of the settings as a Qt font.
  static QFont ChatFont(const LogFont& font);
  std::function<void()> onClicked;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const SettingsValues& settings_;
  QTimer timer_;
  int slot_ = 0;
  int time_ = 5000;
};

}  // namespace vantor
