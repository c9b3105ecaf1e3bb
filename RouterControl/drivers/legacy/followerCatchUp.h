#pragma once
// What a standby still owes other frames when it takes the frame over. The active board keeps a
// take on its disk and on its partner before it asks another frame's board to switch the take's
// followers (see OutboundHold), so a board lost in between leaves its partner with the take and
// the other frame's follower without it. The standby therefore notes, for each take its partner
// reports that changes its table on a level another board's level follows, the follower's take
// it implies, until that board reports the follower carrying it. Handed the frame, it asks those
// boards for the follower takes it never heard carried (an identical switch changes nothing
// there), then forgets them; one noted longer ago than the patience is left out: the partner
// lived long past it and asked for it then, and the follower may have been switched on its own
// frame since.
//
// Thread-safety: the legacy task notes and hears reports, the background hands the frame over;
// the notes are guarded by the object's mutex, and the takes leave without it.

#include <cstdint>
#include <map>
#include <utility>

#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class RCData;

class FollowerCatchUp {
 public:
  // A note older than this many seconds is not asked for at a takeover.
  static constexpr int kPatienceSeconds = 10;

  static FollowerCatchUp& Instance();
  // Forgets everything (a board restarted within one process).
  static void Forget();

  // The partner reported `record` (level, output, input, panel) of one of this board's levels,
  // a take this board's table did not hold: each follower level of another board owes the take.
  void PartnerTook(const RCData& record) EXCLUDES(mutex_);
  // Another board reported `record` of one of its levels: a follower now carrying the input it
  // owed owes nothing more.
  void Reported(const RCData& record) EXCLUDES(mutex_);
  // This board has the frame: the follower takes still owed are asked of their boards (peer
  // switches or the send queue, as any take for another board) and forgotten. The number asked.
  int Drive() EXCLUDES(mutex_);
  // The follower takes owed now (tests, the shell).
  int Owed() const EXCLUDES(mutex_);

 private:
  struct Debt {
    std::uint16_t input = 0, panel = 0;
    std::uint32_t noted = 0;  // the tick the note was made
  };
  mutable rtos::Mutex mutex_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, Debt> owed_ GUARDED_BY(mutex_);  // by level, output
};

}  // namespace rc
