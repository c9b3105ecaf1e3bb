#pragma once
// The progress window the configuration cache is built under: a label and a bar.
// UI thread only.

#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/ConfigCache.h"

namespace monitor_follow {

class WaitForm : public platform::ui::Form, public BuildProgress {
 public:
  WaitForm();

  // The label takes the text, the window grows or shrinks with it, and it is drawn again.
  void SetText(const std::string& text) override;
  void SetRange(std::int16_t n) override;
  void SetProgress(std::int16_t i) override;

  platform::ui::Label lblText{*this, "lblText"};
  platform::ui::ProgressBar pbProgress{*this, "pbProgress"};

 private:
  void Form_Load();
  void placeBar();
  int labelHeight_ = 0;
};

}  // namespace monitor_follow
