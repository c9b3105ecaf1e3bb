#include "RouterControl/host/clock/detail/periodicSources.h"

#include <algorithm>

namespace rtos::detail {

int PeriodicSources::add(Duration now, Duration period, std::function<void()> routine) {
  int id = nextId_++;
  period = std::max(period, Duration(1));
  sources_[id] = Source{period, now + period, std::make_shared<std::function<void()>>(std::move(routine))};
  return id;
}

void PeriodicSources::setPeriod(int id, Duration now, Duration period) {
  auto at = sources_.find(id);
  if (at != sources_.end()) {
    at->second.period = std::max(period, Duration(1));
    at->second.due = now + at->second.period;
  }
}

void PeriodicSources::remove(int id) {
  sources_.erase(id);
}

std::optional<PeriodicSources::Duration> PeriodicSources::nextDue() const {
  std::optional<Duration> due;
  for (const auto& [id, source] : sources_) {
    if (!due || source.due < *due) {
      due = source.due;
    }
  }
  return due;
}

std::optional<std::pair<PeriodicSources::Duration, PeriodicSources::Routine>> PeriodicSources::takeDue(Duration limit) {
  Source* first = nullptr;
  for (auto& [id, source] : sources_) {  // ties go to the older source
    if (source.due <= limit && (first == nullptr || source.due < first->due)) {
      first = &source;
    }
  }
  if (first == nullptr) {
    return std::nullopt;
  }
  Duration due = first->due;
  first->due += first->period;
  return std::make_pair(due, first->routine);
}

}  // namespace rtos::detail
