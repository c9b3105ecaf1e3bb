#pragma once
// What every deferred logical take needs: the SMPTE time of day at which it is due (packed BCD
// hours, minutes, seconds and frames, one frame after now plus an offset) and the filing of its
// actor with the storyboard, which destroys an actor the storyboard refuses. The peer-board
// driver, the data-router resolver and the path manager's clear command use it.

#include <cstdint>

namespace rc {

class Actor;

class DeferredTake {
 public:
  using ScheduleFunction = std::uint32_t (*)(Actor* actor);

  // Entry n is the packed-BCD form of n (0 to 60).
  static const std::uint32_t binaryToBCD[61];

  // The plain value of a packed-BCD byte: low nibble plus ten times the high nibble (nibbles
  // above 9 are taken as they are).
  static int BCDToBin(std::uint8_t value) { return (value & 0x0F) + (value >> 4) * 10; }
  // The time of day `offset` (SMPTE layout) plus one frame after `now`, at `rate` frames a
  // second; hours wrap at midnight. With `dropFrame` the frames are counted as drop-frame
  // timecode counts them (SmpteDueTime).
  static std::uint32_t NewTime(std::uint32_t now, std::uint32_t offset, unsigned rate, bool dropFrame);
  // The same from the video clock's time of day and the sync standard's frame rate and
  // drop-frame counting.
  static std::uint32_t NewTime(std::uint32_t offset);

  // Files `actor` with the storyboard and answers its status word; an actor the storyboard
  // refuses is destroyed here (its list is answered as rejected) and the answer has
  // Schedule::ACTOR_REJECTED set.
  static std::uint32_t FileActor(Actor* actor);
  // Replaces the storyboard (tests); null restores it.
  static void SetScheduler(ScheduleFunction schedule);
};

}  // namespace rc
