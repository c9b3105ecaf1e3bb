// Any bytes as a board-information answer from board 0's address or another: nothing is read
// beyond the datagram; a kind changes only by a whole item, told or dropped; a datagram
// refused before its items changes nothing.
#include <arpa/inet.h>

#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/CardWatchServer/BoardInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace suite::cardwatch;
  if (size < 1)
    return 0;
  const std::uint32_t ip0 = htonl(0x0A4D000B), ip1 = htonl(0x0A4D000C);
  BoardTable table({{ip0, {2, 0, 0, 0, 0x10, 1}}, {ip1, {2, 0, 0, 0, 0x10, 2}}});
  const auto from = data[0] & 1 ? ip0 : ip1;
  std::vector<std::uint8_t> datagram(data + 1, data + size);
  const auto before0 = table.at(0), before1 = table.at(1);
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
