#pragma once
// The small window shown while the program loads and saves: one line of text over a bar that
// fills with the percentage. Show and hide nest: the window goes only when every show has been
// matched by a hide.

#include <QString>
#include <QWidget>

namespace vantor {

class ProgressDlg : public QWidget {
 public:
  ProgressDlg();

  // Shows a step; a negative percent keeps the last one. The window repaints at once, as start-up
  // runs without an event loop.
  void setStep(const QString& text, int percent);
  void showProgress();
  void hideProgress();
  const QString& text() const { return text_; }
  int percent() const { return percent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int percent_ = 0;
  int shown_ = 0;
};

}  // namespace vantor
