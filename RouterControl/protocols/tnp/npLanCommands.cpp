#include "RouterControl/protocols/tnp/npLanCommands.h"

#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/tnp/npLanCtrl.h"
#include "RouterControl/protocols/tnp/npLanTask.h"
#include "RouterControl/protocols/tnp/npRejects.h"
#include "RouterControl/protocols/tnp/npRtrResponse.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"

namespace rc {

ProtocolTranslator* NpTranslatorFactory::MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) {
  return new NpRtrTranslator(channel, index, panel);
}

NpTranslatorFactory& NpTranslatorFactory::Instance() {
  static NpTranslatorFactory factory;
  return factory;
}

namespace {

int npLanShow(int n) {
  if (n < 0 || n > 255) {
    rtos::shellPrintf("npLanShow: the argument is 0 (every connection) or a connection number up to 255\n");
    return -1;
  }
  NpLanTask* task = NpLanTask::Instance();
  if (task == nullptr) {
    rtos::shellPrintf("npLanShow: the TNP server task is not running\n");
    return -1;
  }
  task->Show(n);
  return 0;
}

int npLanStart() {
  // The task exists for as long as the application runs.
  return 0;
}

int npPanelRestart() {
  NpLanTask::Restart();
  return 0;
}

}  // namespace

void npLanCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("npLanShow", "the TNP panels served over TCP and their connections: npLanShow [n]", &npLanShow);
  shell.addFunction("npLanStart", "start the TNP server task", &npLanStart);
  shell.addFunction("npRejectShow", "TNP input dropped without a reply, counted by panel and kind",
                    &NpRejects::Show);
  shell.addFunction("npPanelRestart", "restart every protocol translator", &npPanelRestart);
  shell.addVariable("npLanDebug", &npLanDebug);
  shell.addVariable("npLanDebugCp", &npLanDebugCp);
  shell.addVariable("npLanCtrlDebug", &npLanCtrlDebug);
  shell.addVariable("npResponseDebug", &npResponseDebug);
  shell.addVariable("npRtrDebug", &npRtrDebug);
  shell.addVariable("npRtrDevice", &npRtrDevice);
  shell.addVariable("parseMDebug", &parseMDebug);
}

}  // namespace rc
