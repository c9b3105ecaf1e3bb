#pragma once
// The tNpLan task: TNP over TCP. While the set configures a TNP panel served over the LAN
// it listens on port npLanPort (12345); it admits only
// connections from the addresses of the configured TNP panels and only on the active
// board, and serves each in a work task of its own (NpHandler), which reads the panel's
// frames and hands each to the TNP control arbitrator. Replies leave through SendMessage
// to the connection of the panel whose device index the reply carries.
//
// The task waits for a connection in WaitForEvent, without its run gate, and admits it in
// EventWork; the connection tasks handle each frame holding the task's run gate and the
// message lock, so frames are handled one at a time, and never while the task admits a
// connection. The connection table has a lock of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/core/tasks/episodicTask.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/protocols/tnp/npConnectionTable.h"

namespace rc {

class ControlArbitrator;

// Shell variables: the traces (npLanDebug 1 connections and messages, 3 closing, 4 sends
// and receives; npLanDebugCp restricts them to one panel, 0 all). The port is npLanPort.
extern std::int32_t npLanDebug;
extern std::int32_t npLanDebugCp;

class NpLanTask : public EpisodicTask, public BoundaryInt, public Observer {
 public:
  static const TaskParameters taskParams;
  // The panel model of TNP panels served over the LAN.
  static constexpr std::uint16_t kTnpLanModel = 0xEEEC;

  NpLanTask();
  ~NpLanTask() override;
  // The task built last, or null.
  static NpLanTask* Instance();

  int DependInit() override;
  int WaitForEvent() override;
  int EventWork() override;
  int SendMessage(BoundaryMessage* message) override;
  // A new set of panels: once the task serves, InitConfigNP follows in Action.
  void Update(void* subject) override;
  void Action(void* subject) override;

  // A new configuration set: replaces the arbitrator and its TNP translators, and the
  // connection table (keeping the connections whose panel, index and address stay).
  void InitConfigNP();
  void StartSwap() { swap = true; }
  void StopSwap() { swap = false; }
  // Every protocol translator restarts.
  static void Restart();
  void Show(int n);

  // The TNP LAN panels of the current set (at most 16) with the addresses of the
  // network-description boards named like them.
  static std::vector<NpConnectionTable::Panel> ConfiguredPanels();
  // DependInit has run: the task serves its panels.
  bool Serving() const { return serving; }
  // The listening port; 0 before the server listens.
  std::uint16_t Port() const { return port; }
  NpConnectionTable& Connections() { return table; }

 private:
  static int NpHandler(rtos::Arg task, rtos::Arg socket, rtos::Arg panel, rtos::Arg);
  void Serve(int socket, std::uint16_t panel);
  void ProcessMessage(int socket, std::uint16_t panel, BoundaryMessage* message);
  // The console line for a connection closed because no panel has its address (network order).
  void LogRefused(std::uint32_t address);

  std::unique_ptr<TcpServer> server;
  std::atomic<std::uint16_t> port = 0;
  NpConnectionTable table;
  std::unique_ptr<ControlArbitrator> arbitrator GUARDED_BY(npMutex);
  std::atomic<bool> swap = false;
  std::atomic<bool> serving = false;  // DependInit has run
  bool changed = false;               // an Update awaits its Action
  int accepted = -1;                  // the connection WaitForEvent accepted, for EventWork
  bool listenRefusalSaid_ = false;    // the console was told why the port cannot be listened on
  // The last address whose connection was closed for having no panel, the tick of its last
  // line and the closings since without one (the task's own, in EventWork).
  struct Refused {
    std::uint32_t address = 0;
    std::uint64_t lineTick = 0;
    std::uint32_t unlogged = 0;
    std::uint64_t lines = 0;
  } refused;
  rtos::SEM_ID gate = nullptr;
  rtos::Mutex npMutex;  // serialises the handling of received messages
};

}  // namespace rc
