#pragma once
// A measuring board for developers: up to 20 named timers of up to 500 runs each, every
// run a start and a stop tag of the board's timestamp counter (coreServices().timestamp),
// printed with average, spread, minimum and maximum by the shell commands timerShow and
// timerReset. Each timer is to be used by one task at a time.

#include <array>
#include <cstdint>
#include <cstdio>

namespace rc {

class Timer {
 public:
  static constexpr int kTimers = 20;
  static constexpr int kRuns = 500;
  static constexpr int kNameLength = 60;

  // The one timer board, created and reset on first use.
  static Timer* Instance();

  // Forgets every run and name; returns 0.
  int Reset();
  // Names timer `t` unless it already has a name; at most 59 characters are kept.
  void Name(int t, const char* name);
  // Start and Stop take the tags of one run of timer `t`; Stop counts it. Ignored for a
  // timer outside 0..19 or one that already holds 500 runs.
  void Start(int t);
  void Stop(int t);
  // Prints the report (only the summary table unless `brief` is 0); 0, or -1 when no
  // timer holds a run.
  int Show(int brief, std::FILE* out = stdout) const;

 private:
  Timer() = default;
  double Duration(int t, int r) const;

  std::array<std::array<std::uint64_t, kRuns>, kTimers> start_{};
  std::array<std::array<std::uint64_t, kRuns>, kTimers> stop_{};
  std::array<std::array<char, kNameLength>, kTimers> names_{};
  std::array<int, kTimers> runs_{};
};

// The shell commands: the report to the shell's caller, and Reset.
int timerShow(int brief);
int timerReset();
// Registers timerShow and timerReset with the target shell.
void timerCommandsAdd();

}  // namespace rc
