#pragma once
// The battery-backed clock chip (MC146818-compatible, ports 0x70/0x71) of the
// board, kept in the file DIR/rtc: the fourteen BCD registers as last written,
// then the host's POSIX seconds at that moment (8 bytes, little-endian). The
// chip keeps running while the board is off: reading adds the host time that
// has passed since. Without a board directory the chip lives in memory. The chip
// holds the board's local time; a chip without a file starts, when it is first
// read or written, at the host's time in the board's zone of that moment.
//
// Thread-safe.

#include <cstdint>
#include <filesystem>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace bsp {

class RtcChip {
 public:
  static constexpr int kSeconds = 0, kMinutes = 2, kHours = 4, kDayOfWeek = 6, kDay = 7, kMonth = 8, kYear = 9,
                       kStatusA = 0x0A;
  static constexpr std::size_t kFileBytes = 22;

  static RtcChip& Instance();
  // Uses `file` from now on (empty: memory); a missing or short file starts the
  // chip at the host's local time of its first use.
  void Attach(const std::filesystem::path& file);

  void Out8(std::uint16_t port, std::uint8_t value);  // 0x70 selects, 0x71 writes
  std::uint8_t In8(std::uint16_t port);               // 0x71 reads the selected register

 private:
  void Roll() REQUIRES(mutex_);   // brings the registers up to the host's time
  void Store() REQUIRES(mutex_);  // writes registers and stamp to the file
  void SetFrom(std::int64_t seconds) REQUIRES(mutex_);

  rtos::Mutex mutex_;
  std::filesystem::path file_ GUARDED_BY(mutex_);
  std::uint8_t regs_[14] GUARDED_BY(mutex_) = {};  // BCD registers
  std::int64_t stamp_ GUARDED_BY(mutex_) = 0;      // host seconds the registers belong to
  bool fresh_ GUARDED_BY(mutex_) = true;           // no time yet: set at the first use
  std::uint8_t select_ GUARDED_BY(mutex_) = 0;
};

}  // namespace bsp
