#pragma once
// The timeline's picture: the minimap with the game at the clock drawn over it (buildings,
// wards, heroes, chat, pings, the card of the hero under the mouse), or one of the two maps of a
// stretch of the game (every ward placed, every hero death). The moment itself comes from the
// engine (export/timeline_frame.h); this only draws it, on screen or into a QImage.

#include <QImage>
#include <QWidget>
#include <string>
#include <unordered_map>

#include "core/game_time.h"
#include "export/timeline_frame.h"

namespace vantor {

class IconStore;
struct Image;
class MapCanvas;

enum class TimelineOverlay { kNone, kWards, kDeaths };

class TimelinePicture : public QWidget {
 public:
  explicit TimelinePicture(QWidget* parent = nullptr);

  // The game to draw (nullptr: none) with its minimap (none: black) and the icons; resets the
  // clock to 0.
  void setGame(const Replay* replay, const Image* minimap, const IconStore* icons);
  void setClock(GameTime clock);
  GameTime clock() const { return clock_; }
  void setSettings(const TimelineSettings& settings);
  // Instead of the moment: the ward or death map of [from, to].
  void setOverlay(TimelineOverlay overlay, GameTime from, GameTime to);
  // The hero card follows this point of the map area (none: -1, -1).
  void setPointer(QPoint point);

  // Where the map is drawn inside the widget: the largest 512 : 487 rectangle, centred.
  QRect mapRect() const;
  // The current picture at the given size (the map area's when empty).
  QImage render(QSize size = {}) const;
  // Draws the current picture on any canvas.
  void draw(MapCanvas& canvas) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const QImage& icon(const std::string& name) const;
  void drawFrame(MapCanvas& canvas) const;
  void drawOverlay(MapCanvas& canvas) const;
  void drawHeroCard(MapCanvas& canvas, const FrameHero& hero, int x, int y) const;

  const Replay* replay_ = nullptr;
  const IconStore* icons_ = nullptr;
  QImage minimap_;
  GameTime clock_ = 0;
  TimelineSettings settings_;
  TimelineOverlay overlay_ = TimelineOverlay::kNone;
  GameTime overlayFrom_ = 0, overlayTo_ = 0;
  QPoint pointer_{-1, -1};  // in map-area pixels
  QFont font_;
  mutable std::unordered_map<std::string, QImage> iconCache_;
};

}  // namespace vantor
