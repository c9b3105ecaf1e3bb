#pragma once
// The serial router control: the end of the serial router driver at one serial port (0 to 15)
// whose protocol is a router protocol. It queues take records for its port (at most 200),
// sends them as take messages of the serial card's data channel through the boundary it was
// built with, and hands the router's replies to the serial router driver. It paces the port:
// one record leaves per reply, except start-up requests, which leave all at once.
//
// Thread-safety: AddTake and SendRemoteSwitches run in the driver's tasks, ParseMessage in the
// serial channel task; one mutex per control guards its queue, store, counters and message.

#include <array>
#include <cstdint>
#include <mutex>

#include "RouterControl/core/util/queue.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class RCData;

class SerialRouterControl {
 public:
  static constexpr int kPorts = 16;
  static constexpr int kQueueSize = 200;
  static constexpr std::size_t kMessageBytes = 18;
  // The body bytes a reply must carry: input, output, level and status word.
  static constexpr std::uint16_t kReplyBodyBytes = 8;
  // Message types of the data channel.
  static constexpr std::uint8_t kTakeMessage = 0x10;
  static constexpr std::uint8_t kReplyMessage = 0x40;
  // Offset 14 of a take message sent by a board that is not the active one.
  static constexpr std::uint32_t kStandbyMark = 0x100;

  // The mode of a take record, as carried in its message.
  enum SWITCH_MODE : std::uint8_t {
    TAKE = 0x00,
    SECURE = 0x10,    // lock or protect
    UNSECURE = 0x20,  // unlock or unprotect
    STARTUP = 0x21,   // start-up request: queued even on a standby board, all sent at once
    REFRESH = 0xEE,
  };

  // One take record.
  struct TakeList {
    std::uint16_t physicalLevel = 0;
    std::uint16_t physicalInput = 0;
    std::uint16_t physicalOutput = 0;
    std::uint16_t mode = 0;
  };

  // Builds the control of `port` and registers it in the port table (ports from 16 on are
  // not registered).
  SerialRouterControl(BoundaryInt& boundary, unsigned short port);
  // Leaves the port table without a control for its port, unless another one took its place.
  ~SerialRouterControl();
  SerialRouterControl(const SerialRouterControl&) = delete;
  SerialRouterControl& operator=(const SerialRouterControl&) = delete;

  // The control registered for `port`; null for a port outside 0-15 or without one.
  static SerialRouterControl* ForPort(int port);
  // Empties the port table (a board restarted within one process).
  static void ForgetAll();

  // Queues the physical level, input and output of `take` with `mode`. On a board that is not
  // the active one only start-up requests are queued; others are dropped with 0. 0, or -1 when
  // the queue is full (counted).
  int AddTake(const RCData& take, SWITCH_MODE mode);
  // Sends the oldest queued record, or every queued record for a start-up request. The
  // control's lock is never held while a write waits: when another thread is sending, that
  // thread sends this call's record too, and this call returns at once.
  void SendRemoteSwitches(SWITCH_MODE mode);
  // A reply of this port's router: its level, input, output and status go to the serial router
  // driver, then the next queued record leaves. A reply whose body is shorter than its fields
  // is dropped and counted.
  void ParseMessage(BoundaryInt& boundary, const BoundaryInt::BoundaryMessage& reply);
  static unsigned short SSwap(unsigned short value) { return static_cast<unsigned short>((value << 8) | (value >> 8)); }
  // Builds the 18-byte take message of `record` into `message`.
  static void BuildMessage(std::uint8_t (&message)[kMessageBytes], std::uint16_t port, const TakeList& record,
                           bool active);

  int Show();
  void DebugOn() { debug = true; }
  void DebugOff() { debug = false; }

  unsigned short Port() const { return port; }
  std::int32_t QueueCount() const { return queue.Count(); }
  std::int32_t QueueFullCount() const { return queueFull; }
  std::int32_t EnteredCount() const { return entered; }
  std::int32_t ExtractedCount() const { return extracted; }
  std::int32_t SentCount() const { return sent; }
  std::int32_t HighWaterMark() const { return highWater; }
  std::int32_t ShortReplies() const { return shortReplies; }

  // Registers serialControlShow, serialControlDebugOn and serialControlDebugOff.
  static void CommandsAdd();

 private:
  static std::array<SerialRouterControl*, kPorts> serialRouterControl;

  bool debug = false;
  BoundaryInt& boundary;
  unsigned short port;
  Queue<TakeList> queue{kQueueSize};
  std::uint16_t nextRecord = 0;
  TakeList store[kQueueSize] = {};
  rtos::Mutex mutex;
  std::int32_t queueFull = 0;
  std::int32_t entered = 0;
  std::int32_t extracted = 0;
  std::int32_t sent = 0;
  std::int32_t highWater = 0;
  std::int32_t shortReplies = 0;
  bool sending = false;          // a thread is sending; `message` is its
  std::int32_t sendsAsked = 0;   // records still to send for the calls so far
  alignas(std::uint32_t) std::uint8_t message[kMessageBytes] = {};
};

}  // namespace rc
