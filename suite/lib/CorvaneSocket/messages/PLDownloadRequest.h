#pragma once
// Party-line download request (kind 96, subkind 0) from the panel group: the item's
// name in a zero-padded 100-byte field, then a zero 32-bit word. 118 bytes long.

#include "suite/lib/CorvaneSocket/messages/LanMessage.h"

#include <string_view>

namespace suite::socket {

class PLDownloadRequest : public LanMessage {
 public:
  static constexpr std::size_t kNameSize = 100;

  // Raises "Name too long in PLDownloadRequest::PLDownloadRequest" for a name of more
  // than 100 bytes, which the field cannot hold.
  explicit PLDownloadRequest(std::string_view name);
};

}  // namespace suite::socket
