#pragma once
// Lets the framework read the simulated board's video time, as the program's start does:
// before the first sync field calibrates it, the board clock as that field will read it.

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/coreServices.h"

namespace rc::test {

inline void installBoardVideoTime() {
  installCoreServices({.videoTime = [] {
    bsp::VideoFrameTime t;
    bsp::syncVideoTimeOrClockGet(&t);
    return VideoStamp{t.seconds, t.frame};
  }});
}

}  // namespace rc::test
