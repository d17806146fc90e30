/*
 * Draws list cells with inline icons, row colours and bars, and two small widgets for a colour and
 * a picture. SplitInlineIcons cuts a cell's text into pieces of text and icons, and painting, size
 * hints and tooltips all measure those same pieces. ColorList fills the background, then draws the
 * row's image and the pieces; BarList lets it do so and adds its bar on top. The icon list is
 * borrowed, not owned, and may be null, in which case every "$" stays text.
 */
#include "views/widgets/color_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cstring>

#include "gamedata/images/icon_store.h"

namespace vantor {

namespace {

constexpr int kFirstColumnInset = 2;
constexpr int kColumnInset = 6;
// The width an inline icon takes in the line; the icon is drawn one pixel in from the left.
constexpr int kIconAdvance = 18;

bool IsDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }

}  // namespace

// Copies four bytes per pixel, row by row, so the picture must hold width * height * 4 bytes. The
// bytes are labelled RGBA whatever their order; for a blue-first picture red and blue are swapped
// afterwards.
QImage ToQImage(const Image& image) {
  QImage out(image.width, image.height, QImage::Format_RGBA8888);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<size_t>(y) * image.width * 4,
                static_cast<size_t>(image.width) * 4);
  }
  return image.order == ChannelOrder::kRgb ? out : out.rgbSwapped();
}

void ListIcons::add(QPixmap icon, QString caption) {
  // Icon and caption are added together, so one index serves both lists.
  icons_.push_back(std::move(icon));
  captions_ << caption;
}

void ListIcons::load(const IconStore& store) {
  for (size_t position : store.listEntries()) {
    const IconEntry& entry = store.entries()[position];
    QPixmap pixmap;
    // An entry without a picture still gets an empty pixmap, since skipping it would shift the
    // numbers of all later icons.
    if (entry.picture) pixmap = QPixmap::fromImage(ToQImage(*entry.picture));
    add(pixmap, QString::fromStdString(entry.caption));
  }
}

// With 20 icons, "a$12$b" becomes the text "a", icon 12 and the text "b". With 12 icons the
// highest number is 11, so the whole string stays one piece of text.
std::vector<TextPiece> SplitInlineIcons(const QString& text, int iconCount) {
  std::vector<TextPiece> pieces;
  QString plain;
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] == '$') {
      qsizetype j = i + 1;
      while (j < text.size() && IsDigit(text[j])) ++j;
      // At least one digit and a closing "$" are required, so "$$" and an unclosed "$12" remain
      // text.
      if (j > i + 1 && j < text.size() && text[j] == '$') {
        bool ok = false;
        int number = text.mid(i + 1, j - i - 1).toInt(&ok);
        // A number too large for an int clears ok and is kept as text too.
        if (ok && number < iconCount) {
          if (!plain.isEmpty()) pieces.push_back({plain, -1});
          plain.clear();
          pieces.push_back({QString(), number});
          i = j + 1;
          continue;
        }
      }
    }
    // Just one character is taken, so a "$" that closed a rejected number can still open an icon.
    // With 4 icons, "$5$3$" gives the text "$5" and then icon 3.
    plain += text[i++];
  }
  if (!plain.isEmpty()) pieces.push_back({plain, -1});
  return pieces;
}

QColor ColorFromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Alternate shading wins even over the disabled look. The mask drops the high byte, so a value of
// 0x05000000 counts as 0 and gives white.
QColor RowBackground(uint32_t rowValue, int row, bool alternate, bool enabled, const QPalette& palette) {
  if (alternate) return row % 2 == 0 ? QColor(238, 238, 255) : QColor(Qt::white);
  if (!enabled) return palette.color(QPalette::Button);
  uint32_t bgr = rowValue & 0xFFFFFF;
  return bgr == 0 ? QColor(Qt::white) : ColorFromBgr(bgr);
}

ColorList::ColorList(const ListIcons* icons, QObject* parent) : QStyledItemDelegate(parent), icons_(icons) {}

QRect ColorList::textRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QRect rect = option.rect;
  if (index.column() == 0) {
    // The first column starts after the row's image: with an image 16 wide the text begins 16 + 4
    // + 2 = 22 pixels from the cell's left edge.
    if (!index.data(Qt::DecorationRole).isNull()) rect.setLeft(rect.left() + option.decorationSize.width() + 4);
    return rect.adjusted(kFirstColumnInset, 0, 0, 0);
  }
  return rect.adjusted(kColumnInset, 0, -kColumnInset, 0);
}

void ColorList::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = option.widget;
  bool enabled = opt.state & QStyle::State_Enabled;
  // Read from column 0 whatever cell is being drawn, so the whole row shares one colour.
  uint32_t value = index.siblingAtColumn(0).data(kRowValueRole).toUInt();
  QColor background = RowBackground(value, index.row(), alternate_, enabled, opt.palette);
  QColor foreground = opt.palette.color(QPalette::Text);
  if (!index.data(Qt::ForegroundRole).isNull()) foreground = index.data(Qt::ForegroundRole).value<QColor>();
  bool selected = opt.state & QStyle::State_Selected;
  // Without focus or an active state a selected row keeps its own colours.
  bool showSelection = widget && (widget->hasFocus() || (opt.state & QStyle::State_Active));
  if (selected && showSelection) {
    background = opt.palette.color(QPalette::Highlight);
    foreground = opt.palette.color(QPalette::HighlightedText);
  }
  painter->save();
  painter->fillRect(option.rect, background);
  // The row's own image.
  if (index.column() == 0) {
    QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
      QSize size = opt.decorationSize;
      QRect iconRect(option.rect.left() + kFirstColumnInset, option.rect.center().y() - size.height() / 2, size.width(),
                     size.height());
      icon.paint(painter, iconRect);
    }
  }
  QRect rect = textRect(opt, index);
  QString text = index.data(Qt::DisplayRole).toString();
  int iconCount = icons_ ? icons_->count() : 0;
  std::vector<TextPiece> pieces = SplitInlineIcons(text, iconCount);
  // Width first, for right-aligned and centred columns.
  QFontMetrics metrics(opt.font);
  int width = 0;
  for (const TextPiece& piece : pieces) width += piece.icon >= 0 ? kIconAdvance : metrics.horizontalAdvance(piece.text);
  int x = rect.left();
  Qt::Alignment align = opt.displayAlignment;
  // A cell narrower than its content shows its start, and text cut at the edge ends in "...".
  const bool fits = width <= rect.width();
  if (fits && (align & Qt::AlignRight))
    x = rect.right() - width;
  else if (fits && (align & Qt::AlignHCenter))
    x = rect.left() + (rect.width() - width) / 2;
  painter->setClipRect(rect);
  painter->setFont(opt.font);
  painter->setPen(foreground);
  for (const TextPiece& piece : pieces) {
    if (piece.icon >= 0) {
      painter->drawPixmap(x + 1, rect.center().y() - 8, icons_->icon(piece.icon));
      x += kIconAdvance;
    } else {
      int w = metrics.horizontalAdvance(piece.text);
      // right() is the last pixel inside the rectangle, so right() + 1 is the edge. In a rectangle
      // from 0 to 99, a piece at 60 that is 40 wide ends at 100 and is not cut.
      const bool cut = x + w > rect.right() + 1;
      const QString shown = cut ? metrics.elidedText(piece.text, Qt::ElideRight, rect.right() + 1 - x) : piece.text;
      painter->drawText(QRect(x, rect.top(), w + 1, rect.height()),
                        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
      // What follows a cut piece would lie past the edge.
      if (cut) break;
      x += w;
    }
  }
  painter->restore();
}

// Sums the pieces and adds the insets: 50 pixels of content in a later column ask for 50 + 12 + 2
// = 64. The base class gives the height, raised to at least 18.
QSize ColorList::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  QString text = index.data(Qt::DisplayRole).toString();
  QFontMetrics metrics(option.font);
  int width = 0;
  for (const TextPiece& piece : SplitInlineIcons(text, icons_ ? icons_->count() : 0))
    width += piece.icon >= 0 ? kIconAdvance : metrics.horizontalAdvance(piece.text);
  int inset = index.column() == 0 ? kFirstColumnInset + 4 + (index.data(Qt::DecorationRole).isNull() ? 0 : 20)
                                  : 2 * kColumnInset;
  size.setWidth(width + inset + 2);
  size.setHeight(std::max(size.height(), 18));
  return size;
}

int ColorList::iconAt(const QStyleOptionViewItem& option, const QModelIndex& index, int x) const {
  if (!icons_) return -1;
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QRect rect = textRect(opt, index);
  QFontMetrics metrics(opt.font);
  int position = rect.left();
  for (const TextPiece& piece : SplitInlineIcons(index.data(Qt::DisplayRole).toString(), icons_->count())) {
    int w = piece.icon >= 0 ? kIconAdvance : metrics.horizontalAdvance(piece.text);
    // Each piece owns its left border but not its right one, so a point between two icons belongs
    // to the second.
    if (piece.icon >= 0 && x >= position && x < position + w) return piece.icon;
    position += w;
  }
  return -1;
}

bool ColorList::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  int icon = iconAt(option, index, event->pos().x());
  // iconAt returns -1 when there is no icon list, so icons_ is not null here.
  if (icon >= 0 && !icons_->caption(icon).isEmpty()) {
    QToolTip::showText(event->globalPos(), icons_->caption(icon), view);
    return true;
  }
  QToolTip::hideText();
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Stores the numbers without a repaint; the view shows them when it next draws its rows.
void BarList::setBars(std::vector<int> values, int maximum, int left, int right) {
  values_ = std::move(values);
  maximum_ = maximum;
  left_ = left;
  right_ = right;
}

int BarList::barEnd(int row) const {
  if (maximum_ <= 0 || row < 0 || static_cast<size_t>(row) >= values_.size()) return left_;
  // The product is formed in 64 bits, so large counts do not overflow. With left 10, right 110,
  // maximum 60 and value 30 the bar ends at 10 + 100 * 30 / 60 = 60.
  return left_ + static_cast<int>(static_cast<int64_t>(right_ - left_) * values_[static_cast<size_t>(row)] / maximum_);
}

void BarList::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  ColorList::paint(painter, option, index);
  if (maximum_ <= 0 || index.column() != 0) return;
  int centre = option.rect.center().y();
  // Both corners belong to the rectangle, hence the - 1. The bar is four pixels high, and a value
  // of 0 gives an empty rectangle.
  painter->fillRect(QRect(QPoint(left_, centre - 2), QPoint(barEnd(index.row()) - 1, centre + 1)), Qt::black);
}

void ColorRect::setColor(uint32_t bgr) {
  bgr_ = bgr;
  update();
}

void ColorRect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromBgr(bgr_));
}

void ImageBox::setImage(QImage image) {
  image_ = std::move(image);
  update();
}

void ImageBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Without an image the box is black; with one, the image is drawn unscaled from the top-left
  // corner.
  if (image_.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(0, 0, image_);
}

}  // namespace vantor
