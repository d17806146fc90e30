/*
 * Runs the timeline page around one rule: the slider's value is the game clock in milliseconds.
 * Playback, seeking and dragging all change the slider, and its valueChanged signal passes the
 * clock on to the picture and the time text. A 100 ms timer runs as long as the page exists; it
 * moves the slider while play is checked and refreshes settings and time text either way.
 * showGame() blocks the signals of the controls while it gives them new ranges, so that nothing is
 * drawn from a half-changed state. The animation export moves the picture's clock directly and
 * puts it back afterwards, leaving the slider alone.
 */
#include "views/replay/timeline/timeline_dlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "analysis/dota_data.h"
#include "core/version_number.h"
#include "export/game_report.h"
#include "gamedata/images/map_minimap.h"
#include "replay/replay.h"
#include "views/shell/desktop_context.h"

namespace vantor {

namespace {

// Called for a new game and again on every tick with a game, so a changed option reaches the
// picture without a signal from the settings.
TimelineSettings SettingsOf(const SettingsValues& values) {
  TimelineSettings settings;
  settings.drawBuildings = values.drawBuildings;
  settings.drawWards = values.drawWards;
  settings.drawChat = values.drawChat;
  settings.drawPings = values.drawPings;
  settings.chatHeroes = values.chatHeroes;
  settings.chatLife = values.chatLife;
  settings.wardLife = values.wardLife;
  return settings;
}

}  // namespace

TimelineDlg::TimelineDlg(QWidget* parent) : ReplayPage("Timeline", parent) {
  placeholder_->hide();
  // The base constructor has already installed a QVBoxLayout holding the placeholder, which is why
  // the cast holds and a second layout must not be set.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());

  play_ = new QToolButton;
  play_->setCheckable(true);
  play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  play_->setToolTip("Play");
  slower_ = new QToolButton;
  slower_->setArrowType(Qt::LeftArrow);
  slower_->setToolTip("Slower");
  faster_ = new QToolButton;
  faster_->setArrowType(Qt::RightArrow);
  faster_->setToolTip("Faster");
  speedText_ = new QLabel("1x");
  // Room for the widest speed text is reserved so the slider beside it does not change width when
  // the speed does; the time text below gets the same treatment.
  speedText_->setMinimumWidth(speedText_->fontMetrics().horizontalAdvance("-30x") + 4);
  speedText_->setAlignment(Qt::AlignCenter);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setTickPosition(QSlider::TicksBelow);
  timeText_ = new QLabel;
  timeText_->setMinimumWidth(timeText_->fontMetrics().horizontalAdvance("-0:00:00") + 8);
  timeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* controls = new QHBoxLayout;
  controls->addWidget(play_);
  controls->addWidget(slower_);
  controls->addWidget(speedText_);
  controls->addWidget(faster_);
  controls->addWidget(slider_, 1);
  controls->addWidget(timeText_);
  layout->addLayout(controls);

  picture_ = new TimelinePicture;
  layout->addWidget(picture_, 1);

  overlay_ = new QComboBox;
  overlay_->addItems({"Game at the clock", "Ward map", "Death map"});
  from_ = new QSpinBox;
  to_ = new QSpinBox;
  for (QSpinBox* box : {from_, to_}) {
    box->setSuffix(" min");
    box->setRange(0, 0);
  }
  savePicture_ = new QPushButton("Save picture");
  saveAnimation_ = new QPushButton("Save animation");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Show:"));
  bottom->addWidget(overlay_);
  bottom->addWidget(new QLabel("from"));
  bottom->addWidget(from_);
  bottom->addWidget(new QLabel("to"));
  bottom->addWidget(to_);
  bottom->addStretch(1);
  bottom->addWidget(savePicture_);
  bottom->addWidget(saveAnimation_);
  layout->addLayout(bottom);

  connect(play_, &QToolButton::toggled, [this](bool on) {
    play_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    // Restarting the measurement here keeps the time spent paused out of playback. Otherwise the
    // first tick after a pause would pass the whole pause to AdvanceClock() as elapsed time.
    lastTick_ = ticks_.elapsed();
  });
  connect(slower_, &QToolButton::clicked, [this] { stepSpeed(-1); });
  connect(faster_, &QToolButton::clicked, [this] { stepSpeed(1); });
  connect(slider_, &QSlider::valueChanged, [this](int value) { showClock(value); });
  connect(overlay_, &QComboBox::currentIndexChanged, [this] { applyOverlay(); });
  connect(from_, &QSpinBox::valueChanged, [this] { applyOverlay(); });
  connect(to_, &QSpinBox::valueChanged, [this] { applyOverlay(); });
  connect(savePicture_, &QPushButton::clicked, [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Save picture", "timeline.png", "PNG pictures (*.png)");
    if (!path.isEmpty() && !savePicture(path)) QMessageBox::critical(this, "Error", "Cannot write " + path);
  });
  connect(saveAnimation_, &QPushButton::clicked, [this] {
    bool ok = false;
    const int seconds =
        QInputDialog::getInt(this, "Save animation", "Seconds of game between frames:", 10, 1, 600, 1, &ok);
    if (!ok) return;
    const QString folder = QFileDialog::getExistingDirectory(this, "Save animation");
    if (folder.isEmpty()) return;
    if (saveAnimation(folder.toStdString(), seconds * 1000) == 0)
      QMessageBox::critical(this, "Error", "Cannot write into " + folder);
  });

  // The elapsed timer must run before showGame() below, which already reads it.
  ticks_.start();
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, [this] { tick(); });
  timer_.start();
  showGame(nullptr);
}

void TimelineDlg::showGame(const ShownGame* game) {
  game_ = game;
  play_->setChecked(false);
  lastTick_ = ticks_.elapsed();
  const bool on = game && game->replay.isDota;
  for (QWidget* control : std::initializer_list<QWidget*>{play_, slower_, faster_, slider_, overlay_, from_, to_,
                                                          savePicture_, saveAnimation_})
    control->setEnabled(on);
  // setRange() can clamp the old value and emit valueChanged, which would send a clock to the
  // picture while it still holds the previous game.
  slider_->blockSignals(true);
  if (!on) {
    slider_->setRange(0, 0);
    picture_->setGame(nullptr, nullptr, nullptr);
    timeText_->clear();
    slider_->blockSignals(false);
    return;
  }
  const Replay& replay = game->replay;
  const GameTime end = replay.endTime;
  slider_->setRange(0, end);
  slider_->setSingleStep(60000);
  slider_->setPageStep(600000);
  slider_->setTickInterval(SliderTickSpacing(end));
  // The blocked signal does not reach the picture, but setGame() below resets its clock to 0 as
  // well, so both agree.
  slider_->setValue(0);
  slider_->blockSignals(false);
  // Rounded up so the last started minute can be selected: 2400001 ms gives 41, while exactly
  // 2400000 ms gives 40.
  const int minutes = (end + 59999) / 60000;
  for (QSpinBox* box : {from_, to_}) {
    // Blocked until both ends are set; applyOverlay() then runs once below with the final stretch
    // and the new replay in the picture.
    box->blockSignals(true);
    box->setRange(0, minutes);
  }
  from_->setValue(0);
  to_->setValue(minutes);
  from_->blockSignals(false);
  to_->blockSignals(false);

  DesktopContext& context = game->context;
  std::optional<Image> minimap = FindTimelineMinimap(replay.mapPath.view(), context.settings.warPath, context.icons,
                                                     FormatVersion(replay.dotaVersion));
  picture_->setGame(&replay, minimap ? &*minimap : nullptr, &context.icons);
  picture_->setSettings(SettingsOf(context.settings));
  applyOverlay();
  updateTimeText(false);
}

// Moving the slider does the work through its signal. The overlay goes back to the playback view,
// since the ward and death maps do not show the clock.
void TimelineDlg::seekTo(GameTime time) {
  if (!game_) return;
  slider_->setValue(std::clamp<GameTime>(time, 0, game_->replay.endTime));
  if (overlay_->currentIndex() != 0) overlay_->setCurrentIndex(0);
}

void TimelineDlg::stepSpeed(int step) {
  speed_ = StepSpeed(speed_, step);
  speedText_->setText(QString("%1x").arg(speed_));
}

void TimelineDlg::setPlaying(bool playing) { play_->setChecked(playing); }

bool TimelineDlg::playing() const { return play_->isChecked(); }

// Leaving the page pauses the game, so the clock does not run on unseen; coming back does not
// resume it.
void TimelineDlg::hideEvent(QHideEvent* event) {
  play_->setChecked(false);
  ReplayPage::hideEvent(event);
}

void TimelineDlg::tick() {
  if (!game_ || !game_->replay.isDota) {
    timeText_->clear();
    return;
  }
  const qint64 now = ticks_.elapsed();
  if (play_->isChecked()) {
    // The measured time since the last tick is used instead of the nominal 100 ms, so late timer
    // events do not slow playback down. One reading of the timer serves as both the end of this
    // interval and the start of the next, so no time is lost between them.
    slider_->setValue(AdvanceClock(slider_->value(), now - lastTick_, speed_, game_->replay.endTime));
    lastTick_ = now;
  }
  picture_->setSettings(SettingsOf(game_->context.settings));
  // While paused the time blinks.
  updateTimeText(!play_->isChecked() && now % 1400 <= 400);
}

void TimelineDlg::showClock(GameTime clock) {
  picture_->setClock(clock);
  updateTimeText(false);
}

// A blank text is the off phase of the blinking: tick() asks for it when the timer modulo 1400 is
// at most 400, so 2900 ms (remainder 100) hides the time and 3300 ms (remainder 500) shows it.
void TimelineDlg::updateTimeText(bool blinkOff) {
  if (!game_) return;
  timeText_->setText(blinkOff ? QString()
                              : QString::fromStdString(FormatRelativeTime(game_->replay, picture_->clock(), 3,
                                                                          game_->context.settings.relTime)));
}

void TimelineDlg::applyOverlay() {
  // The indexes follow the order in which the constructor adds the items, so both must change
  // together.
  const int index = overlay_->currentIndex();
  const TimelineOverlay overlay = index == 1   ? TimelineOverlay::kWards
                                  : index == 2 ? TimelineOverlay::kDeaths
                                               : TimelineOverlay::kNone;
  from_->setEnabled(game_ && index != 0);
  to_->setEnabled(game_ && index != 0);
  // An end before the start is raised to the start: from 30 to 20 minutes becomes 1800000 to
  // 1800000 ms, never a reversed stretch.
  picture_->setOverlay(overlay, from_->value() * 60000, std::max(from_->value(), to_->value()) * 60000);
}

bool TimelineDlg::savePicture(const QString& path) const { return picture_->render().save(path, "PNG"); }

int TimelineDlg::saveAnimation(const std::filesystem::path& folder, GameTime step, QSize size) {
  if (!game_ || step <= 0) return 0;
  // The error code keeps a failure here from throwing; an unusable folder then shows up as a
  // failed first save and a result of 0.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const GameTime kept = picture_->clock();
  int written = 0;
  char name[32];
  // The start is always a frame, the end only when it is a multiple of the step: 95000 ms at a
  // step of 10000 gives ten frames, the last at 90000.
  for (int64_t t = 0; t <= game_->replay.endTime; t += step) {
    picture_->setClock(static_cast<GameTime>(t));
    std::snprintf(name, sizeof name, "frame_%05d.png", written);
    if (!picture_->render(size).save(QString::fromStdString((folder / name).string()), "PNG")) break;
    ++written;
  }
  // Restored after a failed save too, because the loop leaves by break; otherwise picture and
  // slider would disagree.
  picture_->setClock(kept);
  return written;
}

}  // namespace vantor
