#pragma once
// The tNpCtrl task: the TNP client of the LAN routers (driver letter 'f'). It keeps one TCP
// connection to each controller (port npcRouterPort, 12345), each served by its connection
// task "tTcpRCtl%02d" that only receives: whole frames (a frame split over two reads is
// reassembled) are queued for this task, which parses the replies (KB, JQ, NY DJ, ER, NQ) and
// hands the status they carry to the LAN router driver. Takes go out as TJ frames grouped by
// destination with level masks; every poll pass sends BK F to each controller and switches a
// controller that missed three replies to its standby address with its levels unconfirmed;
// a (re)initialised controller gets UB DJ, BK D, QJ and SB DJ; after takes QJ follows 12
// ticks later, then every 120 ticks, until the controller acknowledges its subscription.
//
// The driver's calls and this task's work run under the global work lock. The queue between
// the connection tasks and this task has a lock of its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/drivers/lan/lanControlTask.h"
#include "RouterControl/drivers/lan/npRLanCtrl.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/rtosTypes.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/host/kernel/wdLib.h"

namespace rc {

// Shell variables: startBypass non-zero makes SendPoll do nothing; npcRouterPort is the
// controllers' TCP port.
extern std::int32_t startBypass;
extern std::int32_t npcRouterPort;

class NpLanControlTask : public LanControlTask {
 public:
  static const TaskParameters taskParams;
  static constexpr int kDestinations = 32, kSources = 32, kQueue = 10, kPerWake = 5;
  static constexpr int kFirstQuery = 12, kNextQuery = 120;  // ticks

  // One logical level this client serves (see EsLanControlTask::LevelRoute): addresses in
  // host order, 0 none.
  struct LevelRoute {
    std::uint16_t level = 0;
    bool hasBoard = false;
    std::uint32_t address = 0, standby = 0;
    std::uint16_t physicalLevel = 0xFFFF;
  };
  using Routes = RouteSet<LevelRoute>;
  using RouteSource = std::function<Routes()>;
  static void SetRouteSource(RouteSource source);
  // Where status lists, lost levels and sent frames go: the LAN router driver and the
  // connections unless a test gives its own.
  struct Feedback : LanControlTask::Feedback {
    std::function<void(int controller, std::string_view frame)> sent;
  };
  static void SetFeedback(Feedback feedback);

  struct Take {
    std::uint16_t destination = 0, count = 0;
    struct Source {
      std::uint16_t source;
      std::uint32_t mask;
    } sources[kSources];
  };
  struct NpController {
    std::uint32_t master = 0, standby = 0;
    std::uint16_t port = 12345;
    std::uint16_t pollCountdown = 3;
    bool active = false, restart = true, useMaster = true, switched = false, statusQuery = true, takePending = false;
    std::uint16_t firstLevel = 0;
    std::unique_ptr<NpRLanCtrl> connection;
    rtos::TASK_ID task = 0;
    std::uint16_t takeCount = 0;
    Take takes[kDestinations];
    // Names received in NQ replies, by list index.
    std::vector<std::string> sourceNames, destinationNames, levelNames;
  };

  NpLanControlTask();
  ~NpLanControlTask() override;
  static NpLanControlTask* Instance();
  static NpLanControlTask* Existing();

  int DependInit() override;
  int WaitForEvent() override;
  int EventWork() override;

  int AddTake(const TakeElement& take) override;
  int SendTakes() override;
  int AddSecurity(const SecurityElement&) override { return 0; }
  int SendSecurity() override { return 0; }
  int SendPoll() override;
  int Show() override;

  void InitControllers();
  int NpcReset(int index);
  int SetRestartFlag(int index);
  int ReadSourceMnemonics(int index) { return SendNames(index, "IS"); }
  int ReadDestMnemonics(int index) { return SendNames(index, "ID"); }
  int ReadLevelMnemonics(int index) { return SendNames(index, "L"); }
  void NpcDebugOn() { debug = true; }
  void NpcDebugOff() { debug = false; }

  // From a connection task: the whole frames of one read of controller `index`.
  void AddMessage(int index, std::string_view frames);
  // Handles the frames of one block as the task's work does (frames must be whole).
  void HandleBlock(int index, std::string_view block);
  // What the status-query timer triggers, in task context.
  void QueryForStatus();

  int Controllers() const { return static_cast<int>(controllers.size()); }
  NpController* Controller(int index);
  std::uint32_t ParseErrors() const { return parseErrors; }
  std::uint32_t QueueFull() const { return queueFull; }
  std::uint32_t QueryRuns() const { return queryRuns; }
  // Ticks until the status query runs; -1 when it is not due.
  int QueryDue() const { return queryDue; }

 private:
  struct Slot {
    int controller = 0;
    std::string data;
  };

  void Send(int index, std::string frame);
  int SendNames(int index, const char* keyword);
  void StartQueryTimer(int ticks);
  static void QueryTimer(rtos::Arg self);
  int Reply(int index, const char* frame, int length);
  int Status(int index, const char*& text);
  int Names(int index, const char*& text);
  static int NpRHandler(NpLanControlTask* self, int index);

  static std::atomic<NpLanControlTask*> thisInstance;

  std::vector<std::unique_ptr<NpController>> controllers;
  int configured = 0;  // N
  rtos::Mutex queueLock;
  Slot queue[kQueue] GUARDED_BY(queueLock);
  int writeIndex GUARDED_BY(queueLock) = 0;
  int readIndex GUARDED_BY(queueLock) = 0;
  int queued GUARDED_BY(queueLock) = 0;
  rtos::SEM_ID wake = nullptr;
  rtos::WDOG_ID queryDog = nullptr;
  std::atomic<bool> queryTriggered = false;
  int queryDue = -1;
  bool start = true;
  std::atomic<bool> stopping = false;
  std::uint32_t parseErrors = 0, queueFull = 0, added = 0, extracted = 0, processed = 0, highWater = 0, queryRuns = 0;
};

// The shell commands of the TNP client (npcShow ... npcSetRestartFlag) and its variables.
void npcCommandsAdd();

}  // namespace rc
