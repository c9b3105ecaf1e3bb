// The boot line as the board reads it from its NVRAM file: at most 4096 bytes, up to the first
// zero byte, parsed into the boot parameters. A line that parses shows its parameters without
// its password: the shown text is the same whatever the password is.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "RouterControl/host/bootLine.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kNvRamBytes = 4096;
  const std::size_t length = std::min(size, kNvRamBytes);
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, length));
  const std::string line(reinterpret_cast<const char*>(data), zero != nullptr ? static_cast<std::size_t>(zero - data) : length);
  std::string error;
  const auto parsed = rtos::BootLine::parse(line, &error);
  fuzz::Require(parsed.has_value() || !error.empty(), "a line refused says why");
  if (!parsed)
    return 0;
  rtos::BootParams other = *parsed;
  other.passwd = parsed->passwd.empty() ? std::string() : std::string(parsed->passwd.size() + 3, '#');
  fuzz::Require(rtos::BootLine::show(*parsed) == rtos::BootLine::show(other), "the password never shows");
  return 0;
}
