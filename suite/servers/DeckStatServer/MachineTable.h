#pragma once
// The machine status server's tables: the state of every machine of the machine-control
// table and the time it last changed, and how a machine's status report changes them. The
// table calls nobody: a report answers whom its change is to be told. Times are 100-ns
// units since 1601-01-01 UTC, given by the caller.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace suite::deckstat {

inline constexpr std::uint16_t kMachineGroup = 0x8052;
inline constexpr std::uint8_t kMachineKind = 0x70;
inline constexpr std::uint8_t kMachineSubkind = 2;

class MachineTable {
 public:
  explicit MachineTable(std::uint16_t count) : states_(count, 0), times_(count, 0) {}

  std::uint16_t size() const { return static_cast<std::uint16_t>(states_.size()); }
  bool contains(int machine) const { return machine >= 0 && machine < static_cast<int>(states_.size()); }
  std::uint16_t state(int machine) const { return states_[static_cast<std::size_t>(machine)]; }
  std::uint64_t time(int machine) const { return times_[static_cast<std::size_t>(machine)]; }

  struct Change {
    int machine;  // a machine outside the table is told only to subscribers of all machines
    std::uint16_t state;
    std::uint64_t time;  // the stored time of the change; outside the table, the time of receipt
  };
  // A datagram of the machine filter: the change to tell, nothing when the state did not
  // change; a datagram the decoder refuses sets `refused` to its reason.
  std::optional<Change> OnReport(std::span<const std::uint8_t> datagram, std::uint64_t time, std::string* refused);

 private:
  std::vector<std::uint16_t> states_;
  std::vector<std::uint64_t> times_;
};

}  // namespace suite::deckstat
