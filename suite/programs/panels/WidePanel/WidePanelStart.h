#pragma once
// The start of the full-function panel: the backdrop, the please-wait window, the set choice
// read back from SETS.DAT, the configuration loaded and the panel window shown; or, when no
// valid choice is remembered, the launcher started and the panel ended.
//
// The other three panels start the same way, with these differences:
//   program    panel window          display slots        please-wait window afterwards
//   WidePanel  PCLEVELForm           RedimDisplayArray(4)  closed
//   TwinPanel  the salvo window      none                  hidden
//   GridPanel  the X-Y window        RedimDisplayArray(12) hidden
//   CopyPanel  the dubs window       none                  hidden
// WidePanel loads its window before it clears mainConfiguration; the others set the flag
// without loading their window first. All four close their panel window first when they
// hand over to the launcher.

#include <filesystem>
#include <functional>

#include "suite/programs/panels/WidePanel/PCLEVELForm.h"
#include "suite/programs/panels/core/PanelWindow.h"

namespace suite::panels {

class WidePanelProgram : public PanelProgram<PCLEVELForm> {
 public:
  static constexpr std::int16_t kDisplaySlots = 4;
  static constexpr PanelStartOrder kStartOrder{.loadWindowFirst = true, .closePleaseWait = true};

  // `folder` is the working folder (SETS.DAT, the memory files; the current one when empty),
  // `launcherFolder` where the launcher lies, `end` what ends the program.
  WidePanelProgram(std::filesystem::path folder, std::filesystem::path launcherFolder, std::function<void()> end)
      : PanelProgram(std::move(folder), std::move(launcherFolder), std::move(end), kDisplaySlots, kStartOrder) {}
};

}  // namespace suite::panels
