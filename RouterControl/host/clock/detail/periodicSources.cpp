#include "RouterControl/host/clock/detail/periodicSources.h"

#include <algorithm>

namespace rtos::detail {

int PeriodicSources::add(Duration now, Duration period, std::function<void()> routine) {
  int id = nextId_++;
  period = std::max(period, Duration(1));
  sources_.push_back(Source{id, period, now + period, std::make_shared<std::function<void()>>(std::move(routine))});
  return id;
}

PeriodicSources::Source* PeriodicSources::find(int id) {
  auto at = std::find_if(sources_.begin(), sources_.end(), [id](const Source& s) { return s.id == id; });
  return at == sources_.end() ? nullptr : &*at;
}

const PeriodicSources::Source* PeriodicSources::find(int id) const {
  auto at = std::find_if(sources_.begin(), sources_.end(), [id](const Source& s) { return s.id == id; });
  return at == sources_.end() ? nullptr : &*at;
}

void PeriodicSources::setPeriod(int id, Duration now, Duration period) {
  if (Source* source = find(id)) {
    source->period = std::max(period, Duration(1));
    source->due = now + source->period;
    source->quiet = 0;
  }
}

void PeriodicSources::setQuiet(int id, std::uint64_t periods) {
  if (Source* source = find(id)) {
    source->quiet = periods;
  }
}

std::uint64_t PeriodicSources::quietPassed(int id) const {
  const Source* source = find(id);
  return source != nullptr ? source->quietPassed : 0;
}

void PeriodicSources::remove(int id) {
  std::erase_if(sources_, [id](const Source& s) { return s.id == id; });
}

std::optional<PeriodicSources::Duration> PeriodicSources::nextDue() const {
  std::optional<Duration> due;
  for (const Source& source : sources_) {
    if (!due || source.due < *due) {
      due = source.due;
    }
  }
  return due;
}

std::optional<std::pair<PeriodicSources::Duration, PeriodicSources::Routine>> PeriodicSources::takeDue(Duration limit) {
  Source* first = nullptr;
  for (Source& source : sources_) {  // ties go to the older source
    if (source.due <= limit && (first == nullptr || source.due < first->due)) {
      first = &source;
    }
  }
  if (first == nullptr) {
    return std::nullopt;
  }
  return take(*first);
}

std::pair<PeriodicSources::Duration, PeriodicSources::Routine> PeriodicSources::take(Source& source) {
  Duration due = source.due;
  source.due += source.period;
  if (source.quiet > 0) {
    --source.quiet;
    ++source.quietPassed;
    return std::make_pair(due, Routine());
  }
  return std::make_pair(due, source.routine);
}

}  // namespace rtos::detail
