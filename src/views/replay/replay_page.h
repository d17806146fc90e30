#pragma once
// A page of the replay tabs. The main window hands every page the game on screen after each load
// (or nothing, when no replay is open) and the player picked on another page. Pages only show:
// every figure comes from the replay and the engine's game report, built once per load.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "core/game_time.h"

namespace vantor {

struct Replay;
struct GameReport;
struct DesktopContext;

// The game on screen: the loaded replay, its report and the file it came from. It outlives every
// call that hands it over, until the next showGame.
struct ShownGame {
  const Replay& replay;
  const GameReport& report;
  std::filesystem::path path;
  DesktopContext& context;  // data folder, resources, icons, settings
};

class ReplayPage : public QWidget {
 public:
  explicit ReplayPage(const QString& title, QWidget* parent = nullptr) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    placeholder_ = new QLabel(title, this);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setEnabled(false);
    layout->addWidget(placeholder_);
  }
  // The game on screen; nullptr when none is open.
  virtual void showGame(const ShownGame* game) { (void)game; }
  // Another page picked a player (builds and actions views follow it); not handed back.
  virtual void selectPlayer(int playerId) { (void)playerId; }
  // Another page asked to see a moment of the game (the timeline moves there).
  virtual void seekTo(GameTime time) { (void)time; }

  // Set by the main window: the page tells it that the user picked a player here,
  std::function<void(int playerId)> onPlayerPicked;
  // that the user asked to see a moment of the game on the timeline (a kill, a tower, Roshan),
  std::function<void(GameTime time)> onSeekRequested;
  // or that the user asked for a player's statistics over the library.
  std::function<void(const std::string& playerName)> onPlayerStatsRequested;

 protected:
  QLabel* placeholder_ = nullptr;
};

}  // namespace vantor
