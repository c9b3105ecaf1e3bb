#pragma once
// The takes of a switch list for other boards, gathered by the legacy and peer-board drivers
// and handed to the legacy link as the actor accumulator hands a panel's takes: those for a
// routing control board (type 'W') go out at once as peer switches, the others through the
// link's send queue. Not thread-safe: each driver uses its own under its mutex.

#include <cstdint>

#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

class NetworkDescriptionImage;
class SwitcherDescriptionImage;

class OtherBoardTakes {
 public:
  using Entry = LegacyTaskInt::TakeListMessage::Entry;

  OtherBoardTakes(SwitcherDescriptionImage* description, NetworkDescriptionImage* network);
  // Empties both take lists; `cpid` is their requesting panel.
  void Start(std::uint16_t cpid);
  // Adds the take to the list of the door its level's board is reached by; a full list is
  // sent at once.
  void Add(const Entry& take);
  // Sends what the lists hold.
  void Send();
  // Whether the level's board is a routing control board: its takes are peer switches.
  bool ToPeer(std::uint16_t level) const;

 private:
  static void Send(LegacyTaskInt::TakeListMessage& message, bool peer);

  SwitcherDescriptionImage* description;
  NetworkDescriptionImage* network;
  LegacyTaskInt::TakeListMessage legacy{};
  LegacyTaskInt::TakeListMessage peer{};
};

}  // namespace rc
