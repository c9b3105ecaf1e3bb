// The names a client arms for a board's uploads and the names the board then writes over TFTP:
// the input's first line is the names armed (separated by '|'), the rest the names written, one
// a line. Armed as the component arms them (every name a plain file name, or nothing armed).
// Checks: a board may write only a plain name that one armed name equals ignoring case, only
// before the window ends, and nothing once disarmed; another board may write nothing.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/sys/NameLookup.h"
#include "suite/servers/FileXferServer/FileXferComponent.h"

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos)
      return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096)
    return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto end = input.find('\n');
  const auto names = Split(input.substr(0, end), '|');
  const auto written = end == std::string_view::npos ? std::vector<std::string>{} : Split(input.substr(end + 1), '\n');

  bool plain = !names.empty();
  for (const auto& n : names) plain = plain && platform::sys::isPlainName(n);
  suite::filexfer::ArmedUploads armed;
  using Clock = suite::filexfer::ArmedUploads::Clock;
  const Clock::time_point now{std::chrono::hours(1)};
  constexpr std::uint32_t kBoard = 0x0A000001, kOther = 0x0A000002;
  if (plain)
    armed.Arm(kBoard, names, std::chrono::seconds(30), now);
  for (const auto& name : written) {
    const bool may = armed.MayWrite(kBoard, name, now);
    bool named = false;
    for (const auto& n : names) named = named || platform::sys::equalsIgnoringCase(n, name);
    fuzz::Require(may == (plain && named), "a board writes exactly the names armed for it, ignoring case");
    if (may)
      fuzz::Require(platform::sys::isPlainName(name), "a name a board may write is a plain file name");
    fuzz::Require(!armed.MayWrite(kOther, name, now), "another board writes nothing");
    fuzz::Require(!armed.MayWrite(kBoard, name, now + std::chrono::seconds(30)), "the window ends");
  }
  armed.Disarm(kBoard);
  for (const auto& name : written) fuzz::Require(!armed.MayWrite(kBoard, name, now), "nothing once disarmed");
  return 0;
}
