// The game info page, the chat page (and the RTF reader behind it), the chat filters and the
// replay workshop, on the demo game, real DotA games and small fixtures.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include "app/report_settings_of.h"
#include "core/version_number.h"
#include "export/chat_log.h"
#include "replay/replay_reader.h"
#include "views/replay/chat/chat_filters_dlg.h"
#include "views/replay/chat/chat_view.h"
#include "views/replay/game_info/game_info_dlg.h"
#include "views/replay/chat/rtf_document.h"
#include "views/replay/workshop/workshop_dlg.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

fs::path Demo() { return EnvPath("VANTOR_DEMO"); }
fs::path RealDotaGame() {
  return EnvPath("VANTOR_TESTDATA") /
         "replays/dota/zhangbo2008_some-replay-of-dota-20201025__11Game____99_ID501_21-06-05-13-47__1407244.w3g";
}
// A game of 65 minutes: every player ends it with six items.
fs::path LongDotaGame() {
  return EnvPath("VANTOR_TESTDATA") /
         "replays/platform/"
         "zhangbo2008_some-replay-of-dota-20201025__11Game_-____dsaf3241_ID369_20-04-06-15-04__ea02ecf.w3g";
}

// What "--dota VERSION" does at start-up: the games are read as that DotA version.
void ReadAsDotaVersion(StartedProgram& program, std::optional<VersionNumber> version) {
  DesktopContext& context = program.context();
  context.dotaVersion = version;
  DotaAnalysisConfig config;
  config.dotaVersion = version;
  context.analysis = std::make_unique<DotaAnalysis>(*context.store, config);
}

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text, colour and weight at a position of a document.
QTextCharFormat FormatAt(const QTextDocument& document, int block, int column) {
  QTextBlock b = document.findBlockByNumber(block);
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    QTextFragment f = it.fragment();
    const int start = f.position() - b.position();
    if (column >= start && column < start + f.length()) return f.charFormat();
  }
  return {};
}

TEST(RtfDocument, KeepsColoursBoldUnderlineAndOneBlockPerLine) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Noto Sans;}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
      "\\f0\\cf2\\fs24\\pard\\b\n"
      "1:05\t {\\ul\\cf1 Ann:} a \\{b\\} \\\\ \\u1046?\\u-3?x\\line\n"
      "\\line\n"
      "{\\b0 plain} {\\cf0 auto}\\line\n}";
  QTextDocument document;
  ASSERT_TRUE(ReadRtfDocument(rtf, document));
  EXPECT_EQ(document.toPlainText(),
            QString("1:05\t Ann: a {b} \\ ") + QChar(0x0416) + QChar(0xFFFD) + "x\n\nplain auto\n");
  EXPECT_EQ(document.blockCount(), 4);
  const QTextCharFormat time = FormatAt(document, 0, 0);
  EXPECT_EQ(time.foreground().color(), QColor(0, 128, 255));
  EXPECT_EQ(time.fontWeight(), QFont::Bold);
  EXPECT_FALSE(time.fontUnderline());
  EXPECT_DOUBLE_EQ(time.fontPointSize(), 12.0);
  const QTextCharFormat name = FormatAt(document, 0, 6);
  EXPECT_EQ(name.foreground().color(), QColor(255, 0, 0));
  EXPECT_TRUE(name.fontUnderline());
  EXPECT_EQ(FormatAt(document, 0, 12).foreground().color(), QColor(0, 128, 255));  // the group ended
  EXPECT_EQ(FormatAt(document, 2, 0).fontWeight(), QFont::Normal);
  EXPECT_EQ(FormatAt(document, 2, 6).foreground().style(), Qt::NoBrush);  // \cf0: the automatic colour
  EXPECT_TRUE(document.defaultFont().families().contains("Noto Sans"));
}

TEST(RtfDocument, UnbalancedGroupsAreReportedWithTheTextSoFar) {
  QTextDocument document;
  EXPECT_FALSE(ReadRtfDocument("{\\rtf1 hello {\\b world", document));
  EXPECT_EQ(document.toPlainText(), "hello world");
  std::string deep(100, '{');
  EXPECT_FALSE(ReadRtfDocument(deep, document));
}

// The chat page shows exactly the engine's chat text, line for line (view line n is block n).
TEST(ChatView, ShowsTheEnginesChatTextForTheDemoAndARealGame) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  for (const fs::path& replay : {Demo(), RealDotaGame()}) {
    ReadAsDotaVersion(program, replay == Demo() ? std::nullopt : std::optional(ParseVersion("6.84")));
    VantorDlg& window = program.window();
    ASSERT_TRUE(window.openReplay(replay)) << replay;
    ASSERT_TRUE(window.replay().isDota) << replay;
    auto* chat = dynamic_cast<ChatView*>(window.page(1));
    ASSERT_NE(chat, nullptr);
    const ReportSettings settings = ReportSettingsOf(program.context().settings, chat->logicalDpiY());
    const std::string expected = ChatLogText(window.replay(), window.report(), kChatFilterAll, settings);
    ASSERT_GT(expected.size(), 100u) << replay;
    EXPECT_EQ(chat->view()->document()->toPlainText().toStdString(), expected) << replay;

    // Filters: without hero kills the page shows the engine's filtered text.
    chat->setFilterMask(kChatFilterAll & ~0x100u);
    EXPECT_EQ(chat->view()->document()->toPlainText().toStdString(),
              ChatLogText(window.replay(), window.report(), kChatFilterAll & ~0x100u, settings));
    chat->setFilterMask(kChatFilterAll);

    // "Find next" from the top selects the whole line of the first match.
    std::vector<int32_t> lines;
    ChatLogRtf(window.replay(), window.report(), kChatFilterAll, settings, &lines);
    const ChatMessage* first = nullptr;
    for (size_t i = 0; i < lines.size() && !first; ++i)
      if (lines[i] >= 0 && window.replay().messages[i].mode <= 3) first = &window.replay().messages[i];
    ASSERT_NE(first, nullptr);
    chat->modeBox()->setCurrentIndex(1);  // "Text equals"
    chat->textBox()->setText(QString::fromStdU16String(std::u16string(first->textWide.view())));
    chat->view()->moveCursor(QTextCursor::Start);
    ASSERT_TRUE(chat->find(true));
    const QTextCursor selected = chat->view()->textCursor();
    const QTextBlock block = chat->view()->document()->findBlock(selected.selectionStart());
    EXPECT_EQ(selected.selectionStart(), block.position());
    EXPECT_TRUE(block.text().endsWith(QString::fromStdU16String(std::u16string(first->textWide.view()))));
  }
}

TEST(ChatView, ClickingTheTimeOfAKillAsksForThatMoment) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  ASSERT_TRUE(program.window().openReplay(Demo()));
  auto* chat = dynamic_cast<ChatView*>(program.window().page(1));
  ASSERT_NE(chat, nullptr);
  std::optional<GameTime> asked;
  chat->onSeekRequested = [&](GameTime time) { asked = time; };
  const Replay& replay = program.window().replay();
  QTextDocument* document = chat->view()->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    const QString href = block.begin().atEnd() ? QString() : block.begin().fragment().charFormat().anchorHref();
    if (href.isEmpty()) continue;
    const int message = chat->messageOnLine(block.blockNumber());
    ASSERT_GE(message, 0);
    EXPECT_EQ(replay.messages[static_cast<size_t>(message)].mode, kChatSystem);
    emit chat->view()->anchorClicked(QUrl(href));
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(*asked, replay.messages[static_cast<size_t>(message)].time);
    return;
  }
  FAIL() << "no event line of the demo links to the timeline";
}

TEST(ChatFiltersDlg, AnotherGameOffersEightBoxesAndTheGroupBoxSetsItsGroup) {
  ChatFiltersDlg restricted(kChatFilterAll, true);
  int shown = 0;
  for (size_t i = 0; i < ChatFilterBoxes().size(); ++i) shown += restricted.box(i)->isVisibleTo(&restricted) ? 1 : 0;
  EXPECT_EQ(shown, 8);
  EXPECT_EQ(restricted.result(), ChatFilterDialogResult(kChatFilterAll, true));

  ChatFiltersDlg dialog(kChatFilterAll & ~0x2u, false);  // no ally chat
  EXPECT_EQ(dialog.groupBox(0)->checkState(), Qt::PartiallyChecked);
  dialog.groupBox(0)->click();  // mixed: all on
  EXPECT_TRUE(dialog.box(1)->isChecked());
  EXPECT_EQ(dialog.groupBox(0)->checkState(), Qt::Checked);
  dialog.groupBox(0)->click();  // all on: all off
  EXPECT_EQ(dialog.result() & 0x10000Fu, 0u);
  EXPECT_EQ(dialog.groupBox(1)->checkState(), Qt::Checked);
}

TEST(WorkshopDlg, NeverWritesOverTheReplayItReads) {
  TempFolder folder;
  const fs::path source = folder / "game.w3g";
  fs::copy_file(Demo(), source);
  const std::vector<char> before = ReadBytes(source);
  auto replay = std::make_unique<Replay>();
  ReplayReader reader;
  ASSERT_TRUE(reader.loadFile(*replay, source, {}));
  WorkshopDlg dialog(*replay, source);
  ASSERT_GT(dialog.lines()->count(), 0);
  dialog.lines()->item(0)->setSelected(true);
  dialog.allPings()->setChecked(true);
  EXPECT_EQ(dialog.defaultTarget(), folder / "game_cut.w3g");

  for (const fs::path& same : {source, folder / "." / "game.w3g"}) {
    Result<void> saved = dialog.saveTo(same);
    ASSERT_FALSE(saved) << same;
    EXPECT_EQ(saved.error().message(), "refusing to write over the replay being cut: " + source.string());
  }
  fs::create_hard_link(source, folder / "link.w3g");
  EXPECT_FALSE(dialog.saveTo(folder / "link.w3g"));
  EXPECT_EQ(ReadBytes(source), before);

  // The copy lacks the chosen line and reads back.
  Result<void> saved = dialog.saveTo(dialog.defaultTarget());
  ASSERT_TRUE(saved) << saved.error().message();
  auto cut = std::make_unique<Replay>();
  ASSERT_TRUE(reader.loadFile(*cut, dialog.defaultTarget(), {}));
  EXPECT_EQ(WorkshopChatLines(*cut).size() + 1, WorkshopChatLines(*replay).size());
  EXPECT_EQ(ReadBytes(source), before);
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(GameInfoDlg, ARealGameShowsUnreportedFiguresAsUnknownAndGroupsThePlayersBySide) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  ReadAsDotaVersion(program, ParseVersion("6.84"));
  VantorDlg& window = program.window();
  ASSERT_TRUE(window.openReplay(RealDotaGame()));
  ASSERT_TRUE(window.replay().isDota);
  auto* info = dynamic_cast<GameInfoDlg*>(window.page(0));
  ASSERT_NE(info, nullptr);
  QTreeWidget* players = info->players();
  QStringList headers;
  for (int c = 0; c < players->columnCount(); ++c) headers << players->headerItem()->text(c);
  const int kills = static_cast<int>(headers.indexOf("Kills"));
  const int level = static_cast<int>(headers.indexOf("Level"));
  ASSERT_GE(kills, 0);
  ASSERT_GE(level, 0);
  ASSERT_GT(players->topLevelItemCount(), 2);
  EXPECT_TRUE(players->topLevelItem(0)->text(0).endsWith("Sentinel"));
  int rows = 0;
  for (int r = 0; r < players->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = players->topLevelItem(r);
    const int id = GameInfoDlg::PlayerOfRow(row);
    if (id < 0) continue;
    const PlayerReport* p = window.report().player(static_cast<uint8_t>(id));
    ASSERT_NE(p, nullptr);
    if (!p->hero) continue;
    ++rows;
    EXPECT_EQ(row->text(kills), p->kills ? QString::number(*p->kills) : QString("?")) << p->name;
    EXPECT_NE(row->text(kills), "0") << "an unreported figure shows as 0";
    EXPECT_EQ(row->text(level), QString::number(p->level));
  }
  EXPECT_EQ(rows, 10);
  EXPECT_TRUE(window.report().statsFromMap);  // the platform's end-of-game stores
  // Facts: the map name, and a picture (the shipped lane map: the map is not on this machine).
  bool mapName = false;
  for (int r = 0; r < info->facts()->topLevelItemCount(); ++r)
    mapName = mapName || (info->facts()->topLevelItem(r)->text(0) == "Map name" &&
                          info->facts()->topLevelItem(r)->text(1) == "qcloud_20067621.w3x");
  EXPECT_TRUE(mapName);
  EXPECT_FALSE(info->picture()->shown().isNull());
  EXPECT_TRUE(info->matchupText().contains(" VS "));
  // Double-clicking a player asks for his build.
  std::optional<int> picked;
  info->onPlayerPicked = [&](int id) { picked = id; };
  emit players->itemActivated(players->topLevelItem(1), 0);
  EXPECT_EQ(picked, GameInfoDlg::PlayerOfRow(players->topLevelItem(1)));
}

// The players of a long game at the window's first size (1100 x 720) and wider: the six item
// icons at the list's right end stay in view and no figure or heading is cut; when the list is
// short of room the hero's and the player's names give it up, down to a few letters with the whole
// name in their tooltip, and take it back in a wider window. With VANTOR_KEEP_PICTURES set to a
// folder, the page is left there as a picture at each width.
TEST(GameInfoDlg, EveryItemIconOfALongGameStaysInViewAtTheFirstWindowSize) {
  StartedProgram program;
  ASSERT_TRUE(program.loaded());
  VantorDlg& window = program.window();
  window.show();
  ASSERT_EQ(window.size(), QSize(1100, 720));
  ASSERT_TRUE(window.openReplay(LongDotaGame()));
  auto* info = dynamic_cast<GameInfoDlg*>(window.page(0));
  ASSERT_NE(info, nullptr);
  QTreeWidget* players = info->players();
  QHeaderView* header = players->header();
  const QAbstractItemView* cells = players;  // the widest cell of a column: its sizeHintForColumn
  QStringList headers;
  for (int c = 0; c < players->columnCount(); ++c) headers << players->headerItem()->text(c);
  const int items = static_cast<int>(headers.indexOf("Items"));
  ASSERT_GE(items, 0);
  for (int width : {1100, 1700}) {
    SCOPED_TRACE(width);
    window.resize(width, 720);
    QApplication::processEvents();
    const int room = players->viewport()->width();
    bool namesCut = false;
    for (int c = 0; c < players->columnCount(); ++c) {
      if (players->isColumnHidden(c)) continue;
      SCOPED_TRACE(headers[c].toStdString());
      const int size = header->sectionSize(c);
      EXPECT_LE(header->sectionViewportPosition(c) + size, room);
      EXPECT_GE(size, header->sectionSizeHint(c));  // the heading whole
      if (c > 1) {
        EXPECT_GE(size, cells->sizeHintForColumn(c));  // every figure and icon whole
        continue;
      }
      if (size >= cells->sizeHintForColumn(c)) continue;
      namesCut = true;
      for (int r = 0; r < players->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = players->topLevelItem(r);
        const PlayerReport* p = window.report().player(static_cast<uint8_t>(GameInfoDlg::PlayerOfRow(row)));
        if (GameInfoDlg::PlayerOfRow(row) < 0 || !p) continue;
        EXPECT_EQ(row->toolTip(c).toStdString(), c == 0 ? p->name : p->hero->name);
      }
    }
    EXPECT_EQ(namesCut, width == 1100);
    EXPECT_EQ(players->horizontalScrollBar()->maximum(), 0);  // nothing to scroll to
    int sixItems = 0;
    for (const PlayerReport& p : window.report().players)
      sixItems += std::count_if(p.finalInventory.begin(), p.finalInventory.end(),
                                [](auto& item) { return item.has_value(); }) == 6;
    EXPECT_GE(sixItems, 8);
    if (const fs::path keep = EnvPath("VANTOR_KEEP_PICTURES"); !keep.empty()) {
      fs::create_directories(keep);
      window.grab().save(
          QString::fromStdString((keep / ("game-info-long-" + std::to_string(width) + ".png")).string()));
    }
  }
}

}  // namespace
}  // namespace vantor::test
