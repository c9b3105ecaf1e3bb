#include "RouterControl/system/startBoard.h"
#include "RouterControl/core/log/events/logCommands.h"
#include "RouterControl/core/log/switchlog/switchLogCommands.h"
#include "RouterControl/core/time/timeCommands.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/core/util/timer.h"
#include "RouterControl/system/timeStandardSettings.h"

#include "RouterControl/core/storyboard/storyboard.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/drivers/lan/esLanControlTask.h"
#include "RouterControl/drivers/lan/npLanControlTask.h"
#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyServer.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rebootLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/es/esLanTask.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/panels/cellCp.h"
#include "RouterControl/protocols/panels/webCp.h"
#include "RouterControl/protocols/tnp/npLanCommands.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/protocols/twg/twgLanTask.h"
#include "RouterControl/routing/lists/switchListShow.h"
#include "RouterControl/routing/status/feedbackPass.h"
#include "RouterControl/routing/status/refresher.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/switchProcessor.h"
#include "RouterControl/system/routerControlSystem.h"
#include "RouterControl/system/shellPrompt.h"
#include "RouterControl/system/translatorFactory.h"

namespace rc {

namespace {

std::atomic<bool> rebootInProgress{false};
std::atomic<void (*)()> shellStopEnd{nullptr};

std::string Codes(const std::vector<std::uint8_t>& codes) {
  std::string text;
  for (std::uint8_t code : codes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", code);
    text += hex;
  }
  return text;
}

}  // namespace

int startBoard() {
  lanPortsFromBoardOptions();
  TimeKeeper::SetSettingsProvider(&timeStandardSettings);
  ControlArbitrator::SetTranslatorFactory(&BoardTranslatorFactory::Instance());
  esTranslatorCommandsAdd();
  // Each TNP panel of the board drives the routing engine through its own router device.
  NpRtrTranslator::SetDeviceMaker([](NpRtrTranslator& translator, Response& response, std::uint16_t index,
                                     std::uint16_t panel) -> std::unique_ptr<ProtocolDevice> {
    return std::make_unique<RouterDevice>(&translator, &response, index, panel);
  });
  RouterControlSystem* system = RouterControlSystem::Instance();
  system->Engage();
  FrameProcessor::DisplayDone();
  bsp::kx7000DiagDisplayInit();
  rtos::rebootHookAdd([](int startType) { stopBoard(startType); });
  bsp::kx7000ClearAlarm();
  asPromptInit();
  return 0;
}

void stopBoard(int) {
  if (rebootInProgress.exchange(true)) {
    return;
  }
  // From here the board takes no frame it is handed; one it took since its background's last
  // period it says why it holds before it gives it up, so that a pair stopped together either
  // comes back in its roles or the board that took the frame in between has said so.
  bsp::kx7000FrameLeaving();
  if (LegacyBkgd* background = LegacyBkgd::Find())
    background->SayWhyItHoldsTheFrame();
  bsp::kx7000Reboot();
  bsp::kx7000RedundancyDisable();
  bsp::kx7000SetAlarm();
  RouterControlSystem* system = RouterControlSystem::Instance();
  FrameProcessor::DisplayStart();
  bsp::kx7000WatchDogDisable();
  system->Disengage();
  rtos::logMsg("RouterControlSystem stopped, steps shown:%s\n", Codes(FrameProcessor::StepHistory()).c_str());
}

void setShellStopEnd(void (*end)()) {
  shellStopEnd = end;
}

void rebootBoard() {
  stopBoard(0);
  rtos::reboot(rtos::BOOT_QUICK_AUTOBOOT);
}

int activeBoard() {
  return bsp::xptIsActive() != 0 && bsp::kx7000IsActiveBoard() ? 1 : 0;
}

void startBoardForget() {
  TWGLanTask::Forget();
  RouterControlSystem::Forget();
  rebootInProgress = false;
}

void addFrameworkCommands() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("rendezvousShow", "tasks at the rendezvous and their run gates", &rendezvousShow);
  shell.addFunction("rendezvousSignal", "release a task held at the rendezvous: rendezvousSignal tid",
                    &rendezvousSignal, 1, "rendezvousSignal tid");
  shell.addFunction("realtimeTaskShow", "periods, execution times and utilisation of the real-time tasks",
                    &realtimeTaskShow);
  shell.addFunction("realtimeTaskMetricsReset", "reset the real-time task metrics", &realtimeTaskMetricsReset);
  shell.addCommand("stopBoard", "stop the application in order and end the board (exit code 0)",
                   [](rtos::ShellCall& call) {
                     stopBoard(0);
                     // The board ends once the answer is out; no session prompts after it.
                     if (void (*end)() = shellStopEnd.load()) {
                       call.endSessions(end);
                     }
                     return 0;
                   });
  shell.addFunction("rebootBoard", "stop the application in order and reboot", &rebootBoard);
  shell.addFunction("activeBoard", "1 when this board controls the frame", &activeBoard);
  shell.addCommand("storyboardShow", "the storyboard: actors per quality of service and the deferred timeline",
                   [](rtos::ShellCall& call) { return storyboardShow(static_cast<int>(call.number(0)), call.out()); });
  shell.addCommand("exlogShow", "event queue overflow counts and the logger's queues",
                   [](rtos::ShellCall& call) { return exlogShow(call.out()); });
  logCommandsAdd();
  switchLogCommandsAdd();
  timeCommandsAdd();
  timerCommandsAdd();
  serialCommandsAdd();
  escCommandsAdd();
  npcCommandsAdd();
  switchListCommandsAdd();
  statusCommandsAdd();
  refresherCommandsAdd();
  feedbackCommandsAdd();
  OrvelRouterDriver::CommandsAdd();
  LegacyRouterDriver::CommandsAdd();
  LegacyTask::CommandsAdd();
  LegacyServer::CommandsAdd();
  LegacyBkgd::CommandsAdd();
  PeerRouterDriver::CommandsAdd();
  SerialRouterDriver::CommandsAdd();
  LanRouterDriver::CommandsAdd();
  switchingCommandsAdd();
  RouterObserver::CommandsAdd();
  lanPortsCommandsAdd();
  modularCommandsAdd();
  cellCommandsAdd();
  webCommandsAdd();
  ControlArbitrator::CommandsAdd();
  RouterDevice::CommandsAdd();
  npLanCommandsAdd();
  EsLanTask::CommandsAdd();
  TWGLanTask::CommandsAdd();
}

}  // namespace rc
