#pragma once
// The program's lists draw their rows themselves: each row has its own background colour, any
// cell may carry small icons inline ("$12$" stands for icon 12 of the icon list), and resting the
// mouse on an icon shows its caption. ColorList is that drawing as a delegate for any item view;
// BarList adds a black bar per row; ColorRect and ImageBox are a colour swatch and a picture.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace vantor {

class IconStore;
struct Image;

// A decoded picture of the engine as a Qt image.
QImage ToQImage(const Image& image);

// The row's 32-bit value, kept on the row's first cell: the low 24 bits are the background as
// 0x00BBGGRR (0 is white), the high byte belongs to the view that fills the list.
inline constexpr int kRowValueRole = Qt::UserRole + 100;

// The small-icon list the lists draw from, with the caption of each icon.
class ListIcons {
 public:
  void add(QPixmap icon, QString caption = {});
  // Mirrors the icon store's small-icon list.
  void load(const IconStore& store);
  int count() const { return static_cast<int>(icons_.size()); }
  const QPixmap& icon(int index) const { return icons_[static_cast<size_t>(index)]; }
  const QString& caption(int index) const { return captions_[static_cast<size_t>(index)]; }

 private:
  std::vector<QPixmap> icons_;
  QStringList captions_;
};

// One piece of a cell's text: plain text, or an icon of the list (icon >= 0).
struct TextPiece {
  QString text;
  int icon = -1;
  bool operator==(const TextPiece&) const = default;
};
// "$<digits>$" with a number below iconCount is an icon; every other "$" is text.
std::vector<TextPiece> SplitInlineIcons(const QString& text, int iconCount);

// The background of a row: alternate shading (RGB 238, 238, 255 on even rows, white on odd
// ones) whatever the value; else the value's colour, 0 being white, or the button face while the
// list is disabled.
QColor RowBackground(uint32_t rowValue, int row, bool alternate, bool enabled, const QPalette& palette);
QColor ColorFromBgr(uint32_t bgr);

class ColorList : public QStyledItemDelegate {
 public:
  ColorList(const ListIcons* icons, QObject* parent = nullptr);
  void setAlternate(bool alternate) { alternate_ = alternate; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  // The inline icon under x in the cell, or -1.
  int iconAt(const QStyleOptionViewItem& option, const QModelIndex& index, int x) const;
  QRect textRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

  const ListIcons* icons_;
  bool alternate_ = false;
};

class BarList : public ColorList {
 public:
  using ColorList::ColorList;
  // One value per row, the largest value, and the bar area's left and right x.
  void setBars(std::vector<int> values, int maximum, int left, int right);
  // The bar's end for a row: left + (right - left) * value / maximum; left when there is no bar.
  int barEnd(int row) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::vector<int> values_;
  int maximum_ = 0;
  int left_ = 0;
  int right_ = 0;
};

class ColorRect : public QWidget {
 public:
  explicit ColorRect(uint32_t bgr = 0, QWidget* parent = nullptr) : QWidget(parent), bgr_(bgr) {}
  void setColor(uint32_t bgr);
  uint32_t color() const { return bgr_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  uint32_t bgr_;
};

class ImageBox : public QWidget {
 public:
  explicit ImageBox(QWidget* parent = nullptr) : QWidget(parent) {}
  void setImage(QImage image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace vantor
