// Count words and area contents of any bytes written by a serial-processor card: the
// first byte chooses the channel, the next two are the count word, the rest the data;
// through dpmRead, dpmReadMalloc and dpmShow. A read never takes more than the area holds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/testing/serialCardRig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static rc::testing::SerialCardRig rig;
  if (size < 3) return 0;
  const int channel = data[0] % rc::kDpmChannels;
  std::uint16_t count;
  std::memcpy(&count, data + 1, 2);
  const std::uint32_t in = rc::dpmLayout(channel).in;
  const std::uint32_t w = rc::testing::SerialCardRig::kWindow;
  rig.EmptyAreas();
  rig.CardWrites(in, data + 3, size - 3, count);
  rc::dpmShow(0, data[0] & 0x80 ? 1 : 0);
  std::uint16_t got = 0;
  const std::uint16_t capacity = rc::dpmLayout(channel).capacity;
  if (const std::uint8_t* at = rc::dpmReadMalloc(w, channel, &got, 0)) {
    if (got > capacity) __builtin_trap();  // a read never takes more than the area holds
    volatile std::uint8_t sum = 0;
    for (std::uint16_t i = 0; i < got; ++i) sum = static_cast<std::uint8_t>(sum + at[i]);
    rc::dpmRelease(w, channel);
  }
  rig.CardWrites(in, data + 3, size - 3, count);
  std::vector<std::uint8_t> buffer(5000);
  got = 0;
  if (rc::dpmRead(w, channel, buffer.data(), &got, buffer.size(), 0) >= 0 && got > capacity) __builtin_trap();
  return 0;
}
