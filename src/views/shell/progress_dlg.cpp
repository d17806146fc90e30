/*
 * Paints a frameless window by hand: one line of text centred over a bar whose grey part grows
 * with the percentage. setStep, showProgress and hideProgress only change stored values and
 * visibility, and paintEvent draws from those values. A step set while the window is hidden
 * therefore appears when it is next shown.
 */
#include "views/shell/progress_dlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace vantor {

namespace {

QFont ProgressFont() {
  QFont font("Courier New", 10, QFont::Bold);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace

ProgressDlg::ProgressDlg() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
  QFontMetrics metrics(ProgressFont());
  setFixedSize(metrics.horizontalAdvance(QString(32, QChar('M'))) + 16, metrics.height() + 16);
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void ProgressDlg::setStep(const QString& text, int percent) {
  text_ = text;
  // A percentage of 140 is stored as 100, so the filled part in paintEvent cannot be wider than
  // the bar.
  if (percent >= 0) percent_ = std::min(percent, 100);
  setWindowTitle(text);
  if (isVisible()) repaint();
}

void ProgressDlg::showProgress() {
  if (shown_++ == 0) {
    show();
    repaint();
  }
}

void ProgressDlg::hideProgress() {
  // A hide without a show leaves the count at 0, so the next show still opens the window.
  if (shown_ > 0 && --shown_ == 0) hide();
}

void ProgressDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect frame = rect();
  style()->drawPrimitive(QStyle::PE_Frame, nullptr, &painter, this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  QRect inner = frame.adjusted(2, 2, -2, -2);
  // Integer division rounds down and the rest takes what is left: 301 pixels at 50 percent give
  // 150 filled and 151 unfilled.
  int filled = inner.width() * percent_ / 100;
  painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), QColor(128, 128, 128));
  painter.fillRect(QRect(inner.left() + filled, inner.top(), inner.width() - filled, inner.height()),
                   palette().color(QPalette::Button));
  painter.setFont(ProgressFont());
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace vantor
