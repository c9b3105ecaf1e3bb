// Any bytes as a datagram of the router status server's filters over a small table (4
// inputs, 3 outputs, 2 levels): nothing is read beyond the datagram, a dropped datagram
// changes nothing, every change told lies inside the table, a take told names an input, and
// only an output status report changes the table.
#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/servers/MatrixStatusServer/StatusTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::matrixstatus;
  StatusTable table(4, 3, 2, 1);
  // A first report fills output 1 on level 1, so that a later one may keep or change it.
  const std::uint8_t first[] = {0, 20, 0, 24, 0, 49, 0, 1, 0x80, 0x50, 0x80, 0, '2', 1, 0,
                                0, 0,  1, 0,  0, 0,  1, 0, 1,    0,    1,    0, 2,   0, 5};
  table.OnDatagram(first, 1);
  std::vector<RouterStatusEntry> before;
  for (std::uint16_t o = 0; o < 3; ++o)
    for (std::uint16_t l = 0; l < 2; ++l) before.push_back(table.at(o, l));

  // A copy of exactly the datagram's bytes: ASan sees any read past its end.
  std::vector<std::uint8_t> datagram(data, data + size);
  auto r = table.OnDatagram(std::span<const std::uint8_t>(datagram.data(), datagram.size()), 2);
  bool same = true;
  std::size_t i = 0;
  for (std::uint16_t o = 0; o < 3; ++o)
    for (std::uint16_t l = 0; l < 2; ++l, ++i) {
      const auto& a = before[i];
      const auto& b = table.at(o, l);
      same =
          same && a.input == b.input && a.flags == b.flags && a.panel == b.panel && a.rsp == b.rsp && a.time == b.time;
    }
  if (r.kind != StatusTable::Reading::kStatus)
    fuzz::Require(same, "only an output status report changes the table");
  if (r.kind == StatusTable::Reading::kDropped || r.kind == StatusTable::Reading::kIgnored)
    fuzz::Require(r.changes.empty() && r.responses.empty(), "a dropped datagram tells nobody");
  for (const auto& c : r.responses)
    fuzz::Require(c.output < 3 && c.level < 2 && c.input < 4 && c.rsp != 0, "a response told lies inside the table");
  if (r.kind == StatusTable::Reading::kStatus)
    for (const auto& c : r.changes) {
      fuzz::Require(table.contains(c.output, c.level), "a change told lies inside the table");
      fuzz::Require(table.at(c.output, c.level).time == 2, "a change told is stored with its time");
      // An output without an input holds no take: a lock or protect of it, or its release.
      if (c.rsp == 0)
        fuzz::Require(c.input < 4 || (c.input == 0xFFFF && (c.flags & 1) == 0), "a take told names an input");
    }
  return 0;
}
