#pragma once
// tModTask: every four seconds, once the system is engaged, connects the modular frames that
// are not connected (so no other task ever waits for a frame), sends the OSD devices' first
// captions once, and polls one modular device of the ES LAN panels (its frames' status) and
// one OSD device (its channel's caption), each list round-robin. The lists are filled as the
// devices are created.
//
// Thread-safety: the lists are guarded by the object's mutex; the polls run in tModTask.

#include <array>
#include <cstdint>
#include <mutex>

#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class ModularTask : public PeriodicTask {
 public:
  static const TaskParameters taskParams;
  static constexpr int kEsSlots = 75;
  static constexpr int kOsdSlots = 50;

  // The task, spawned on first use.
  static ModularTask& Instance();
  // The task, or null before the first Instance.
  static ModularTask* GetInstance();
  // Forgets the task (a board restarted within one process).
  static void Forget();

  ~ModularTask() override;

  // Appends an ES LAN address; at most 74 are kept, a further one is dropped.
  void AddEsDevice(std::uint16_t address);
  // Appends an OSD entry index; at most 49 are kept.
  void AddOsdDevice(std::uint16_t index);
  void ClearEsDevices();
  void ClearOsdDevices();

  int DependInit() override { return 0; }
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override;
  // One period's polls (PeriodicWork), also for tests.
  void PollEsDevices();
  void PollOsdDevices();
  void Show();

  int EsCount() const;
  int OsdCount() const;

 private:
  ModularTask();

  struct List {
    std::array<std::uint16_t, kEsSlots> slot{};
    int count = 0;
    int position = 0;
  };
  // The entry at the round-robin position, advancing it; false when the list is empty.
  bool Next(List& list, std::uint16_t& entry) REQUIRES(mutex_);

  mutable rtos::Mutex mutex_;
  List es_ GUARDED_BY(mutex_);
  List osd_ GUARDED_BY(mutex_);
};

int mdTaskShow();

}  // namespace rc
