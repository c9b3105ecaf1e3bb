#include "suite/programs/VantorMonitorFollow/WaitForm.h"

#include <algorithm>

namespace monitor_follow {

namespace {
constexpr int kBarHeight = 300;
constexpr int kLineHeight = 210;   // one line of the 8.25-point bold label
constexpr int kCharsPerLine = 48;  // of the label's width
}  // namespace

WaitForm::WaitForm() : Form("WaitForm") {
  SetCaption("Please Wait...");
  SetStartUpPosition(2);
  SetClientSize(4800, 1140);
  lblText.SetAlignment(2);
  lblText.SetFontBold(true);
  lblText.SetFontSize(8.25);
  on.Load.connect([this] { Form_Load(); });
}

void WaitForm::Form_Load() {
  labelHeight_ = ScaleHeight() - 240 - kBarHeight - 120;
  lblText.Move(120, 120, ScaleWidth() - 240, labelHeight_);
  SetText("Please wait...");
  placeBar();
}

void WaitForm::placeBar() {
  pbProgress.Move(120, ScaleHeight() - 120 - kBarHeight, ScaleWidth() - 240, kBarHeight);
}

void WaitForm::SetText(const std::string& text) {
  lblText.SetCaption(text);
  // The label's height follows its text (word wrap), and the window follows the label.
  const int lines = std::max<int>(1, (static_cast<int>(text.size()) + kCharsPerLine - 1) / kCharsPerLine);
  const int height = std::max(labelHeight_, lines * kLineHeight);
  SetClientSize(ScaleWidth(), ScaleHeight() + height - labelHeight_);
  lblText.Move(120, 120, ScaleWidth() - 240, height);
  labelHeight_ = height;
  placeBar();
  // Not drawn here by running the loop: that would run posted set-change work in the
  // middle of the build. The window shows the text when the loop next runs.
}

void WaitForm::SetRange(std::int16_t n) {
  pbProgress.SetMin(0);
  pbProgress.SetMax(n);
  pbProgress.SetValue(0);
}

void WaitForm::SetProgress(std::int16_t i) {
  pbProgress.SetValue(i);
}

}  // namespace monitor_follow
