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

#include "suite/guiPanel/WidePanel/PCLEVELForm.h"
#include "suite/guiPanel/core/Backgnd.h"
#include "suite/guiPanel/core/ConfigMgr.h"
#include "suite/guiPanel/core/ConfigMgrForm.h"

namespace suite::panels {

class WidePanelProgram {
 public:
  static constexpr std::int16_t kDisplaySlots = 4;

  // `folder` is the working folder (SETS.DAT, the memory files; the current one when empty),
  // `launcherFolder` where the launcher lies, `end` what ends the program.
  WidePanelProgram(std::filesystem::path folder, std::filesystem::path launcherFolder, std::function<void()> end);

  // True when the panel window is up; false when the launcher was started instead (the
  // program then ends).
  bool Start();

  Backgnd backgnd;
  PleaseWaitForm pleaseWaitForm;
  ConfigMgrForm configMgrForm;
  ConfigMgr core{configMgrForm};
  PCLEVELForm panel;

 private:
  std::filesystem::path launcherFolder_;
};

}  // namespace suite::panels
