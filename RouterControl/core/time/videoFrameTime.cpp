#include "RouterControl/core/time/videoFrameTime.h"

#include "RouterControl/core/coreServices.h"

namespace rc {
namespace {

constexpr std::uint32_t kBlockFrames = 17982;  // frames in ten drop-frame minutes
constexpr std::uint32_t kFirstMinute = 1800;   // the block's first minute keeps every frame
constexpr std::uint32_t kOtherMinute = 1798;   // the nine others drop two

VideoFrameTime AddDropFrames(VideoFrameTime t, std::uint32_t n) {
  const std::uint32_t blockStart = t.seconds - t.seconds % 600;
  const std::uint32_t m = (t.seconds % 600) / 60;
  const std::uint32_t s = (t.seconds % 600) % 60;
  std::uint32_t index;
  if (m == 0) {
    index = s * 30 + t.frame;
  } else {
    index = m * kOtherMinute + 2 + (s == 0 ? t.frame - 2 : 28 + (s - 1) * 30 + t.frame);
  }
  const std::uint32_t g = index + n;
  const std::uint32_t carry = g / kBlockFrames;
  const std::uint32_t r = g % kBlockFrames;
  std::uint32_t minute, second, frame;
  if (r < kFirstMinute) {
    minute = 0;
    second = r / 30;
    frame = r % 30;
  } else {
    minute = (r - kFirstMinute) / kOtherMinute + 1;
    const std::uint32_t q = r - kFirstMinute - (minute - 1) * kOtherMinute;
    if (q < 28) {
      second = 0;
      frame = q + 2;
    } else {
      second = (q - 28) / 30 + 1;
      frame = q - 28 - (second - 1) * 30;
    }
  }
  return {blockStart + carry * 600 + minute * 60 + second, frame};
}

// The plain value of the packed-BCD byte of `t` at `shift`.
std::uint32_t FromBcd(std::uint32_t t, int shift) {
  const std::uint32_t byte = t >> shift & 0xFF;
  return (byte >> 4) * 10 + (byte & 0x0F);
}

std::uint32_t ToBcd(std::uint32_t value) {
  return (value / 10) << 4 | value % 10;
}

}  // namespace

std::uint32_t SmpteDueTime(std::uint32_t now, std::uint32_t offset, unsigned rate, bool dropFrame) {
  constexpr std::uint32_t kDay = 24 * 3600;
  const std::uint32_t fps = rate > 0 && rate <= 60 ? rate : 30;
  const std::uint32_t frames =
      FromBcd(offset, 0) + fps * (FromBcd(offset, 8) + 60 * (FromBcd(offset, 16) + 60 * FromBcd(offset, 24))) + 1;
  VideoFrameTime t{FromBcd(now, 24) * 3600 + FromBcd(now, 16) * 60 + FromBcd(now, 8), FromBcd(now, 0)};
  // Drop-frame counting has no frames 0 and 1 at the start of most minutes: such a label is
  // read as the first frame that exists, as the video clock would show it.
  if (dropFrame && t.seconds % 60 == 0 && t.seconds % 600 != 0 && t.frame < 2)
    t.frame = 2;
  const VideoFrameTime due = AddFrames(t, frames, fps, dropFrame);
  const std::uint32_t day = due.seconds % kDay;
  return ToBcd(day / 3600) << 24 | ToBcd(day / 60 % 60) << 16 | ToBcd(day % 60) << 8 | ToBcd(due.frame);
}

VideoFrameTime AddFrames(VideoFrameTime t, std::uint32_t n, std::uint32_t rate, bool dropFrame) {
  if (dropFrame)
    return AddDropFrames(t, n);
  std::uint32_t r = rate & 0xFFFF;
  if (r == 0)
    r = 1;
  const std::uint32_t total = t.frame + n;
  return {t.seconds + total / r, total % r};
}

}  // namespace rc
