#pragma once
// A block a panel sent, as the TNP server hands it to the translator: behind a boundary message's
// header, of the connection `index`, an answer wanted.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"

namespace rc::test {

inline std::vector<std::uint8_t> ReceivedBlock(const std::string& block, std::uint8_t index) {
  std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + block.size());
  auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
  m->type = 2;
  m->index = index;
  m->acknowledge = 1;
  m->length = static_cast<std::uint16_t>(block.size());
  std::copy(block.begin(), block.end(), bytes.begin() + BoundaryInt::kHeaderBytes);
  return bytes;
}

}  // namespace rc::test
