/*
 * Serves the lines of an action log to a Qt view as a three-column table, making each cell's value
 * when the view asks for it. setLog stores plain pointers to the log, the replay and the map's
 * names, and data reads through them on every later call. Without a log the table has no rows,
 * without a replay the times are written by FormatGameTime, and without a map the object codes
 * stay raw.
 */
#include "views/replay/action_log/action_log_model.h"

#include <QColor>

#include "core/colors.h"
#include "replay/replay.h"
#include "views/widgets/color_list.h"

namespace vantor {

ActionLogModel::ActionLogModel(QObject* parent) : QAbstractTableModel(parent) {}

// The pointers are swapped between beginResetModel and endResetModel so that views drop their old
// indexes before the row count changes. The lines are not copied, so a log refilled in place needs
// another setLog.
void ActionLogModel::setLog(const ActionLog* log, const Replay* replay, const MapObjectNames* map, bool relTime) {
  beginResetModel();
  log_ = log;
  replay_ = replay;
  map_ = map;
  relTime_ = relTime;
  endResetModel();
}

// Announces a change of the text column alone, since the other two do not depend on raw_. The row
// check keeps an empty model from building an index for row -1.
void ActionLogModel::setRaw(bool raw) {
  if (raw == raw_) return;
  raw_ = raw;
  if (rowCount() > 0) emit dataChanged(index(0, kText), index(rowCount() - 1, kText), {Qt::DisplayRole});
}

int ActionLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !log_ ? 0 : static_cast<int>(log_->lines.size());
}

int ActionLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ActionLogModel::data(const QModelIndex& index, int role) const {
  if (!log_ || !index.isValid() || index.row() >= rowCount()) return {};
  const ActionLogLine& line = log_->lines[static_cast<size_t>(index.row())];
  // The line's player id is the index into the log's names, so names needs an entry for each id
  // that occurs in the lines.
  const ActionLogName& name = log_->names[line.playerId()];
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == kTime)
        return replay_ ? QString::fromStdString(FormatRelativeTime(*replay_, line.time, 2, relTime_))
                       : QString::fromStdString(FormatGameTime(line.time, 2));
      if (index.column() == kPlayer)
        return QString::fromUtf8(name.name.data(), static_cast<qsizetype>(name.name.size()));
      return QString::fromStdString(ExpandObjectNames(line.text, raw_ || !map_, map_).text);
    case Qt::TextAlignmentRole:
      if (index.column() == kTime) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      if (index.column() == kPlayer && !name.name.empty()) return ColorFromBgr(PlayerColor(name.slotColor));
      return {};
    case Qt::ForegroundRole:
      if (index.column() == kPlayer && !name.name.empty()) {
        // Dark text on the light colours (yellow, teal, light blue, ...), white on the dark ones.
        QColor back = ColorFromBgr(PlayerColor(name.slotColor));
        // lightness() runs from 0 to 255: 141 gives black text, 140 still white.
        return back.lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
      }
      return {};
    case kRawTextRole:
      return QString::fromStdString(line.text);
    default:
      return {};
  }
}

QVariant ActionLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[kColumnCount] = {"Time", "Player", "Action"};
  return section >= 0 && section < kColumnCount ? QString(kTitles[section]) : QVariant();
}

}  // namespace vantor
