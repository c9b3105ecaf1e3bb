// Any bytes as a hallo of the board status server's filter, from board 0's address or
// another: a hallo is taken only whole (26 bytes) and from its board's address, only the
// hallo of its board changes, and the other kinds of information stay as they were.
#include <cstdint>
#include <span>

#include "fuzz/boardTable.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::cardwatch;
  if (size < 1)
    return 0;
  fuzz::BoardInput in(data, size);
  auto& table = in.table;
  const auto& datagram = in.datagram;
  const auto from = in.from;
  const auto &before0 = in.before0, &before1 = in.before1;
  auto h = table.OnHallo(datagram, from, 5);
  if (h.stored) {
    fuzz::Require(datagram.size() >= kHalloDatagramSize, "only a whole hallo is taken");
    fuzz::Require(table.at(h.board).ipAddress == from, "only from its board's address");
    fuzz::Require(table.at(h.board).timeStamp[kHallo] == 5, "a hallo taken sets the hallo's time");
  } else {
    fuzz::Require(table.at(0).info == before0.info && table.at(1).info == before1.info,
                  "a refused hallo changes nothing");
    fuzz::Require(!h.changed && !h.request, "a refused hallo tells nobody");
  }
  for (unsigned kind = 0; kind < kKinds; ++kind)
    if (kind != kHallo && !h.request) {
      fuzz::Require(table.at(0).info[kind] == before0.info[kind] && table.at(1).info[kind] == before1.info[kind],
                    "a hallo changes only the hallo");
    }
  return 0;
}
