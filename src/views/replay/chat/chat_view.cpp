/*
 * Shows the chat of one game as a rich text document with a search bar and filters. showGame or
 * setFilterMask leads to render, which has the engine write RTF, reads it into a new QTextDocument
 * and records which view line belongs to which message. Search, messageOnLine and the time links
 * all rest on that line table, so it is rebuilt together with the document. A clicked time link
 * travels as a "seek:" URL to linkClicked, which passes the time on to onSeekRequested.
 */
#include "views/replay/chat/chat_view.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QTextBlock>
#include <QUrl>

#include "analysis/dota_events.h"
#include "app/report_settings_of.h"
#include "core/text.h"
#include "replay/replay.h"
#include "views/replay/chat/chat_filters_dlg.h"
#include "views/shell/desktop_context.h"
#include "views/replay/chat/rtf_document.h"

namespace vantor {

namespace {

// Events a person may want to see on the timeline: the moment of a kill, a fallen building,
// Roshan and the Aegis.
bool IsSeekableEvent(const ChatMessage& message) {
  if (message.mode != kChatSystem) return false;
  switch (message.eventType) {
    case kEventHeroKill:
    case kEventTower:
    case kEventBarracks:
    case kEventCourier:
    case kEventRoshan:
    case kEventAegis:
      return true;
    default:
      return false;
  }
}

// Both the writer of the links in render and their reader in linkClicked use this scheme, so they
// have to change together.
constexpr const char* kSeekScheme = "seek";

}  // namespace

ChatView::ChatView(QWidget* parent) : ReplayPage("Game Chat", parent) {
  placeholder_->hide();
  auto* bar = new QHBoxLayout;
  mode_ = new QComboBox(this);
  mode_->addItems({"Text contains", "Text equals", "Text starts with", "Player chat", "Player event"});
  text_ = new QLineEdit(this);
  text_->setMaxLength(1024);
  text_->setPlaceholderText("Search the chat");
  players_ = new QComboBox(this);
  players_->setMinimumContentsLength(24);
  players_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  next_ = new QPushButton("Find next", this);
  previous_ = new QPushButton("Find prev", this);
  filters_ = new QPushButton("Filters", this);
  bar->addWidget(mode_);
  bar->addWidget(text_, 1);
  bar->addWidget(players_, 1);
  bar->addWidget(next_);
  bar->addWidget(previous_);
  bar->addWidget(filters_);
  auto* pageLayout = static_cast<QVBoxLayout*>(layout());
  pageLayout->addLayout(bar);
  view_ = new QTextBrowser(this);
  view_->setReadOnly(true);
  // With link opening off, the browser does not try to navigate to a "seek:" URL; the click only
  // arrives as anchorClicked.
  view_->setOpenLinks(false);
  view_->setOpenExternalLinks(false);
  view_->setUndoRedoEnabled(false);
  view_->setLineWrapMode(QTextEdit::WidgetWidth);
  pageLayout->addWidget(view_, 1);

  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { showSearchInput(); });
  connect(next_, &QPushButton::clicked, this, [this] { find(true); });
  connect(previous_, &QPushButton::clicked, this, [this] { find(false); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { find(true); });
  connect(filters_, &QPushButton::clicked, this, [this] { openFilters(); });
  connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkClicked(url); });
  // These two calls come last because they touch the search widgets and the view, which must exist
  // by then. showGame(nullptr) puts the page in its empty, disabled state.
  showSearchInput();
  showGame(nullptr);
}

void ChatView::showGame(const ShownGame* game) {
  game_ = game;
  mask_ = kChatFilterAll;  // filters chosen for one game do not carry over to the next
  const bool shown = game != nullptr;
  for (QWidget* w : std::initializer_list<QWidget*>{mode_, text_, players_, next_, previous_, filters_})
    w->setEnabled(shown);
  // The icons are loaded once, with the first game shown, and kept for later games.
  if (game && !iconsLoaded_) {
    icons_.load(game->context.icons);
    iconsLoaded_ = true;
  }
  fillPlayers();
  render();
}

void ChatView::setFilterMask(ChatFilterMask mask) {
  mask_ = mask;
  render();
}

int ChatView::messageOnLine(int line) const {
  if (line < 0 || static_cast<size_t>(line) >= lineMessages_.size()) return -1;
  return lineMessages_[static_cast<size_t>(line)];
}

// Rebuilds the document and both line tables from game_ and mask_. Without a game the tables stay
// empty and a blank document is shown, which also drops the text of the previous game.
void ChatView::render() {
  viewLines_.clear();
  lineMessages_.clear();
  auto* document = new QTextDocument(view_);
  if (!game_) {
    showDocument(document);
    return;
  }
  const SettingsValues& settings = game_->context.settings;
  const ReportSettings reportSettings = ReportSettingsOf(settings, logicalDpiY());
  const std::string rtf = ChatLogRtf(game_->replay, game_->report, mask_, reportSettings, &viewLines_);
  ReadRtfDocument(rtf, *document);
  for (size_t i = 0; i < viewLines_.size(); ++i) {
    const int32_t line = viewLines_[i];
    // A negative line marks a message that is not in the view, for example one that was filtered
    // out.
    if (line < 0) continue;
    if (static_cast<size_t>(line) >= lineMessages_.size()) lineMessages_.resize(static_cast<size_t>(line) + 1, -1);
    lineMessages_[static_cast<size_t>(line)] = static_cast<int32_t>(i);
  }
  // The time of every seekable event becomes a link to that moment of the game.
  const std::vector<ChatMessage>& messages = game_->replay.messages;
  for (size_t i = 0; i < viewLines_.size() && i < messages.size(); ++i) {
    if (viewLines_[i] < 0 || !IsSeekableEvent(messages[i])) continue;
    QTextBlock block = document->findBlockByNumber(viewLines_[i]);
    // The time is the text before the first tab. A line without a tab, or with nothing before it,
    // gets no link.
    const int tab = block.text().indexOf('\t');
    if (!block.isValid() || tab <= 0) continue;
    QTextCursor cursor(block);
    // The cursor starts at the beginning of the block, so this selects the time alone and leaves
    // the tab and the message text unlinked.
    cursor.setPosition(block.position() + tab, QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setAnchor(true);
    // An event at time 90500 gets the address "seek:90500", which linkClicked parses back into the
    // same number.
    link.setAnchorHref(QString("%1:%2").arg(kSeekScheme).arg(messages[i].time));
    link.setUnderlineStyle(QTextCharFormat::DotLine);
    link.setToolTip("Show this moment on the timeline");
    // Merging changes only the properties set in link; the colour and font from the RTF stay.
    cursor.mergeCharFormat(link);
  }
  // Lines of the same time column: a tab stop just past the widest time.
  QFontMetricsF metrics(document->defaultFont());
  // The default font is the one the RTF reader set, so the tab width has to be measured after
  // ReadRtfDocument.
  QTextOption option = document->defaultTextOption();
  option.setTabStopDistance(metrics.horizontalAdvance("-000:00") + metrics.averageCharWidth());
  document->setDefaultTextOption(option);

  QPalette palette = view_->palette();
  const uint32_t bg = static_cast<uint32_t>(settings.chatBg);
  const uint32_t fg = static_cast<uint32_t>(settings.chatFg);
  palette.setColor(QPalette::Base, ColorFromBgr(bg));
  // The palette colour applies to text without a foreground of its own, such as text the reader
  // met under \cf0.
  palette.setColor(QPalette::Text, ColorFromBgr(fg));
  view_->setPalette(palette);
  showDocument(document);
}

void ChatView::showDocument(QTextDocument* document) {
  view_->setDocument(document);  // the view does not own documents made here
  // The old document goes only after the view has switched to the new one, so the view never
  // points at a deleted document. On the first call document_ is null and the delete does nothing.
  delete document_;
  document_ = document;
}

void ChatView::fillPlayers() {
  players_->clear();
  if (!game_) return;
  for (const ColorBoxItem& item : ChatPlayerChoices(game_->replay, game_->report)) {
    const int icon = game_->context.icons.iconIndex(item.icon, "Empty");
    QIcon picture;
    // A missing, out of range or empty icon leaves the picture null, and the player is still
    // listed.
    if (icon >= 0 && icon < icons_.count() && !icons_.icon(icon).isNull()) picture = QIcon(icons_.icon(icon));
    players_->addItem(picture, QString::fromStdString(item.label), item.value);
    const int row = players_->count() - 1;
    // A background of 0 counts as "no colour" and is painted white, which keeps the black text
    // readable.
    players_->setItemData(row, QColor(ColorFromBgr(item.background == 0 ? kWhite : item.background)),
                          Qt::BackgroundRole);
    players_->setItemData(row, QColor(Qt::black), Qt::ForegroundRole);
  }
  players_->setCurrentIndex(0);
}

void ChatView::showSearchInput() {
  // The first three modes search by text, the last two by player; a new mode has to keep this
  // split.
  const bool textMode = mode_->currentIndex() < 3;
  text_->setVisible(textMode);
  players_->setVisible(!textMode);
}

bool ChatView::find(bool forward) {
  if (!game_) return false;
  ChatSearch search;
  // The index is cast straight to the enum, so the order of the entries in mode_ must match
  // ChatSearchMode. The clamp turns the -1 of an empty selection into 0.
  search.mode = static_cast<ChatSearchMode>(std::clamp(mode_->currentIndex(), 0, 4));
  search.text = text_->text().toStdU16String();
  search.player = players_->currentData().isValid() ? players_->currentData().toInt() : 0;
  QTextCursor caret = view_->textCursor();
  const int caretLine = view_->document()->findBlock(caret.selectionStart()).blockNumber();
  std::optional<size_t> found = FindChatMessage(game_->replay, viewLines_, search, caretLine, forward);
  if (!found) {
    QMessageBox::information(this, "Vantor", "Nothing found!");
    return false;
  }
  QTextBlock block = view_->document()->findBlockByNumber(viewLines_[*found]);
  QTextCursor select(block);
  QTextBlock following = block.next();
  // Selects the whole line with its line break. The last line has no following block, so there the
  // selection is empty and only the caret moves.
  select.setPosition(following.isValid() ? following.position() : block.position(), QTextCursor::KeepAnchor);
  view_->setTextCursor(select);
  view_->ensureCursorVisible();
  view_->setFocus();
  return true;
}

void ChatView::openFilters() {
  if (!game_) return;
  ChatFiltersDlg dialog(mask_, !game_->replay.isDota, this);
  // Cancel skips setFilterMask, so the filters stay and nothing is rendered again.
  if (dialog.exec() == QDialog::Accepted) setFilterMask(dialog.result());
}

void ChatView::linkClicked(const QUrl& url) {
  if (url.scheme() != kSeekScheme) return;
  bool ok = false;
  const GameTime time = url.path().toInt(&ok);
  // A path that is not a number is ignored, and so is a click while no handler is set.
  if (ok && onSeekRequested) onSeekRequested(time);
}

}  // namespace vantor
