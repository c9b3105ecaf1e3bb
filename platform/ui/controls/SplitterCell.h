#pragma once

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// One pane of a splitter cell: the container of the control placed in it. The
// cell places its panes.
class SplitterPane : public Control {
 public:
  using Control::Control;
};

// A cell split across into two panes, the upper one (a status panel's place)
// SplitPosition twips tall and the lower one (a button's place) below it. A
// resize of the cell keeps the upper pane's height and gives the rest to the
// lower one; the split stays within the cell.
class SplitterCell : public Control {
 public:
  SplitterCell(Form& form, std::string name, Control* container = nullptr);

  // The split, kept within the cell's height.
  int SplitPosition() const;
  // Negative positions are refused.
  void SetSplitPosition(int v);
  SplitterPane& UpperPane() { return upper_; }
  SplitterPane& LowerPane() { return lower_; }

 private:
  void layout();

  int split_ = 0;
  SplitterPane upper_;
  SplitterPane lower_;
};

}  // namespace platform::ui
