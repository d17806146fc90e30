#pragma once
// The timeline: the game played back on the minimap. A slider and a play button move the game
// clock (at a speed of -30x to 30x, never 0); the picture shows the moment. The ward and death
// maps show a stretch of the game instead. "Save picture" writes the picture as PNG, "Save
// animation" a folder of PNG frames.

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "views/replay/replay_page.h"
#include "views/replay/timeline/timeline_picture.h"

namespace vantor {

class TimelineDlg : public ReplayPage {
 public:
  explicit TimelineDlg(QWidget* parent = nullptr);

  void showGame(const ShownGame* game) override;
  void seekTo(GameTime time) override;

  GameTime clock() const { return picture_->clock(); }
  int speed() const { return speed_; }
  // One step of the speed control: +1 faster, -1 slower.
  void stepSpeed(int step);
  void setPlaying(bool playing);
  bool playing() const;
  // Writes the picture now on screen as PNG; false when it cannot be written.
  bool savePicture(const QString& path) const;
  // Writes frames from the start to the end of the game every `step` ms into the folder as
  // frame_00000.png, ...; returns the number written (0 when the folder cannot be written).
  int saveAnimation(const std::filesystem::path& folder, GameTime step, QSize size = {});
  TimelinePicture* picture() const { return picture_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void tick();
  void showClock(GameTime clock);
  void applyOverlay();
  void updateTimeText(bool blinkOff);

  const ShownGame* game_ = nullptr;
  TimelinePicture* picture_;
  QToolButton* play_;
  QToolButton* slower_;
  QToolButton* faster_;
  QLabel* speedText_;
  QSlider* slider_;
  QLabel* timeText_;
  QComboBox* overlay_;
  QSpinBox* from_;
  QSpinBox* to_;
  QPushButton* savePicture_;
  QPushButton* saveAnimation_;
  QTimer timer_;
  QElapsedTimer ticks_;
  qint64 lastTick_ = 0;
  int speed_ = 1;
};

}  // namespace vantor
