#pragma once
// The walk of one update: from the physical output of the chosen logical output and level,
// hop by hop upstream over tie lines, asking the router-status server for the physical
// status of each hop. Each hop fills one status record; the walk ends at a hop that no tie
// line feeds, at a hop already visited, at a level the switcher description does not hold,
// or after 99 hops, and keeps what it found.

#include <cstdint>
#include <functional>

#include "suite/programs/LinkProbe/Records.h"
#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe {

inline constexpr int kMaxHops = 99;

enum class WaitOutcome { Replied, TimedOut, Quit };

struct WalkContext {
  LinkProbeServers& servers;
  ReplySlot& slot;
  std::int16_t levelCount;  // levels of the switcher description
  // Waits for the reply slot to be signalled (60 passes of 100 ms while the loop runs).
  std::function<WaitOutcome()> wait;
  // Reports a failed server call with the caller's source location.
  std::function<void(const ServerError&, const char* file, int line)> reportError;
  // Shows the message that no answer came (string 7504).
  std::function<void()> noAnswer;
};

enum class WalkResult {
  Done,        // the chain is filled
  Failed,      // failed after the request was sent: the owner is told the query ended
  FailedEarly  // failed before (a table call or no answer): nothing is told
};

// Fills `record` and the records chained behind it for the selection's output, level and
// input.
WalkResult QueryStatus(WalkContext& context, const CSelection& selection, CStatusRecord& record);

}  // namespace linkprobe
