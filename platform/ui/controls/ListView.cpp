#include "platform/ui/controls/ListView.h"

#include <algorithm>

#include "platform/ui/controls/ItemList.h"

namespace platform::ui {

// Made here once, not in every source that puts one on a form.
ListView::~ListView() = default;

void ListView::AddColumn(std::string text, int width) {
  columns_.push_back({std::move(text), width});
  changed();
}

void ListView::SetColumnWidth(int index, int width) {
  if (index < 1 || index > ColumnCount() || width < 0)
    return;
  set(columns_[index - 1].width, width);
}

int ListView::AddItem(std::string text, std::string smallIcon) {
  items_.push_back({std::move(text), std::move(smallIcon), {}, {}});
  changed();
  return Count();
}

void ListView::Clear() {
  items_.clear();
  selected_ = 0;
  changed();
}

void ListView::SetItemText(int index, int col, std::string text) {
  Item& item = items_.at(index - 1);
  if (col <= 1) {
    item.text = std::move(text);
  } else {
    if (static_cast<int>(item.subItems.size()) < col - 1)
      item.subItems.resize(col - 1);
    item.subItems[col - 2] = std::move(text);
  }
  changed();
}

std::string ListView::itemText(int index, int col) const {
  const Item& item = items_.at(index - 1);
  if (col <= 1)
    return item.text;
  return col - 2 < static_cast<int>(item.subItems.size()) ? item.subItems[col - 2] : std::string();
}

void ListView::SetSelectedItem(int index) {
  set(selected_, index >= 1 && index <= Count() ? index : 0);
}

void ListView::SortByColumn(int col) {
  SortBy([col](const Item& a, const Item& b) {
    auto text = [col](const Item& i) {
      if (col <= 1)
        return i.text;
      return col - 2 < static_cast<int>(i.subItems.size()) ? i.subItems[col - 2] : std::string();
    };
    return compareNoCase(text(a), text(b)) < 0;
  });
}

void ListView::SortBy(const std::function<bool(const Item&, const Item&)>& less) {
  // Sort positions so the selection can follow its item.
  std::vector<int> order(items_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(items_[a], items_[b]); });
  std::vector<Item> sorted;
  int selected = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(items_[order[i]]));
    if (order[i] + 1 == selected_)
      selected = static_cast<int>(i) + 1;
  }
  items_ = std::move(sorted);
  selected_ = selected;
  changed();
}

void ListView::clickItem(int index) {
  if (index < 1 || index > Count() || !Enabled())
    return;
  SetSelectedItem(index);
  on.ItemClick(index);
}

}  // namespace platform::ui
