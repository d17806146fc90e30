/*
 * Paints a replay on the minimap, either one moment with its buildings, wards, heroes, chat and
 * pings, or a map of the wards or deaths in a stretch of time. Both the widget's paint event and
 * render() end in draw(), which works on a canvas whose origin is the map's corner, so the screen
 * and saved pictures share one drawing path at different sizes. The setters store state and
 * request a repaint; the frame itself is rebuilt from the replay and the clock on each paint. The
 * replay and the icon store are held by pointer, so they must stay alive until setGame() replaces
 * them. Icons are looked up by name on first use and cached until then.
 */
#include "views/replay/timeline/timeline_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "analysis/dota_data.h"
#include "core/game_time.h"
#include "gamedata/images/icon_store.h"
#include "views/widgets/icon_image.h"
#include "views/widgets/map_canvas.h"

namespace vantor {

namespace {

constexpr Color kBlack = MakeColor(0, 0, 0);

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The first letter of a hero's short name, for a hero whose icon is not at hand.
QString Initial(const std::string& name) { return Text(name).left(1); }

}  // namespace

TimelinePicture::TimelinePicture(QWidget* parent) : QWidget(parent), font_("Georgia", 10) {
  font_.setWeight(QFont::Light);
  font_.setStyleHint(QFont::Serif);
  // Without tracking, move events arrive only while a button is held, and the hero card could not
  // follow the pointer.
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setMinimumSize(256, 244);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TimelinePicture::setGame(const Replay* replay, const Image* minimap, const IconStore* icons) {
  replay_ = replay;
  minimap_ = minimap && !minimap->empty() ? OpaqueQImage(*minimap) : QImage();
  icons_ = icons;
  // The cache is keyed by name alone, so pictures from the previous icon store must not survive
  // into the new one.
  iconCache_.clear();
  clock_ = 0;
  update();
}

void TimelinePicture::setClock(GameTime clock) {
  if (clock == clock_) return;
  clock_ = clock;
  update();
}

void TimelinePicture::setSettings(const TimelineSettings& settings) {
  settings_ = settings;
  update();
}

void TimelinePicture::setOverlay(TimelineOverlay overlay, GameTime from, GameTime to) {
  overlay_ = overlay;
  overlayFrom_ = from;
  overlayTo_ = to;
  update();
}

// The point is relative to the map's corner, the same coordinates in which drawFrame() places the
// heroes; mouseMoveEvent() does the conversion.
void TimelinePicture::setPointer(QPoint point) {
  pointer_ = point;
  update();
}

QRect TimelinePicture::mapRect() const {
  // The free area less 2 pixels on each side, at 512 : 487.
  int w = std::max(width() - 4, 1), h = std::max(height() - 4, 1);
  // Cross-multiplying compares the proportions without fractions, and the side with room to spare
  // is cut. A widget of 1028 by 804 leaves 1024 by 800; the height is the limit, so the width
  // becomes 800 * 512 / 487 = 841 and the map sits at (93, 2).
  if (w * 487 < h * 512)
    h = w * 487 / 512;
  else
    w = h * 512 / 487;
  return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

QImage TimelinePicture::render(QSize size) const {
  if (size.isEmpty()) size = mapRect().size();
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, and draw() paints nothing when there is no Dota replay,
  // so the fill is needed.
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  PainterCanvas canvas(painter, size.width(), size.height(), font_);
  draw(canvas);
  return image;
}

void TimelinePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect area = mapRect();
  painter.fillRect(area.adjusted(-2, -2, 2, 2), Qt::darkGray);
  // Moves the origin to the map's corner, so draw() needs no offset here and works just as it does
  // in render().
  painter.translate(area.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(0, 0, area.width(), area.height(), Qt::black);
  PainterCanvas canvas(painter, area.width(), area.height(), font_);
  draw(canvas);
}

void TimelinePicture::mouseMoveEvent(QMouseEvent* event) {
  setPointer(event->position().toPoint() - mapRect().topLeft());
}

void TimelinePicture::leaveEvent(QEvent*) { setPointer({-1, -1}); }

// A name without a picture is cached as a null image too, so it is not looked up again on each
// paint; callers test isNull() to draw a substitute. Callers also keep the returned reference
// while asking for more icons, so the cache must be a container whose references survive
// insertion, as those of std::map do.
const QImage& TimelinePicture::icon(const std::string& name) const {
  auto found = iconCache_.find(name);
  if (found != iconCache_.end()) return found->second;
  QImage image = icons_ ? IconImage(*icons_, name) : QImage();
  return iconCache_.emplace(name, std::move(image)).first->second;
}

void TimelinePicture::draw(MapCanvas& canvas) const {
  if (!replay_ || !replay_->isDota) return;
  // The minimap's middle rows: the part the map's coordinates cover.
  const double rows = minimap_.height() * kMinimapRowsUsed;
  canvas.drawBackground(minimap_, QRectF(0, (minimap_.height() - rows) / 2, minimap_.width(), rows));
  if (overlay_ == TimelineOverlay::kNone)
    drawFrame(canvas);
  else
    drawOverlay(canvas);
}

// The order of the blocks is the stacking order: buildings lie lowest, then wards, heroes, text
// and pings, with the hovered hero's card on top. Since the frame depends on the clock and not on
// the frame before it, playing backwards or jumping needs no special handling.
void TimelinePicture::drawFrame(MapCanvas& canvas) const {
  const int w = canvas.width(), h = canvas.height();
  const TimelineFrame frame = BuildTimelineFrame(*replay_, clock_, settings_);

  for (const FrameBuilding& building : frame.buildings) {
    const PicturePoint p = MapToPicture(building.x, building.y, w, h);
    const QImage& picture = icon(building.picture);
    const bool main = building.index == 17 || building.index == 35;
    // A picture is drawn at its own width, as a square centred on the spot; the fixed sizes apply
    // to the substitute disc.
    const int size = picture.isNull() ? (main ? 12 : 8) : picture.width();
    if (!picture.isNull()) {
      canvas.drawIcon(picture, p.x - size / 2, p.y - size / 2, size, size);
      continue;
    }
    // No picture of the building: a disc in the side's colour (heroes are squares).
    canvas.setColor(kBlack);
    // One pixel more in radius than the coloured disc, which leaves a black outline.
    canvas.fillCircle(p.x, p.y, size / 2.0 + 1);
    canvas.setColor(building.color);
    canvas.fillCircle(p.x, p.y, size / 2.0);
  }

  const QImage& ward = icon("ward");
  for (const FrameWard& placed : frame.wards) {
    const PicturePoint p = MapToPicture(placed.x, placed.y, w, h);
    canvas.setColor(placed.color);
    // The square reaches one pixel beyond the icon on each side, which shows the owner's colour as
    // a frame; heroes below use the same scheme with 16 and 14 pixels.
    canvas.fillRect(p.x - 6, p.y - 6, 12, 12);
    canvas.drawIcon(ward, p.x - 5, p.y - 5, 10, 10);
  }

  const FrameHero* hovered = nullptr;
  for (const FrameHero& hero : frame.heroes) {
    const PicturePoint p = MapToPicture(hero.x, hero.y, w, h);
    canvas.setColor(hero.color);
    canvas.fillRect(p.x - 8, p.y - 8, 16, 16);
    const QImage& picture = icon(hero.icon);
    if (!picture.isNull()) {
      canvas.drawIcon(picture, p.x - 7, p.y - 7, 14, 14);
    } else {
      // No icon of the hero: his initial on black inside the colour square.
      canvas.setColor(kBlack);
      canvas.fillRect(p.x - 6, p.y - 6, 12, 12);
      canvas.setColor(hero.color);
      // The replay may carry no hero data, or none for this index; the hero then stays a black
      // square in his colour frame.
      const HeroInfo* info = replay_->dotaData ? replay_->dotaData->HeroByIndex(hero.heroIndex) : nullptr;
      if (info) canvas.drawText(p.x, p.y - 1, Initial(info->shortName), kAlignHCenter | kAlignVCenter);
    }
    // Up to 7 pixels off in either direction counts as a hit, so a hero at x 100 reacts from 93 to
    // 107. Where heroes overlap the last one wins, which is also the one painted on top.
    if (std::abs(p.x - pointer_.x()) < 8 && std::abs(p.y - pointer_.y()) < 8) hovered = &hero;
  }

  // Chat and events from the bottom up, pings as rings.
  int baseline = h - 6;
  for (const FrameTextLine& line : frame.lines) {
    int x = 5;
    for (const TextRun& run : line.runs) {
      const QString text = Text(run.text);
      canvas.setColor(run.color, line.alpha);
      canvas.drawText(x, baseline, text, kAlignBottom, true);
      // Each run starts where the measured width of the one before ends, so differently coloured
      // runs join into one line.
      x += canvas.textWidth(text);
    }
    baseline -= canvas.textHeight();
  }
  for (const FramePing& ping : frame.pings) {
    const PicturePoint p = MapToPicture(ping.x, ping.y, w, h);
    canvas.setColor(ping.color, ping.alpha);
    canvas.drawCircle(p.x, p.y, ping.radius);
  }

  if (hovered) {
    const PicturePoint p = MapToPicture(hovered->x, hovered->y, w, h);
    const PicturePoint target = MapToPicture(hovered->targetX, hovered->targetY, w, h);
    canvas.setColor(hovered->color);
    canvas.drawLine(p.x, p.y, target.x, target.y);
    drawHeroCard(canvas, *hovered, p.x, p.y);
  }
}

void TimelinePicture::drawHeroCard(MapCanvas& canvas, const FrameHero& hero, int a, int c) const {
  const std::optional<HeroCard> card = HeroCardAt(*replay_, hero.playerId, clock_);
  // Without a card for this player at this moment, the line to the target that drawFrame() has
  // drawn stands alone.
  if (!card) return;
  // Name, hero and level over the six items (two by three) beside the five skills with their
  // points; near the right or bottom edge the card opens to the left or upwards.
  const int rowHeight = std::max(16, canvas.textHeight());
  // Three text rows, five skill rows of 16 pixels and a gap of 4; with text rows of 16 that makes
  // 132.
  const int cardHeight = 3 * rowHeight + 5 * 16 + 4;
  const int nameWidth = std::max(canvas.textWidth(Text(card->playerName)), canvas.textWidth(Text(card->heroName)));
  const int cardWidth = std::max(84, nameWidth + 10);
  // The card normally starts 8 pixels right of the hero. On a canvas 512 wide, a hero at 450 with
  // a card of 84 would reach 542, so the base moves to 350 and the card spans 358 to 442, again 8
  // pixels from him. The next line does the same upwards.
  if (a + cardWidth + 8 > canvas.width()) a -= cardWidth + 16;
  if (c + cardHeight > canvas.height()) c -= cardHeight + 8;
  canvas.setColor(kBlack, 0.85);
  canvas.fillRect(a + 8, c - 8, cardWidth, cardHeight + 8);
  canvas.setColor(card->color);
  canvas.drawRect(a + 8, c - 8, cardWidth, cardHeight + 8);
  canvas.drawText(a + 12, c + rowHeight - 8, Text(card->playerName), kAlignBottom);
  canvas.setColor(kWhite);
  canvas.drawText(a + 12, c + 2 * rowHeight - 8, Text(card->heroName), kAlignBottom);
  canvas.drawText(a + 12, c + 3 * rowHeight - 8, QString("Level %1").arg(card->level), kAlignBottom);
  const int top = c + 3 * rowHeight - 4;
  const QImage& empty = icon("emptyslot");
  for (size_t i = 0; i < card->items.size(); ++i) {
    // Items fill row by row: item 3 lands in the second column of the second row, at a + 28 and
    // top + 16.
    const int x = a + 12 + static_cast<int>(i % 2) * 16, y = top + static_cast<int>(i / 2) * 16;
    if (card->items[i].empty()) {
      canvas.drawIcon(empty, x, y, 15, 15);
    } else if (const QImage& item = icon(card->items[i]); !item.isNull()) {
      canvas.drawIcon(item, x, y, 15, 15);
    } else {
      canvas.setColor(MakeColor(150, 120, 60));  // an item whose icon is not at hand
      canvas.fillRect(x + 1, y + 1, 13, 13);
    }
  }
  for (size_t slot = 0; slot < card->skills.size(); ++slot) {
    // A slot without a skill leaves its row blank instead of moving the later skills up.
    if (!card->skills[slot]) continue;
    const int y = top + static_cast<int>(slot) * 16;
    if (const QImage& skill = icon(card->skills[slot]->icon); !skill.isNull()) {
      canvas.drawIcon(skill, a + 52, y, 15, 15);
    } else {
      canvas.setColor(MakeColor(60, 90, 160));  // a skill whose icon is not at hand
      canvas.fillRect(a + 53, y + 1, 13, 13);
    }
    // Set again for each skill, because the substitute square above may have changed the colour.
    canvas.setColor(kWhite);
    canvas.drawText(a + 70, y + 8, QString::number(card->skills[slot]->points), kAlignVCenter);
  }
}

void TimelinePicture::drawOverlay(MapCanvas& canvas) const {
  const int w = canvas.width(), h = canvas.height();
  const QString range = QString("%1 - %2").arg(QString::fromStdString(FormatGameTime(overlayFrom_, 3)),
                                               QString::fromStdString(FormatGameTime(overlayTo_, 3)));
  QString title;
  if (overlay_ == TimelineOverlay::kWards) {
    const std::vector<PlacedWard> wards = WardsPlaced(*replay_, overlayFrom_, overlayTo_);
    int perSide[2] = {0, 0};
    for (const PlacedWard& ward : wards) {
      // The side is used directly as an index and must be 0 or 1; the title counts 0 as Sentinel
      // and 1 as Scourge.
      ++perSide[ward.side];
      const PicturePoint p = MapToPicture(ward.x, ward.y, w, h);
      canvas.setColor(kBlack);
      canvas.fillRect(p.x - 5, p.y - 5, 10, 10);
      canvas.setColor(ward.color);
      canvas.fillRect(p.x - 4, p.y - 4, 8, 8);
      canvas.setColor(kWhite);
      canvas.drawText(p.x + 7, p.y, QString::fromStdString(FormatGameTime(ward.time, 3)), kAlignVCenter, true);
    }
    title = QString("Wards placed %1: Sentinel %2, Scourge %3").arg(range).arg(perSide[0]).arg(perSide[1]);
  } else {
    const std::vector<DeathSpot> deaths = DeathSpots(*replay_, overlayFrom_, overlayTo_);
    for (const DeathSpot& death : deaths) {
      const PicturePoint p = MapToPicture(death.x, death.y, w, h);
      canvas.setColor(kBlack);
      // Both wide black strokes come before the coloured ones. Drawn in pairs, the second black
      // stroke would cut through the first coloured one at the crossing.
      canvas.drawLine(p.x - 5, p.y - 5, p.x + 5, p.y + 5, 4);
      canvas.drawLine(p.x - 5, p.y + 5, p.x + 5, p.y - 5, 4);
      canvas.setColor(death.color);
      canvas.drawLine(p.x - 5, p.y - 5, p.x + 5, p.y + 5, 2);
      canvas.drawLine(p.x - 5, p.y + 5, p.x + 5, p.y - 5, 2);
    }
    title = QString("Hero deaths %1: %2").arg(range).arg(deaths.size());
  }
  // The title comes last so that no mark covers it, and needs its own colour since the marks leave
  // theirs set.
  canvas.setColor(kWhite);
  canvas.drawText(5, 4 + canvas.textHeight(), title, kAlignBottom, true);
}

}  // namespace vantor
