#pragma once
// The periodic interrupt sources of a clock, taken in due-time order. Not thread-safe:
// the owning clock guards it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rtos::detail {

class PeriodicSources {
 public:
  using Duration = std::chrono::nanoseconds;
  using Routine = std::shared_ptr<std::function<void()>>;

  int add(Duration now, Duration period, std::function<void()> routine);
  void setPeriod(int id, Duration now, Duration period);
  void remove(int id);

  // The earliest due time, if any source exists.
  std::optional<Duration> nextDue() const;
  // Takes the earliest source due at or before `limit`: moves it one period on and
  // returns its routine and due time. A period that passes quietly (setQuiet) returns its
  // due time and no routine.
  std::optional<std::pair<Duration, Routine>> takeDue(Duration limit);

  // takeDue for the earliest source (ties: the older) when `wanted(its due time)` holds: one
  // look through the sources where nextDue and takeDue take two.
  template <typename Wanted>
  std::optional<std::pair<Duration, Routine>> takeEarliestIf(Wanted wanted) {
    Source* first = nullptr;
    for (Source& source : sources_) {
      if (first == nullptr || source.due < first->due) {
        first = &source;
      }
    }
    if (first == nullptr || !wanted(first->due)) {
      return std::nullopt;
    }
    return take(*first);
  }

  // The next `periods` periods of `id` pass without its routine (0: each one runs it again).
  void setQuiet(int id, std::uint64_t periods);
  // The periods of `id` that have passed quietly since it was added.
  std::uint64_t quietPassed(int id) const;

 private:
  struct Source {
    int id;
    Duration period;
    Duration due;
    Routine routine;
    std::uint64_t quiet = 0;        // periods still to pass quietly
    std::uint64_t quietPassed = 0;  // periods that have
  };
  Source* find(int id);
  const Source* find(int id) const;
  std::pair<Duration, Routine> take(Source& source);
  // In the order they were added (ids ascending): the clock goes through them twice an
  // interrupt, and a few in one piece of memory are gone through far faster than a tree.
  std::vector<Source> sources_;
  int nextId_ = 1;
};

}  // namespace rtos::detail
