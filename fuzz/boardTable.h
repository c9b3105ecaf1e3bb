#pragma once
// What the board status server's targets share: a table of two boards (the lab's addresses
// and Ethernet addresses), the sender an input's first byte picks (board 0's address when its
// low bit is set, else board 1's) and the datagram the rest of the input is.
#include <arpa/inet.h>

#include <cstdint>
#include <vector>

#include "suite/servers/CardWatchServer/BoardInfo.h"

namespace fuzz {

struct BoardInput {
  suite::cardwatch::BoardTable table{
      {{htonl(0x0A4D000B), {2, 0, 0, 0, 0x10, 1}}, {htonl(0x0A4D000C), {2, 0, 0, 0, 0x10, 2}}}};
  std::uint32_t from;
  std::vector<std::uint8_t> datagram;  // exactly the input's bytes: a read past them is seen
  suite::cardwatch::BoardInfoRecord before0, before1;

  // `size` at least 1.
  BoardInput(const std::uint8_t* data, std::size_t size)
      : from(data[0] & 1 ? htonl(0x0A4D000B) : htonl(0x0A4D000C)),
        datagram(data + 1, data + size),
        before0(table.at(0)),
        before1(table.at(1)) {}
};

}  // namespace fuzz
