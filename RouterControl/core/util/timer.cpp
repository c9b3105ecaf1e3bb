#include "RouterControl/core/util/timer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {
bool InRange(int t) {
  return t >= 0 && t < Timer::kTimers;
}
}  // namespace

Timer* Timer::Instance() {
  static Timer* const thisInstance = [] {
    auto* timer = new Timer;
    timer->Reset();
    return timer;
  }();
  if (thisInstance == nullptr)
    assertionFailed("thisInstance");
  return thisInstance;
}

int Timer::Reset() {
  for (auto& tags : start_) tags.fill(0);
  for (auto& tags : stop_) tags.fill(0);
  for (auto& name : names_) name.fill('\0');
  runs_.fill(0);
  return 0;
}

void Timer::Name(int t, const char* name) {
  if (!InRange(t) || names_[t][0] != '\0')
    return;
  std::strncpy(names_[t].data(), name, kNameLength - 1);
  names_[t][kNameLength - 1] = '\0';
}

void Timer::Start(int t) {
  if (InRange(t) && runs_[t] < kRuns)
    start_[t][runs_[t]] = coreServices().timestamp();
}

void Timer::Stop(int t) {
  if (InRange(t) && runs_[t] < kRuns)
    stop_[t][runs_[t]++] = coreServices().timestamp();
}

double Timer::Duration(int t, int r) const {
  const double counts = static_cast<double>(static_cast<std::int64_t>(stop_[t][r] - start_[t][r]));
  return counts * 1e6 / static_cast<double>(coreServices().timestampRate);
}

int Timer::Show(int brief, std::FILE* out) const {
  std::fputs("== Timer ==========================================\n", out);
  std::vector<int> used;
  int maxRuns = 0;
  for (int t = 0; t < kTimers; ++t) {
    if (runs_[t] > 0)
      used.push_back(t);
    maxRuns = std::max(maxRuns, runs_[t]);
  }
  if (used.empty()) {
    std::fputs("No runs available\n", out);
    return -1;
  }
  const bool full = brief == 0;
  if (full) {
    std::fprintf(out, "%d runs max, %d timers\n", maxRuns, static_cast<int>(used.size()));
    std::fputs("Run  Timer #/Run Count ->\n  | ", out);
    for (int t : used) std::fprintf(out, " %02d/%02d ", t, runs_[t]);
    std::fputs("\n", out);
  }
  std::array<double, kTimers> sum{}, min{}, max{}, average{}, spread{};
  for (int r = 0; r < maxRuns; ++r) {
    if (full)
      std::fprintf(out, "%3d ", r + 1);
    for (int t : used) {
      if (r < runs_[t]) {
        const double duration = Duration(t, r);
        if (full)
          std::fprintf(out, "%6.1f ", duration);
        max[t] = std::max(max[t], duration);
        min[t] = min[t] == 0.0 ? max[t] : std::min(min[t], duration);
        sum[t] += duration;
      } else if (full) {
        std::fputs("       ", out);
      }
    }
    if (full)
      std::fputs("\n", out);
  }
  for (int t : used) {
    average[t] = sum[t] / runs_[t];
    double squares = 0.0;
    for (int r = 0; r < runs_[t]; ++r) squares += (Duration(t, r) - average[t]) * (Duration(t, r) - average[t]);
    spread[t] = std::sqrt(squares) / runs_[t];
  }
  if (full) {
    std::fputs("    ", out);
    for (std::size_t i = 0; i < used.size(); ++i) std::fputs("------ ", out);
    std::fputs("\nAvg ", out);
    for (int t : used) std::fprintf(out, "%6.1f ", average[t]);
    std::fputs("\nStd ", out);
    for (int t : used) std::fprintf(out, "%6.1f ", spread[t]);
    std::fputs("\n", out);
  }
  std::fputs("## Runs    Avg    Std    Min    Max  Name\n", out);
  std::fputs("-- ---- ------ ------ ------ ------  ------\n", out);
  for (int t : used) {
    std::fprintf(out, "%02d %4d %6.1f %6.1f %6.1f %6.1f  %s\n", t, runs_[t], average[t], spread[t], min[t], max[t],
                 names_[t].data());
  }
  std::fputs("========================================== Timer ==\n", out);
  return 0;
}

int timerShow(int brief) {
  return Timer::Instance()->Show(brief, rtos::shellOutput());
}

int timerReset() {
  return Timer::Instance()->Reset();
}

void timerCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("timerShow", "the run timers: timerShow brief (0: every run, else the summary)", &timerShow);
  shell.addFunction("timerReset", "forget every run and name of the run timers", &timerReset);
}

}  // namespace rc
