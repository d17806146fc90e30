#pragma once
// The action log's lines as a list model for a virtual list: the view asks only for the rows on
// screen, so a game of tens of thousands of commands fills at once. Columns: the game time, the
// player (on his slot colour) and the command; object ids of the map's objects are shown with
// their names unless the raw codes are asked for.

#include <QAbstractTableModel>

#include "replay/action_text.h"

namespace vantor {

class Replay;

class ActionLogModel : public QAbstractTableModel {
 public:
  enum Column { kTime = 0, kPlayer = 1, kText = 2, kColumnCount = 3 };
  // The raw line text (player id digits and text), for the delegate that draws the objects.
  static constexpr int kRawTextRole = Qt::UserRole + 1;

  explicit ActionLogModel(QObject* parent = nullptr);
  // Shows a log (nullptr: none). The log, the replay and the map must outlive the model's use.
  void setLog(const ActionLog* log, const Replay* replay, const MapObjectNames* map, bool relTime);
  void setRaw(bool raw);
  bool raw() const { return raw_; }
  const ActionLog* log() const { return log_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const ActionLog* log_ = nullptr;
  const Replay* replay_ = nullptr;
  const MapObjectNames* map_ = nullptr;
  bool relTime_ = true;
  bool raw_ = false;
};

}  // namespace vantor
