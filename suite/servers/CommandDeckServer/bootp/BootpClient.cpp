#include "suite/servers/CommandDeckServer/bootp/BootpClient.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "platform/com/common/RunDirectory.h"
#include "suite/lib/installation/Installation.h"

namespace suite::commanddeck {

using platform::registry::Hive;

namespace {

// The name of the interface that has `address` (host byte order); empty for 0 or none.
std::string InterfaceOf(std::uint32_t address) {
  if (address == 0)
    return {};
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    return {};
  std::string name;
  for (auto* a = list; a != nullptr && name.empty(); a = a->ifa_next)
    if (a->ifa_addr != nullptr && a->ifa_addr->sa_family == AF_INET &&
        ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr) == address)
      name = a->ifa_name;
  ::freeifaddrs(list);
  return name;
}

// The last name of a path with '/' or '\' separators.
std::string PlainName(const std::string& path) {
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

BootpClient::BootpClient(const platform::registry::SettingsStore& store, InstallationSettings settings,
                         const BoardTable& boards, std::function<void(Kind, std::string)> post)
    : settings_(std::move(settings)), boards_(boards), bootp_(BootpSettings::Read(store)) {
  server_ = std::make_unique<DnsmasqBootpServer>(bootp_, platform::com::run::directory() / "bootp", std::move(post));
}

BootpClient::~BootpClient() {
  Stop();
}

BootpConfiguration BootpClient::Configuration(const platform::registry::SettingsStore& store) const {
  BootpConfiguration c;
  c.applicationFile = bootp_.applicationFile;
  c.applicationCrc = static_cast<std::uint16_t>(
      store.number(Hive::LocalMachine, std::string(kCodeKey) + "\\" + bootp_.applicationFile, "crc").value_or(0));
  c.commPort = settings_.commPort;
  c.rebootPort = settings_.rebootPort;
  const auto multicast =
      store.number(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface").value_or(0);
  c.interfaceName = InterfaceOf(multicast);
  if (!c.interfaceName.empty())
    c.gateway = DottedAddress(multicast);
  for (const auto& b : boards_.Entries()) {
    if (b.boardNum == BoardEntry::kEmpty || b.path.empty() || b.path == "NOPATH" || b.address.empty())
      continue;
    c.hosts.push_back(BootpHost{b.ethernet, b.address, PlainName(b.path), b.crc});
  }
  return c;
}

void BootpClient::Start() {
  platform::registry::SettingsStore store;
  server_->Start(Configuration(store));
}

void BootpClient::Stop() {
  if (server_)
    server_->Stop();
}

void BootpClient::ResetAndWait() {
  platform::registry::SettingsStore store;
  server_->Reset(Configuration(store));
}

}  // namespace suite::commanddeck
