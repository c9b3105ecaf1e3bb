#include "RouterControl/config/net/legacyLink.h"

#include <arpa/inet.h>

#include "RouterControl/host/boardIdentity.h"

namespace rc {

LegacyLink LegacyLink::FromBoardOptions() {
  const rtos::BoardOptions& board = rtos::boardOptions();
  LegacyLink link;
  link.interface = board.legacyInterface;
  // The settings accept only a dotted address.
  if (!board.legacyAddress.empty())
    inet_pton(AF_INET, board.legacyAddress.c_str(), &link.address);
  link.port = board.legacyPort.value_or(0);
  return link;
}

}  // namespace rc
