#include "RouterControl/config/net/cfgUpload.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/engine/versionImage.h"
#include "RouterControl/config/images/network/ipImage.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/runGate.h"
#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "formats/listContainer.h"

namespace rc {
namespace {

void Debug(const char* format, std::initializer_list<EventArg> values,
           std::source_location where = std::source_location::current()) {
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::ERROR) | static_cast<std::uint32_t>(Component::LEGACY))) {
    exlogDebug(format, values, where);
  }
}

void SocketError(const char* reason, int error, std::source_location where = std::source_location::current()) {
  bsp::kx7000DiagDisplayPost(124);
  logEvent(Severity::ERROR, Component::LEGACY, Effects::NOTHING, 124, {reason, error, std::strerror(error)}, where);
}

// The version record of a boot-disk set file; zero bytes when it cannot be read, so
// that a missing or damaged file is answered rather than taken for a fault of the board.
void Version(const std::string& fileName, std::uint8_t* out) {
  test_list_ele record{};
  if (BoardConfig::Instance().GetRawConfigVersionFromFile(fileName, &record) != 0) {
    record = test_list_ele{};
  }
  std::memcpy(out, &record, sizeof record);
}

}  // namespace

CfgUpload::CfgUpload() = default;
CfgUpload::~CfgUpload() = default;

int CfgUpload::Initialize(bool spawnTask) {
  port_ = std::make_unique<UdpPort>();
  if (port_->OpenAbsolute(kPort) != 0) {
    return -1;
  }
  if (spawnTask && rtos::taskSpawn("tcfgUpload", 250, 0, 6132, [this] { WaitForMsg(); }) == rtos::ERROR) {
    bsp::kx7000DiagDisplayPost(71);
    logEvent(Severity::ERROR, Component::LEGACY, Effects::OPERATIONS, 71, {"tcfgUpload"});
    return -1;
  }
  return 0;
}

std::optional<CfgUpload::Message> CfgUpload::Answer(const std::uint8_t* datagram, std::size_t length) {
  if (length < 28 || datagram[2] != kIdentifier || datagram[0] != kRequestMode) {
    if (length < 3 || !(datagram[2] == kIdentifier && datagram[0] == kAnswerMode)) {
      Debug("CfgUpload::WaitForMsg Unknown id 0x%02X sub_id 0x%02X tel_mode 0x%02X",
            {length > 2 ? datagram[2] : 0, length > 3 ? datagram[3] : 0, length > 0 ? datagram[0] : 0});
    }
    return std::nullopt;
  }
  Message answer{};
  answer[0] = kAnswerMode;
  answer[2] = kIdentifier;
  const auto board = static_cast<std::uint16_t>(getMyBoardNo());
  formats::writeBigEndian16(&answer[4], board);
  BoardConfig& config = BoardConfig::Instance();
  if (const NetworkDescriptionImage* network = config.GetNetworkDescriptionImage()) {
    char name[16] = "";
    network->GetBoardName(name);
    std::memcpy(&answer[6], name, std::min<std::size_t>(std::strlen(name), 8));
    std::memcpy(&answer[14], network->GetBoardAddress(), 6);
  }
  const BootpInfo& info = BootpInfo::Instance();
  formats::writeBigEndian16(&answer[20], info.RebootPort());
  formats::writeBigEndian16(&answer[22], info.CommPort());
  const std::uint32_t ip = ntohl(config.GetIpImage()->GetIpAddr(board).s_addr);
  for (int i = 0; i < 4; ++i) {
    answer[24 + i] = static_cast<std::uint8_t>(ip >> (8 * i));  // last octet first
  }
  const BootNames& names = BootNames::Instance();
  const std::string& current = names.Name(BootNames::CONFIG_FILE, BootNames::CURRENT);
  const std::string& previous = names.Name(BootNames::CONFIG_FILE, BootNames::PREVIOUS);
  auto host = rtos::Disks::resolve(previous);
  const bool hasPrevious = host && std::filesystem::exists(*host);
  Version(current, &answer[28]);
  Version(hasPrevious ? previous : current, &answer[71]);
  return answer;
}

int CfgUpload::SendResponse(const std::uint8_t* request, const Message& answer, std::uint16_t port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  std::uint32_t address = 0;
  for (int i = 3; i >= 0; --i) {
    address = (address << 8) | request[24 + i];
  }
  to.sin_addr.s_addr = htonl(address);
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SocketError("Could not create CfgUpload UDP socket", errno);
    return -1;
  }
  int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    SocketError("Could not set SO_BROADCAST on CfgUpload port", errno);
    ::close(fd);
    return -1;
  }
  ssize_t sent = ::sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  if (sent != static_cast<ssize_t>(answer.size())) {
    Debug("CfgUpload::SendResponse An error occured while sending to the Socket", {});
    return -1;
  }
  return 0;
}

void CfgUpload::WaitForMsg() {
  RunGate gate;
  std::uint8_t datagram[kMessageSize];
  for (;;) {
    if (gate.Waiting([&] { return port_->GenericReceive(datagram, sizeof datagram, 0); }) != 0) {
      Debug("CfgUpload::WaitForMsg GenericReceive returned ERROR", {});
      continue;
    }
    const auto length = static_cast<std::size_t>(port_->ReceivedLength());
    if (auto answer = Answer(datagram, length)) {
      SendResponse(datagram, *answer);
    }
  }
}

}  // namespace rc
