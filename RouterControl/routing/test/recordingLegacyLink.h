#pragma once
// A legacy link for tests: it keeps every take-list message the routing engine sends to other
// boards (switches, peer switches, security changes), in order, and registers itself for its
// life.

#include <vector>

#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc::test {

class RecordingLegacyLink : public LegacyTaskInt {
 public:
  enum Kind { SWITCHES, PEER_SWITCHES, LOCKS };
  struct Sent {
    Kind kind;
    TakeListMessage message;
  };

  RecordingLegacyLink() { LegacyTaskInt::Register(this); }
  ~RecordingLegacyLink() override { LegacyTaskInt::Register(nullptr); }

  void SendLegacySwitches(const TakeListMessage& message) override { sent.push_back({SWITCHES, message}); }
  void SendPeerSwitches(const TakeListMessage& message) override { sent.push_back({PEER_SWITCHES, message}); }
  void SendLegacyLocks(const TakeListMessage& message) override { sent.push_back({LOCKS, message}); }

  std::vector<Sent> sent;
};

}  // namespace rc::test
