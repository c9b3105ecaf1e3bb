#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ItemList.h"

namespace platform::ui {

// A combo box. Style: 0 drop-down combo (editable text and a list), 1 simple
// combo, 2 drop-down list (the text is always an item of the list).
class ComboBox : public Control {
 public:
  using Control::Control;
  ~ComboBox() override;
  int Style() const { return style_; }
  void SetStyle(int v) { set(style_, v); }
  const std::string& Text() const { return text_; }
  // A drop-down list only takes the text of one of its items (ignoring case).
  void SetText(std::string v);
  void AddItem(std::string text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const { return items_.count(); }
  std::string List(int index) const { return items_.text(index); }
  std::int64_t ItemData(int index) const { return items_.data(index); }
  void SetItemData(int index, std::int64_t data) { items_.setData(index, data); }
  int ListIndex() const { return listIndex_; }
  // Selects an item (its text becomes the Text) and raises Click.
  void SetListIndex(int index);
  int NewIndex() const { return newIndex_; }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v) { sorted_ = v; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v) { maxLength_ = v; }
  // The index of the item whose whole text equals text, ignoring case; -1 none.
  int FindExact(const std::string& text) const { return items_.findExact(text); }

  // The user picks an item from the list.
  void pickItem(int index) {
    if (Enabled())
      SetListIndex(index);
  }
  // The user types into the edit part (not a drop-down list).
  void typeText(const std::string& text);

  struct Events {
    Event<> Click;
    Event<> Change;
  } on;

 private:
  ItemList items_;
  std::string text_;
  int style_ = 0;
  bool sorted_ = false;
  int listIndex_ = -1;
  int newIndex_ = -1;
  int maxLength_ = 0;
};

}  // namespace platform::ui
