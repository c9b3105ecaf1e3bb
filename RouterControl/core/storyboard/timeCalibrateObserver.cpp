#include "RouterControl/core/storyboard/timeCalibrateObserver.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"

namespace rc {

void TimeCalibrateObserver::Update(void* /*subject*/) { bsp::syncVideoTimeCalibrate(); }

}  // namespace rc
