#pragma once
// The small drawing surface the timeline draws through: coloured shapes, pictures and text in
// pixel coordinates with (0, 0) at the top left. PainterCanvas implements it with a QPainter, so
// the same drawing code paints the widget on screen and renders frames into a QImage (a saved
// picture, the frames of an animation, the tests).

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "core/colors.h"

namespace vantor {

// Alignment of text and pictures to their anchor point.
enum CanvasAlign : int {
  kAlignLeft = 0,
  kAlignRight = 1,
  kAlignHCenter = 2,
  kAlignTop = 0,        // pictures: top edge at y; text: baseline at y + height / 2
  kAlignBottom = 0x10,  // pictures: bottom edge at y; text: baseline at y
  kAlignVCenter = 0x20,
};

class MapCanvas {
 public:
  virtual ~MapCanvas() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;

  // The colour of what follows; alpha 0 (transparent) to 1.
  virtual void setColor(Color color, double alpha = 1) = 0;
  virtual void fillRect(int x, int y, int w, int h) = 0;
  virtual void drawRect(int x, int y, int w, int h) = 0;
  virtual void drawLine(double x1, double y1, double x2, double y2, double width = 1) = 0;
  // A ring of 20 straight pieces.
  virtual void drawCircle(double x, double y, double radius) = 0;
  virtual void fillCircle(double x, double y, double radius) = 0;
  // The whole picture scaled into w x h at (x, y); a null picture draws nothing.
  virtual void drawIcon(const QImage& picture, int x, int y, int w, int h) = 0;
  // A part of a picture (source rows and columns) over the whole canvas.
  virtual void drawBackground(const QImage& picture, const QRectF& source) = 0;

  // Text in the current colour; `align` combines CanvasAlign values. `shadow` draws a dark copy
  // one pixel down and right first, so the text reads on any part of the map.
  virtual void drawText(int x, int y, const QString& text, int align = 0, bool shadow = false) = 0;
  virtual int textWidth(const QString& text) const = 0;
  virtual int textHeight() const = 0;
};

class PainterCanvas : public MapCanvas {
 public:
  // Draws with `painter` on a surface of width x height; the painter's state is restored after.
  PainterCanvas(QPainter& painter, int width, int height, const QFont& font);
  ~PainterCanvas() override;

  int width() const override { return width_; }
  int height() const override { return height_; }
  void setColor(Color color, double alpha = 1) override;
  void fillRect(int x, int y, int w, int h) override;
  void drawRect(int x, int y, int w, int h) override;
  void drawLine(double x1, double y1, double x2, double y2, double width = 1) override;
  void drawCircle(double x, double y, double radius) override;
  void fillCircle(double x, double y, double radius) override;
  void drawIcon(const QImage& picture, int x, int y, int w, int h) override;
  void drawBackground(const QImage& picture, const QRectF& source) override;
  void drawText(int x, int y, const QString& text, int align = 0, bool shadow = false) override;
  int textWidth(const QString& text) const override;
  int textHeight() const override;

 private:
  QPainter& painter_;
  int width_;
  int height_;
  QFontMetrics metrics_;
  QColor color_;
};

// A replay colour (0x00BBGGRR) as a Qt colour.
inline QColor ToQColor(Color color, double alpha = 1) {
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color), static_cast<int>(alpha * 255 + 0.5));
}

}  // namespace vantor
