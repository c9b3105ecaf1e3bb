#include "RouterControl/config/net/networkBoardConfiguration.h"

#include "RouterControl/core/log/events/exlogLib.h"

#include <net/if.h>

#include <cstdio>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/net/boardInfo.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/cfgUpload.h"
#include "RouterControl/config/net/commandDeck.h"
#include "RouterControl/config/net/runGate.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

// A task of a board without network: it meets the engaged system like the others and
// then waits for datagrams that cannot come, without a socket.
void SpawnIdleTask(const char* name, int stackSize) {
  rtos::taskSpawn(name, 250, 0, stackSize, [] {
    RunGate gate;
    gate.Waiting([] {
      rtos::SEM_ID never = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
      return rtos::semTake(never, rtos::WAIT_FOREVER);
    });
  });
}

}  // namespace

NetworkBoardConfiguration::NetworkBoardConfiguration() {
  const char* interface = BootpInfo::Instance().InterfaceName();
  online_ = interface[0] != '\0' && if_nametoindex(interface) != 0;
  if (online_) {
    commandDeck_ = std::make_unique<CommandDeck>();
    boardInfo_ = std::make_unique<BoardInfo>();
  } else {
    SpawnIdleTask("tCntrlCtrd", 8192);
    SpawnIdleTask("tBrdInfo", 9236);
  }
}

NetworkBoardConfiguration::~NetworkBoardConfiguration() = default;

int NetworkBoardConfiguration::BootpInit() { return online_ ? BootpInfo::Instance().Init() : 0; }

int NetworkBoardConfiguration::CommandDeckInitialize() {
  if (online_) {
    return commandDeck_->Initialize();
  }
  // Once, at start-up: a board without its set says why it runs on its built-in defaults.
  if (BoardConfig::Instance().RestoreAtStart(configName()) == BoardConfig::RESTORED) {
    logEvent(Severity::INFO, Component::LEGACY, Effects::OPERATIONS, 59, {});
  }
  return 0;
}

int NetworkBoardConfiguration::CfgUploadInitialize() {
  if (!online_) {
    SpawnIdleTask("tcfgUpload", 6132);
    return 0;
  }
  cfgUpload_ = std::make_unique<CfgUpload>();
  return cfgUpload_->Initialize();
}

int NetworkBoardConfiguration::RegisterBoardInfo(const char* name) {
  if (!online_) return 0;
  static const struct {
    const char* name;
    BoardInfo::Function function;
  } functions[] = {{"generalBoardInfo", &generalBoardInfo},
                   {"memBoardInfo", &memBoardInfo},
                   {"crcBoardInfo", &crcBoardInfo},
                   {"pendingRebootBoardInfo", &pendingRebootBoardInfo}};
  for (const auto& f : functions) {
    if (std::string_view(name) == f.name) return boardInfo_->RegisterFunction(f.name, f.function);
  }
  return -1;
}

std::string NetworkBoardConfiguration::BoardName() {
  char name[16] = "";
  if (const auto* network = BoardConfig::Instance().GetNetworkDescriptionImage()) {
    network->GetBoardName(name);
  }
  return name[0] != '\0' ? name : rtos::boardIdentity().model;
}

void installNetworkBoardConfiguration() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("bootpShow", "the board's BOOTP information", &bootpShow);
  shell.addCommand("enetInterfaceName", "the board's network interface", [](rtos::ShellCall& call) {
    std::fprintf(call.out(), "%s\n", enetInterfaceName());
    return 0;
  });
  shell.addFunction("doReboot", "reboot the board at the next slack time", &doReboot);
  setBoardConfigurationFactory([] { return std::make_unique<NetworkBoardConfiguration>(); });
}

}  // namespace rc
