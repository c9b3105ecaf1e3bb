#pragma once
// Shell commands of the time keeper and the clock chip.

#include <ctime>

namespace rc {

// The POSIX clock with its source and the video clock; with `given` not 0 that time.
int timeShow(long given);
// The clock chip's time.
int clockShow();
// Sets the clock from the best time source now.
int updateTime();
// The time since the board started.
int upTime();

void timeCommandsAdd();

}  // namespace rc
