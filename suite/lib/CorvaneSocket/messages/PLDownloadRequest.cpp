#include "suite/lib/CorvaneSocket/messages/PLDownloadRequest.h"

#include "formats/lanAddress.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <cstring>

namespace suite::socket {

namespace {
constexpr MessageLayout kPLDownloadRequestLayout{118, 13, formats::kGroupPanels, 69, formats::kGroupRequests, 96, 0};
constexpr std::size_t kNameOffset = 14;
}  // namespace

PLDownloadRequest::PLDownloadRequest(std::string_view name) : LanMessage(kPLDownloadRequestLayout) {
  // The name stays inside its field; the zero padding terminates any shorter name.
  if (name.size() > kNameSize)
    Raise("Name too long in PLDownloadRequest::PLDownloadRequest");
  std::memset(At(kNameOffset), 0, kNameSize);
  std::memcpy(At(kNameOffset), name.data(), name.size());
  PutU32(kNameOffset + kNameSize, 0);
}

}  // namespace suite::socket
