#include "RouterControl/drivers/legacy/legacyServer.h"

#include <cerrno>
#include <mutex>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/util/keptBlocks.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

const RealtimeTask::TaskParameters LegacyServer::taskParams = {"tLegServ", 0, rtos::TASK_SHARES_CARRIER, 4096, 150, 5};
std::atomic<LegacyServer*> LegacyServer::thisInstance{nullptr};

namespace {
rtos::Mutex hookMutex;
LegacyServer::SendHook& hookSlot() {
  static LegacyServer::SendHook hook;
  return hook;
}

// The messages freed and kept for the next (see LegacyServerMessage). Made once and never
// destroyed: a message may be freed as the program ends.
using KeptMessages = KeptBlocks<sizeof(LegacyServer::LegacyServerMessage), LegacyServer::kKeptMessages>;
inline KeptMessages& keptMessages() {
  static auto* kept = new KeptMessages;
  return *kept;
}
}  // namespace

void* LegacyServer::LegacyServerMessage::operator new(std::size_t size) {
  return keptMessages().Allocate(size);
}

void LegacyServer::LegacyServerMessage::operator delete(void* message, std::size_t size) noexcept {
  keptMessages().Free(message, size);
}

void LegacyServer::SetSendHook(SendHook hook) {
  std::lock_guard lock(hookMutex);
  hooked.store(static_cast<bool>(hook));
  hookSlot() = std::move(hook);
}

int LegacyServer::HookedSend(const LegacyServerMessage& message) {
  std::lock_guard lock(hookMutex);
  return hookSlot() ? hookSlot()(message) : -2;
}

LegacyServer::LegacyServer()
    : SporadicEventServer(taskParams, SYSTEM_ENGAGED),
      trigger(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY)) {
  LegacyServer* none = nullptr;
  RTOS_ASSERT(thisInstance.compare_exchange_strong(none, this));
  Release();
}

LegacyServer::~LegacyServer() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

LegacyServer* LegacyServer::Instance() {
  if (LegacyServer* server = thisInstance.load())
    return server;
  return new LegacyServer();  // never destroyed: its task lives as long as the board
}

int LegacyServer::AddMessage(LegacyServerMessage* message) {
  rtos::LockGuard lock(queueMutex);
  if (queue.Enqueue(message) != 0) {
    ++queueFull;
    return -1;
  }
  ++entered;
  return 0;
}

void LegacyServer::ForEachWaiting(const std::function<void(LegacyServerMessage&)>& visit) {
  rtos::LockGuard lock(queueMutex);
  queue.ForEach([&](LegacyServerMessage& message) { visit(message); });
}

void LegacyServer::LegacyServerTrigger() {
  rtos::semGive(trigger);
}

int LegacyServer::SendMessage(LegacyServerMessage* message) {
  int result = HookSend(*message);
  if (result == -2) {
    result = port != nullptr && port->IsOpen() ? port->LegacySend(message->body, message->length, message->code1,
                                                                  message->code2, message->destination)
                                               : -1;
  }
  delete message;
  ++sent;
  return result;
}

int LegacyServer::QueueCount() {
  rtos::LockGuard lock(queueMutex);
  return queue.Count();
}

int LegacyServer::Show() {
  rtos::shellPrintf(
      "\n------------------------------------\nNumber in queue = %d\n\nNumber of messages entered %d\nNumber of "
      "message extracted %d\nNumber sent %d\nNumber carriedForward %d\nNumber of times queue full %d\n"
      "Number of sends the host refused %u (all ports)\n",
      QueueCount(), static_cast<int>(entered), static_cast<int>(extracted), static_cast<int>(sent),
      static_cast<int>(carriedForward), static_cast<int>(queueFull), static_cast<unsigned>(UdpPort::SendFailures()));
  return 0;
}

int LegacyServer::DependInit() {
  port = std::make_unique<UdpPort>();
  port->SetLink(LegacyLink::FromBoardOptions());
  const auto wanted = static_cast<std::uint16_t>(legacySendPort);
  if (port->OpenAbsolute(wanted, false) == 0)
    return 0;
  // Another program on this machine (another board, say) holds the port: the queue still
  // sends, from a port the system picks, rather than keep every message until the queue is
  // full. That is said once here; any other failure was logged by the port.
  if (errno == EADDRINUSE)
    rtos::logMsg(
        "tLegServ: UDP port %d is held by another program on this machine; queued legacy messages leave "
        "from a port the system picks\n",
        wanted);
  return port->OpenAbsolute(0) == 0 ? 0 : -1;
}

int LegacyServer::WaitForEvent() {
  rtos::semTake(trigger, rtos::WAIT_FOREVER);
  return 0;
}

int LegacyServer::NumberOfEventsPending() {
  return QueueCount();
}

int LegacyServer::SingleEventWork() {
  // The message is on its way out from its dequeue until it has left: a status sent past the
  // queue meanwhile (a take's, see SendPastTheQueue) waits for it rather than overtake it.
  std::lock_guard out(leaving);
  LegacyServerMessage* message = nullptr;
  {
    rtos::LockGuard lock(queueMutex);
    message = queue.Dequeue();
  }
  if (message != nullptr) {
    ++extracted;
    // A legacy datagram that could not be sent is lost, as one lost on the network would be.
    (void)SendMessage(message);
  }
  return 0;
}

int LegacyServer::EventsCarriedForward(int count) {
  LegacyServerTrigger();
  carriedForward += static_cast<std::uint32_t>(count);
  return 0;
}

void LegacyServer::CommandsAdd() {
  rtos::Shell::instance().addFunction(
      "legacyServerShow", "the legacy link's send queue and its counters", +[] { return Instance()->Show(); });
}

}  // namespace rc
