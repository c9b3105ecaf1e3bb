#pragma once

#include <algorithm>
#include <vector>

#include "platform/ui/controls/Control.h"

namespace platform::ui {

// A text box of coloured, bold and underlined runs, each with the left indent
// of its paragraph in twips. The programs append through the selection:
// SelStart at the end, SelColor, SelBold, SelUnderline and SelIndent, then SelText.
class RichTextBox : public Control {
 public:
  struct Run {
    std::string text;
    int color = 0;  // 0xBBGGRR
    bool bold = false;
    bool underline = false;
    int indent = 0;  // twips; a paragraph takes the indent of its first run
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
  bool SelUnderline() const { return selUnderline_; }
  void SetSelUnderline(bool v) { selUnderline_ = v; }
  int SelIndent() const { return selIndent_; }
  // Negative indents are taken as 0.
  void SetSelIndent(int v) { selIndent_ = std::max(0, v); }
  // Replaces the selection with text in SelColor, SelBold, SelUnderline and SelIndent.
  // Appending at the end with nothing selected costs the same however long the text is.
  void SetSelText(const std::string& text);
  // The selected text.
  std::string SelText() const;
  // Gives the selected text SelColor and SelUnderline, keeping its weight and indent.
  // The cost grows with the runs from the selection to the end, not with the whole text.
  void FormatSelection();
  bool Locked() const { return locked_; }
  void SetLocked(bool v) { set(locked_, v); }
  const std::vector<Run>& runs() const { return runs_; }
  // Prints the text, with its colours, weights, underlines and indents, through the services.
  void SelPrint();

  struct Events {
    Event<> Change;
  } on;

 private:
  int length() const { return size_; }
  void merge();
  // Splits the runs so that one starts at pos (0 < pos < length); the index of that run.
  std::size_t splitAt(int pos);

  std::vector<Run> runs_;
  int size_ = 0;  // the characters of all runs
  int selStart_ = 0;
  int selLength_ = 0;
  int selColor_ = 0;
  bool selBold_ = false;
  bool selUnderline_ = false;
  int selIndent_ = 0;
  bool locked_ = false;
};

}  // namespace platform::ui
