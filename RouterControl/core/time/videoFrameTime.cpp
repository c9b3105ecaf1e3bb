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

}  // namespace

VideoFrameTime AddFrames(VideoFrameTime t, std::uint32_t n, std::uint32_t rate, bool dropFrame) {
  if (dropFrame)
    return AddDropFrames(t, n);
  std::uint32_t r = rate & 0xFFFF;
  if (r == 0)
    r = 1;
  const std::uint32_t total = t.frame + n;
  return {t.seconds + total / r, total % r};
}

VideoFrameTime videoTimeNow() {
  VideoStamp stamp = coreServices().videoTime();
  return {stamp.seconds, stamp.frame};
}

}  // namespace rc
