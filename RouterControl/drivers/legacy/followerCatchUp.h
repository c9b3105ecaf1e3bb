#pragma once
// What the followers on other frames owe the takes of this board's levels, and the new active
// board's request that they carry them. A take on a level another board's level follows
// switches that board's follower through a peer or legacy switch; a board lost before that
// switch left (the active board keeps a take on its disk and partner first, see OutboundHold),
// a switch the other board refused or a datagram lost leaves the two frames split. The pair
// therefore keeps, for every follower output of another board:
// - the take owed it: noted when the active board sends the follower's switch and when the
//   standby hears its partner report a take new to its table, cleared when the follower's
//   board reports carrying it;
// - what that board last reported the follower carrying, and when that changed.
// Handed the frame, a board asks the other boards to carry what its table holds for their
// followers wherever their last report differs, with the password the output asks for (its
// table holds the take, so the take's panel held at least that level): no split outlives a
// failover. A follower that its board reported changed after the last take this board knows of
// on its leading output was switched on its own frame since (a breakaway), and is left as it is.
//
// Thread-safety: the legacy task notes and hears reports, the peer-board driver notes its
// switches, the background hands the frame over; the notes are guarded by the object's mutex,
// and the takes leave without it.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "RouterControl/drivers/otherBoardTakes.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class LogicalStatus;
class RCData;

class FollowerCatchUp {
 public:
  static FollowerCatchUp& Instance();
  // Forgets everything (a board restarted within one process).
  static void Forget();

  // The partner reported `record` (level, output, input, panel) of one of this board's levels,
  // a take this board's table did not hold: each follower level of another board owes the take.
  void PartnerTook(const RCData& record) EXCLUDES(mutex_);
  // This board sends `take` to the board of its level, a follower of one of this board's
  // levels: the follower owes it until its board reports carrying it.
  void Sent(const OtherBoardTakes::Entry& take) EXCLUDES(mutex_);
  // Another board reported `record` of one of its levels: a follower now carrying the input it
  // owed owes nothing more, and a change of what it carries is noted with its time.
  void Reported(const RCData& record) EXCLUDES(mutex_);
  // This board has the frame: the followers whose last report differs from what this board's
  // table holds on their leading outputs are asked for it (peer switches or the send queue, as
  // any take for another board), but for those switched on their own frames since. A follower
  // is asked once a spell of control unless it reports something else. The number asked.
  int Drive() EXCLUDES(mutex_);
  // The follower takes owed now (tests, the shell).
  int Owed() const EXCLUDES(mutex_);

 private:
  using Where = std::pair<std::uint16_t, std::uint16_t>;  // a follower's level and output
  struct Debt {
    std::uint16_t input = 0, panel = 0;
    std::uint32_t noted = 0;    // the tick the take was noted (or last asked for)
    std::uint32_t askedIn = 0;  // the frame generation this board asked for it in; 0: not asked
  };
  struct Heard {
    std::uint16_t input = 0xFFFF;
    std::uint32_t changed = 0;  // the tick its board reported it changed; 0 for the first report heard
  };
  // The follower levels of other boards for each level of this board, from the configuration.
  std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> FollowersOfOwnLevels() const;
  // Whether `level` is another board's level that follows one of this board's.
  static bool IsFollower(std::uint16_t level);
  void Note(Where where, std::uint16_t input, std::uint16_t panel) REQUIRES(mutex_);

  mutable rtos::Mutex mutex_;
  std::map<Where, Debt> owed_ GUARDED_BY(mutex_);
  std::map<Where, Heard> heard_ GUARDED_BY(mutex_);
};

}  // namespace rc
