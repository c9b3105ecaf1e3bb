#pragma once
// The monitor-follow program's module state and its start: the command line, the active-set
// check, the program log, the configuration cache and the configuration lists.
// UI thread only.

#include <functional>
#include <string>
#include <vector>

#include "suite/programs/VantorMonitorFollow/ConfigCache.h"
#include "suite/programs/VantorMonitorFollow/FollowControls.h"
#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"
#include "suite/programs/VantorMonitorFollow/ProgramLog.h"

namespace monitor_follow {

inline constexpr const char* kProgramTitle = "VantorMonitorFollow";
inline constexpr const char* kBoxTitle = "Vantor Monitor Follow";

struct ProgramState {
  ProgramState(ControlFactory& c, std::function<void(int)> end) : controls(c), EndProgram(std::move(end)) {}

  ControlFactory& controls;
  // Ends the program at once, without any window's unload work (exit code).
  std::function<void(int)> EndProgram;
  bool LoggingEnabled = false;
  ProgramLog Log;
  ConfigCache Cache;
  MonitorFollowConfig Config;

  void AddLogLine(const std::string& text) { Log.AddLogLine(text); }
};

struct CommandLine {
  bool logging = false;     // "logDB" anywhere, in any case
  bool designTime = false;  // "design-time" anywhere, in any case: accepted, changes nothing
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The program's start: reads the command line and asks the control-center server whether
// an active set exists. False (after its message) when the program is to end.
bool Main(ProgramState& state, const std::vector<std::string>& arguments);

}  // namespace monitor_follow
