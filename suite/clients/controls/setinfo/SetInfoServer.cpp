#include "suite/clients/controls/setinfo/SetInfoServer.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/registry/InstallationRoot.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/CorvaneSocket/SocketThread.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

namespace suite::controls {

namespace {

constexpr std::uint8_t kRequestMode = 0x00, kAnswerMode = 0x80, kIdentifier = 0xB2;
constexpr const char* kNetworkKey = "SOFTWARE\\Tarnwood\\Corvane\\Network";
constexpr const char* kNotifyName = "SetInfoServer.Answer";

std::string Dotted(std::uint32_t address) {
  in_addr a{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

std::uint32_t AddressOf(const std::string& dotted) {
  in_addr a{};
  return ::inet_pton(AF_INET, dotted.c_str(), &a) == 1 ? ntohl(a.s_addr) : 0;
}

// A text field: up to its first NUL, trailing blanks removed, bytes outside printable
// ASCII shown as "?".
std::string Field(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    if (b == 0)
      break;
    text.push_back(b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?');
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

std::optional<SetInfoRecord> ReadSetInfoAnswer(std::span<const std::uint8_t> d, ConfigurationDatagram* kind) {
  auto result = [&](ConfigurationDatagram k) {
    if (kind)
      *kind = k;
  };
  if (d.size() >= 3 && d[0] == kRequestMode && d[2] == kIdentifier) {
    result(ConfigurationDatagram::Request);
    return std::nullopt;
  }
  if (d.size() != kConfigurationMessageSize || d[0] != kAnswerMode || d[2] != kIdentifier) {
    result(ConfigurationDatagram::Malformed);
    return std::nullopt;
  }
  SetInfoRecord r;
  r.boardNumber = static_cast<std::int16_t>(BigEndian16(&d[4]));
  r.boardName = Field(d.subspan(6, 8));
  std::memcpy(r.mac.data(), &d[14], 6);
  r.rebootPort = BigEndian16(&d[20]);
  r.commPort = BigEndian16(&d[22]);
  // The address's last octet comes first.
  r.ipAddress = static_cast<std::uint32_t>(d[24]) | static_cast<std::uint32_t>(d[25]) << 8 |
                static_cast<std::uint32_t>(d[26]) << 16 | static_cast<std::uint32_t>(d[27]) << 24;
  r.ipText = Dotted(r.ipAddress);
  // The two version records: a 24-character date, two bytes, an 8-character name.
  r.currentSetDate = Field(d.subspan(28, 24));
  r.currentSetName = Field(d.subspan(28 + 26, 8));
  r.previousSetDate = Field(d.subspan(71, 24));
  r.previousSetName = Field(d.subspan(71 + 26, 8));
  result(ConfigurationDatagram::Answer);
  return r;
}

std::vector<std::uint8_t> SetInfoRequest(std::uint32_t replyTo) {
  std::vector<std::uint8_t> request(kConfigurationMessageSize, 0);
  request[0] = kRequestMode;
  request[2] = kIdentifier;
  for (int i = 0; i < 4; ++i) request[24 + i] = static_cast<std::uint8_t>(replyTo >> (8 * i));
  return request;
}

std::vector<std::uint8_t> UploadCommand(const std::array<std::uint8_t, 6>& mac) {
  // The command word, the board's Ethernet address, six zero bytes.
  std::vector<std::uint8_t> command(18, 0);
  std::memcpy(command.data(), "UPLOAD", 6);
  std::memcpy(command.data() + 6, mac.data(), mac.size());
  return command;
}

PcNetworkInfo ReadPcNetworkInfo() {
  using platform::registry::Hive;
  platform::registry::SettingsStore store;
  PcNetworkInfo pc;
  auto number = [&](const char* name) {
    try {
      return store.number(Hive::LocalMachine, kNetworkKey, name).value_or(0);
    } catch (const std::exception&) {
      return std::uint32_t{0};
    }
  };
  const std::uint32_t interfaceAddress = number("Multicast Interface");
  pc.pcAddress = interfaceAddress ? Dotted(interfaceAddress) : std::string();
  pc.rebootPort = static_cast<std::uint16_t>(number("Reboot Port"));
  pc.commPort = static_cast<std::uint16_t>(number("Communication Port"));
  try {
    pc.baseAddress = store.text(Hive::LocalMachine, kNetworkKey, "Base IP Address").value_or("");
  } catch (const std::exception&) {
  }
  try {
    pc.rootPath = platform::registry::installationRoot().string();
  } catch (const std::exception&) {
  }
  pc.multicastAddress = kBoardsMulticastAddress;
  return pc;
}

// Hands the socket's notifications to the user-interface loop.
struct SetInfoServer::Target final : socket::NotificationTarget {
  explicit Target(SetInfoServer& server) : server(server), loop(platform::ui::services().loop()) {}
  void Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override {
    try {
      loop.post([s = &server, alive = server.alive_] {
        if (*alive)
          s->ReadPending();
      });
    } catch (...) {
    }
  }
  SetInfoServer& server;
  platform::ui::EventLoop& loop;
};

SetInfoServer::SetInfoServer() = default;

SetInfoServer::~SetInfoServer() {
  *alive_ = false;
  ResetLan();
}

void SetInfoServer::Open() {
  if (socket_)
    return;
  target_ = std::make_unique<Target>(*this);
  socket_ = std::make_unique<socket::SocketThread>(kConfigurationPort);
  socket_->NotifyMe(target_.get(), kNotifyName);
  if (detail_)
    Message("Listening on UDP port " + std::to_string(kConfigurationPort) + ".");
}

void SetInfoServer::StartLan() {
  pc_ = ReadPcNetworkInfo();
  try {
    Open();
    // Without a control-network interface in the settings the answers go to the address the
    // socket library finds for this host (a request naming 0.0.0.0 would be answered to the
    // board itself).
    if (pc_.pcAddress.empty()) {
      if (const auto address = socket_->GetMyAddress())
        pc_.pcAddress = Dotted(address);
    }
  } catch (const std::exception& e) {
    Message(std::string("*** Unable to open the configuration port: ") + e.what());
  }
  on.PcInfo(pc_);
}

void SetInfoServer::ResetLan() {
  if (!socket_)
    return;
  try {
    socket_->UnNotifyMe(target_.get(), kNotifyName);
  } catch (const std::exception&) {
  }
  socket_.reset();
  target_.reset();
}

void SetInfoServer::RequestInfo(bool broadcast) {
  try {
    Open();
  } catch (const std::exception& e) {
    Message(std::string("*** Unable to open the configuration port: ") + e.what());
    return;
  }
  const auto request = SetInfoRequest(AddressOf(pc_.pcAddress));
  if (broadcast) {
    socket_->Broadcast(kConfigurationPort, request);
    Message("Requested the Configuration Information by broadcast to 255.255.255.255.");
  } else {
    socket_->SendTo(AddressOf(pc_.multicastAddress), kConfigurationPort, request);
    Message("Requested the Configuration Information by multicast to " + pc_.multicastAddress + ".");
  }
}

void SetInfoServer::UploadSets(std::int16_t boardNumber, const std::string& boardName,
                               const std::array<std::uint8_t, 6>& mac, std::uint16_t rebootPort, std::uint16_t,
                               std::uint32_t ipAddress) {
  try {
    Open();
  } catch (const std::exception& e) {
    Message(std::string("*** Unable to open the configuration port: ") + e.what());
    return;
  }
  socket_->SendTo(ipAddress, rebootPort, UploadCommand(mac));
  Message("Commanded board " + std::to_string(boardNumber) + " (" + boardName + ", " + Dotted(ipAddress) +
          ") to upload its Configuration Sets.");
}

void SetInfoServer::ReadPending() {
  if (!socket_)
    return;
  while (auto packet = socket_->GetRawPacket()) {
    const auto bytes = packet->GetBytes();
    ConfigurationDatagram kind{};
    auto record = ReadSetInfoAnswer(bytes, &kind);
    if (record) {
      if (detail_)
        Message("Configuration Information from " + record->ipText + " (board " +
                std::to_string(record->boardNumber) + ").");
      on.SetInfo(*record);
    } else if (kind == ConfigurationDatagram::Malformed) {
      Message("*** Ignored a malformed configuration answer of " + std::to_string(bytes.size()) + " bytes from " +
              Dotted(ntohl(packet->GetAddress().sin_addr.s_addr)) + ".");
    }
  }
}

}  // namespace suite::controls
