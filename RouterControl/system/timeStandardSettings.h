#pragma once
// The time keeper's settings from the configuration set: the time zone and the three
// servers of this board's time standard. The video sync keeps the standard the board
// started with.

#include "RouterControl/core/time/timeSourceSet.h"

namespace rc {

TimeSettings timeStandardSettings();

}  // namespace rc
