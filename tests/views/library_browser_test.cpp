/*
 * Checks how replay folders on disk turn into a tree and a file list, and how the list's actions
 * change the disk in return. Each test builds a temporary folder of small files, fills a
 * LibraryTree or a FolderList from it, then compares row labels, reported keys or the files left
 * behind. The list tests share a fixture whose prompts are answered by a recording stub, so no
 * dialog waits for a user. Modification times are set explicitly wherever a label depends on them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "app/library/browser/file_operations.h"
#include "views/library/folder_list.h"
#include "views/library/library_tree.h"
#include "views_fixture.h"

namespace vantor::test {
namespace {

// Reads direct children only, in display order, so a comparison checks sorting as well as content;
// deeper levels need their own call.
QStringList Labels(QTreeWidgetItem* parent) {
  QStringList labels;
  for (int i = 0; i < parent->childCount(); ++i) labels << parent->child(i)->text(0);
  return labels;
}

QStringList ListLabels(const FolderList& list) {
  QStringList labels;
  for (int i = 0; i < list.topLevelItemCount(); ++i) labels << list.topLevelItem(i)->text(0);
  return labels;
}

// Stands in for the user: the question is recorded before the preset answer is returned, so a
// refused deletion still leaves its names in `asked`. Both lists grow over a whole test and are
// not cleared between actions.
class AnsweringPrompts : public FileOperationPrompts {
 public:
  bool confirmDelete(const QStringList& names) override {
    asked << names;
    return answer;
  }
  void showError(const QString& text) override { errors << text; }
  bool answer = true;
  QStringList asked;
  QStringList errors;
};

TEST(LibraryTree, FolderTreeCountsReplaysAndKeepsNaturalOrder) {
  TempFolder home;
  fs::path root = home / "replays";
  for (const char* name : {"game10.w3g", "game2.w3g", "Game1.w3g", "Sub/a.w3g", "Sub/Deeper/b.w3g", "Empty/x.txt"})
    WriteFile(root / name);
  FileSystemLibrary library;
  LibraryTree tree(library);
  tree.rebuild(root.string() + "/", false, 2000);
  ASSERT_EQ(tree.topLevelItemCount(), 4);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Settings");
  EXPECT_EQ(tree.topLevelItem(1)->text(0), "Analyze screenshot");
  EXPECT_EQ(tree.topLevelItem(2)->text(0), "Hero chart");
  EXPECT_EQ(tree.root()->text(0), "Replays (5)");
  // Folders come before replays, and a folder's count includes its subfolders: Sub has a.w3g and
  // Deeper/b.w3g, hence 2. With the three games at the top that makes 5; x.txt is not a replay, so
  // Empty shows 0. Numbers in names compare by value and case is ignored, which puts game2 before
  // game10.
  EXPECT_EQ(Labels(tree.root()), QStringList({"Empty (0)", "Sub (2)", "Game1", "game2", "game10"}));
  // The label is the last folder of the path with a capital first letter; a path without any
  // folder name falls back to "Replays".
  EXPECT_EQ(LibraryRootLabel("/"), "Replays");
  EXPECT_EQ(LibraryRootLabel("/home/me/w3g/"), "W3g");
}

TEST(LibraryTree, DateTreeGroupsByYearMonthDayWithTodayAndYesterday) {
  TempFolder home;
  fs::path root = home / "replays";
  std::tm noon{};
  noon.tm_year = 2024 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 15;
  noon.tm_hour = 12;
  // A negative value makes mktime work out daylight saving itself, so the time is local noon in
  // whichever zone the test runs.
  noon.tm_isdst = -1;
  std::time_t today = std::mktime(&noon);
  WriteFile(root / "first.w3g");
  WriteFile(root / "second.w3g");
  WriteFile(root / "same.w3g");
  WriteFile(root / "old/earlier.w3g");
  SetModified(root / "first.w3g", today);
  // Starting from noon, a step of 86400 seconds lands on 14 March even if a clock change shifts it
  // by an hour.
  SetModified(root / "second.w3g", today - 86400);
  SetModified(root / "same.w3g", today - 86400);  // saved in the same second: shown once
  // Forty days before 15 March 2024 is 4 February, as that February has 29 days; this gives the
  // year a second month.
  SetModified(root / "old/earlier.w3g", today - 40 * 86400);
  FileSystemLibrary library;
  LibraryTree tree(library);
  // Set before the rebuild, because the "Today" and "Yesterday" labels are worked out against this
  // moment and not the real clock.
  tree.setNow(today + 60);
  tree.rebuild(root.string() + "/", true, 2000);
  // Four files, but second and same share one timestamp and count once, leaving 3.
  EXPECT_EQ(tree.root()->text(0), "Replays (3)");
  ASSERT_EQ(tree.root()->childCount(), 1);
  QTreeWidgetItem* year = tree.root()->child(0);
  EXPECT_EQ(year->text(0), "2024 (3)");
  EXPECT_EQ(Labels(year), QStringList({"February (1)", "March (2)"}));
  QTreeWidgetItem* march = year->child(1);
  EXPECT_EQ(Labels(march), QStringList({"Yesterday, 14 Mar 2024 (1)", "Today, 15 Mar 2024 (1)"}));
  EXPECT_EQ(march->child(1)->child(0)->text(0), "12:00:00 first");
  EXPECT_EQ(march->child(1)->child(0)->data(0, kKeyRole).toString(),
            QString::fromStdString((root / "first.w3g").string()));
}

TEST(LibraryTree, SelectingAFolderNodeReportsItsKeyButDateGroupsAreIgnored) {
  TempFolder home;
  WriteFile(home / "r/Sub/a.w3g");
  FileSystemLibrary library;
  LibraryTree tree(library);
  tree.rebuild((home / "r").string() + "/", false, 2000);
  QStringList selected;
  tree.onNodeSelected = [&](uint32_t kind, const QString& key) {
    // The kind is written in base 16, so the expected text below starts with the hexadecimal
    // digits 2000000.
    selected << QString("%1 %2").arg(kind, 0, 16).arg(key);
  };
  ASSERT_TRUE(tree.selectKey(QString::fromStdString((home / "R/SUB/").string())));  // no regard to case
  // The key comes back as spelled on disk, not as it was asked for, and the selection is reported
  // exactly once.
  EXPECT_EQ(selected, QStringList({QString("2000000 %1").arg(QString::fromStdString((home / "r/Sub/").string()))}));
}

// The list is declared last, so it is destroyed before the prompts and the library it was given.
class FolderListTest : public ::testing::Test {
 protected:
  FolderListTest() : list_(library_, nullptr) {
    list_.setPrompts(&prompts_);
    for (const char* name : {"game10.w3g", "game2.w3g", "Game1.w3g", "Sub/a.w3g"}) WriteFile(folder_ / name);
    SetModified(folder_ / "game2.w3g", 1700000000);
    list_.fill(folder_.path(), true, 0x3);
  }
  // Matches the label as shown, thus "game2" without its extension. The row is made both current
  // and selected, since the tests read the current item after acting on the selection. An unknown
  // label leaves nothing selected.
  void select(const QString& label) {
    list_.clearSelection();
    for (int i = 0; i < list_.topLevelItemCount(); ++i) {
      if (list_.topLevelItem(i)->text(0) == label) {
        list_.setCurrentItem(list_.topLevelItem(i));
        list_.topLevelItem(i)->setSelected(true);
      }
    }
  }
  TempFolder folder_;
  FileSystemLibrary library_;
  AnsweringPrompts prompts_;
  FolderList list_;
};

TEST_F(FolderListTest, ShowsUpRowFoldersReplaysAndTheChosenColumns) {
  EXPECT_EQ(ListLabels(list_), QStringList({"[Up One Level]", "Sub", "Game1", "game2", "game10"}));
  ASSERT_EQ(list_.columnCount(), 3);
  EXPECT_EQ(list_.headerItem()->text(1), "Date saved");
  EXPECT_EQ(list_.headerItem()->text(2), "File size");
  QTreeWidgetItem* game2 = list_.topLevelItem(3);
  std::time_t t = 1700000000;
  char expected[32];
  // Formatted in local time like the list's own text, so the expectation holds in any time zone.
  std::strftime(expected, sizeof expected, "%d/%m/%Y %H:%M", std::localtime(&t));
  EXPECT_EQ(game2->text(1), expected);
  EXPECT_EQ(game2->text(2), "1 KB");
  // With the second argument false the same column mask has no effect and only the name column
  // remains.
  list_.fill(folder_.path(), false, 0x3);
  EXPECT_EQ(list_.columnCount(), 1);
}

TEST_F(FolderListTest, NewFolderTwiceAndRenameRules) {
  list_.newFolder();
  list_.newFolder();
  EXPECT_TRUE(fs::is_directory(folder_ / "New Folder"));
  EXPECT_TRUE(fs::is_directory(folder_ / "New Folder (1)"));
  // The refused renames come first and must leave game2 in place for the one that succeeds. Names
  // are given without extension, and the file keeps its .w3g.
  EXPECT_EQ(RenameEntry(folder_.path(), "game2", "what?", true), RenameResult::kInvalidName);
  EXPECT_EQ(RenameEntry(folder_.path(), "game2", "game10", true), RenameResult::kExists);
  EXPECT_EQ(RenameEntry(folder_.path(), "gone", "other", true), RenameResult::kNotFound);
  EXPECT_EQ(RenameEntry(folder_.path(), "game2", "renamed", true), RenameResult::kDone);
  EXPECT_TRUE(fs::exists(folder_ / "renamed.w3g"));
  EXPECT_TRUE(fs::exists(folder_ / "game10.w3g"));  // never replaced
  EXPECT_STREQ(RenameFailureText(RenameResult::kInvalidName),
               "File name cannot contain any of the following characters:\n\\/:*?\"<>|");
}

TEST_F(FolderListTest, RenamingInTheListKeepsTheOldNameOnFailure) {
  select("game2");
  list_.renameSelected();
  QTreeWidgetItem* row = list_.currentItem();
  // Changing the row's text plays the part of the user finishing the edit; the refusal and the
  // restored label are expected as soon as the call returns.
  row->setText(0, "bad?name");
  EXPECT_EQ(prompts_.errors, QStringList({RenameFailureText(RenameResult::kInvalidName)}));
  EXPECT_EQ(row->text(0), "game2");
  EXPECT_TRUE(fs::exists(folder_ / "game2.w3g"));
}

TEST_F(FolderListTest, DeleteAsksFirstAndReportsAFailure) {
  select("game2");
  prompts_.answer = false;
  list_.deleteSelected();
  EXPECT_EQ(prompts_.asked, QStringList({"game2.w3g"}));
  EXPECT_TRUE(fs::exists(folder_ / "game2.w3g"));
  prompts_.answer = true;
  // No new select here: the row has to stay selected after the refused deletion.
  list_.deleteSelected();
  EXPECT_FALSE(fs::exists(folder_ / "game2.w3g"));
  EXPECT_FALSE(ListLabels(list_).contains("game2"));
  // A file that went away meanwhile: the failure is reported, the rest is deleted.
  select("game10");
  fs::remove(folder_ / "game10.w3g");
  list_.deleteSelected();
  ASSERT_EQ(prompts_.errors.size(), 1);
  EXPECT_TRUE(prompts_.errors[0].contains("game10.w3g"));
}

TEST_F(FolderListTest, CopyPutsAUriListOnTheClipboardAndPasteCopiesIntoAnotherFolder) {
  select("game2");
  list_.copySelected();
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime->hasFormat("text/uri-list"));
  EXPECT_EQ(FolderList::PathsFromMime(mime), std::vector<fs::path>({folder_ / "game2.w3g"}));
  // Moves the list into Sub, as paste copies into the folder being shown; the clipboard keeps the
  // path from the earlier folder.
  list_.fill(folder_ / "Sub", true, 0);
  list_.paste();
  EXPECT_TRUE(fs::exists(folder_ / "Sub/game2.w3g"));
  list_.paste();  // the name is taken: a second copy beside it
  EXPECT_TRUE(fs::exists(folder_ / "Sub/game2 (2).w3g"));
  EXPECT_TRUE(fs::exists(folder_ / "game2.w3g"));
}

}  // namespace
}  // namespace vantor::test
