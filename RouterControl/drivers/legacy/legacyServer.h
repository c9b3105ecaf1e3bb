#pragma once
// The tLegServ task: the legacy link's send queue. Producers (the link task's switch and lock
// sends, the background task's hallo and status broadcasts) queue finished messages and
// trigger the server; it sends at most five per 150 ms period from UDP port 8192 and
// re-triggers itself while messages remain, so bursts are spread over time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/tasks/sporadicEventServer.h"
#include "RouterControl/core/util/queue.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class LegacyServer : public SporadicEventServer {
 public:
  static const TaskParameters taskParams;
  static constexpr int kCapacity = 256;

  // One message: the body (the first `length` bytes valid) and the envelope words in the
  // board's own byte order; the source and the wire order are added when it is sent.
  struct LegacyServerMessage {
    std::uint8_t body[1024];
    std::uint16_t length;
    std::uint16_t code1;
    std::uint16_t code2;
    std::uint16_t destination;
    // A finished list's status, a refresh, a hallo: every message queued is made here and
    // freed once it has left, many a second. Those freed are kept for the next (up to
    // kKeptMessages) rather than given back to the heap and taken from it again.
    static void* operator new(std::size_t size);
    static void operator delete(void* message, std::size_t size) noexcept;
  };
  static constexpr int kKeptMessages = 64;
  // Where sent messages go instead of a port (tests and benchmarks); the hook's result is
  // the send's.
  using SendHook = std::function<int(const LegacyServerMessage&)>;
  static void SetSendHook(SendHook hook);
  // The hook's send of `message`, or -2 when there is no hook.
  [[nodiscard]] static int HookSend(const LegacyServerMessage& message) {
    return Hooked() ? HookedSend(message) : -2;
  }
  // Whether a hook is set (a board's sends build no message for it while none is). The hooks of
  // tests and benchmarks are set before the sends they take, and cleared after: a board's send
  // looks at this alone.
  static bool Hooked() { return hooked.load(std::memory_order_relaxed); }

  LegacyServer();
  ~LegacyServer() override;

  // The one server; built on first use.
  static LegacyServer* Instance();
  // Forgets the server without destroying it (a board restarted within one process).
  static void Forget() { thisInstance = nullptr; }

  // Takes ownership of `message` and returns 0, or -1 when the queue is full (the caller
  // keeps and frees it). Does not trigger.
  [[nodiscard]] int AddMessage(LegacyServerMessage* message);
  void LegacyServerTrigger();
  // Calls `visit` with every message waiting to be sent, oldest first, under the queue's lock.
  void ForEachWaiting(const std::function<void(LegacyServerMessage&)>& visit);
  // Runs `send` while no message the queue gave up is on its way out: one taken from the queue
  // before has left, and none leaves until `send` returns. A message sent past the queue then
  // never leaves before an older one the queue's task was still sending.
  template <class Send>
  void SendPastTheQueue(Send&& send) {
    std::lock_guard lock(leaving);
    send();
  }
  // True when some message entered the queue and was not yet taken from it (a look without the
  // queue's lock: one queued meanwhile by another task may be missed, as a walk of the queue
  // begun a moment earlier would miss it).
  bool MessagesWaiting() const { return entered.load() != extracted.load(); }
  // Sends the message on the send port, frees it and counts it sent.
  [[nodiscard]] int SendMessage(LegacyServerMessage* message);
  int Show();
  int QueueCount();

  int DependInit() override;
  int WaitForEvent() override;
  int NumberOfEventsPending() override;
  int SingleEventWork() override;
  int EventsCarriedForward(int count) override;

  std::uint32_t Entered() const { return entered; }
  std::uint32_t Extracted() const { return extracted; }
  std::uint32_t Sent() const { return sent; }
  std::uint32_t CarriedForward() const { return carriedForward; }
  std::uint32_t TimesQueueFull() const { return queueFull; }

  static void CommandsAdd();

 private:
  static inline std::atomic<bool> hooked{false};
  static int HookedSend(const LegacyServerMessage& message);
  static std::atomic<LegacyServer*> thisInstance;
  Queue<LegacyServerMessage> queue{kCapacity};
  rtos::SEM_ID trigger = nullptr;
  // Taken around each enqueue, dequeue and walk of the queue, which hold it for a few stores
  // and make no host call under it: the board's own lock, not a kernel semaphore.
  rtos::Mutex queueMutex;
  // Held from a message's dequeue until it has left, and by SendPastTheQueue (taken before the
  // queue's lock). Recursive for the thread that holds it, not for a task: a send hook may hand
  // the message to a board that sends again on the same thread, under another task's context.
  // The board's own lock within (a take's status passes here twice), a task that finds it held
  // waiting for it in the host.
  rtos::ThreadRecursiveMutex leaving;
  std::unique_ptr<UdpPort> port;
  std::atomic<std::uint32_t> entered{0}, extracted{0}, sent{0}, carriedForward{0}, queueFull{0};
};

}  // namespace rc
