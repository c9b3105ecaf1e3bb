#pragma once
// The legacy switch log: the most recent switches that pass over the legacy link (requests
// received, switches sent to legacy and peer boards), kept in a ring of 2000 records of which
// at most 1999 are held, and displayed all, by device name, by time or by output name.
//
// Writers log under the ring's lock; each display takes its own copy of its filter and a
// snapshot of the ring under the same lock, so a display never reads records being written
// and a display started meanwhile cannot change another's filter.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class SwitcherCpSpecImage;
class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;

struct SwitchLogEntry {
  std::uint16_t input = 0;
  std::uint16_t output = 0;
  std::uint16_t level = 0;
  std::uint32_t date = 0;  // year - 1900 in bits 16-27, month 0-11 in 8-15, day in 0-7
  std::uint32_t time = 0;  // BCD hours, minutes, seconds, frames from the top byte down
  std::uint16_t device = 0;
  std::uint16_t response = 0;
};

class LegacySwitchLogger {
 public:
  static constexpr int kRing = 2000;
  enum DisplayMode { DISPLAY_ALL = 0, DISPLAY_BY_DEVICE = 1, DISPLAY_BY_TIME = 2, DISPLAY_BY_OUTPUT_NAME = 3 };

  // What one display shows.
  struct Filter {
    DisplayMode mode = DISPLAY_ALL;
    std::uint32_t start = 0, stop = 0;
    std::string name;
  };

  LegacySwitchLogger();

  // Appends one record per counted switch of a switch request body (already checked: the
  // count fits the body). The response is the entry's on the active board, else 0xFFFE.
  void LogSwitch(const std::uint8_t* body, bool received);
  void Clear();
  std::vector<SwitchLogEntry> Snapshot() const;

  // Start a display task that prints to `out` and wait until it has printed.
  int DisplayAll(std::FILE* out);
  int DisplayByDevice(const char* name, std::FILE* out);
  int DisplayByOutputName(const char* name, std::FILE* out);
  // Asks for the start and stop time on `out`, reading the answers with `readLine`.
  int DisplayByTime(const std::function<bool(std::string&)>& readLine, std::FILE* out);

  // 0 and the filter name, or -1 ("Invalid Name") for a missing, empty or too long name.
  static int ValidateName(const char* name, std::string& filter, std::FILE* out);
  static const char* ConvertResponseCode(std::uint16_t code);
  // The BCD time of day the operator enters (a number out of range is asked again); nothing
  // when the operator answers with an empty line or the input ends.
  static std::optional<std::uint32_t> GetTime(const std::function<bool(std::string&)>& readLine, std::FILE* out);
  // The display text of `records` through `filter`.
  std::string Render(const Filter& filter, const std::vector<SwitchLogEntry>& records) const;

 private:
  int StartDisplay(Filter filter, std::FILE* out);
  bool Passes(const Filter& filter, const SwitchLogEntry& record) const;
  std::string DeviceName(std::uint16_t device) const;

  mutable rtos::Mutex mutex;
  std::vector<SwitchLogEntry> ring = std::vector<SwitchLogEntry>(kRing);
  std::uint16_t writePos = 0;
  std::uint16_t oldestPos = 0;
  SwitcherCpSpecImage* cpSpec;
  SwitcherOutputImage* outputs;
  SwitcherInputImage* inputs;
  SwitcherDescriptionImage* description;
};

}  // namespace rc
