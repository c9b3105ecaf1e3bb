#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {

// The list of a list box or combo box: texts with their ItemData and selection.
// A Sorted list inserts each new item in order of its text, ignoring case.
class ItemList {
 public:
  // Returns the index the item took (NewIndex); index -1 appends (or sorts in).
  int add(std::string text, int index, bool sorted);
  // False when index is out of range.
  bool remove(int index);
  // The same, keeping `current` (a ListIndex) on the item it named: it moves with the items
  // after an insertion, and becomes -1 when its own item is removed.
  int add(std::string text, int index, bool sorted, int& current) {
    const int added = add(std::move(text), index, sorted);
    if (current >= added) ++current;
    return added;
  }
  bool remove(int index, int& current) {
    if (!remove(index)) return false;
    if (current == index)
      current = -1;
    else if (current > index)
      --current;
    return true;
  }
  void clear() { items_.clear(); }
  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  // "" out of range.
  std::string text(int index) const { return valid(index) ? items_[index].text : std::string(); }
  void setText(int index, std::string text) {
    if (valid(index))
      items_[index].text = std::move(text);
  }
  std::int64_t data(int index) const { return valid(index) ? items_[index].data : 0; }
  void setData(int index, std::int64_t data) {
    if (valid(index))
      items_[index].data = data;
  }
  bool selected(int index) const { return valid(index) && items_[index].selected; }
  void setSelected(int index, bool on) {
    if (valid(index))
      items_[index].selected = on;
  }
  // The index of the item whose whole text equals text ignoring case, or -1.
  int findExact(const std::string& text) const;

 private:
  struct Item {
    std::string text;
    std::int64_t data = 0;
    bool selected = false;
  };
  std::vector<Item> items_;
};

// Compares two texts ignoring ASCII case: <0, 0 or >0.
int compareNoCase(const std::string& a, const std::string& b);

}  // namespace platform::ui
