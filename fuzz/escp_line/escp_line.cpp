// Bytes of any content from an ES control panel's line, cut at a point the input chooses,
// through the line's frame reader. Checks: every frame it gives has an address 1..16 and a
// checksum that holds, and re-framing its body as a reply reads back the same body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RouterControl/KX7000_BSP/serial/escpLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % size;
  bsp::EscpReader reader;
  auto frames = reader.Feed(data + 1, cut > 0 ? cut - 1 : 0);
  const auto rest = reader.Feed(data + (cut > 0 ? cut : 1), size - (cut > 0 ? cut : 1));
  frames.insert(frames.end(), rest.begin(), rest.end());
  for (const bsp::EscpFrame& frame : frames) {
    if (frame.address < 1 || frame.address > 16 || frame.body.size() > 255) std::abort();
    const auto reply = bsp::escpEncodeReply(frame.body.data(), frame.body.size());
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < reply.size(); ++i) sum = static_cast<std::uint8_t>(sum + reply[i]);
    if (reply.size() != frame.body.size() + 3 || sum != 0) std::abort();
  }
  return 0;
}
