#pragma once
// The icons a replay page draws: the icon store's small-icon list as pixmaps, looked up by the
// image names the game report carries (hero, item and skill buttons, bullets, placeholders).

#include <QIcon>
#include <QString>
#include <string_view>

#include "views/widgets/color_list.h"

namespace vantor {

class IconStore;

class PageIcons {
 public:
  // Follows the store (the list grows when data tables for a new map version bring icons).
  void update(const IconStore& store);
  const ListIcons& list() const { return list_; }
  // The list index of an image by name, else of the fallback; -1 when the store has neither.
  int index(std::string_view name, std::string_view fallback = {}) const;
  QIcon icon(std::string_view name, std::string_view fallback = {}) const;
  QPixmap pixmap(std::string_view name, std::string_view fallback = {}) const;
  // "$n$": the inline form ColorList draws as the icon.
  QString inlineIcon(std::string_view name, std::string_view fallback = {}) const;

 private:
  const IconStore* store_ = nullptr;
  size_t loaded_ = 0;
  ListIcons list_;
};

}  // namespace vantor
