/*
 * Draws one sample chat line in the chosen font and colours and reports clicks through onClicked.
 * A timer changes the player slot and the game time and asks for a repaint; paintEvent reads the
 * settings anew each time, and sizeHint measures with the same ChatFont, so size and drawing
 * agree.
 */
#include "views/settings/chat_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include "core/colors.h"
#include "core/game_time.h"

namespace vantor {

namespace {

// The lowest byte is red: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor ToQColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

ChatPreview::ChatPreview(const SettingsValues& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setCursor(Qt::PointingHandCursor);
  timer_.setInterval(1500);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // 5 and 12 share no factor, so the steps 0, 5, 10, 3, 8 and so on reach all twelve slots
    // before repeating.
    slot_ = (slot_ + 5) % 12;
    time_ = static_cast<int>(QRandomGenerator::global()->bounded(32768));
    update();
  });
  timer_.start();
}

QFont ChatPreview::ChatFont(const LogFont& font) {
  QFont out(QString::fromStdString(font.faceName.empty() ? std::string("Georgia") : font.faceName));
  // Either sign ends as a pixel size, so -16 and 16 look alike here; 0 keeps Qt's default size.
  if (font.height < 0)
    out.setPixelSize(-font.height);
  else if (font.height > 0)
    out.setPixelSize(font.height);
  if (font.weight > 0) out.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
  out.setItalic(font.italic);
  out.setUnderline(font.underline);
  out.setStrikeOut(font.strikeOut);
  return out;
}

QSize ChatPreview::sizeHint() const {
  QFontMetrics metrics(ChatFont(settings_.chatFont));
  return QSize(metrics.horizontalAdvance("00:00 [All] Quelm: click to change background") + 80, metrics.height() + 8);
}

void ChatPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(static_cast<uint32_t>(settings_.chatBg)));
  QFont font = ChatFont(settings_.chatFont);
  painter.setFont(font);
  QFontMetrics metrics(font);
  // drawText takes the baseline: with height 30, ascent 15 and descent 5, y is 20 and the text
  // fills 5 to 25, centred.
  int y = (height() + metrics.ascent() - metrics.descent()) / 2;
  int x = 4;
  QColor text = ToQColor(static_cast<uint32_t>(settings_.chatFg));
  painter.setPen(text);
  painter.drawText(x, y, QString::fromStdString(FormatGameTime(time_, 2)));
  x += std::max(58, metrics.horizontalAdvance("00:00 "));
  painter.drawText(x, y, "[All] ");
  x += metrics.horizontalAdvance("[All] ");
  Color player = settings_.chatColors == 0 ? PlayerGameColor(slot_) : PlayerColor(slot_);
  painter.setPen(ToQColor(player));
  painter.drawText(x, y, "Quelm: ");
  x += metrics.horizontalAdvance("Quelm: ");
  painter.setPen(text);
  painter.drawText(x, y, "click to change background");
}

void ChatPreview::mouseReleaseEvent(QMouseEvent* event) {
  // Letting go outside the widget does not count, so a press can still be called off.
  if (rect().contains(event->position().toPoint()) && onClicked) onClicked();
}

}  // namespace vantor
