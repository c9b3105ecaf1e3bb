#pragma once
// The periodic interrupt sources of a clock, taken in due-time order. Not thread-safe:
// the owning clock guards it.

#include <chrono>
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
  // returns its routine and due time.
  std::optional<std::pair<Duration, Routine>> takeDue(Duration limit);

 private:
  struct Source {
    int id;
    Duration period;
    Duration due;
    Routine routine;
  };
  Source* find(int id);
  // In the order they were added (ids ascending): the clock goes through them twice an
  // interrupt, and a few in one piece of memory are gone through far faster than a tree.
  std::vector<Source> sources_;
  int nextId_ = 1;
};

}  // namespace rtos::detail
