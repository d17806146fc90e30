/*
 * Offers the replay's removable chat lines and four check boxes for bulk removal, then writes a
 * cut copy of the replay. The constructor puts each line's sequence number into its list item, and
 * choice() reads the selected numbers and the boxes back when saveTo() makes the cut. "Save as..."
 * runs saveAs(), which asks for a target, starting from defaultTarget(), and closes the dialog
 * once saveTo() succeeds.
 */
#include "views/replay/workshop/workshop_dlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantor {

namespace fs = std::filesystem;

// The replay is used here just to list the chat lines and is not kept; the later cut works from
// the stored path.
WorkshopDlg::WorkshopDlg(const Replay& replay, fs::path replayPath, QWidget* parent)
    : QDialog(parent), replayPath_(std::move(replayPath)) {
  setWindowTitle("Replay Workshop");
  setMinimumSize(500, 300);
  auto* layout = new QVBoxLayout(this);
  auto* boxes = new QGridLayout;
  allMessages_ = new QCheckBox("Remove all messages", this);
  allPings_ = new QCheckBox("Remove all pings", this);
  observerMessages_ = new QCheckBox("Remove observer messages", this);
  observerPings_ = new QCheckBox("Remove observer pings", this);
  boxes->addWidget(allMessages_, 0, 0);
  boxes->addWidget(observerMessages_, 0, 1);
  boxes->addWidget(allPings_, 1, 0);
  boxes->addWidget(observerPings_, 1, 1);
  layout->addLayout(boxes);
  layout->addWidget(new QLabel("Which additional messages to remove?", this));
  layout->addWidget(new QLabel("You are only allowed to remove messages from first 15 seconds of the game.", this));
  lines_ = new QListWidget(this);
  lines_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const WorkshopChatLine& line : WorkshopChatLines(replay)) {
    // The number is padded to three places so the texts line up. The item's data holds the bare
    // number, so choice() need not parse the label.
    auto* item = new QListWidgetItem(QString("%1  %2").arg(line.sequence, 3).arg(QString::fromStdString(line.text)));
    item->setData(Qt::UserRole, line.sequence);
    lines_->addItem(item);
  }
  layout->addWidget(lines_, 1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("Save as...", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  // The accept button leads to saveAs(), not straight to accept(), so a failed or cancelled save
  // leaves the dialog open with its selection.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { saveAs(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

ReplayCutChoice WorkshopDlg::choice() const {
  ReplayCutChoice out;
  for (QListWidgetItem* item : lines_->selectedItems()) out.lines.push_back(item->data(Qt::UserRole).toInt());
  out.allMessages = allMessages_->isChecked();
  out.observerMessages = observerMessages_->isChecked();
  out.allPings = allPings_->isChecked();
  out.observerPings = observerPings_->isChecked();
  return out;
}

fs::path WorkshopDlg::defaultTarget() const {
  const std::string title = replayPath_.stem().string();
  // "games/last.w3g" gives "games/last_cut.w3g". A path without a file name offers just its
  // folder.
  if (title.empty()) return replayPath_.parent_path();
  return replayPath_.parent_path() / (title + "_cut.w3g");
}

Result<void> WorkshopDlg::saveTo(const fs::path& target) {
  Result<CutResult> cut = CutReplayFile(replayPath_, target, choice());
  if (!cut) return cut.error();
  return {};
}

void WorkshopDlg::saveAs() {
  const QString chosen = QFileDialog::getSaveFileName(
      this, "Save replay", QString::fromStdString(defaultTarget().string()), "Warcraft III Replays (*.w3g)");
  if (chosen.isEmpty()) return;
  fs::path target = chosen.toStdString();
  // A typed "game" becomes "game.w3g"; a name that already has an extension, whichever it is,
  // stays as typed.
  if (target.extension().empty()) target += ".w3g";
  if (Result<void> saved = saveTo(target); !saved) {
    QMessageBox::critical(this, "Error", QString::fromStdString(saved.error().message()));
    return;  // stays open for another name
  }
  accept();
}

}  // namespace vantor
