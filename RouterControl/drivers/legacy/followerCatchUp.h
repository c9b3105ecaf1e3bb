#pragma once
// What the followers on other frames owe the takes of this board's levels, and the requests
// that they carry them. A take on a level another board's level follows switches that board's
// follower through a peer or legacy switch; a board lost before that switch left (the active
// board keeps a take on its disk and partner first, see OutboundHold), a switch the other board
// refused or a datagram lost on the way (the link's datagrams are not acknowledged) leaves the
// two frames split. The pair therefore keeps, for every follower output of another board:
// - the take owed it: noted when the active board sends the follower's switch and when the
//   standby hears its partner report a take new to its table or files one of a request both
//   boards heard; paid when the follower's board reports carrying it, and owed again should a
//   report of one of the pair's earlier takes for it follow (that earlier switch came late);
// - what that board last reported the follower carrying, and when that changed.
// The active board asks again, a few times, for a take owed longer than a second whose follower
// its board reported no change of its own since. Handed the frame, a board asks the other
// boards to carry what its table holds for their followers wherever their last report differs
// (or, where none came, their boards' whole status says they carry nothing): no split outlives a
// failover. Either asks with the password the output asks for (the table
// holds the take, so the take's panel held at least that level). A follower that its board
// reported changed after the last take this board knows of on its leading output was switched
// on its own frame since (a breakaway), and is left as it is; a report of one of the last
// inputs the pair itself asked of it is no such change.
//
// Thread-safety: the legacy task notes and hears reports, the drivers' sends to other boards
// note their takes, the background asks; the notes are guarded by the object's mutex, and the
// takes leave without it.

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
  // a take this board's table did not hold, or this board filed it as the standby from a
  // request both boards heard (the partner carries it out): each follower level of another
  // board owes the take.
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
  // On the active board, every background period: the takes owed longer than kAnswerSeconds
  // whose followers' boards reported no change since, and that the table still holds on the
  // leading output, are asked again (at most kTries times each). The number asked.
  int AskAgain() EXCLUDES(mutex_);
  static constexpr int kAnswerSeconds = 1;
  static constexpr int kTries = 3;
  // The follower takes owed now (tests, the shell).
  int Owed() const EXCLUDES(mutex_);

 private:
  using Where = std::pair<std::uint16_t, std::uint16_t>;  // a follower's level and output
  struct Debt {
    std::uint16_t input = 0, panel = 0;
    std::uint32_t noted = 0;    // the tick the take was noted (or last asked for)
    std::uint32_t askedIn = 0;  // the frame generation this board asked for it in; 0: not asked
    int tries = 0;              // asked again by AskAgain
    bool carried = false;       // its board reported the follower carrying it, and nothing since
  };
  struct Heard {
    std::uint16_t input = 0xFFFF;
    std::uint32_t changed = 0;  // the tick its board reported it changed; 0 for the first report heard
  };
  // The follower levels of other boards for each level of this board, from the configuration.
  std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> FollowersOfOwnLevels() const;
  // Whether `level` is another board's level that follows one of this board's.
  static bool IsFollower(std::uint16_t level);
  // Whether `board`'s whole status came over the legacy link (its followers' state is known).
  static bool WholeStatusOf(std::uint16_t board);
  void Note(Where where, std::uint16_t input, std::uint16_t panel) REQUIRES(mutex_);
  // `input` joins the last inputs the pair asked of the follower at `where`.
  void Remember(Where where, std::uint16_t input) REQUIRES(mutex_);
  using Asks = std::map<std::uint16_t, std::vector<OtherBoardTakes::Entry>>;  // by asking panel
  // Sends the takes, one list for each asking panel as the drivers send a list's takes, and
  // says so (`why`); the number sent.
  static int Ask(const Asks& asks, const char* why);

  static constexpr int kRecent = 4;
  struct Recent {
    std::uint16_t inputs[kRecent] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};  // the last takes noted for it
    int next = 0;
  };

  mutable rtos::Mutex mutex_;
  std::map<Where, Debt> owed_ GUARDED_BY(mutex_);
  std::map<Where, Recent> recent_ GUARDED_BY(mutex_);
  std::map<Where, Heard> heard_ GUARDED_BY(mutex_);
};

}  // namespace rc
