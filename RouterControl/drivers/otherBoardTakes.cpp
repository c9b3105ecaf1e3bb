#include "RouterControl/drivers/otherBoardTakes.h"

#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"

namespace rc {

OtherBoardTakes::OtherBoardTakes(SwitcherDescriptionImage* description, NetworkDescriptionImage* network)
    : description(description), network(network) {}

void OtherBoardTakes::Start(std::uint16_t cpid) {
  legacy.count = peer.count = 0;
  legacy.cpid = peer.cpid = cpid;
}

bool OtherBoardTakes::ToPeer(std::uint16_t level) const {
  if (description == nullptr || network == nullptr)
    return false;
  const std::uint16_t board = description->GetMBoardNo(level);
  return board < network->GetNumberOfBoards() && network->GetBoardType(board) == 'W';
}

void OtherBoardTakes::Add(const Entry& take) {
  const bool toPeer = ToPeer(take.level);
  LegacyTaskInt::TakeListMessage& message = toPeer ? peer : legacy;
  message.entries[message.count++] = take;
  if (message.count >= LegacyTaskInt::TakeListMessage::kMaxEntries)
    Send(message, toPeer);
}

void OtherBoardTakes::Send() {
  if (legacy.count > 0)
    Send(legacy, false);
  if (peer.count > 0)
    Send(peer, true);
}

void OtherBoardTakes::Send(LegacyTaskInt::TakeListMessage& message, bool peer) {
  if (LegacyTaskInt* link = LegacyTaskInt::Instance())
    peer ? link->SendPeerSwitches(message) : link->SendLegacySwitches(message);
  message.count = 0;
}

}  // namespace rc
