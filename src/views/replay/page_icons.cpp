/*
 * Keeps a pixmap list loaded from the icon store and answers lookups by image name from it. update
 * has to run before the first lookup, because index returns -1 while no store is set. The pixmap,
 * icon and inline text forms all go through index, so they agree on the fallback and on when there
 * is no picture.
 */
#include "views/replay/page_icons.h"

#include "gamedata/images/icon_store.h"

namespace vantor {

void PageIcons::update(const IconStore& store) {
  // A reload happens when the store's address or its entry count changes; otherwise repeated calls
  // cost next to nothing.
  if (store_ == &store && loaded_ == store.listEntries().size()) return;
  store_ = &store;
  loaded_ = store.listEntries().size();
  list_ = ListIcons();
  list_.load(store);
}

int PageIcons::index(std::string_view name, std::string_view fallback) const {
  if (!store_) return -1;
  // Only pictures the store holds: a missing hero or item icon takes no room.
  for (std::string_view wanted : {name, fallback}) {
    const IconEntry* entry = wanted.empty() ? nullptr : store_->find(wanted);
    if (!entry || !entry->picture) continue;
    int index = store_->iconIndex(wanted);
    // The number comes from the store but is used on the list loaded earlier, hence the range
    // check before the pixmap is read.
    if (index >= 0 && index < list_.count() && !list_.icon(index).isNull()) return index;
  }
  return -1;
}

QPixmap PageIcons::pixmap(std::string_view name, std::string_view fallback) const {
  int i = index(name, fallback);
  return i >= 0 ? list_.icon(i) : QPixmap();
}

QIcon PageIcons::icon(std::string_view name, std::string_view fallback) const {
  QPixmap picture = pixmap(name, fallback);
  return picture.isNull() ? QIcon() : QIcon(picture);
}

QString PageIcons::inlineIcon(std::string_view name, std::string_view fallback) const {
  int i = index(name, fallback);
  // Index 7 becomes "$7$"; without a picture the text is empty, so the caller can insert it
  // unconditionally.
  return i >= 0 ? QString("$%1$").arg(i) : QString();
}

}  // namespace vantor
