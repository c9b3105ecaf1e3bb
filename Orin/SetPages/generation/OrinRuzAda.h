#pragma once

#include "Orin/SetPages/generation/OrinRuzAdaEvents.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace suite::display {

// Result codes of the generator's members.
inline constexpr std::int32_t S_OK = 0;
inline constexpr std::int32_t S_FALSE = 1;

// The status page generator: writes the status display page files of a configuration set
// from the fixed-column text tables of its folder (<root>/config/<set>, names looked up ignoring
// letter case). Questions (overwrite a page file, truncate at 100 pages) go to the process's
// user-interface services. Listeners may be connected from any thread; a run is synchronous
// on the caller's thread, and one run at a time per process is supported.
class OrinRuzAda : private OrinRuzAdaEvents {
 public:
  OrinRuzAda() = default;
  OrinRuzAda(const OrinRuzAda&) = delete;
  OrinRuzAda& operator=(const OrinRuzAda&) = delete;

  // Connects a listener (not owned; it must outlive its connection); returns its cookie.
  std::uint32_t Advise(OrinRuzAdaEvents* sink);
  // Disconnects the listener of that cookie; false when there is none.
  bool Unadvise(std::uint32_t cookie);

  // Runs the whole generation for the set `SetName` under the installation root `rootdir`.
  // S_FALSE, doing nothing, when the set name is longer than 127 characters or is no plain
  // folder name; S_OK otherwise: failures inside the run are reported through the events.
  std::int32_t DoRuzAda(const std::string& SetName, const std::optional<std::string>& rootdir);
  // Ends the run at its next check; meant to be called from an event handler.
  std::int32_t StopRuzAda();

  // Properties of the process's most recent run.
  std::int32_t FileLines() const;
  std::int32_t TotalLines() const;
  std::string SetName() const;
  std::int32_t ErrorCount() const;

  static constexpr std::size_t kMaxSetName = 127;

 private:
  // Raising an event updates the shared state, then calls every listener in connection order.
  void SetName(const std::string& name) override;
  void GenStats(std::int32_t lines, std::int32_t total_lines) override;
  void GenMessage(const std::string& msg) override;
  void GenError(const std::string& msg, bool fatal) override;

  template <typename Call>
  void raise(Call call);

  std::mutex sinksMutex_;  // guards sinks_ and nextCookie_
  std::vector<std::pair<std::uint32_t, OrinRuzAdaEvents*>> sinks_;
  std::uint32_t nextCookie_ = 1;
};

}  // namespace suite::display
