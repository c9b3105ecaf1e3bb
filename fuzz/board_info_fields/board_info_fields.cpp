// The board information that the board status control reads from the board status server's
// bytes: the first byte chooses the kind, the rest are the bytes. Every reader reads only
// what the bytes hold; texts hold no NUL and stay within their fields, the Ethernet address
// text is empty or 12 hexadecimal digits.
#include <cstdint>
#include <span>

#include "fuzz/fuzzCheck.h"
#include "suite/clients/controls/cardwatch/BoardInfoFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  using namespace suite::controls;
  switch (data[0] % 7) {
    case 0: {
      const auto g = ReadGeneralInfo(bytes);
      fuzz::Require(g.appName.size() <= 12 && g.version.size() <= 65, "texts within their fields");
      fuzz::Require(g.appName.find('\0') == std::string::npos && g.version.find('\0') == std::string::npos,
                    "texts without NUL");
      fuzz::Require(g.address.empty() || g.address.size() == 12, "the address text has 12 digits");
      break;
    }
    case 1: {
      // Each figure is the unsigned little-endian value of its four bytes (0 beyond them).
      const auto m = ReadMemoryInfo(bytes);
      const std::uint32_t figures[] = {m.app, m.heap, m.list, m.persistent};
      for (std::size_t f = 0; f < 4; ++f) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < 4; ++i)
          if (4 * f + i < bytes.size())
            expected |= std::uint64_t{bytes[4 * f + i]} << (8 * i);
        fuzz::Require(figures[f] == expected, "a memory figure is its four bytes, unsigned");
      }
      break;
    }
    case 2:
      ReadCrcInfo(bytes);
      break;
    case 3:
      ReadHelloInfo(bytes);
      break;
    case 4:
      ReadRemapInfo(bytes);
      break;
    case 5:
      ReadIoSetInfo(bytes);
      break;
    default:
      ReadPendingRebootInfo(bytes);
      break;
  }
  return 0;
}
