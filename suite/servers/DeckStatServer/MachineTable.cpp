#include "suite/servers/DeckStatServer/MachineTable.h"

#include "suite/lib/CorvaneSocket/SocketError.h"
#include "suite/lib/CorvaneSocket/messages/RCStatus.h"

namespace suite::deckstat {

std::optional<MachineTable::Change> MachineTable::OnReport(std::span<const std::uint8_t> datagram, std::uint64_t time,
                                                           std::string* refused) {
  std::optional<suite::socket::RCStatus> report;
  try {
    report.emplace(datagram);
  } catch (const suite::socket::SocketException& e) {
    if (refused)
      *refused = e.what();
    return std::nullopt;
  }
  const int machine = report->GetMachineNumber();
  const auto state = static_cast<std::uint16_t>(report->GetMachineState());
  // The decoder remembers each machine's state for the process's life while this table
  // starts at 0 with each first component: a state that differs from the table's is a
  // change too, or a machine that kept its state would stay 0 here.
  const bool changed = report->StateChanged() || (contains(machine) && state != states_[machine]);
  if (!changed)
    return std::nullopt;
  if (!contains(machine))
    return Change{machine, state, time};
  states_[static_cast<std::size_t>(machine)] = state;
  times_[static_cast<std::size_t>(machine)] = time;
  return Change{machine, state, time};
}

}  // namespace suite::deckstat
