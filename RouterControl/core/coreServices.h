#pragma once
// What the framework needs from the board and its operating system: the video clock, the
// calendar clock, the high-resolution timestamp counter, the calling task's identifier and
// the board's assertion. The board installs its own at start-up, before any task runs;
// until then every clock reads 0, the task identifier is 0 and an assertion prints and aborts.
//
// Not synchronised: install before other threads read the services.

#include <atomic>
#include <cstdint>
#include <functional>
#include <source_location>

namespace rc {

// A video time: calendar seconds and the frame within that second; seconds 0 = no time.
struct VideoStamp {
  std::uint32_t seconds = 0;
  std::uint32_t frame = 0;
};

struct CoreServices {
  std::function<VideoStamp()> videoTime{};
  std::function<std::int64_t()> calendarSeconds{};  // the board's POSIX clock
  std::function<std::uint64_t()> timestamp{};       // the high-resolution counter
  std::uint64_t timestampRate = 1'000'000;          // its counts per second; never 0
  std::function<std::uint32_t()> taskId{};
  // Reports a failed assertion; on the board it suspends the calling task.
  std::function<void(const char* expression, const char* file, int line)> assertionFailed{};
};

// Installs `services`; members left empty get the defaults above.
void installCoreServices(CoreServices services);

namespace detail {
// The services, once made at their first use (null before it).
inline std::atomic<const CoreServices*> madeCoreServices{nullptr};
const CoreServices& FirstCoreServices();
}  // namespace detail

// The video time of every switch list and take asks for them: once made, a load and a test,
// inline; the first use makes them, out of line.
inline const CoreServices& coreServices() {
  if (const CoreServices* services = detail::madeCoreServices.load(std::memory_order_acquire)) [[likely]]
    return *services;
  return detail::FirstCoreServices();
}

// Reports "Assertion failed: <expression>, file <file>, line <line>" through the board.
void assertionFailed(const char* expression, std::source_location where = std::source_location::current());

// The base name of a source file, as events and assertions name it.
const char* sourceBaseName(const char* path);

}  // namespace rc
