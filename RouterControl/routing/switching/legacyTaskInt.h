#pragma once
// The legacy link as the routing engine sees it: take lists and security changes for the
// outputs of other boards go out through it. The drivers layer's legacy task implements it
// and the start-up registers the one the system built; until then Instance is null.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/records/routerSwitch.h"

namespace rc {

class LegacyTaskInt {
 public:
#pragma pack(push, 1)
  // A take list for the legacy task: count, requesting panel, then up to 200 entries of level,
  // input, output, panel, kind (security changes: 0x0002 lock, 0x0020 unlock, 0x0040 forced
  // unlock, 0x0004 protect, 0x0010 unprotect) and password level. 2404 bytes.
  struct TakeListMessage {
    static constexpr int kMaxEntries = 200;
    struct Entry {
      std::uint16_t level, input, output, cpid, kind, password;
    };
    std::uint16_t count;
    std::uint16_t cpid;
    Entry entries[kMaxEntries];
  };
#pragma pack(pop)
  static_assert(sizeof(TakeListMessage) == 2404);

  enum Kind : std::uint16_t {
    LOCK = 0x0002,
    PROTECT = 0x0004,
    UNPROTECT = 0x0010,
    UNLOCK = 0x0020,
    FORCED_UNLOCK = 0x0040
  };

  virtual ~LegacyTaskInt() = default;
  // Sends the takes of other boards' outputs; the caller may reuse the buffer on return.
  virtual void SendLegacySwitches(const TakeListMessage& message) = 0;
  // The same for the switches of peer boards.
  virtual void SendPeerSwitches(const TakeListMessage& message) = 0;
  // The takes sent to other boards so far, by every stage of this board: those sent at once
  // to peer boards (`peer`) or through the send queue to the others.
  [[nodiscard]] virtual std::uint32_t SwitchesSent(bool /*peer*/) const {
    return 0;
  }
  // Sends security changes of other boards' outputs.
  virtual void SendLegacyLocks(const TakeListMessage& message) = 0;
  // Fills the entry (level and output set) with the last status another board reported for
  // it; 0, or -1 when the legacy status does not hold the output.
  [[nodiscard]] virtual int GetLegacyStatus(RouterSwitch& /*entry*/, bool /*follow*/) {
    return -1;
  }

  // A logical output of a level of this board, with its entry as the status table holds it once
  // the change is made: the logical input, the status word and the panel that acted on it.
  struct Address {
    std::uint16_t level, output;
    std::uint16_t input, status, cpid;  // no default: the keep's arrays of 200 cost nothing to make
  };
  // The table's status of outputs whose takes this board has just sent on to its routers (their
  // entries as `outputs` carry them), told to the partner and the status servers at once, before
  // any router has confirmed them: the active board's status changes, as the list's answer sends
  // them too.
  // With `held`, the outputs a lock, unlock, protect or unprotect changed, which are told whether
  // or not they carry a take: the lock of an output without one is the active board's word too.
  virtual void SendSentStatus(const Address* /*outputs*/, int /*count*/, bool /*held*/ = false) {}
  // Called before this board changes its own table (takes sent on, a lock or protect): a board
  // handed the frame while it still received its partner's table settles the partner's records
  // first, so that none of them replaces a later change of its own. `active`: the board's role
  // as the caller read it for the change (with the generation it is made in).
  virtual void BeforeOwnChange(bool /*active*/) {}

  // The registered legacy link, or null. Inline: every change asks it as it is sent on and kept.
  static LegacyTaskInt* Instance() {
    return registered.load();
  }
  static void Register(LegacyTaskInt* link);

 private:
  static inline std::atomic<LegacyTaskInt*> registered{nullptr};
};

}  // namespace rc
