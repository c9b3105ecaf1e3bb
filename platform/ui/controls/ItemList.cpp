#include "platform/ui/controls/ItemList.h"

#include <cctype>

namespace platform::ui {

int compareNoCase(const std::string& a, const std::string& b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int ItemList::add(std::string text, int index, bool sorted) {
  if (sorted && index < 0) {
    index = 0;
    while (index < count() && compareNoCase(items_[index].text, text) <= 0) ++index;
  }
  if (index < 0 || index > count())
    index = count();
  items_.insert(items_.begin() + index, Item{std::move(text)});
  return index;
}

bool ItemList::remove(int index) {
  if (!valid(index))
    return false;
  items_.erase(items_.begin() + index);
  return true;
}

int ItemList::findExact(const std::string& text) const {
  for (int i = 0; i < count(); ++i)
    if (compareNoCase(items_[i].text, text) == 0)
      return i;
  return -1;
}

}  // namespace platform::ui
