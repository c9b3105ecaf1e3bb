#pragma once
// What a TNP panel sends, for the translator's tests: a command framed with its checksum, and a
// block as the TNP server hands it on.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "formats/tnp/npProtocol.h"

namespace rc::test {

// The command text "WORD\tfield..." framed, with a sound checksum.
inline std::string Framed(const std::string& command) {
  std::string f = "\x01N0" + command + "xx\x04";
  NpProtocol::BuildCkSum(f.data(), static_cast<int>(f.size()) - 3);
  return f;
}

// The block behind a boundary message's header, of the connection `index`, an answer wanted.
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
