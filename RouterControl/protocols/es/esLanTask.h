#pragma once
// The tEsLan task: ES over the LAN. It receives the datagrams of ES panels and automation on
// UDP port esLanPort (420), with the group 225.255.255.255 joined on the board's interface;
// the system layer answers acknowledgement and association requests itself and remembers
// where each device sends from; every application body goes to the ES LAN control arbitrator
// as the message of its device (type 1, port 0, index = device - 1, acknowledge 1). Replies
// come back through SendMessage, which wraps them in datagrams to the device's remembered
// address. Ganged messages enter the arbitrator as if the gang panel had sent them.
//
// Any host may speak for a device, and any host may clear every association: panels rely on
// it. The control network must be kept apart from other networks.
//
// Thread-safety: datagrams are parsed in tEsLan; SendMessage runs in whichever task closes a
// response (tEsLan, the router observer's distribution, cycle actors) and only reads the
// association table, which the system layer guards. `esMutex` guards the arbitrator and is
// taken by EventWork, SendGangedMessage and InitConfigES.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/tasks/episodicTask.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/protocols/es/systemLayer.h"
#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class ControlArbitrator;

// Shell switches: esLanDebug 0 off, a device number, or 0xFF every device; lanPacketDebug 0
// dumps the bodies, otherwise received sequence numbers are checked instead.
extern std::int32_t esLanDebug;
extern std::int32_t lanPacketDebug;

class EsLanTask : public EpisodicTask, public BoundaryInt, public Observer, private SystemLayer::Link {
 public:
  static const TaskParameters taskParams;
  static constexpr const char* broadCastAddress = "225.255.255.255";

  // `start`: the task's loop begins once the system engages (tests drive the steps themselves).
  explicit EsLanTask(bool start = true);
  ~EsLanTask() override;
  EsLanTask(const EsLanTask&) = delete;
  EsLanTask& operator=(const EsLanTask&) = delete;
  // The task built last, or null.
  static EsLanTask* Instance();
  // Stops observing the panel sets and is no longer the instance (tests, where tasks live on).
  void Forget();

  // Opens the port (esLanPort; 0 lets the system pick) and joins the group: 0, or -1.
  int DependInit() override;
  // Receives one datagram: 0, or -1 on a receive error (counted).
  int WaitForEvent() override;
  // Handles the datagram received: 0.
  int EventWork() override;
  // Sends a reply body of the device message->index: 0, or -1 (counted as a send error).
  int SendMessage(BoundaryMessage* message) override;
  // A reply carries the reference and sequence number of the datagrams received when it was
  // made, not of those received by the time it leaves (it may wait for its changes to be kept).
  std::uint64_t ReplyStamp(const BoundaryMessage& message) const override;
  int SendStamped(BoundaryMessage* message, std::uint64_t stamp) override;
  // Hands a gang message to the translator of its gang destination, as that device's body:
  // for each destination word 0x60 0x44 and the word, then 0x02. It carries no gang command,
  // so two panels ganged to each other cannot loop. 0, or -1 when not handed on.
  int SendGangedMessage(const ProtocolTranslator::GangMessage& message);

  // A configuration swap: replaces the system layer's configuration and the arbitrator with
  // its translators. Called with the swap flag set.
  void InitConfigES();
  void StartSwap() { swap = true; }
  void StopSwap() { swap = false; }
  bool Swapped() const { return swap; }
  static void Restart();
  // A new panel set: counted; once the task serves, Action swaps the configuration.
  void Update(void* subject) override;
  void Action(void* subject) override;

  void Show(int detail);
  // Registers esLanShow and the debug switches with the target shell.
  static void CommandsAdd();

  struct Counters {
    std::uint32_t received = 0;
    std::uint32_t receiveErrors = 0;
    std::uint32_t sent = 0;
    std::uint32_t sendErrors = 0;
    std::uint32_t dropped = 0;  // received while the swap flag was set
    std::uint32_t configurationUpdates = 0;
  };
  Counters Count() const;
  SystemLayer::DeviceMetrics Metrics(std::uint16_t device) const;
  SystemLayer& System() { return system; }
  // The port the task listens on; 0 before DependInit.
  std::uint16_t Port() const { return udp.Port(); }

 private:
  int LanSend(const std::uint8_t* datagram, int length) override;
  void DebugBody(const char* arrow, std::uint16_t device, const std::uint8_t* body, int length) const;
  void CheckSequence(std::uint8_t sequence);

  std::array<std::uint8_t, SystemLayer::kMaxDatagram> receive{};
  int receivedLength = 0;
  std::uint32_t senderAddress = 0;  // network order
  std::uint16_t senderPort = 0;     // host order
  UdpPort udp;
  SystemLayer system;
  rtos::RecursiveMutex esMutex;
  std::unique_ptr<ControlArbitrator> arbitrator GUARDED_BY(esMutex);
  std::atomic<bool> swap = false;
  std::atomic<bool> serving = false;
  std::atomic<bool> changed = false;

  mutable rtos::Mutex countMutex;
  Counters counters GUARDED_BY(countMutex);
  std::array<SystemLayer::DeviceMetrics, SystemLayer::kEntries> metrics GUARDED_BY(countMutex){};
};

}  // namespace rc
