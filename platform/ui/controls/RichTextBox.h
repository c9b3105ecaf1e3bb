#pragma once

#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A text box of coloured and bold runs. The programs append through the
// selection: SelStart at the end, SelColor and SelBold, then SelText.
class RichTextBox : public Control {
 public:
  struct Run {
    std::string text;
    int color = 0;  // 0xBBGGRR
    bool bold = false;
  };
  using Control::Control;

  std::string Text() const;
  // Replaces the whole text with one run in the current colour and weight.
  void SetText(std::string v);
  int SelStart() const { return selStart_; }
  void SetSelStart(int v);
  int SelLength() const { return selLength_; }
  void SetSelLength(int v);
  int SelColor() const { return selColor_; }
  void SetSelColor(int v) { selColor_ = v; }
  bool SelBold() const { return selBold_; }
  void SetSelBold(bool v) { selBold_ = v; }
  // Replaces the selection with text in SelColor and SelBold.
  void SetSelText(const std::string& text);
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { set(locked_, v); }
  const std::vector<Run>& runs() const { return runs_; }
  // Prints the text, with its colours and weights, through the services.
  void SelPrint();

  struct Events {
    Event<> Change;
  } on;

 private:
  int length() const { return static_cast<int>(Text().size()); }
  void merge();

  std::vector<Run> runs_;
  int selStart_ = 0;
  int selLength_ = 0;
  int selColor_ = 0;
  bool selBold_ = false;
  bool locked_ = false;
};

}  // namespace platform::ui
