#pragma once
// A video time: calendar seconds and the frame within that second, ordered by seconds and
// then frame. Adding frames honours SMPTE drop-frame counting when the video standard uses it.

#include <compare>
#include <cstdint>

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

// The present video time, as the board's video sync keeps it.
VideoFrameTime videoTimeNow();

}  // namespace rc
