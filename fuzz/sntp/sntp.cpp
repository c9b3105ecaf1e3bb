// SNTP replies to the board's time request: only a server's answer to the request's own
// stamp is taken, and its time converts back to the stamp it came from.
#include <cstdint>
#include <cstring>
#include <span>

#include "RouterControl/core/time/sntpPacket.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> reply(data, size);
  // The request's stamp is the one the reply's originate field (bytes 24-31) carries, so the
  // fuzzer reaches the checks that follow; a second request with another stamp is refused.
  std::uint64_t nonce = 0;
  for (std::size_t i = 24; i < 32 && i < size; ++i) nonce = nonce << 8 | data[i];
  timespec time{};
  const auto result = rc::SntpPacket::Parse(reply, nonce, time);
  if (result == rc::SntpPacket::Reply::OK) {
    fuzz::Require(size >= rc::SntpPacket::kBytes, "a reply shorter than 48 bytes is refused");
    const std::uint64_t stamp = rc::SntpPacket::ToNtp(time);
    fuzz::Require(rc::SntpPacket::FromNtp(stamp).tv_sec == time.tv_sec, "the server's time converts back");
  }
  timespec other{};
  fuzz::Require(rc::SntpPacket::Parse(reply, nonce + 1, other) == rc::SntpPacket::Reply::BAD || size < 32,
                "a reply to another request is refused");
  return 0;
}
