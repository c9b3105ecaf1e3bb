#include "suite/servers/LineLoadServer/LineLoadComponent.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>

#include "platform/com/common/Log.h"
#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/CorvaneSocket/SocketThread.h"
#include "suite/lib/CorvaneSocket/messages/PLDownloadRequest.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/lib/failure/Failure.h"

namespace suite::lineload {

namespace fs = std::filesystem;
using suite::common::FailureText;

std::string DownloadName(const fs::path& chosen, const fs::path& activeFolder) {
  std::error_code ec;
  const auto status = fs::symlink_status(chosen, ec);
  if (ec || !fs::exists(status))
    throw FailureText("The file " + chosen.string() + " does not exist.");
  if (!fs::is_regular_file(status))
    throw FailureText("The file " + chosen.string() + " is not a plain file.");
  const fs::path folder = fs::weakly_canonical(fs::absolute(chosen).parent_path(), ec);
  const fs::path active = fs::weakly_canonical(fs::absolute(activeFolder), ec);
  if (ec || folder != active)
    throw FailureText("The file " + chosen.string() + " is not in the active folder " + activeFolder.string() +
                      ", which the boards download from.");
  const std::string name = chosen.filename().string();
  if (name.size() > suite::socket::PLDownloadRequest::kNameSize)
    throw FailureText("The file name " + name + " is longer than a board takes (100 characters).");
  return name;
}

std::uint32_t BoardAddress(std::int32_t value) {
  return __builtin_bswap32(static_cast<std::uint32_t>(value));
}

kj::Promise<void> LineLoadComponent::download(DownloadContext context) {
  suite::common::Answer(context.getResults(), [&] {
    const auto p = context.getParams();
    const std::string given(p.getName().cStr());
    // The given length counts the characters the caller meant; never more than it gave.
    const auto length = static_cast<std::size_t>(std::max<std::int16_t>(p.getNameLength(), 0));
    const std::string chosen = given.substr(0, std::min(length, given.size()));
    const std::string name = DownloadName(chosen, suite::common::ActiveSetFolder());
    const std::uint32_t board = BoardAddress(p.getBoard());
    const suite::socket::PLDownloadRequest request(name);
    suite::socket::SocketThread socket(0);
    const auto port = suite::socket::CorvaneRegistry().GetCommunicationPort();
    auto packet = std::make_shared<suite::socket::RawPacket>(board, port, request.GetBytes());
    socket.Send(packet);
    if (!packet->WaitDone(std::chrono::seconds(5)))
      throw FailureText("The party-line download request could not be sent.");
    in_addr a{htonl(board)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    platform::com::logLine("lineload: party-line download of " + name + " requested from " + text);
  });
  return kj::READY_NOW;
}

}  // namespace suite::lineload
