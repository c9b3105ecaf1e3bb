#pragma once
// The simulated crosspoint matrix of the router frame: the bus executes take
// elements into it, one crosspoint per level and output, and it records every
// executed switch with the frame in which it happened. Tests read the record
// and inject elements that do not confirm or do not assert.
//
// The record is a bounded ring (the newest `capacity` switches; at 300 takes a
// frame a whole record would grow by about a million entries a minute), with a
// count of the switches of each recent frame. Each crosspoint remembers the
// frame of its last switch.
//
// Thread-safe: the bus executes from interrupt code while tests read.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace bsp {

class CrosspointMatrix {
 public:
  enum class Fault { kNone, kUnconfirmed, kNotAsserted };
  static constexpr std::size_t kDefaultCapacity = 1 << 16;
  static constexpr std::size_t kFramesCounted = 4096;

  explicit CrosspointMatrix(std::size_t capacity = kDefaultCapacity) : capacity_(capacity > 0 ? capacity : 1) {}

  // When a take met the bus, on the host clock (ns; 0 when not known): loaded into its bank,
  // the nominal moment of the field that executed it, and executed. A lab reads them to see
  // how long a take waited and where in the frame its switch landed.
  struct Moments {
    std::uint64_t loadedNs = 0;
    std::uint64_t fieldNs = 0;
    std::uint64_t executedNs = 0;
    bool frameStart = false;  // the field that executed it began a frame
  };

  struct Switch {
    std::uint64_t frame = 0;  // hardware frame count when the bank executed
    std::uint16_t level = 0;
    std::uint16_t output = 0;
    std::uint16_t input = 0;
    std::uint16_t flags = 0;  // word 0 of the take element as loaded
    Fault fault = Fault::kNone;
    Moments moments{};
  };

  // Executes one take; returns the fault injected for its crosspoint, if any.
  // A take that does not assert leaves the crosspoint as it was.
  Fault Execute(std::uint64_t frame, std::uint16_t flags, std::uint16_t output, std::uint16_t level,
                std::uint16_t input, const Moments& moments);
  Fault Execute(std::uint64_t frame, std::uint16_t flags, std::uint16_t output, std::uint16_t level,
                std::uint16_t input) {
    return Execute(frame, flags, output, level, input, Moments());
  }

  // The input on a crosspoint, or none when it was never switched.
  std::optional<std::uint16_t> Input(std::uint16_t level, std::uint16_t output) const;
  // The frame of the crosspoint's last switch, or none when it was never switched.
  std::optional<std::uint64_t> LastFrame(std::uint16_t level, std::uint16_t output) const;
  std::vector<Switch> Switches() const;  // the recorded takes, oldest first
  // The newest `n` recorded takes, oldest first.
  std::vector<Switch> LastSwitches(std::size_t n) const;
  std::vector<Switch> SwitchesInFrame(std::uint64_t frame) const;
  // Takes executed in `frame` (0 for a frame older than the counted ones).
  std::uint32_t SwitchCountInFrame(std::uint64_t frame) const;
  // Every take executed since the last Clear, recorded or dropped from the ring.
  std::uint64_t Executed() const;

  // Every later take on this crosspoint reports the fault (kNone clears it).
  void InjectFault(std::uint16_t level, std::uint16_t output, Fault fault);
  void Clear();

 private:
  using Key = std::pair<std::uint16_t, std::uint16_t>;  // level, output

  struct Crosspoint {
    std::uint16_t input = 0;
    std::uint64_t frame = 0;
  };

  const std::size_t capacity_;
  mutable rtos::Mutex mutex_;
  std::map<Key, Crosspoint> crosspoints_ GUARDED_BY(mutex_);
  std::map<Key, Fault> faults_ GUARDED_BY(mutex_);
  std::deque<Switch> record_ GUARDED_BY(mutex_);
  std::deque<std::pair<std::uint64_t, std::uint32_t>> perFrame_ GUARDED_BY(mutex_);  // frame, takes
  std::uint64_t executed_ GUARDED_BY(mutex_) = 0;
};

}  // namespace bsp
