#include "RouterControl/protocols/es/systemLayer.h"

#include <arpa/inet.h>

#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr std::uint16_t kNoPanel = 0xFFFF;

std::uint16_t Read16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

void Write16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

bool SystemLayer::Decode(const std::uint8_t* bytes, int length, EsLanPacket& h) {
  if (bytes == nullptr || length < kHeaderBytes)
    return false;
  h.type = bytes[0];
  h.destination = Read16(bytes + 1);
  h.source = Read16(bytes + 3);
  std::memcpy(h.reference.data(), bytes + 5, 4);
  h.sequence = bytes[9];
  h.length = bytes[10];
  return true;
}

void SystemLayer::Encode(const EsLanPacket& h, std::uint8_t* out) {
  out[0] = h.type;
  Write16(out + 1, h.destination);
  Write16(out + 3, h.source);
  std::memcpy(out + 5, h.reference.data(), 4);
  out[9] = h.sequence;
  out[10] = h.length;
}

SystemLayer::SystemLayer(Link& link) : link(link) {}

void SystemLayer::Configure() {
  std::vector<std::uint16_t> devices;
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  for (std::uint16_t device = 1; spec != nullptr && device <= kLastDevice; ++device) {
    if (spec->GetLogCpNoForEslan(device) != kNoPanel)
      devices.push_back(device);
  }
  Configure(devices);
}

void SystemLayer::Configure(const std::vector<std::uint16_t>& devices) {
  configured.fill(false);
  numberOfDevices = 0;
  for (std::uint16_t device : devices) {
    if (device <= kLastDevice && !configured[device]) {
      configured[device] = true;
      ++numberOfDevices;
    }
  }
  InitAssociationTable();
}

void SystemLayer::InitAssociationTable() {
  rtos::LockGuard lock(mutex);
  for (Association& a : associations) {
    a.address = 0;
    a.port = 0;
  }
}

SystemLayer::Association SystemLayer::AssociationOf(std::uint16_t device) const {
  rtos::LockGuard lock(mutex);
  return device <= kLastDevice ? associations[device] : Association{};
}

std::array<std::uint8_t, 4> SystemLayer::LastReference() const {
  rtos::LockGuard lock(mutex);
  return lastReference;
}

SystemLayer::Counters SystemLayer::Count() const {
  rtos::LockGuard lock(mutex);
  return counters;
}

SystemLayer::Verdict SystemLayer::ParseSystemLayer(const std::uint8_t* bytes, int length, std::uint32_t address,
                                                   std::uint16_t port) {
  if (!Decode(bytes, length, header) || kHeaderBytes + header.length > length) {
    // A header or data cut short: what the sender meant cannot be known.
    rtos::LockGuard lock(mutex);
    ++counters.shortDatagrams;
    return Verdict::kShort;
  }
  datagram = bytes;
  position = 0;
  senderAddress = address;
  senderPort = port;
  {
    rtos::LockGuard lock(mutex);
    lastReference = header.reference;
  }
  if (header.type != 1) {
    rtos::LockGuard lock(mutex);
    ++counters.otherType;
    return Verdict::kOtherType;
  }
  if (SystemLayerMessage()) {
    rtos::LockGuard lock(mutex);
    ++counters.systemMessages;
    return Verdict::kSystem;
  }
  rtos::LockGuard lock(mutex);
  if (header.source <= kLastDevice)
    associations[header.source] = {address, port, header.sequence};
  if (Configured(header.destination))
    return Verdict::kDeliver;
  ++counters.notServed;
  return Verdict::kNotServed;
}

bool SystemLayer::SystemLayerMessage() {
  // No data is an empty application body.
  if (header.length == 0)
    return false;
  const std::uint8_t first = datagram[kHeaderBytes];
  if (first == 1 || first > 29)
    return false;
  while (position < header.length) {
    switch (datagram[kHeaderBytes + position++]) {
      case kAckRequest:
        SendAckResponse();
        break;
      case kClearAssociations: {
        InitAssociationTable();
        rtos::LockGuard lock(mutex);
        ++counters.clears;
        break;
      }
      case kAssociationRequest:
        AssociationRequest();
        break;
      default:
        break;
    }
  }
  return true;
}

int SystemLayer::AssociationRequest() {
  if (!Configured(header.destination))
    return 2;
  if (position + 2 > header.length) {
    position = header.length;  // its device number is cut short
    return 2;
  }
  const std::uint16_t device = Read16(datagram + kHeaderBytes + position);
  position += 2;
  if (device > kLastDevice)
    return 2;
  {
    rtos::LockGuard lock(mutex);
    associations[device].address = senderAddress;
    associations[device].port = senderPort;
    ++counters.associations;
  }
  AssociationResponse();
  return 0;
}

void SystemLayer::AssociationResponse() {
  std::uint8_t* data = answer.data() + kHeaderBytes;
  int n = 0;
  data[n++] = kAssociationResponse;
  Write16(data + n, static_cast<std::uint16_t>(numberOfDevices));
  n += 2;
  data[n++] = 0x01;
  for (std::uint16_t device = 0; device <= kLastDevice; ++device) {
    if (configured[device]) {
      Write16(data + n, device);
      n += 2;
    }
  }
  data[n++] = 0x02;
  AddHeader(static_cast<std::uint8_t>(n));
  LanSend();
}

void SystemLayer::SendAckResponse() {
  AddHeader(0);
  LanSend();
}

void SystemLayer::AddHeader(std::uint8_t length) {
  EsLanPacket a = header;
  a.type = 1;
  a.destination = header.source;
  a.source = header.destination;
  a.length = length;
  Encode(a, answer.data());
}

int SystemLayer::LanSend() {
  return link.LanSend(answer.data(), kHeaderBytes + answer[10]);
}

void SystemLayer::Show(const DeviceMetrics* metrics) const {
  rtos::shellPrintf("\nEsLan System Layer ----------------------------------\n");
  rtos::shellPrintf("\nnumberOfDevices = %d\n", numberOfDevices);
  int lines = 0;
  rtos::LockGuard lock(mutex);
  for (std::uint16_t device = 0; device <= kLastDevice; ++device) {
    const Association& a = associations[device];
    if (!configured[device] || a.port == 0)
      continue;
    if (lines == 0) {
      rtos::shellPrintf("\nDevice IP              Port Packets Sent Received Send Errors\n");
      rtos::shellPrintf("------ --------------- ---- ------------ -------- -----------");
    }
    char ip[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &a.address, ip, sizeof ip);
    const DeviceMetrics m = device == 0 || metrics == nullptr ? DeviceMetrics{} : metrics[device];
    rtos::shellPrintf("\n    %02d %-15s %4d %12ld %8ld %11ld", device, ip, a.port, static_cast<long>(m.sent),
                      static_cast<long>(m.received), static_cast<long>(m.sendErrors));
    ++lines;
  }
  rtos::shellPrintf("\n\nLimit: %d Total connected: %d\n", kEntries, lines);
  rtos::shellPrintf("Short datagrams %lu  Other types %lu  Not served %lu  System messages %lu\n",
                    static_cast<unsigned long>(counters.shortDatagrams), static_cast<unsigned long>(counters.otherType),
                    static_cast<unsigned long>(counters.notServed),
                    static_cast<unsigned long>(counters.systemMessages));
}

void SystemLayer::Show() const {
  rtos::shellPrintf("\nEsLan System Layer ----------------------------------\n");
  rtos::shellPrintf("\nnumberOfDevices = %d", numberOfDevices);
  rtos::LockGuard lock(mutex);
  for (std::uint16_t device = 0; device <= kLastDevice; ++device) {
    if (!configured[device])
      continue;
    char ip[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &associations[device].address, ip, sizeof ip);
    rtos::shellPrintf("\nDevice %02d  IP %s  UDPPort %d", device, ip, associations[device].port);
  }
  rtos::shellPrintf("\n");
}

}  // namespace rc
