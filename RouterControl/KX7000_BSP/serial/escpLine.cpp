#include "RouterControl/KX7000_BSP/serial/escpLine.h"

#include <algorithm>

namespace bsp {
namespace {
constexpr std::uint8_t kStx = 0x02;
constexpr int kMaxAddress = 16;
}  // namespace

std::vector<EscpFrame> EscpReader::Feed(const std::uint8_t* bytes, std::size_t size) {
  std::vector<EscpFrame> frames;
  pending_.insert(pending_.end(), bytes, bytes + size);
  std::size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != kStx) {
      ++skipped_;
      ++at;
      continue;
    }
    const std::size_t left = pending_.size() - at;
    if (left < 3)
      break;  // address and count still to come
    const std::size_t count = pending_[at + 2];
    if (left < 4 + count)
      break;  // body and checksum still to come
    const int address = pending_[at + 1];
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < 4 + count; ++i) sum = static_cast<std::uint8_t>(sum + pending_[at + i]);
    if (sum != 0 || address < 1 || address > kMaxAddress) {
      ++badFrames_;
      ++at;  // look again from the byte after this 02
      continue;
    }
    frames.push_back(
        {address, std::vector<std::uint8_t>(pending_.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                            pending_.begin() + static_cast<std::ptrdiff_t>(at + 3 + count))});
    at += 4 + count;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
  return frames;
}

std::vector<std::uint8_t> escpEncodeReply(const std::uint8_t* body, std::size_t size) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  do {
    const std::size_t count = std::min<std::size_t>(size - at, 255);
    std::uint8_t sum = static_cast<std::uint8_t>(count);
    out.push_back(kStx);
    out.push_back(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      out.push_back(body[at + i]);
      sum = static_cast<std::uint8_t>(sum + body[at + i]);
    }
    out.push_back(static_cast<std::uint8_t>(-sum));
    at += count;
  } while (at < size);
  return out;
}

}  // namespace bsp
