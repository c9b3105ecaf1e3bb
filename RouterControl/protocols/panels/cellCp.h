#pragma once
// Cell panels: a remote client takes a source to a destination and asks which source a
// destination shows, on the one level of the web configuration, without logging in. The
// entry points are shell calls (cellTake, cellStatus). A take is scheduled as a logical
// switch (panel id 99) and the caller is held until the routing engine's next status
// notification, at most `cellTakeTicks` system ticks (a board setting).
//
// Thread-safety: Take and Status run in the callers' tasks; Action in the storyboard's
// routine director; they share only the take semaphore.

#include <cstdint>
#include <string>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/routing/observers/statusObserver.h"

namespace rc {

// How long a cell take waits for its notification, in system ticks.
extern std::int32_t cellTakeTicks;

class CellCp : public StatusObserver {
 public:
  static constexpr std::uint16_t kPanelId = 99;

  static CellCp& Instance();
  // Forgets the object (a board restarted within one process); it is not destroyed.
  static void Forget();

  ~CellCp() override;

  // 0 scheduled (and notified, or the wait timed out and was logged); -1 when the set has
  // no web level, an index lies outside the web configuration, or the storyboard refused.
  int Take(std::uint16_t input, std::uint16_t output);
  // The logical input on the output of the web level; -1 without a web level or for an
  // output outside the web configuration; 0 when the output has no status.
  int Status(std::uint16_t output);
  // Why the last refused call was refused.
  std::string LastError() const;

  void Action() override;
  std::uint32_t ExecutionCost() const override { return 100; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return true; }

 private:
  CellCp();
  int Refuse(const char* why);

  rtos::SEM_ID takeSem_ = nullptr;
  mutable rtos::Mutex errorMutex_;
  std::string lastError_;
};

void cellCommandsAdd();

}  // namespace rc
