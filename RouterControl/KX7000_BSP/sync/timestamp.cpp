#include "RouterControl/KX7000_BSP/sync/timestamp.h"

#include <atomic>
#include <mutex>

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"

namespace bsp {
namespace {

struct TimestampState {
  MonotonicSource source;  // null: the host clock
  std::atomic<bool> hasSource{false};  // read without the lock: the host clock needs none
  std::uint64_t startNs = 0;
  bool ready = false;
  double ticksPerUsec = 0.0;
};

TimestampState& state() {
  static TimestampState s;
  return s;
}

std::uint64_t nowNs() {
  auto& s = state();
  return s.source ? s.source() : hostMonotonicNs();
}

}  // namespace

void timestampSourceSet(MonotonicSource source) {
  IntGuard lock;
  state().hasSource = static_cast<bool>(source);
  state().source = std::move(source);
}

int timestampInit() {
  IntGuard lock;
  auto& s = state();
  if (!s.ready) {
    s.startNs = nowNs();
    s.ticksPerUsec = kTimestampHz / 1'000'000.0;
    s.ready = true;
  }
  return 0;
}

bool timestampIsReady() {
  return state().ready;
}

void timestampReset() {
  IntGuard lock;
  state().ready = false;
  state().ticksPerUsec = 0.0;
}

void timestampTagNullify(TimestampTag* tag) {
  KX_ASSERT(tag);
  *tag = TimestampTag{};
}

void timestampTagCopy(TimestampTag* toTag, const TimestampTag* fromTag) {
  KX_ASSERT(toTag);
  KX_ASSERT(fromTag);
  *toTag = *fromTag;
}

void timestampLogTime(TimestampTag* tag) {
  KX_ASSERT(tag);
  auto& s = state();
  if (!s.ready) {
    *tag = TimestampTag{};
    DRIVER_ERROR(kErrTimestampNotReady);
    return;
  }
  std::uint64_t now;
  if (s.hasSource.load(std::memory_order_acquire)) {
    IntGuard lock;  // a source of a test's, which it may change
    now = nowNs();
  } else {
    now = hostMonotonicNs();  // stamped many times a tick: the host clock is read without the lock
  }
  std::uint64_t ticks = (now - s.startNs) * kTimestampHz / 1'000'000'000ULL;
  tag->low = static_cast<std::uint32_t>(ticks % kTimestampTicksPerRoll);
  tag->high = static_cast<std::uint32_t>(ticks / kTimestampTicksPerRoll);
}

std::int32_t timestampTickDelta(const TimestampTag* newTag, const TimestampTag* oldTag) {
  KX_ASSERT(newTag);
  KX_ASSERT(oldTag);
  if (!state().ready) {
    DRIVER_ERROR(kErrTimestampNotReady);
    return 0;
  }
  std::uint32_t highDelta = newTag->high - oldTag->high;
  std::int32_t lowDelta = static_cast<std::int32_t>(newTag->low - oldTag->low);
  if (lowDelta < 0 && highDelta == 0) {
    highDelta = 1;  // the counter wrapped before its rollover was counted
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lowDelta) + highDelta * kTimestampTicksPerRoll);
}

double timestampTicksPerMicrosecond() {
  auto& s = state();
  if (!s.ready) {
    DRIVER_ERROR(kErrTimestampNotReady);
  }
  if (s.ticksPerUsec == 0.0) {
    s.ticksPerUsec = kTimestampHz / 1'000'000.0;
  }
  return s.ticksPerUsec;
}

double timestampTicksPerMillisecond() {
  return timestampTicksPerMicrosecond() * 1000.0;
}

double timestampMicrosecondDelta(const TimestampTag* newTag, const TimestampTag* oldTag) {
  KX_ASSERT(newTag);
  KX_ASSERT(oldTag);
  if (!state().ready) {
    DRIVER_ERROR(kErrTimestampNotReady);
    return 0.0;
  }
  return timestampTickDelta(newTag, oldTag) / timestampTicksPerMicrosecond();
}

double timestampMillisecondDelta(const TimestampTag* newTag, const TimestampTag* oldTag) {
  return timestampMicrosecondDelta(newTag, oldTag) / 1000.0;
}

}  // namespace bsp
