#pragma once
// A video time: calendar seconds and the frame within that second, ordered by seconds and
// then frame. Adding frames honours SMPTE drop-frame counting when the video standard uses it.

#include <compare>
#include <cstdint>

#include "RouterControl/core/coreServices.h"

namespace rc {

struct VideoFrameTime {
  std::uint32_t seconds = 0;
  std::uint32_t frame = 0;

  friend auto operator<=>(const VideoFrameTime&, const VideoFrameTime&) = default;
  friend bool operator==(const VideoFrameTime&, const VideoFrameTime&) = default;
};

// `t` plus `n` frames at `rate` frames a second (its low 16 bits count; 0 is taken as 1).
// With `dropFrame`, `t` is read as a drop-frame label: frames 0 and 1 of the first second
// of each minute not divisible by ten do not exist.
VideoFrameTime AddFrames(VideoFrameTime t, std::uint32_t n, std::uint32_t rate, bool dropFrame);

// The time of day at which something armed at `now` with a delay of `offset` is due: one frame
// after `now` plus `offset`. Both are SMPTE times of day in packed BCD (hours in the highest
// byte, frames in the lowest; a nibble above 9 counts as it stands); `offset` counts whole
// frames at `rate` frames a second (0 or above 60 counts as 30). Hours wrap at midnight. With
// `dropFrame` the times are drop-frame labels and the frames are counted as the video clock
// counts them, so the result is as many frames after `now` as the offset holds.
std::uint32_t SmpteDueTime(std::uint32_t now, std::uint32_t offset, unsigned rate, bool dropFrame);

// The present video time, as the board's video sync keeps it. Read for every list and take:
// inline.
inline VideoFrameTime videoTimeNow() {
  const VideoStamp stamp = coreServices().videoTime();
  return {stamp.seconds, stamp.frame};
}

}  // namespace rc
