/*
 * Draws shapes, pictures and text through a QPainter that the caller owns. setColor only stores a
 * colour; each later shape or text call builds its pen or brush from it, so it has to come first,
 * and until then they draw in white. The constructor saves the painter's state and the destructor
 * restores it, so the canvas must end before the painter does.
 */
#include "views/widgets/map_canvas.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantor {

PainterCanvas::PainterCanvas(QPainter& painter, int width, int height, const QFont& font)
    : painter_(painter), width_(width), height_(height), metrics_(font), color_(Qt::white) {
  painter_.save();
  painter_.setFont(font);
  painter_.setClipRect(0, 0, width, height);
}

PainterCanvas::~PainterCanvas() { painter_.restore(); }

// The clamp keeps the scaled alpha within the 0 to 255 that QColor accepts; 0.5 becomes 128.
void PainterCanvas::setColor(Color color, double alpha) { color_ = ToQColor(color, std::clamp(alpha, 0.0, 1.0)); }

void PainterCanvas::fillRect(int x, int y, int w, int h) { painter_.fillRect(x, y, w, h, color_); }

void PainterCanvas::drawRect(int x, int y, int w, int h) {
  painter_.setPen(QPen(color_, 1));
  painter_.setBrush(Qt::NoBrush);
  // QPainter's outline reaches one pixel past the size given, so x = 10 with w = 5 covers columns
  // 10 to 14.
  painter_.drawRect(x, y, w - 1, h - 1);
}

void PainterCanvas::drawLine(double x1, double y1, double x2, double y2, double width) {
  painter_.setPen(QPen(color_, width));
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterCanvas::drawCircle(double x, double y, double radius) {
  QPolygonF ring;
  for (int k = 0; k < 20; ++k) {
    // Steps of 18 degrees; drawPolygon adds the closing piece from the last point to the first.
    const double angle = k * std::numbers::pi / 10;
    ring << QPointF(x + radius * std::cos(angle), y + radius * std::sin(angle));
  }
  painter_.setPen(QPen(color_, 1.5));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolygon(ring);
}

void PainterCanvas::fillCircle(double x, double y, double radius) {
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(color_);
  painter_.drawEllipse(QPointF(x, y), radius, radius);
}

void PainterCanvas::drawIcon(const QImage& picture, int x, int y, int w, int h) {
  if (picture.isNull()) return;
  painter_.drawImage(QRect(x, y, w, h), picture);
}

void PainterCanvas::drawBackground(const QImage& picture, const QRectF& source) {
  if (picture.isNull()) return;
  // The inner save keeps smooth scaling from reaching later drawIcon calls.
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  painter_.drawImage(QRectF(0, 0, width_, height_), picture, source);
  painter_.restore();
}

void PainterCanvas::drawText(int x, int y, const QString& text, int align, bool shadow) {
  const int w = metrics_.horizontalAdvance(text);
  const int h = metrics_.height();
  // The low four bits hold the horizontal alignment, the next four the vertical one.
  if ((align & 0x0F) == kAlignRight) x -= w;
  if ((align & 0x0F) == kAlignHCenter) x -= w / 2;
  // With h = 16 and y = 50 the baseline is 58 for top, 50 for bottom and 54 for centre.
  int baseline = y + h / 2;
  if ((align & 0xF0) == kAlignBottom) baseline = y;
  if ((align & 0xF0) == kAlignVCenter) baseline = y + h / 4;
  if (shadow) {
    painter_.setPen(QColor(0, 0, 0, color_.alpha()));
    painter_.drawText(x + 1, baseline + 1, text);
  }
  painter_.setPen(color_);
  painter_.drawText(x, baseline, text);
}

int PainterCanvas::textWidth(const QString& text) const { return metrics_.horizontalAdvance(text); }

int PainterCanvas::textHeight() const { return metrics_.height(); }

}  // namespace vantor
