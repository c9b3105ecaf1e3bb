#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A list of items in report view: columns with header texts and widths (twips),
// one row per item with its text, small icon key, sub-item texts and tag. Items
// and columns are numbered from 1, as the programs number them.
class ListView : public Control {
 public:
  struct Item {
    std::string text;
    std::string smallIcon;
    std::vector<std::string> subItems;  // columns 2 onwards
    std::string tag;
  };
  struct Column {
    std::string text;
    int width;
  };
  using Control::Control;
  ~ListView() override;

  void AddColumn(std::string text, int width);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const Column& ColumnHeader(int index) const { return columns_.at(index - 1); }
  void SetColumnWidth(int index, int width);

  // Adds an item at the end; returns its index.
  int AddItem(std::string text, std::string smallIcon = {});
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  const Item& ItemAt(int index) const { return items_.at(index - 1); }
  // Sets the text of column col (1 the item's text) of an item.
  void SetItemText(int index, int col, std::string text);
  void SetItemTag(int index, std::string tag) { items_.at(index - 1).tag = std::move(tag); }
  // The text of column col of an item, "" when it has none.
  std::string itemText(int index, int col) const;

  // The selected item's index, 0 for none.
  int SelectedItem() const { return selected_; }
  void SetSelectedItem(int index);
  // The small icons' image list: key → picture key the renderer draws.
  const std::vector<std::string>& SmallIcons() const { return icons_; }
  void SetSmallIcons(std::vector<std::string> keys) { set(icons_, std::move(keys)); }

  // Sorts by column col (1-based) ascending, ignoring case; the selection stays
  // with its item. A stable sort.
  void SortByColumn(int col);
  // Sorts by a comparison of items; stable.
  void SortBy(const std::function<bool(const Item&, const Item&)>& less);

  // The user clicks an item: it becomes selected, then ItemClick.
  void clickItem(int index);
  void clickColumnHeader(int col) {
    if (col >= 1 && col <= ColumnCount())
      on.ColumnClick(col);
  }
  // The user drags a column border to a new width.
  void resizeColumnByUser(int col, int width) { SetColumnWidth(col, width); }

  struct Events {
    Event<int> ItemClick;    // the item's index
    Event<int> ColumnClick;  // the column's index
  } on;

 private:
  std::vector<Column> columns_;
  std::vector<Item> items_;
  std::vector<std::string> icons_;
  int selected_ = 0;
};

}  // namespace platform::ui
