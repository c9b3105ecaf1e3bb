#pragma once
// The tEsCont task: the ES client of the LAN routers (driver letter 'e'). It sends takes,
// locks and protects as ES bodies in UDP datagrams from local port esLanClientPort (53) to
// port escRouterPort (420) of each controller, polls every controller's board state, switches a
// controller that stops answering to its standby address with its levels unconfirmed,
// subscribes to the watched outputs, and hands the status items that come back to the LAN
// router driver as status elements.
//
// Datagram header (11 bytes): type 1, the controller's ES device number twice (big-endian),
// the reference (the controller's sequence number, then three zeros), 0, the body length.
//
// The driver's calls and the task's work both run under the global work lock; the task
// releases it only while it waits for a datagram.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "RouterControl/core/util/shownCount.h"
#include "RouterControl/drivers/lan/lanControlTask.h"

namespace rc {

// Shell switch: non-zero traces the poll pass. Shell variable escRouterPort: the
// controllers' UDP port (420), read at each send.
extern std::int32_t escPollDebug;
extern std::int32_t escRouterPort;

class EsLanControlTask : public LanControlTask {
 public:
  static const TaskParameters taskParams;
  static constexpr int kTakesPending = 10;
  static constexpr int kTakeBodyClose = 247;  // a take body past this is closed and sent
  static constexpr int kRegisterBlocks = 15;  // register blocks per datagram

  // One logical level this client serves: the controller's address (IPv4, host order; 0
  // none), the ES device number of the level's row and its physical level.
  struct LevelRoute {
    std::uint16_t level = 0;
    bool hasBoard = false;  // the level's switcher name names a board
    std::uint32_t address = 0;
    std::uint16_t device = 0;
    std::uint16_t physicalLevel = 0xFFFF;
  };
  // Where the served levels come from: the board configuration unless a test gives its own.
  using Routes = RouteSet<LevelRoute>;
  using RouteSource = std::function<Routes()>;
  static void SetRouteSource(RouteSource source);
  // Where status lists and lost levels go (LanControlTask::Feedback).
  static void SetFeedback(Feedback feedback);

  struct EsController {
    std::uint32_t master = 0, standby = 0;  // host order
    std::uint16_t port = 420;
    std::uint16_t pollCountdown = 3;
    bool open = false, active = false, restart = true, useMaster = true, lost = false;
    std::uint8_t sequence = 0;
    std::uint16_t device = 0;
    std::uint8_t buffer[523] = {};
    int length = 0;  // header and body written
  };

  EsLanControlTask();
  ~EsLanControlTask() override;
  // The task the system built; asserts that there is one.
  static EsLanControlTask* Instance();
  static EsLanControlTask* Existing();

  int DependInit() override;
  int WaitForEvent() override;
  int EventWork() override;

  int AddTake(const TakeElement& take) override;
  int SendTakes() override;
  int AddSecurity(const SecurityElement& request) override;
  int SendSecurity() override;
  int SendPoll() override;
  int Show() override;

  // The mute body to controller `index`; -1 when there is none.
  int EscReset(int index);
  // -1 when a take datagram is still unacknowledged, else 0.
  int CheckTakesPending() const;
  // Handles one received datagram as the work step does (the sender in host order).
  void HandleDatagram(std::uint32_t sender, const std::uint8_t* data, std::size_t size);

  void StartSwap() { swap = true; }
  void StopSwap() { swap = false; }
  void EscDebugOn() { debug = true; }
  void EscDebugOff() { debug = false; }
  void EscErrorDebugOn() { errorDebug = true; }
  void EscErrorDebugOff() { errorDebug = false; }

  // The local UDP port bound; 0 before DependInit.
  std::uint16_t Port() const { return localPort; }
  int Controllers() const { return static_cast<int>(controllers.size()); }
  const EsController* Controller(int index) const;
  std::uint32_t ReceiveErrors() const { return receiveErrors; }
  std::uint32_t ParseErrors() const { return parseErrors; }
  std::uint32_t ResponseErrors() const { return responseErrors; }

 private:
  struct Pending {
    bool inUse = false;
    std::uint8_t sequence = 0;
    std::uint8_t length = 0;
    int controller = 0;
    std::uint8_t body[512] = {};
  };

  void InitControllers();
  void StartDatagram(EsController& c);
  void SendDatagram(int index);
  // Closes controller `index`'s take datagram, keeps its body until acknowledged, sends it.
  void ClosePending(int index);
  // Closes controller `index`'s lock or protect datagram and sends it.
  void CloseSecurity(int index);
  // Appends one command (keyword, 0, the level number, input, output) for `level`'s
  // controller, opening a datagram when none is open; a body past kTakeBodyClose is closed
  // with `close`. Nothing for a level that reaches no controller.
  void AddCommand(std::uint8_t keyword, std::uint16_t level, std::uint16_t input, std::uint16_t output,
                  void (EsLanControlTask::*close)(int));
  // Closes every open datagram with `close`.
  void CloseOpen(void (EsLanControlTask::*close)(int));
  int RegisterOutputs(int index);
  // Parses a body from controller `index`; false at the first item that fails.
  bool ParseBody(int index, const std::uint8_t* body, std::size_t size);
  bool MapLevel(int index, std::uint8_t esLevel, std::uint16_t* physical) const;
  // The controller index of a level's queued element, or -1 when it reaches no controller.
  int ControllerOf(std::uint16_t level) const;
  void HandingOver(int count) override;

  static std::atomic<EsLanControlTask*> thisInstance;

  int socket = -1;
  std::uint16_t localPort = 0;
  std::vector<std::unique_ptr<EsController>> controllers;  // null where none was made
  std::uint8_t receiveBuffer[1500] = {};
  int received = -1;  // length of the datagram the wait received, -1 none
  std::uint32_t sender = 0;
  Pending pending[kTakesPending];
  int pendingNext = 0;
  std::atomic<bool> swap = false;
  bool errorDebug = false;
  // Counted by the task and the senders, shown by escShow while they run.
  ShownCount packetsSent = 0, packetsReceived = 0, failedReceives = 0, sendErrors = 0, receiveErrors = 0,
             parseErrors = 0, responseErrors = 0;
};

// The shell commands of the ES client (escShow ... escCheckTakesPending).
void escCommandsAdd();

}  // namespace rc
