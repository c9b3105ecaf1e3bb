#pragma once
// The answers a remote router still owes for the takes handed to it, counted per output. A
// router answers the records of an output one by one, in the order they left: while a later
// record of an output is still to be answered, a report naming another input than the table's
// is the answer to an earlier take of a burst, not the router's own change (the table keeps the
// later take the board answered and sent on). The serial and the LAN router drivers count so.
//
// Only the active board counts: a standby's routers answer nothing of it. A count whose output
// had nothing handed on for kPatienceSeconds counts no more, so that the records of a router
// that never answered leave no count behind for good.
//
// Thread-safe: records are handed on in the switching tasks, answers read in the tasks that
// take the routers' replies.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace rc {

class OwedAnswers {
 public:
  static constexpr int kPatienceSeconds = 10;

  // A record carrying an input was handed on for the output (active board only).
  void Handed(std::uint16_t physicalLevel, std::uint16_t physicalOutput);
  // One record of the output answered; true when a later one of it is still to be answered.
  bool LaterRecordToCome(std::uint16_t physicalLevel, std::uint16_t physicalOutput);
  // A report passed over as the answer to an earlier record of a burst.
  void PassedOver() { ++passedOver_; }
  std::uint32_t PassedOverCount() const { return passedOver_; }

 private:
  struct Owed {
    int records = 0;
    std::uint32_t handedAt = 0;  // tick of the last record handed on
  };
  std::mutex mutex_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, Owed> owed_;  // by physical level and output
  std::uint32_t passedOver_ = 0;
};

}  // namespace rc
