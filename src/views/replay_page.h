#pragma once
// A page of the replay tabs. The main window hands every page the replay on screen after each
// load (or nothing, when no replay is open) and the player picked on another page.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace vantor {

struct Replay;

class ReplayPage : public QWidget {
 public:
  explicit ReplayPage(const QString& title, QWidget* parent = nullptr) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    placeholder_ = new QLabel(title, this);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setEnabled(false);
    layout->addWidget(placeholder_);
  }
  // The replay on screen; nullptr when none is open. The replay outlives the call.
  virtual void showReplay(const Replay* replay) { (void)replay; }
  // Another page picked a player (builds and actions views follow it); not handed back.
  virtual void selectPlayer(int playerId) { (void)playerId; }
  // Set by the main window: the page tells it that the user picked a player here.
  std::function<void(int playerId)> onPlayerPicked;

 protected:
  QLabel* placeholder_ = nullptr;
};

}  // namespace vantor
