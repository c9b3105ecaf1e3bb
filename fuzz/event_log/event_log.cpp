// The event log as a board finds it at start-up: the status file STATE and the log files,
// through the start-up repair, the read-back of the newest records (GetLog) and the printing
// of a time window (logPrint). Nothing outside the log folder changes.
#include <cstdint>
#include <span>
#include <vector>

#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/log/events/logManagerState.h"
#include "fuzz/logFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteLogFolder("LOG", "LOG", rc::LogManagerState::kBytes, std::span(data, size));
  rc::LogManager manager;
  manager.SetOutput(fuzz::Silent(), fuzz::Silent());
  manager.Initialize();
  std::vector<rc::LogRecord::Slot> slots(32);
  manager.GetLog(slots.data(), static_cast<int>(slots.size()));
  const auto state = manager.State();
  const auto& current = state.files[state.current % rc::LogManagerState::kFiles];
  manager.ReadLog(current.startTime, current.endTime != 0 ? current.endTime : current.startTime + 3600);
  manager.ShowLog(0, 0, 0, 0, 0);
  fuzz::Require(fuzz::OutsideUntouched("LOG"), "nothing outside the log folder changes");
  return 0;
}
