#pragma once
// The simulated crosspoint matrix of the router frame: the bus executes take
// elements into it, one crosspoint per level and output, and it records every
// executed switch with the frame in which it happened. Tests read the record
// and inject elements that do not confirm or do not assert.
//
// Thread-safe: the bus executes from interrupt code while tests read.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bsp {

class CrosspointMatrix {
 public:
  enum class Fault { kNone, kUnconfirmed, kNotAsserted };

  struct Switch {
    std::uint64_t frame = 0;   // hardware frame count when the bank executed
    std::uint16_t level = 0;
    std::uint16_t output = 0;
    std::uint16_t input = 0;
    std::uint16_t flags = 0;   // word 0 of the take element as loaded
    Fault fault = Fault::kNone;
  };

  // Executes one take; returns the fault injected for its crosspoint, if any.
  // A take that does not assert leaves the crosspoint as it was.
  Fault Execute(std::uint64_t frame, std::uint16_t flags, std::uint16_t output, std::uint16_t level,
                std::uint16_t input);

  // The input on a crosspoint, or none when it was never switched.
  std::optional<std::uint16_t> Input(std::uint16_t level, std::uint16_t output) const;
  std::vector<Switch> Switches() const;  // every executed take, in order
  std::vector<Switch> SwitchesInFrame(std::uint64_t frame) const;

  // Every later take on this crosspoint reports the fault (kNone clears it).
  void InjectFault(std::uint16_t level, std::uint16_t output, Fault fault);
  void Clear();

 private:
  using Key = std::pair<std::uint16_t, std::uint16_t>;  // level, output

  mutable std::mutex mutex_;
  std::map<Key, std::uint16_t> crosspoints_;  // guarded by mutex_
  std::map<Key, Fault> faults_;               // guarded by mutex_
  std::vector<Switch> record_;                // guarded by mutex_
};

}  // namespace bsp
