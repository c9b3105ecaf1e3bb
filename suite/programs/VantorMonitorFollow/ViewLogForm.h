#pragma once
// The "Log" window: the program log's rows under their column names, each column as wide
// as its widest cell. Empty while the log is closed. UI thread only.

#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/ProgramLog.h"

namespace monitor_follow {

class ViewLogForm : public platform::ui::Form {
 public:
  explicit ViewLogForm(const ProgramLog& log);

  platform::ui::Grid grid{*this, "grid"};

 private:
  void Form_Load();
  void Form_Resize();
  const ProgramLog& log_;
};

}  // namespace monitor_follow
