/*
 * Takes lobby players from a picture or from an opened game and shows what the game cache knows
 * about them. analyseScreenshot() and openPicture() lead to analysePicture(), which reads the
 * names with the glyph sheet; analyseGame() takes them from a game report instead. Both routes end
 * in setRows(), which replaces players_ and runs analysePlayers(), and that refills the report and
 * the list. List rows refer back to players_ by index, so selecting, correcting and activating a
 * row all go through playerOfRow().
 */
#include "views/tools/screenshot_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/library/statistics/player_aliases.h"
#include "core/colors.h"
#include "export/game_report.h"
#include "views/shell/desktop_context.h"
#include "views/library/desktop_library.h"
#include "views/replay/replay_page.h"

namespace vantor {

namespace {

constexpr int kColumns = 5;
// Set in the top byte of a row's kRowValueRole value, above the 24 bits of colour: 0x112233
// becomes 0xFF112233 for a found player and stays 0x00112233 for another.
constexpr uint32_t kFoundMark = 0xFF000000u;
constexpr int kPlayerRole = Qt::UserRole + 1;  // the row's index in the rows, -1 for a heading
// The limit for either side in pixels: 16384 is accepted, 16385 refused.
constexpr int kLargestPicture = 16384;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The picture's pixels as the name reader samples them.
RgbImage ToRgb(const QImage& picture) {
  // QImage pads each line to a multiple of 4 bytes, while the output is packed without gaps. A
  // picture 5 pixels wide has 15 bytes of pixels in a 16-byte line, so the lines must be copied
  // one by one.
  QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  RgbImage out;
  out.width = rgb.width();
  out.height = rgb.height();
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(rgb.constScanLine(y), static_cast<size_t>(out.width) * 3,
                out.rgb.data() + static_cast<size_t>(y) * out.width * 3);
  return out;
}

}  // namespace

// The lobby picture, scaled to the box with its proportions kept.
class LobbyPictureBox : public QWidget {
 public:
  explicit LobbyPictureBox(QWidget* parent = nullptr) : QWidget(parent) {
    setMinimumSize(240, 180);
    setToolTip("The name rows of the lobby picture");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  void setPicture(const QImage& picture) {
    picture_ = picture;
    update();
  }
  QSize sizeHint() const override { return {420, 315}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(115));
    if (picture_.isNull()) {
      painter.setPen(palette().color(QPalette::Text));
      painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                       "No lobby picture.\nCopy a screenshot of the game lobby and press \"Refresh\", or open a "
                       "picture file.");
      return;
    }
    // The part of the lobby that holds the names (the slots' left half, from above the first
    // Sentinel row to below the observers), where a misread name can be compared by eye.
    const double scale = picture_.height() / 1024.0;
    const QRect names =
        QRect(0, static_cast<int>(70 * scale), static_cast<int>(480 * scale), static_cast<int>(580 * scale))
            .intersected(picture_.rect());
    // Fits the part into the widget and centres it: 360 x 435 in a box of 420 x 315 becomes 260 x
    // 315, with 80 pixels free on each side.
    QSize size = names.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_, names);
  }

 private:
  QImage picture_;
};

ScreenshotDlg::ScreenshotDlg(DesktopContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  auto* refresh = new QPushButton("Refresh");
  refresh->setToolTip("Read the player names from the lobby screenshot on the clipboard");
  auto* open = new QPushButton("Open picture...");
  open->setToolTip("Read the player names from a lobby screenshot saved as PNG or JPEG");
  status_ = new QLabel;
  status_->setWordWrap(true);
  top->addWidget(refresh);
  top->addWidget(open);
  top->addWidget(status_, 1);
  layout->addLayout(top);

  list_ = new QTreeWidget;
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  // The view does not take ownership of a delegate, so it is a member of this dialog.
  list_->setItemDelegate(&delegate_);
  list_->setHeaderLabels({"Player", "Games", "Best K-D", "Worst K-D", "Won %"});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsClickable(false);
  list_->setToolTip("Double-click a player found in the game cache to list his games");
  name_ = new QLineEdit;
  name_->setPlaceholderText("Name of the selected player");
  modify_ = new QPushButton("Modify");
  modify_->setToolTip("Replace the selected player's name (when it was read wrongly)");
  auto* edit = new QHBoxLayout;
  edit->addWidget(name_, 1);
  edit->addWidget(modify_);
  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(list_, 1);
  leftLayout->addLayout(edit);

  pictureBox_ = new LobbyPictureBox;
  auto* splitter = new QSplitter;
  splitter->addWidget(left);
  splitter->addWidget(pictureBox_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  splitter->setChildrenCollapsible(false);
  layout->addWidget(splitter, 3);

  layout->addWidget(new QLabel("Played together before:"));
  report_ = new QPlainTextEdit;
  report_->setReadOnly(true);
  report_->setPlaceholderText("No two of these players have played together before (in the game cache).");
  layout->addWidget(report_, 1);

  connect(refresh, &QPushButton::clicked, this, [this] { analyseScreenshot(); });
  connect(open, &QPushButton::clicked, this, [this] {
    QString file =
        QFileDialog::getOpenFileName(this, "Open picture", QString(), "Pictures (*.png *.jpg *.jpeg);;All Files (*)");
    // openPicture() leaves its reason on the status line, and the message box repeats it from
    // there.
    if (!file.isEmpty() && !openPicture(file)) QMessageBox::critical(this, "Error", status_->text());
  });
  connect(modify_, &QPushButton::clicked, this, [this] { modifyName(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    if (modify_->isEnabled()) modifyName();
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { rowSelected(); });
  connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
    // Headings and players not found in the cache do nothing when activated.
    const int index = playerOfRow(row);
    if (index < 0 || !onPlayerStatsRequested) return;
    const LobbyPlayer& p = players_[static_cast<size_t>(index)];
    if (p.found()) onPlayerStatsRequested(p.name);
  });
  // Shows the empty lobby at the start. This has to come after the widgets are made, since it
  // fills list_ and report_ and sets name_ and modify_.
  setRows(LobbyRows(), {});
}

bool ScreenshotDlg::loadSheet() {
  // Loading is tried once and the outcome kept, a failure too: after -1 the sheet is not looked
  // for again. A missing archive counts as a failure.
  if (sheetState_ == 0) sheetState_ = context_.archive && LoadShippedGlyphSheet(*context_.archive, sheet_) ? 1 : -1;
  return sheetState_ > 0;
}

void ScreenshotDlg::setStatus(const QString& text, bool failure) {
  status_->setText(text);
  status_->setStyleSheet(failure ? "color: #b00000;" : "");
}

void ScreenshotDlg::analyseScreenshot() {
  QImage image = QApplication::clipboard()->image();
  // The order matters: for a null picture analysePicture() clears the status line, so the hint has
  // to be set afterwards.
  analysePicture(image, "the clipboard");
  if (image.isNull())
    setStatus("The clipboard holds no picture. Copy a screenshot of the game lobby and press \"Refresh\".");
}

bool ScreenshotDlg::openPicture(const QString& path) {
  QImageReader reader(path);
  // The size is asked for before the picture is decoded, so an oversized one is refused without
  // allocating its pixels. A format that does not tell its size gives an invalid one and goes on
  // to read().
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kLargestPicture || size.height() > kLargestPicture)) {
    setStatus(QString("Cannot read the picture %1: it is larger than %2 pixels.").arg(path).arg(kLargestPicture), true);
    return false;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    setStatus(QString("Cannot read the picture %1: %2.").arg(path, reader.errorString()), true);
    return false;
  }
  analysePicture(image, QFileInfo(path).fileName());
  // True means that the picture was decoded. With no glyph sheet it is still true, and
  // analysePicture() reports that on the status line.
  return true;
}

void ScreenshotDlg::analysePicture(const QImage& picture, const QString& source) {
  // The picture is kept and shown before anything can fail, so it is visible even when its names
  // cannot be read.
  picture_ = picture;
  pictureBox_->setPicture(picture);
  if (picture.isNull()) {
    setRows(LobbyRows(), {});
    setStatus({});
    return;
  }
  if (!loadSheet()) {
    setRows(LobbyRows(), {});
    setStatus("The resources hold no glyph sheet \"wc3font\": names cannot be read from pictures.", true);
    return;
  }
  setRows(LobbyRows(RecogniseLobby(ToRgb(picture), sheet_)), {});
  setStatus(QString("Names read from %1 (%2 x %3). Select a name read wrongly to correct it.")
                .arg(source)
                .arg(picture.width())
                .arg(picture.height()));
}

void ScreenshotDlg::analyseGame(const ShownGame& game, const std::string& selectName) {
  // The names no longer come from a picture, so the old one is removed from the box.
  picture_ = QImage();
  pictureBox_->setPicture(picture_);
  setRows(LobbyRowsOfGame(game.report), game.path.string());
  setStatus(game.report.isDota
                ? QString("The players of %1.").arg(QString::fromStdString(game.path.filename().string()))
                : QString("%1 is not a DotA game.").arg(QString::fromStdString(game.path.filename().string())));
  // Selects the first player whose name matches exactly, passing over headings. With an empty
  // selectName the selection stays as fillList() left it.
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = list_->topLevelItem(i);
    const int index = playerOfRow(row);
    if (index >= 0 && !selectName.empty() && players_[static_cast<size_t>(index)].name == selectName) {
      list_->setCurrentItem(row);
      break;
    }
  }
}

void ScreenshotDlg::setRows(std::vector<LobbyPlayer> rows, const std::string& gamePath) {
  players_ = std::move(rows);
  // Kept so that modifyName() can repeat the analysis with the same game path.
  gamePath_ = gamePath;
  analysePlayers();
}

// The analysis runs before fillList(), which draws the statistics held in players_. The report
// gets one line of text for each line returned.
void ScreenshotDlg::analysePlayers() {
  std::vector<std::string> lines =
      AnalysePlayers(players_, LoadedGameCache(context_), gamePath_, PlayerAliases(context_.settings.playerAliases));
  QStringList text;
  for (const std::string& line : lines) text << Text(line);
  report_->setPlainText(text.join('\n'));
  fillList();
}

void ScreenshotDlg::fillList() {
  // Taken before clear(), which deletes the items. The selection is carried over by player index,
  // so a corrected row stays selected after the rebuild.
  const int current = playerOfRow(list_->currentItem());
  list_->clear();
  QFont bold = list_->font();
  bold.setBold(true);
  QTreeWidgetItem* selected = nullptr;
  for (size_t i = 0; i < players_.size(); ++i) {
    const LobbyPlayer& p = players_[i];
    const LobbySide side = LobbySideOf(p.color);
    // A heading is added wherever the side differs from the previous player's. Two Sentinel
    // players followed by a Scourge one give headings before players 0 and 2; this needs players_
    // grouped by side, or headings would repeat.
    if (i == 0 || LobbySideOf(players_[i - 1].color) != side) {
      auto* heading = new QTreeWidgetItem(list_);
      heading->setText(0, LobbySideName(side));
      heading->setFont(0, bold);
      heading->setData(0, kRowValueRole, 0u);
      // The -1 must be set: a role without data reads as 0, which would make the heading stand for
      // the first player.
      heading->setData(0, kPlayerRole, -1);
    }
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, Text(LobbyRowName(p)));
    if (p.unreadable) {
      QFont italic = list_->font();
      italic.setItalic(true);
      row->setFont(0, italic);
      row->setToolTip(0,
                      "The name in this slot is written in letters the glyph sheet does not hold. Select the "
                      "row, type the name and press \"Modify\".");
    }
    row->setData(0, kPlayerRole, static_cast<int>(i));
    row->setData(0, kRowValueRole, (LightPlayerColor(p.color) & 0xFFFFFFu) | (p.found() ? kFoundMark : 0u));
    if (p.found()) {
      row->setFont(0, bold);
      row->setText(1, QString::number(p.games));
    }
    if (p.hasKd) {
      row->setText(2, QString("%1-%2").arg(p.bestKills).arg(p.bestDeaths));
      row->setText(3, QString("%1-%2").arg(p.worstKills).arg(p.worstDeaths));
    }
    // A negative share leaves the cell empty, while a real zero is shown as 0%.
    if (p.wonPercent() >= 0) row->setText(4, QString("%1%").arg(p.wonPercent()));
    for (int column = 1; column < kColumns; ++column) row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    if (static_cast<int>(i) == current) selected = row;
  }
  // Setting the current item reaches rowSelected() through currentItemChanged. Without a row to
  // select it is called directly, so that the edit and button are switched off.
  if (selected)
    list_->setCurrentItem(selected);
  else
    rowSelected();
}

int ScreenshotDlg::playerOfRow(const QTreeWidgetItem* row) const {
  if (!row) return -1;
  const int index = row->data(0, kPlayerRole).toInt();
  // The range check matters while setRows() is at work: players_ is already the new vector while
  // the list still holds the old rows. Old row 11 with 10 new players gives -1.
  return index >= 0 && static_cast<size_t>(index) < players_.size() ? index : -1;
}

// Keeps the edit and "Modify" in step with the current row: both are usable only on a player's
// row, and the edit then starts from his present name.
void ScreenshotDlg::rowSelected() {
  const int index = playerOfRow(list_->currentItem());
  name_->setText(index >= 0 ? Text(players_[static_cast<size_t>(index)].name) : QString());
  name_->setEnabled(index >= 0);
  modify_->setEnabled(index >= 0);
}

void ScreenshotDlg::modifyName() {
  const int index = playerOfRow(list_->currentItem());
  if (index < 0) return;
  players_[static_cast<size_t>(index)].name = name_->text().trimmed().toStdString();
  // A typed name replaces the unreadable mark, so the row loses its italics and hint when the list
  // is rebuilt.
  players_[static_cast<size_t>(index)].unreadable = false;
  analysePlayers();
}

}  // namespace vantor
