#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ItemList.h"

namespace platform::ui {

// A list of texts. ListIndex is the current item (-1 none); NewIndex the index of
// the item added last. MultiSelect: 0 one item, 1 simple, 2 extended.
class ListBox : public Control {
 public:
  using Control::Control;
  ~ListBox() override;
  // Adds an item at index, or in order (Sorted) or at the end when index is -1.
  void AddItem(std::string text, int index = -1);
  // Out of range: nothing (the original raised an error the callers never provoke).
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return items_.count(); }
  std::string List(int index) const { return items_.text(index); }
  void SetList(int index, std::string text) {
    items_.setText(index, std::move(text));
    changed();
  }
  std::int64_t ItemData(int index) const { return items_.data(index); }
  void SetItemData(int index, std::int64_t data) { items_.setData(index, data); }
  bool Selected(int index) const { return items_.selected(index); }
  void SetSelected(int index, bool on);
  int ListIndex() const { return listIndex_; }
  // Selects an item (or -1 for none) and raises Click when it changed.
  void SetListIndex(int index);
  int NewIndex() const { return newIndex_; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v) { sorted_ = v; }
  int MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(int v) { multiSelect_ = v; }
  int SelCount() const;
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int v) { set(topIndex_, v); }

  // The user clicks an item (with Shift/Ctrl of a multi-select list).
  void clickItem(int index, int shift = 0);
  void dblClickItem(int index) {
    clickItem(index);
    on.DblClick();
  }

  // The user presses a key while the list has the focus: KeyDown first (KeyCode
  // 0 drops the key), then Up, Down, Home and End move the current item of a
  // single-select list (Click when it changes). True when the key was taken.
  bool pressKey(int keyCode, int shift = 0);

  struct Events {
    Event<> Click;
    Event<> DblClick;
    Event<int&, int> KeyDown;  // KeyCode, Shift
    // The user clicked an item (after Click), also one already selected, which raises no
    // Click of a single-select list.
    Event<int> ItemClicked;
  } on;

 private:
  ItemList items_;
  bool sorted_ = false;
  int multiSelect_ = 0;
  int listIndex_ = -1;
  int newIndex_ = -1;
  int anchor_ = -1;
  int topIndex_ = 0;
};

}  // namespace platform::ui
