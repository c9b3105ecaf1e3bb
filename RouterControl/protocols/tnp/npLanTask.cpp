#include "RouterControl/protocols/tnp/npLanTask.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/tnp/npLanCtrl.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t npLanDebug = 0;
std::int32_t npLanDebugCp = 0;

namespace {

constexpr int kBacklog = 4;
NpLanTask* instance = nullptr;

std::string dotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

bool traced(int level, std::uint16_t panel) {
  return npLanDebug == level && (npLanDebugCp == 0 || npLanDebugCp == panel);
}

}  // namespace

const RealtimeTask::TaskParameters NpLanTask::taskParams = {"tNpLan", 16, rtos::TASK_SHARES_CARRIER, 16384, 500, 0};

NpLanTask::NpLanTask() : EpisodicTask(taskParams, SYSTEM_ENGAGED) {
  instance = this;
  if (auto* spec = BoardConfig::Instance().GetSwitcherCpSpecImage())
    spec->Attach(this);
  Release();
}

NpLanTask::~NpLanTask() {
  if (auto* spec = BoardConfig::Instance().GetSwitcherCpSpecImage())
    spec->Detach(this);
  if (server)
    server->Shutdown();
  table.CloseAll();
  if (instance == this)
    instance = nullptr;
}

NpLanTask* NpLanTask::Instance() {
  return instance;
}

std::vector<NpConnectionTable::Panel> NpLanTask::ConfiguredPanels() {
  std::vector<NpConnectionTable::Panel> panels;
  const BoardConfig& config = BoardConfig::Instance();
  const SwitcherCpSpecImage* spec = config.GetSwitcherCpSpecImage();
  const NetworkDescriptionImage* network = config.GetNetworkDescriptionImage();
  if (spec == nullptr || network == nullptr)
    return panels;
  for (std::uint16_t n = 0; n < NpConnectionTable::kEntries; ++n) {
    const std::uint16_t panel = spec->GetCurLogCpNo(0xFFFF, 0xFFFF, n, kTnpLanModel);
    if (panel == 0xFFFF)
      continue;
    char name[NpProtocol::kNameLength + 1] = {};
    spec->GetLogicalCpName(panel, name);
    const std::uint16_t board = network->GetBoardNoByName(name);
    if (board == 0xFFFF)
      continue;
    panels.push_back({panel, n, network->GetBoardIpAddress(board)});
  }
  return panels;
}

int NpLanTask::DependInit() {
  gate = Rendezvous::Instance() != nullptr ? Rendezvous::Instance()->GetSemaphore() : nullptr;
  table.Configure(ConfiguredPanels());
  rtos::LockGuard lock(npMutex);
  arbitrator = std::make_unique<ControlArbitrator>(this, ControlArbitrator::NP_LAN);
  serving = true;
  return 0;
}

void NpLanTask::Update(void*) {
  changed = true;
}

void NpLanTask::Action(void*) {
  if (!changed)
    return;
  changed = false;
  if (serving)
    InitConfigNP();
}

void NpLanTask::InitConfigNP() {
  rtos::LockGuard lock(npMutex);
  // The replaced TNP translators go with their devices; the new arbitrator builds the new
  // set's own.
  ControlArbitrator::Retire(arbitrator, ControlArbitrator::kNpLanFirst, ControlArbitrator::kNpLanPanels);
  arbitrator = std::make_unique<ControlArbitrator>(this, ControlArbitrator::NP_LAN);
  table.Configure(ConfiguredPanels());
}

int NpLanTask::WaitForEvent() {
  accepted = -1;
  if (swap) {
    rtos::taskDelay(1);
    return 0;
  }
  if (table.Entries().empty() || !rtos::boardOptions().tnpServer) {
    // No TNP panel to admit, or the board's settings leave the port to the TWG server:
    // nothing listens (the translators are built all the same).
    server.reset();
    port = 0;
    rtos::taskDelay(rtos::sysClkRateGet());
    return 0;
  }
  // `port` is the listening server's (0 once its accept failed): nothing is asked of the
  // socket before each accept.
  if (!server || port == 0) {
    server = std::make_unique<TcpServer>(kBacklog, npLanPort, 0);
    port = server->Port();
    if (port == 0) {
      // The server printed the failing call; the first failure of a run also says whose port
      // it is and what to do.
      if (!listenRefusalSaid_) {
        listenRefusalSaid_ = true;
        const int error = server->StartError();
        rtos::logMsg("tNpLan: TNP cannot listen on TCP port %d: %s%s; trying again every 10 seconds\n",
                     static_cast<int>(npLanPort), std::strerror(error),
                     error == EADDRINUSE ? " (another program holds it: end it, or move TNP with the board's "
                                           "tnp-port setting)"
                                         : "");
      }
      rtos::taskDelay(10 * rtos::sysClkRateGet());  // cannot listen now (printed): try again later
      return 0;
    }
    listenRefusalSaid_ = false;
  }
  accepted = server->Accept();
  if (accepted < 0) {
    // The server is rebuilt and accepts again.
    rtos::logMsg("tNpLan: accepting a TNP connection failed; listening again\n");
    port = 0;
    rtos::taskDelay(1);
  }
  return 0;
}

int NpLanTask::EventWork() {
  if (accepted < 0)
    return 0;
  const int socket = accepted;
  accepted = -1;
  const std::uint32_t address = server->GetAddress(socket);
  if (npLanDebug == 1)
    rtos::logMsg("\ntcp connect attempt fd %d ip = %s", socket, dotted(address).c_str());
  if (!table.ConnectionAllowed(address)) {
    // Reset, not ended: a stranger that keeps connecting (this board's own TNP router client
    // polling an address of this host, say) costs neither side a closing exchange.
    server->RefuseConnection(socket);
    LogRefused(address);
    return 0;
  }
  if (!bsp::kx7000IsActiveBoard() && !StandbyTakesConnections(ControlProtocol::kTnp)) {
    rtos::logMsg("tNpLan: connection from %s closed: this board is not the active board\n", dotted(address).c_str());
    server->CloseConnection(socket);
    return 0;
  }
  const auto admission = table.Admit(address, socket);
  if (!admission) {
    server->CloseConnection(socket);
    return 0;
  }
  // The table has shut the replaced connection's socket down; its task closes it when its
  // read ends.
  if (admission->replaced != 0 && traced(3, admission->panel.panel))
    rtos::logMsg("\nClosing connection fd %d", admission->replaced);
  Restart();
  if (server->ProcessConnection(&NpLanTask::NpHandler, reinterpret_cast<rtos::Arg>(this), socket,
                                admission->panel.panel, 0) != 0) {
    table.CloseConnection(socket);
  }
  return 0;
}

void NpLanTask::LogRefused(std::uint32_t address) {
  // A peer that keeps connecting from an address no panel has (a TNP router client of this
  // same board polling its own address, say) would write a line each time: the same address
  // gets one line a minute at most, which says how many were closed without one.
  const std::uint64_t now = rtos::tick64Get();
  const std::uint64_t minute = 60 * static_cast<std::uint64_t>(std::max(rtos::sysClkRateGet(), 1));
  if (refused.lines > 0 && address == refused.address && now - refused.lineTick < minute) {
    ++refused.unlogged;
    return;
  }
  if (refused.unlogged > 0 && address != refused.address)
    rtos::logMsg("tNpLan: %u more connection%s from %s closed: no TNP panel has this address\n", refused.unlogged,
                 refused.unlogged == 1 ? "" : "s", dotted(refused.address).c_str());
  if (refused.unlogged > 0 && address == refused.address)
    rtos::logMsg("tNpLan: connection from %s closed: no TNP panel has this address (%u more since the last line)\n",
                 dotted(address).c_str(), refused.unlogged);
  else
    rtos::logMsg("tNpLan: connection from %s closed: no TNP panel has this address\n", dotted(address).c_str());
  refused.address = address;
  refused.lineTick = now;
  refused.unlogged = 0;
  ++refused.lines;
}

int NpLanTask::NpHandler(rtos::Arg task, rtos::Arg socket, rtos::Arg panel, rtos::Arg) {
  reinterpret_cast<NpLanTask*>(task)->Serve(static_cast<int>(socket), static_cast<std::uint16_t>(panel));
  return 0;
}

void NpLanTask::Serve(int socket, std::uint16_t panel) {
  if (traced(1, panel))
    rtos::logMsg("\nStarting NP Handler fd %d, lcp %d\n", socket, panel);
  {
    NpLanCtrl ctrl;
    ctrl.DependInit(panel, socket);
    if (table.SetCtrl(panel, socket, &ctrl)) {
      for (;;) {
        ctrl.WaitForEvent();
        const auto index = table.GetConnectionIndex(socket, panel);
        if (ctrl.EventWork(index.value_or(0xFFFF), [&](BoundaryMessage* m) { ProcessMessage(socket, panel, m); }) == -1)
          break;
        if (!index)
          break;  // replaced or dropped meanwhile
      }
    }
    table.CloseConnection(socket);
  }
  if (traced(3, panel))
    rtos::logMsg("\nClosing connection fd %d", socket);
  ::close(socket);
}

void NpLanTask::ProcessMessage(int socket, std::uint16_t panel, BoundaryMessage* message) {
  if (gate != nullptr)
    rtos::semTake(gate, rtos::WAIT_FOREVER);
  {
    // The panel's commands read and change the status table: under its entries lock, taken
    // before the server's and the devices' locks.
    rtos::LockGuard entries(Status::EntriesLock());
    rtos::LockGuard lock(npMutex);
    const auto index = table.GetConnectionIndex(socket, panel);
    // The arbitrator drops the message on a standby (the protocol's standby rule).
    if (index && arbitrator) {
      message->index = static_cast<std::uint8_t>(*index);
      arbitrator->ProcessMessage(message, kHeaderBytes + message->length);
    }
  }
  if (gate != nullptr)
    rtos::semGive(gate);
}

int NpLanTask::SendMessage(BoundaryMessage* message) {
  int result = -1;
  table.WithConnection(message->index, [&](NpLanCtrl& ctrl) { result = ctrl.SendMessage(message); });
  if (npLanDebug == 4)
    rtos::logMsg("\nNpLanTask::SendMessage device %d result %d", message->index, result);
  return result;
}

void NpLanTask::Restart() {
  ControlArbitrator::Restart();
}

void NpLanTask::Show(int n) {
  const auto entries = table.Entries();
  rtos::shellPrintf("Native Protocol Lan connections: %d\n", static_cast<int>(entries.size()));
  if (n == 0 && !entries.empty()) {
    rtos::shellPrintf("Num  fd  CP ind      IP tcpIp \n--- --- --- --- --------------- \n");
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      rtos::shellPrintf("%3d %3d %3d %3d %15s ", static_cast<int>(i + 1), e.socket, e.panel.panel, e.panel.index,
                        dotted(e.panel.address).c_str());
      table.WithConnection(e.panel.index, [](NpLanCtrl& c) { c.ShowMetrics(); });
      rtos::shellPrintf("\n");
    }
  } else if (n > 0 && n <= static_cast<int>(entries.size())) {
    const auto& e = entries[static_cast<std::size_t>(n - 1)];
    rtos::shellPrintf("%15s:\n", dotted(e.panel.address).c_str());
    table.WithConnection(e.panel.index, [](NpLanCtrl& c) { c.Show(); });
  }
  rtos::LockGuard lock(npMutex);
  if (arbitrator)
    arbitrator->Show(n != 0);
}

}  // namespace rc
