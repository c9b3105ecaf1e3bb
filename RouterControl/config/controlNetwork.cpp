#include "RouterControl/config/controlNetwork.h"

#include <net/if.h>

#include <memory>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardInfo.h"
#include "RouterControl/config/bootpInfo.h"
#include "RouterControl/config/cfgUpload.h"
#include "RouterControl/config/commandDeck.h"
#include "RouterControl/core/exlogLib.h"
#include "RouterControl/host/shell.h"

namespace rc {
namespace {

void Fatal(int number, Component component = Component::SYSTEM) {
  bsp::kx7000DiagDisplayPost(number);
  logEvent(Severity::FATAL, component, Effects::OPERATIONS, static_cast<std::uint16_t>(number));
}

// The parts of the application live as long as the board.
struct Parts {
  std::unique_ptr<CommandDeck> commandDeck;
  std::unique_ptr<CfgUpload> cfgUpload;
  std::unique_ptr<BoardInfo> boardInfo;
};
Parts* parts = nullptr;

}  // namespace

void controlNetworkCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("bootpShow", "the board's BOOTP information", &bootpShow);
  shell.addCommand("enetInterfaceName", "the board's network interface", [](rtos::ShellCall& call) {
    std::fprintf(call.out(), "%s\n", enetInterfaceName());
    return 0;
  });
  shell.addFunction("doReboot", "reboot the board at the next slack time", &doReboot);
}

int controlNetworkStart() {
  BootpInfo& bootp = BootpInfo::Instance();
  if (bootp.InterfaceName()[0] == '\0' || if_nametoindex(bootp.InterfaceName()) == 0) {
    return 1;
  }
  if (bootp.Init() != 0) {
    Fatal(109);
    return -1;
  }
  parts = new Parts();
  parts->commandDeck = std::make_unique<CommandDeck>();
  int result = 0;
  if (parts->commandDeck->Initialize() != 0) {
    Fatal(110);
    result = -1;
  }
  parts->cfgUpload = std::make_unique<CfgUpload>();
  if (parts->cfgUpload->Initialize() != 0) {
    bsp::kx7000DiagDisplayPost(111);
    logEvent(Severity::ERROR, Component::SYSTEM, Effects::OPERATIONS, 111);
  }
  parts->boardInfo = std::make_unique<BoardInfo>();
  boardInfoRegisterAll(*parts->boardInfo);
  return result;
}

}  // namespace rc
