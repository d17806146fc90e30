/*
 * Edits a private copy of a filter mask through check boxes sorted into two groups. mask_ holds
 * the truth: a click changes the mask first, and showMask then redraws the kind boxes and both
 * group boxes from it. The caller reads result() once exec() has returned; Cancel leaves the
 * caller's own mask as it was.
 */
#include "views/replay/chat/chat_filters_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace vantor {

ChatFiltersDlg::ChatFiltersDlg(ChatFilterMask mask, bool restricted, QWidget* parent)
    : QDialog(parent), mask_(mask), restricted_(restricted) {
  setWindowTitle("Chat filters");
  auto* layout = new QVBoxLayout(this);
  const char* const groupNames[] = {"Chat messages", "Game messages"};
  std::array<QGridLayout*, 2> grids{};
  std::array<int, 2> counts{};
  for (int group = 0; group < 2; ++group) {
    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* header = new QCheckBox(groupNames[group], frame);
    header->setTristate(true);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    frameLayout->addWidget(header);
    grids[static_cast<size_t>(group)] = new QGridLayout;
    frameLayout->addLayout(grids[static_cast<size_t>(group)]);
    layout->addWidget(frame);
    groups_[static_cast<size_t>(group)] = header;
    // A click on the group's box sets the whole group (the box's own next state is not used).
    connect(header, &QCheckBox::clicked, this, [this, group] {
      mask_ = ChatFilterGroupClick(mask_, group, restricted_);
      showMask();
    });
  }
  std::span<const ChatFilterBox> filters = ChatFilterBoxes();
  for (size_t i = 0; i < filters.size(); ++i) {
    const int group = filters[i].group;
    auto* box =
        new QCheckBox(QString::fromUtf8(filters[i].label.data(), static_cast<qsizetype>(filters[i].label.size())));
    // Each group counts its own boxes and fills rows of three: its fifth box has n = 4 and lands
    // in row 1, column 1.
    const int n = counts[static_cast<size_t>(group)]++;
    grids[static_cast<size_t>(group)]->addWidget(box, n / 3, n % 3);
    // A box that is not offered is hidden but still stored, so an index into boxes_ stays equal to
    // the index into ChatFilterBoxes().
    box->setVisible(ChatFilterBoxShown(i, restricted));
    boxes_.push_back(box);
    const ChatFilterMask bit = filters[i].bit;
    // clicked, unlike toggled, is not emitted by setChecked, so the redraw in showMask cannot call
    // back into this handler.
    connect(box, &QCheckBox::clicked, this, [this, bit](bool checked) {
      mask_ = checked ? mask_ | bit : mask_ & ~bit;
      showMask();
    });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Hidden kinds count as off from the start, so the group state only looks at what is shown.
  mask_ = ChatFilterDialogResult(mask_, restricted_);
  showMask();
}

void ChatFiltersDlg::showMask() {
  std::span<const ChatFilterBox> filters = ChatFilterBoxes();
  for (size_t i = 0; i < filters.size(); ++i)
    boxes_[i]->setChecked(ChatFilterBoxShown(i, restricted_) && (mask_ & filters[i].bit));
  for (int group = 0; group < 2; ++group) {
    // 1 means all on and 0 all off; any other state is drawn as partly checked.
    const int state = ChatFilterGroupState(mask_, group, restricted_);
    groups_[static_cast<size_t>(group)]->setCheckState(state == 1   ? Qt::Checked
                                                       : state == 0 ? Qt::Unchecked
                                                                    : Qt::PartiallyChecked);
  }
}

}  // namespace vantor
