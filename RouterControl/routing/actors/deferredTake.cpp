#include "RouterControl/routing/actors/deferredTake.h"

#include <atomic>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/core/time/videoFrameTime.h"

namespace rc {

namespace {
std::atomic<DeferredTake::ScheduleFunction> deferredScheduleHook{nullptr};
}  // namespace

const std::uint32_t DeferredTake::binaryToBCD[61] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
    0x16, 0x17, 0x18, 0x19, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x30, 0x31,
    0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
    0x48, 0x49, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x60};

std::uint32_t DeferredTake::NewTime(std::uint32_t now, std::uint32_t offset, unsigned rate, bool dropFrame) {
  return SmpteDueTime(now, offset, rate, dropFrame);
}

std::uint32_t DeferredTake::NewTime(std::uint32_t offset) {
  return NewTime(TimeKeeper::SmpteTime(), offset, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
}

std::uint32_t DeferredTake::FileActor(Actor* actor) {
  const ScheduleFunction hook = deferredScheduleHook.load();
  const std::uint32_t word = hook != nullptr ? hook(actor) : Storyboard::Instance()->AddToSchedule(actor);
  if ((word & rc::Schedule::ACTOR_REJECTED) != 0)
    delete actor;
  return word;
}

void DeferredTake::SetScheduler(ScheduleFunction schedule) {
  deferredScheduleHook = schedule;
}

}  // namespace rc
