// Video sync, video time and the timecode reader of the board library.

#include <strings.h>

#include <cstring>
#include <ctime>

#include "RouterControl/KX7000_BSP/board/boardEvent.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"

namespace bsp {
namespace detail {

SyncState sync;
TimecodeState timecode;
VideoFrameTime videoTime{0, 99};

namespace {

constexpr SyncStandardRow kStandards[N_SYNC_STANDARDS] = {
    {60, 16683, 2, 30, 1, "NTSC", 0},       {50, 20000, 2, 25, 0, "PAL", 1},     {60, 16667, 2, 30, 0, "1080i60", 4},
    {60, 16683, 2, 30, 1, "1080i59.94", 4}, {50, 20000, 2, 25, 0, "1080i50", 5}, {60, 16667, 1, 60, 0, "720p60", 6},
    {60, 16683, 1, 60, 1, "720p59.94", 6},
};

const SyncStandardRow& row() {
  return sync.table[sync.standard];
}
unsigned bcdValue(unsigned v) {
  return (v >> 4) * 10 + (v & 0xF);
}

// Advances the video time by one frame (drop-frame standards skip frames 0
// and 1 at each minute that is not a tenth).
void announceFrame() {
  if (!sync.frameSync) {
    return;
  }
  videoTime.frame = (videoTime.frame + 1) % row().frameRate;
  if (++timecode.missed == 2) {
    ++timecode.lostCount;
    kx7000DiagDisplayAdd(4);
    BOARD_EVENT(4, EventSeverity::kWarn, "Timecode input lost. ");
  }
  if (videoTime.frame == 0) {
    ++videoTime.seconds;
    if (row().dropFrame && videoTime.seconds % 60 == 0 && videoTime.seconds % 600 != 0) {
      videoTime.frame = 2;
    }
  }
}

}  // namespace

void Extremes::Record(const TimestampTag& start) {
  TimestampTag end;
  timestampLogTime(&end);
  auto ticks = static_cast<std::uint32_t>(timestampTickDelta(&end, &start));
  if (ticks > max) {
    max = ticks;
  }
  if (ticks < min) {
    min = ticks;
  }
}

void syncReset() {
  sync.initialized = 0;
  sync.present = 0;
  sync.frameSync = 1;
  sync.standard = UNDEF_SYNC;
  std::memcpy(sync.table, kStandards, sizeof kStandards);
  sync.services.clear();
  sync.time = Extremes{};
  sync.losses = sync.presentIntervals = sync.missingIntervals = 0;
  sync.calibrationSeconds = 0;
  timecode = TimecodeState{};
  videoTime = VideoFrameTime{0, 99};
}

void syncInt(std::uint16_t cause) {
  TimestampTag start;
  timestampLogTime(&start);
  std::uint16_t status = hw().In16(kPortControl);
  if (sync.standard == UNDEF_SYNC) {
    return;  // the interrupt is enabled only by syncInit
  }
  bool twoFields = row().fieldsPerFrame == 2;
  if (!(cause & 0x0800)) {
    if (!sync.present) {
      if (sync.presentIntervals == 0) {
        syncVideoTimeCalibrate();
      }
      sync.present = 1;
      kx7000DiagDisplayRemove(3);
      BOARD_EVENT(7, EventSeverity::kInfo, "Video SYNC locked to %s. ", row().name);
    }
    ++sync.presentIntervals;
    sync.frameSync = twoFields ? (status & 1) : 1;
  } else {
    if (sync.present) {
      ++sync.losses;
      sync.present = 0;
      kx7000DiagDisplayAdd(3);
      BOARD_EVENT(3, EventSeverity::kWarn, "Video SYNC input lost. ");
    }
    ++sync.missingIntervals;
    if (twoFields) {
      sync.frameSync = !sync.frameSync;
    }
  }
  announceFrame();
  for (const auto& entry : sync.services) {
    if (!entry.frameOnly || sync.frameSync) {
      entry.routine(entry.arg);
    }
  }
  processButtonPolling(status);
  cm.status = status;
  sync.time.Record(start);
}

void timecodeInt() {
  TimestampTag start;
  timestampLogTime(&start);
  if (timecode.missed >= 2) {
    kx7000DiagDisplayRemove(4);
    BOARD_EVENT(8, EventSeverity::kInfo, "Timecode acquired. ");
  }
  ++timecode.presentFrames;
  timecode.missed = 0;
  timecode.received = true;
  std::uint16_t low = hw().In16(kPortTcLow);
  std::uint16_t high = hw().In16(kPortTcHigh);
  timecode.frames = low & 0x3F;
  timecode.seconds = (low >> 8) & 0x7F;
  timecode.minutes = high & 0x7F;
  timecode.hours = (high >> 8) & 0x3F;
  if (sync.standard != UNDEF_SYNC) {
    sync.table[sync.standard].dropFrame = (low & 0x40) ? 1 : 0;
  }
  // The timecode's time of day on the board's local day of the video time.
  const time_t seconds = videoTime.seconds;
  const struct tm cal = boardLocalTime(seconds);
  const long dayShift = (static_cast<long>(bcdValue(timecode.hours)) - cal.tm_hour) * 3600 +
                        (static_cast<long>(bcdValue(timecode.minutes)) - cal.tm_min) * 60 +
                        (static_cast<long>(bcdValue(timecode.seconds)) - cal.tm_sec);
  auto t = static_cast<std::uint32_t>(seconds + dayShift);
  std::uint32_t frame = bcdValue(timecode.frames);
  if (t == videoTime.seconds && frame == videoTime.frame) {
    if (timecode.jumped) {
      ++timecode.badCount;
    }
    timecode.jumped = 0;
  } else if (!timecode.jumped) {
    BOARD_EVENT(9, EventSeverity::kWarn, "Unexpected jump in timecode to %02x:%02x:%02x:%02x. ", timecode.hours,
                timecode.minutes, timecode.seconds, timecode.frames);
    timecode.jumped = 1;
  }
  videoTime.seconds = t;
  videoTime.frame = frame;
  timecode.time.Record(start);
}

}  // namespace detail

using namespace detail;

int syncInit(int standard, int lineDisplacement, int field) {
  KX_ASSERT(kx7000LibReady());
  KX_ASSERT(standard >= 0 && standard < N_SYNC_STANDARDS);
  KX_ASSERT(lineDisplacement >= 0 && lineDisplacement <= 7);
  KX_ASSERT(field >= 0 && field <= 2);
  IntGuard lock;
  sync.standard = standard;
  std::uint16_t cfg = hw().In16(kPortSyncCfg) & 0xFF00;
  hw().Out16(kPortSyncCfg, static_cast<std::uint16_t>(cfg | (lineDisplacement << 5) | (field << 3) |
                                                      kStandards[standard].hardwareCode));
  if (!sync.initialized) {
    hw().Out16(kPortIntr, hw().In16(kPortIntr) | 0x0080);
    hw().In16(kPortControl);
    hw().In16(kPortTcLow);
  }
  sync.time = Extremes{};
  sync.losses = sync.presentIntervals = sync.missingIntervals = 0;
  sync.initialized = 1;
  return 0;
}

unsigned syncRateGet() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  return row().fieldRate;
}
unsigned syncPeriodGet() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  return row().fieldPeriod;
}
unsigned syncFrameRateGet() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  return row().frameRate;
}
unsigned syncFramePeriodGet() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  return row().fieldsPerFrame * row().fieldPeriod;
}
int syncIsFrameSync() {
  return sync.frameSync;
}
int syncIsInitialized() {
  return sync.initialized;
}
int syncIsSmpteDropFrame() {
  return sync.standard == UNDEF_SYNC ? 0 : row().dropFrame;
}
int syncIsTimecodeValid() {
  // A reader that has never seen timecode has no time to give, even in the first frames
  // before its input is reported lost.
  return timecode.received && timecode.missed < 2;
}

int syncVideoTimeGet(VideoFrameTime* time) {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  KX_ASSERT(time);
  IntGuard lock;
  *time = videoTime;
  return 0;
}

VideoFrameTime syncSmpteVideoTimeMake(std::uint32_t seconds, std::uint32_t nanoseconds) {
  std::uint32_t r = seconds % 600;
  auto frames = static_cast<std::int64_t>((static_cast<double>(r) * 1e9 + nanoseconds) * 2.997e-8);
  auto m = static_cast<std::int64_t>(static_cast<double>(frames - 1800) / 1798 + 1);
  std::int64_t second = 0;
  std::int64_t frame = 0;
  if (m == 0) {
    second = frames / 30;
    frame = frames % 30;
  } else {
    std::int64_t f = frames - (m - 1) * 1798 - 1800;
    auto k = static_cast<std::int64_t>(static_cast<double>(f - 28) / 30 + 1);
    if (k == 0) {
      second = 0;
      frame = f + 2;
    } else {
      second = k;
      frame = f - (k - 1) * 30 - 28;
    }
  }
  return VideoFrameTime{static_cast<std::uint32_t>(seconds - r + 60 * m + second), static_cast<std::uint32_t>(frame)};
}

namespace {

// The video time of the board clock's `now` in the current standard: its second and the
// frame within it, or on a drop-frame standard the time code counted since its ten minutes
// began (which runs up to two frames behind the clock's seconds).
VideoFrameTime videoTimeOfClock(const struct timespec& now) {
  if (!row().dropFrame) {
    return VideoFrameTime{static_cast<std::uint32_t>(now.tv_sec),
                          static_cast<std::uint32_t>(now.tv_nsec /
                                                     (row().fieldsPerFrame * row().fieldPeriod * 1000ull))};
  }
  return syncSmpteVideoTimeMake(static_cast<std::uint32_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec));
}

}  // namespace

int syncVideoTimeCalibrate() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  struct timespec now = hostClockGet();
  IntGuard lock;
  sync.calibrationSeconds = static_cast<std::uint32_t>(now.tv_sec);
  videoTime = videoTimeOfClock(now);
  return 0;
}

int syncVideoTimeOrClockGet(VideoFrameTime* time) {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  KX_ASSERT(time);
  // Until a sync field calibrates it, the video time is the board clock as the next field
  // will read it, which is the time that field's calibration sets: frames counted from a
  // reading before the field agree with those counted after it. (The clock read now may still
  // be in the frame before the one the field reads: the fields do not start the clock's frames.)
  const std::uint64_t now = hostMonotonicNs();
  const std::uint64_t ahead = hw().NextFieldAt(now) - now;
  struct timespec at = hostClockGet();
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(at.tv_nsec) + ahead;
  at.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
  at.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  IntGuard lock;
  *time = videoTime.seconds != 0 ? videoTime : videoTimeOfClock(at);
  return 0;
}

int syncVideoToRealMsDelta() {
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  struct timespec now = hostClockGet();
  VideoFrameTime video;
  syncVideoTimeGet(&video);
  if (!row().dropFrame) {
    std::int64_t framePeriodNs = std::int64_t{row().fieldsPerFrame} * row().fieldPeriod * 1000;
    return static_cast<int>((static_cast<std::int64_t>(now.tv_sec) - video.seconds) * 1000 +
                            (now.tv_nsec - video.frame * framePeriodNs) / 1'000'000);
  }
  VideoFrameTime real =
      syncSmpteVideoTimeMake(static_cast<std::uint32_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec));
  return static_cast<int>((static_cast<std::int64_t>(real.seconds) - video.seconds) * 1000 +
                          (static_cast<std::int64_t>(real.frame) - video.frame) * 33367 / 1000);
}

int syncAddSvcRoutine(BoardRoutine routine, long arg, int frameOnly) {
  KX_ASSERT(routine);
  IntGuard lock;
  sync.services.push_back(SyncService{routine, arg, frameOnly});
  return 0;
}

int syncRemoveSvcRoutine(BoardRoutine routine) {
  IntGuard lock;
  for (auto it = sync.services.begin(); it != sync.services.end(); ++it) {
    if (it->routine == routine) {
      sync.services.erase(it);
      return 0;
    }
  }
  return -1;
}

int syncInfoGet(SyncInfo* info) {
  KX_ASSERT(info);
  KX_ASSERT(sync.standard != UNDEF_SYNC);
  info->present = sync.present;
  info->fieldRate = row().fieldRate;
  info->fieldPeriod = row().fieldPeriod;
  info->missingIntervals = sync.missingIntervals;
  info->losses = sync.losses;
  info->realMinusVideoMs = syncVideoToRealMsDelta();
  long minutes = (hostClockGet().tv_sec - static_cast<long>(sync.calibrationSeconds)) / 60;
  info->driftUsPerMinute =
      sync.calibrationSeconds != 0 && minutes > 0 ? static_cast<int>(info->realMinusVideoMs * 1000L / minutes) : 0;
  return 0;
}

int syncStandardFromName(const char* name) {
  for (int i = 0; name && i < N_SYNC_STANDARDS; ++i) {
    if (strcasecmp(name, kStandards[i].name) == 0) {
      return i;
    }
  }
  return -1;
}

const char* syncStandardName(int standard) {
  return standard >= 0 && standard < N_SYNC_STANDARDS ? kStandards[standard].name : "undefined";
}

std::uint32_t timecodeRead() {
  return static_cast<std::uint32_t>(timecode.hours) << 24 | static_cast<std::uint32_t>(timecode.minutes) << 16 |
         static_cast<std::uint32_t>(timecode.seconds) << 8 | timecode.frames;
}

int timecodeInfoGet(TimecodeInfo* info) {
  KX_ASSERT(info);
  info->valid = syncIsTimecodeValid();
  info->dropFrame = syncIsSmpteDropFrame();
  info->lostCount = timecode.lostCount;
  return 0;
}

}  // namespace bsp
