#pragma once
// "Search options": the criteria of a replay search (file, game and mode texts, five players
// with their heroes, and ranges of players, versions, length and the day saved). "Search"
// checks the numbers and versions and closes with the criteria.

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTimeEdit>
#include <array>
#include <ctime>
#include <optional>

#include "app/library/search/search_criteria.h"

namespace vantor {

struct DesktopContext;

class SearchDlg : public QDialog {
 public:
  SearchDlg(DesktopContext& context, QWidget* parent = nullptr, std::time_t now = std::time(nullptr));

  // The criteria of the fields, or an error with the message (and the field at fault in *field).
  Result<SearchCriteria> readCriteria(QWidget** field = nullptr) const;
  // The criteria "Search" accepted.
  const SearchCriteria& criteria() const { return criteria_; }

  struct PlayerRow {
    QComboBox* match = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* hero = nullptr;
  };
  QComboBox* fileMatch = nullptr;
  QLineEdit* fileName = nullptr;
  QComboBox* gameMatch = nullptr;
  QLineEdit* gameName = nullptr;
  QComboBox* modeMatch = nullptr;
  QLineEdit* mode = nullptr;
  std::array<PlayerRow, 5> players;
  QLineEdit* playersFrom = nullptr;
  QLineEdit* playersTo = nullptr;
  QLineEdit* mapFrom = nullptr;
  QLineEdit* mapTo = nullptr;
  QLineEdit* patchFrom = nullptr;
  QLineEdit* patchTo = nullptr;
  QTimeEdit* lengthFrom = nullptr;
  QTimeEdit* lengthTo = nullptr;
  QDateEdit* savedFrom = nullptr;
  QDateEdit* savedTo = nullptr;

 private:
  void search();
  QComboBox* makeHeroBox(DesktopContext& context);

  SearchCriteria criteria_;
};

}  // namespace vantor
