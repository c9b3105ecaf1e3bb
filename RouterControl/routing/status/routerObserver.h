#pragma once
// The one object through which status changes reach the control panels. It observes the
// logical status (every finished list of changed outputs) and takes the status changes of
// outputs switched outside the local routing engine (serial and LAN routers, other boards)
// through RemoteStatusUpdate and RemoteClose. Each change goes to the router device of every
// local panel that subscribed to that output and level; after a batch each device that
// received something closes its reply.
//
// Thread-safety: the class-wide recursive mutex `rmutex` serialises distribution with every
// router-device command (the device takes it first, its own mutex second). A remote batch
// holds it from its first update to RemoteClose. Nothing is distributed on a standby board.

#include <cstdint>
#include <vector>

#include "RouterControl/core/records/routerStatus.h"
#include "RouterControl/core/records/routerStatusList.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/routing/observers/controlledDevice.h"
#include "RouterControl/routing/observers/statusObserver.h"

namespace rc {

// Shell switches: 1 a line per list and per remote update, 2 also each status record,
// 3 also the mask words; routerObserverAddDebug 1: a line per AddOutput.
extern std::int32_t routerObserverDebug;
extern std::int32_t routerObserverAddDebug;

class RouterObserver : public StatusObserver {
 public:
  // The single observer, created on first use (attached to the logical status then).
  static RouterObserver& Instance();
  // The observer, or null before the first Instance.
  static RouterObserver* GetInstance();
  // Deletes the observer (a board restarted within one process, tests).
  static void Forget();
  // Makes `observer` the one Instance returns (a test's double, which must outlive its use);
  // null gives the board's own back.
  static void Register(RouterObserver* observer);

  RouterObserver(const RouterObserver&) = delete;
  RouterObserver& operator=(const RouterObserver&) = delete;
  ~RouterObserver() override;

  void Action() override;
  std::uint32_t ExecutionCost() const override { return 200; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return false; }

  // A router device's registration at configuration: clears the panel's subscriptions and
  // sizes its tables for the counts given. The output count is kept whatever the panel.
  void RegisterDevice(ControlledDevice* device, std::uint16_t localPanel, std::uint16_t levels, std::uint16_t outputs);
  // 0, or -1 when the panel number is too large (nothing changes then).
  [[nodiscard]] int AddOutput(std::uint16_t level, std::uint16_t output, std::uint16_t localPanel, std::uint16_t reportIndex);
  [[nodiscard]] int DeleteOutput(std::uint16_t level, std::uint16_t output, std::uint16_t localPanel);
  [[nodiscard]] int DeleteAllOutputs(std::uint16_t localPanel);

  // Hands every watched change of the list to its devices and closes them (active board only):
  // each output of this board's table as the table holds it now (Status::CurrentEntry).
  void UpdateStatus(RouterStatusList& list);
  // One remote change; `takeLock` opens a batch by taking the mutex for the calling task.
  virtual void RemoteStatusUpdate(RouterStatus& status, bool takeLock);
  // Closes the replies of a remote batch and gives back what this task's batch took.
  virtual void RemoteClose();

  // Take and give the observer mutex around a device command.
  void StartResponse();
  void StopResponse();

  // Shell views; panel lines count from 1, line 0 shows every panel.
  void Show(std::uint16_t panelLine, int detail);
  void SubscribeShow(std::uint16_t panelLine);

  std::uint16_t LocalPanels() const { return localPanels_; }
  std::uint16_t LogicalOutputs() const { return logicalOutputs_; }
  std::int32_t WatchCount(std::uint16_t localPanel) const;

  static void CommandsAdd();

 protected:
  RouterObserver();

 private:
  struct Panel {
    ControlledDevice* device = nullptr;
    bool subscribed = false;
    bool pending = false;
    std::uint16_t levelWords = 0;
    std::uint16_t outputWords = 0;
    std::int32_t watchCount = 0;
    std::vector<std::uint16_t> reportIndex;  // per logical output
    std::vector<std::uint32_t> outputMask;   // outputWords words
    std::vector<std::uint32_t> levelMasks;   // levelWords words per logical output
  };

  bool Watches(const Panel& panel, std::uint16_t level, std::uint16_t output) const;
  bool Distribute(RouterStatus& status);  // step 1 for one record; true when handed on
  void CloseDevices();
  std::uint16_t PanelLine(std::uint16_t localPanel) const;

  std::uint16_t localPanels_ = 0;
  std::uint16_t logicalOutputs_ = 0;
  std::vector<Panel> panels_;
  bool remote_ = false;
  rtos::SEM_ID rmutex = nullptr;
  rtos::TASK_ID batchOwner_ = 0;  // the task whose remote batch took the mutex
  int batchTakes_ = 0;            // how often it took it
};

}  // namespace rc
