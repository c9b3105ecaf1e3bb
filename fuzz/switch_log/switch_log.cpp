// The switch log as a board finds it at start-up: the status file STATE and the log files,
// through start-up, the printing of a time window (switchLogPrint) and the status report.
// Nothing outside the log folder changes.
#include <cstdint>
#include <span>

#include "RouterControl/core/log/switchlog/switchLogManager.h"
#include "RouterControl/core/log/switchlog/switchLogState.h"
#include "fuzz/logFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteLogFolder("SW_LOG", "SW_LOG", rc::SwitchLogState::kBytes, std::span(data, size));
  rc::SwitchLogManager manager;
  manager.SetOutput(fuzz::Silent(), fuzz::Silent());
  manager.Initialize();
  const auto state = manager.State();
  for (const auto& file : state.files) {
    if (file.startTime != 0) {
      manager.ReadLog(file.startTime, file.endTime != 0 ? file.endTime : file.startTime + 3600);
      break;
    }
  }
  manager.Show();
  fuzz::Require(fuzz::OutsideUntouched("SW_LOG"), "nothing outside the log folder changes");
  return 0;
}
