// The machine status server's table under a stream of status reports: the input's first byte is
// the table's size, then datagrams [length][bytes], each received 100 units after the last.
// Checks, against a model of the table kept beside it: a refused datagram, a report that changes
// nothing and a report of a machine outside the table leave the table as it was; a change told
// for a machine of the table is stored with its time, and no other machine changes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "suite/lib/CorvaneSocket/messages/RCStatus.h"
#include "suite/servers/DeckStatServer/MachineTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 8192)
    return 0;
  // The decoder's memory of each machine's state is the process's; every input starts afresh.
  suite::socket::RCStatus::Clear();
  suite::deckstat::MachineTable table(data[0]);
  std::vector<std::uint16_t> states(table.size(), 0);
  std::vector<std::uint64_t> times(table.size(), 0);
  std::uint64_t time = 0;
  for (std::size_t at = 1; at < size;) {
    std::size_t n = data[at++];
    if (n > size - at)
      n = size - at;
    time += 100;
    std::string refused;
    const auto change = table.OnReport(std::span<const std::uint8_t>(data + at, n), time, &refused);
    at += n;
    if (change) {
      fuzz::Require(refused.empty(), "a change is not refused");
      fuzz::Require(change->time == time, "a change carries the time of its report");
      if (table.contains(change->machine)) {
        const auto m = static_cast<std::size_t>(change->machine);
        states[m] = change->state;
        times[m] = time;
      }
    }
    for (std::size_t m = 0; m < states.size(); ++m) {
      fuzz::Require(table.state(static_cast<int>(m)) == states[m] && table.time(static_cast<int>(m)) == times[m],
                    "only a change told for a machine of the table changes it, to what was told");
    }
  }
  return 0;
}
