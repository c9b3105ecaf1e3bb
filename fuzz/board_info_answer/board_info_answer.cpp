// Any bytes as a board-information answer from board 0's address or another: nothing is read
// beyond the datagram; a kind changes only by a whole item, told or dropped; a datagram
// refused before its items changes nothing.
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
  auto a = table.OnAnswer(datagram, from, 5);
  const BoardInfoRecord* before[] = {&before0, &before1};
  for (std::size_t b = 0; b < 2; ++b)
    for (unsigned kind = 0; kind < kKinds; ++kind) {
      const auto& now = table.at(b);
      const bool changed = now.info[kind] != before[b]->info[kind];
      if (kind == kGeneral) {
        // The tick count is set from a general item without counting as a change.
        auto withoutTick = now.info[kind], beforeWithoutTick = before[b]->info[kind];
        std::fill(withoutTick.begin() + 18, withoutTick.begin() + 22, 0);
        std::fill(beforeWithoutTick.begin() + 18, beforeWithoutTick.begin() + 22, 0);
        if (withoutTick == beforeWithoutTick)
          continue;
      }
      if (!changed)
        continue;
      fuzz::Require(b == a.board, "only the answering board changes");
      fuzz::Require(kind != kHallo, "an answer never changes the hallo");
      fuzz::Require(now.timeStamp[kind] == 5, "a changed kind carries the answer's time");
      if (!a.dropped)
        fuzz::Require((a.changed & Bit(kind)) != 0, "a kind changed by a kept answer is told");
    }
  if (a.dropped)
    fuzz::Require(a.changed == 0, "a dropped answer tells nobody");
  if (!a.error.empty())
    fuzz::Require(table.at(0).info == before0.info && table.at(1).info == before1.info,
                  "an answer refused with an error record changes nothing");
  return 0;
}
