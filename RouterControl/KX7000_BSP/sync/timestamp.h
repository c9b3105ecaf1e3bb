#pragma once
// timestampLib: cheap high-resolution time stamps from the board's timestamp
// counter, and the differences of stamps in ticks, microseconds and milliseconds.
//
// The counter counts at `kTimestampHz` and rolls over every `kTimestampTicksPerRoll`
// ticks; the rollover interrupt counts the rollovers. It is read from a monotonic
// time source (the host clock, so virtual time in tests). Stamps may be taken from
// tasks and from interrupt code; every tag argument must be given (assertion).

#include <cstdint>
#include <functional>

namespace bsp {

struct TimestampTag {
  std::uint32_t high = 0;  // rollovers since start (or system ticks)
  std::uint32_t low = 0;   // counter value
};

inline constexpr std::uint32_t kTimestampHz = 10'000'000;
inline constexpr std::uint32_t kTimestampTicksPerRoll = 10'000'000;
inline constexpr int kErrTimestampNotReady = 0x1FA0001;

// Monotonic nanoseconds; the default reads the host clock.
using MonotonicSource = std::function<std::uint64_t()>;
void timestampSourceSet(MonotonicSource source);

int timestampInit();
bool timestampIsReady();
void timestampReset();  // forgets the start (board restart in tests)

void timestampTagNullify(TimestampTag* tag);
void timestampTagCopy(TimestampTag* toTag, const TimestampTag* fromTag);
void timestampLogTime(TimestampTag* tag);
std::int32_t timestampTickDelta(const TimestampTag* newTag, const TimestampTag* oldTag);
double timestampMicrosecondDelta(const TimestampTag* newTag, const TimestampTag* oldTag);
double timestampMillisecondDelta(const TimestampTag* newTag, const TimestampTag* oldTag);
double timestampTicksPerMicrosecond();
double timestampTicksPerMillisecond();

}  // namespace bsp
