#include "suite/guiPanel/WidePanel/WidePanelStart.h"

#include "suite/guiPanel/core/Launcher.h"

namespace suite::panels {

WidePanelProgram::WidePanelProgram(std::filesystem::path folder, std::filesystem::path launcherFolder,
                                   std::function<void()> end)
    : backgnd(end), configMgrForm(folder), panel(core, folder), launcherFolder_(std::move(launcherFolder)) {
  core.endProgram = end;
  panel.backdrop = &backgnd;
  panel.launcherFolder = launcherFolder_;
}

bool WidePanelProgram::Start() {
  backgnd.Show();
  pleaseWaitForm.Show();
  panel.Load();
  configMgrForm.Load();
  configMgrForm.mainConfiguration = false;
  if (configMgrForm.inputSetNum == -1 || configMgrForm.outputSetNum == -1 || configMgrForm.levelSetNum == -1) {
    panel.Unload();
    pleaseWaitForm.Unload();
    core.UnloadRouter();
    configMgrForm.Unload();
    StartLauncher(launcherFolder_);
    backgnd.Unload();
    return false;
  }
  core.SetInputSetName(configMgrForm.inputSetStr);
  core.SetOutputSetName(configMgrForm.outputSetStr);
  core.SetLevelSetName(configMgrForm.levelSetStr);
  core.LoadConfiguration();
  core.RedimDisplayArray(kDisplaySlots);
  panel.Setup();
  pleaseWaitForm.Unload();
  panel.Show();
  return true;
}

}  // namespace suite::panels
