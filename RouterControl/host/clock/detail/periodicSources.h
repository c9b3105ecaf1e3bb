#pragma once
// The periodic interrupt sources of a clock, taken in due-time order. Not thread-safe:
// the owning clock guards it.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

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
    Duration period;
    Duration due;
    Routine routine;
  };
  std::map<int, Source> sources_;
  int nextId_ = 1;
};

}  // namespace rtos::detail
