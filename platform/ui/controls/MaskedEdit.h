#pragma once

#include "platform/ui/controls/TextBox.h"

namespace platform::ui {

// An edit box whose text follows a mask: "9" takes a digit, any other character
// of the mask stands for itself; the text may be shorter than the mask, never
// longer (MaxLength is the mask's length). An empty mask takes any text. A key
// the mask refuses is dropped; a text given whole (set by the program or pasted)
// that does not fit is refused whole. Setting the mask keeps the present text,
// so a program empties the mask, sets the text and sets the mask back.
class MaskedEdit : public TextBox {
 public:
  using TextBox::TextBox;
  const std::string& Mask() const { return mask_; }
  void SetMask(std::string mask);
  // True when text fits the mask.
  bool fits(const std::string& text) const override;

 private:
  std::string mask_;
};

}  // namespace platform::ui
