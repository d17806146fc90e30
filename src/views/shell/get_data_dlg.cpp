/*
 * Asks where the data for an unknown version should come from and turns the answer into a
 * NoDataChoice. DialogNoDataPrompt::ask() prepares the version list, runs the dialog and returns
 * its choice(), or nullopt when nothing usable was chosen. Inside the dialog the four radio
 * buttons drive everything: each new selection runs update(), which decides whether "OK" and
 * "Always" can be used, and choice() reads the same buttons at the end.
 */
#include "views/shell/get_data_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/version_number.h"

namespace vantor {

namespace {

// The values are the positions in actions_ and the button ids in the group, so their order must
// match the list built in the constructor.
enum Action { kCopyClosest, kCopyVersion, kReplayMap, kTypedMap };

QString VersionText(VersionNumber version) { return QString::fromStdString(FormatVersion(version)); }

}  // namespace

GetDataDlg::GetDataDlg(VersionNumber version, const std::string& mapPath, const std::vector<VersionNumber>& versions,
                       VersionNumber closest, QWidget* parent)
    : QDialog(parent), closest_(closest), replayMap_(mapPath) {
  setWindowTitle("No data");
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel("No data for version:"));
  auto* versionEdit = new QLineEdit(VersionText(version));
  versionEdit->setEnabled(false);
  head->addWidget(versionEdit, 1);
  layout->addLayout(head);

  auto* group = new QButtonGroup(this);
  // A closest version of 0 means there is none; the brackets are then left empty and the button is
  // disabled below.
  actions_ = {new QRadioButton(closest ? QString("Copy data from closest version (%1)").arg(VersionText(closest))
                                       : QString("Copy data from closest version ()")),
              new QRadioButton("Copy data from version"), new QRadioButton("Load data from map used in replay"),
              new QRadioButton("Load data from the following map:")};
  for (int i = 0; i < static_cast<int>(actions_.size()); ++i) group->addButton(actions_[static_cast<size_t>(i)], i);
  versionList_ = new QComboBox;
  // The number is stored with each entry, so choice() need not parse the text that is shown.
  for (VersionNumber v : versions) versionList_->addItem(VersionText(v), static_cast<int>(v));
  // findData() gives -1 when closest is not in the list, which leaves the box without a selection;
  // choice() tests for that.
  versionList_->setCurrentIndex(versionList_->findData(static_cast<int>(closest)));
  mapEdit_ = new QLineEdit(QString::fromStdString(mapPath));
  auto* browse = new QPushButton("Browse...");
  connect(browse, &QPushButton::clicked, [this] {
    // Spaces separate the patterns of a filter, so '?' stands for the space or underscore inside a
    // map's name.
    QString file = QFileDialog::getOpenFileName(
        this, QString(), mapEdit_->text(),
        "DotA Maps (DotA?Allstars?v6.*.w3x DotA?v6.*.w3x);;All Warcraft Maps (*.w3m *.w3x);;All Files (*)");
    if (!file.isEmpty()) mapEdit_->setText(file);
  });
  auto* grid = new QGridLayout;
  grid->addWidget(actions_[kCopyClosest], 0, 0, 1, 3);
  grid->addWidget(actions_[kCopyVersion], 1, 0);
  grid->addWidget(versionList_, 1, 1, 1, 2);
  grid->addWidget(actions_[kReplayMap], 2, 0, 1, 3);
  grid->addWidget(actions_[kTypedMap], 3, 0, 1, 3);
  grid->addWidget(mapEdit_, 4, 0, 1, 2);
  grid->addWidget(browse, 4, 2);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  // Without known versions nothing can be copied; without the replay's map it cannot be read.
  const bool canCopy = !versions.empty();
  // Disabled buttons cannot be chosen, so choice() does not check again that a source exists.
  actions_[kCopyClosest]->setEnabled(canCopy && closest != 0);
  actions_[kCopyVersion]->setEnabled(canCopy);
  versionList_->setEnabled(canCopy);
  actions_[kReplayMap]->setEnabled(!mapPath.empty());

  save_ = new QCheckBox("Save data for this version");
  save_->setChecked(true);
  always_ = new QCheckBox("Always perform the selected action");
  layout->addWidget(save_);
  layout->addWidget(always_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // A change of selection reports two buttons, the one going off and the one going on; only the
  // second is acted on.
  connect(group, &QButtonGroup::idToggled, [this](int, bool on) {
    if (on) update();
  });
  // No button is checked at the start, so this first call disables "OK" until one is picked.
  update();
}

// Hides QWidget::update(): called inside this class, the name sets the control states and does not
// ask for a repaint.
void GetDataDlg::update() {
  const int chosen = [this] {
    for (size_t i = 0; i < actions_.size(); ++i)
      if (actions_[i]->isChecked()) return static_cast<int>(i);
    return -1;
  }();
  // Only the choices that need no further input can be taken for every later replay.
  always_->setEnabled(chosen == kCopyClosest || chosen == kReplayMap);
  // A disabled box would keep its tick, and the tick would return when another action enables it
  // again.
  if (!always_->isEnabled()) always_->setChecked(false);
  ok_->setEnabled(chosen >= 0);
}

// Mode 1 copies the data of sourceVersion, mode 2 reads the map at mapPath. An action whose input
// is lacking, such as a typed map with an empty path, gives nullopt just like no action.
std::optional<NoDataChoice> GetDataDlg::choice() const {
  NoDataChoice choice;
  choice.save = save_->isChecked();
  choice.always = always_->isEnabled() && always_->isChecked();
  if (actions_[kCopyClosest]->isChecked()) {
    choice.mode = 1;
    choice.sourceVersion = closest_;
  } else if (actions_[kCopyVersion]->isChecked() && versionList_->currentIndex() >= 0) {
    choice.mode = 1;
    choice.sourceVersion = static_cast<VersionNumber>(versionList_->currentData().toInt());
  } else if (actions_[kReplayMap]->isChecked()) {
    choice.mode = 2;
    // The path given to the constructor, not the text of the edit, which starts out the same but
    // may have been changed.
    choice.mapPath = replayMap_;
  } else if (actions_[kTypedMap]->isChecked() && !mapEdit_->text().isEmpty()) {
    choice.mode = 2;
    choice.mapPath = mapEdit_->text().toStdString();
  } else {
    return std::nullopt;
  }
  return choice;
}

std::optional<NoDataChoice> DialogNoDataPrompt::ask(VersionNumber version, std::string_view mapPath,
                                                    DotaDataStore& store) {
  if (!interactive_) return std::nullopt;
  // Sorted first because the dialog expects its versions in ascending order.
  store.SortVersions();
  GetDataDlg dialog(version, std::string(mapPath), store.VersionList(), store.ClosestVersion(version));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Can still be nullopt after "OK", which the caller then sees as a cancel.
  return dialog.choice();
}

}  // namespace vantor
