#include "RouterControl/protocols/es/esLanTask.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/device/controlInterface.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t esLanDebug = 0;
std::int32_t lanPacketDebug = 0;

namespace {

EsLanTask* instance = nullptr;

// The sequence check of lanPacketDebug: the last 256 sequence numbers received.
std::uint8_t packetSequence[256];
int packetSI = 0;
bool firstFlag = true;

bool Traced(std::uint16_t device) {
  return esLanDebug != 0 && (esLanDebug == 0xFF || esLanDebug == device);
}

// A body message: the 6-byte boundary header and up to 255 bytes of body.
struct BodyMessage {
  alignas(BoundaryInt::BoundaryMessage) std::uint8_t bytes[BoundaryInt::kHeaderBytes + SystemLayer::kMaxData + 1];
  BoundaryInt::BoundaryMessage* Message() { return reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes); }
  std::size_t Fill(std::uint8_t index, const std::uint8_t* body, std::uint16_t length) {
    BoundaryInt::BoundaryMessage* m = Message();
    m->type = BoundaryInt::kEsLan;
    m->port = 0;
    m->index = index;
    m->acknowledge = 1;
    m->length = length;
    if (length != 0)
      std::memcpy(bytes + BoundaryInt::kHeaderBytes, body, length);
    return BoundaryInt::kHeaderBytes + length;
  }
};

}  // namespace

// Under virtual time the task takes its turns on the carrier: it waits for its socket, its
// mutexes and its delays in host calls only, and each datagram was otherwise a hand-over to a
// thread of its own and back (a thread that spins a moment each time it waits again).
const RealtimeTask::TaskParameters EsLanTask::taskParams = {"tEsLan", 16, rtos::TASK_SHARES_CARRIER, 16384, 500, 0};

EsLanTask::EsLanTask(bool start) : EpisodicTask(taskParams, SYSTEM_ENGAGED), system(*this) {
  instance = this;
  if (auto* spec = BoardConfig::Instance().GetSwitcherCpSpecImage())
    spec->Attach(this);
  if (start)
    Release();
}

EsLanTask::~EsLanTask() {
  Forget();
}

void EsLanTask::Forget() {
  if (auto* spec = BoardConfig::Instance().GetSwitcherCpSpecImage())
    spec->Detach(this);
  if (instance == this) {
    instance = nullptr;
    ControlInterface::Instance().SetSink(nullptr);
  }
  rtos::LockGuard lock(esMutex);
  arbitrator.reset();
  serving = false;
}

EsLanTask* EsLanTask::Instance() {
  return instance;
}

int EsLanTask::DependInit() {
  {
    rtos::LockGuard lock(esMutex);
    system.Configure();
    arbitrator = std::make_unique<ControlArbitrator>(this, ControlArbitrator::ES_LAN);
  }
  // Gang commands of every panel reach their gang panel through this task.
  ControlInterface::Instance().SetSink([this](const ProtocolTranslator::GangMessage& m) { SendGangedMessage(m); });
  if (esLanPort < 0 || esLanPort > 0xFFFF || udp.OpenAbsolute(static_cast<std::uint16_t>(esLanPort)) != 0)
    return -1;
  // The group is joined on the board's own interface; no route through another host. A board
  // without an address of its own has no such interface: it serves what is sent to its port.
  in_addr board{};
  if (inet_pton(AF_INET, BootpInfo::Instance().BoardIpText(), &board) != 1 || board.s_addr == INADDR_ANY) {
    rtos::logMsg(
        "the board has no address of its own (no network interface answered by BOOTP), so ES panels on "
        "the LAN reach it only at its port and the group %s is not joined; the lab (./run lab) gives boards "
        "their addresses\n",
        broadCastAddress);
  } else if (udp.JoinStandardMulticastGroup(broadCastAddress) != 0) {
    return -1;
  }
  serving = true;
  return 0;
}

int EsLanTask::WaitForEvent() {
  if (swap) {
    rtos::taskDelay(1);
    return 0;
  }
  receivedLength = 0;
  if (udp.GenericReceive(receive.data(), static_cast<int>(receive.size()), 0) != 0) {
    rtos::LockGuard lock(countMutex);
    ++counters.receiveErrors;
    return -1;
  }
  receivedLength = udp.ReceivedLength();
  senderAddress = udp.GetLastSrcAddr().sin_addr.s_addr;
  senderPort = ntohs(udp.GetLastSrcAddr().sin_port);
  rtos::LockGuard lock(countMutex);
  ++counters.received;
  return 0;
}

int EsLanTask::EventWork() {
  const int length = receivedLength;
  receivedLength = 0;
  if (length == 0)
    return 0;
  if (swap) {
    // Received for a wait begun before the swap: the configuration it was meant for is gone.
    rtos::LockGuard lock(countMutex);
    ++counters.dropped;
    return 0;
  }
  // The panel's commands read and change the status table: under its entries lock, taken before
  // the task's own.
  rtos::LockGuard entries(Status::EntriesLock());
  rtos::LockGuard lock(esMutex);
  const SystemLayer::Verdict verdict = system.ParseSystemLayer(receive.data(), length, senderAddress, senderPort);
  if (verdict == SystemLayer::Verdict::kShort) {
    char ip[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &senderAddress, ip, sizeof ip);
    rtos::logMsg("a datagram of %d bytes from %s:%u is shorter than its header or its data length; dropped\n",
                 length, ip, senderPort);
    return 0;
  }
  SystemLayer::EsLanPacket header;
  SystemLayer::Decode(receive.data(), length, header);
  if (lanPacketDebug != 0 && Traced(header.source))
    CheckSequence(header.sequence);
  if (verdict != SystemLayer::Verdict::kDeliver)
    return 0;
  if (header.source < 1 || header.source > SystemLayer::kLastDevice) {
    // Its translator would be found at the index of another protocol's device.
    rtos::logMsg("a body from device %u is dropped: devices are numbered 1 to 75\n", header.source);
    return 0;
  }
  BodyMessage body;
  const std::size_t bytes = body.Fill(static_cast<std::uint8_t>((header.source & 0xFF) - 1),
                                      receive.data() + SystemLayer::kHeaderBytes, header.length);
  if (lanPacketDebug == 0 && Traced(header.source))
    DebugBody("<-", header.source, receive.data() + SystemLayer::kHeaderBytes, header.length);
  // The body goes to the translator of the device it came from (the destination only tells
  // that this board serves it).
  if (arbitrator)
    arbitrator->ProcessMessage(body.Message(), bytes);
  rtos::LockGuard count(countMutex);
  ++metrics[header.source].received;
  return 0;
}

namespace {
constexpr std::uint64_t kStamped = std::uint64_t{1} << 63;
}  // namespace

std::uint64_t EsLanTask::ReplyStamp(const BoundaryMessage& message) const {
  const std::array<std::uint8_t, 4> reference = system.LastReference();
  const std::uint8_t sequence = system.AssociationOf(message.index).sequence;
  return kStamped | std::uint64_t{reference[0]} << 32 | std::uint64_t{reference[1]} << 24 |
         std::uint64_t{reference[2]} << 16 | std::uint64_t{reference[3]} << 8 | sequence;
}

int EsLanTask::SendMessage(BoundaryMessage* message) {
  return SendStamped(message, 0);
}

int EsLanTask::SendStamped(BoundaryMessage* message, std::uint64_t stamp) {
  if (message == nullptr)
    return -1;
  const std::uint16_t device = message->index;
  const bool counted = device >= 1 && device <= SystemLayer::kLastDevice;
  const auto failed = [&](const char* why) {
    std::uint32_t errors;
    {
      rtos::LockGuard lock(countMutex);
      errors = ++counters.sendErrors;
      if (counted)
        ++metrics[device].sendErrors;
    }
    // The first few and then every thousandth reach the log, so a panel that stays away
    // cannot flood it.
    if (errors <= 10 || errors % 1000 == 0)
      rtos::logMsg("tEsLan: a reply to device %u is not sent: %s (%lu send errors)\n", device, why,
                   static_cast<unsigned long>(errors));
    return -1;
  };
  if (message->length > SystemLayer::kMaxData)
    return failed("its body is longer than a datagram's length byte can tell");  // never cut short
  const SystemLayer::Association to = system.AssociationOf(device);
  if (to.port == 0)
    return failed("the device has not sent from any address yet");
  std::uint8_t datagram[SystemLayer::kHeaderBytes + SystemLayer::kMaxData];
  SystemLayer::EsLanPacket header;
  header.destination = device;
  header.source = device;
  header.reference = system.LastReference();
  header.sequence = to.sequence;
  if ((stamp & kStamped) != 0) {
    header.reference = {static_cast<std::uint8_t>(stamp >> 32), static_cast<std::uint8_t>(stamp >> 24),
                        static_cast<std::uint8_t>(stamp >> 16), static_cast<std::uint8_t>(stamp >> 8)};
    header.sequence = static_cast<std::uint8_t>(stamp);
  }
  header.length = static_cast<std::uint8_t>(message->length);
  SystemLayer::Encode(header, datagram);
  std::memcpy(datagram + SystemLayer::kHeaderBytes, message->body, message->length);
  if (Traced(device) && lanPacketDebug == 0)
    DebugBody("->", device, message->body, message->length);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = to.address;
  address.sin_port = htons(to.port);
  const int result = udp.SendTo(datagram, SystemLayer::kHeaderBytes + message->length, address);
  rtos::LockGuard lock(countMutex);
  if (result == 0) {
    ++counters.sent;
    if (counted)
      ++metrics[device].sent;
  } else {
    ++counters.sendErrors;
    if (counted)
      ++metrics[device].sendErrors;
  }
  return result;
}

int EsLanTask::LanSend(const std::uint8_t* datagram, int length) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = senderAddress;
  address.sin_port = htons(senderPort);
  const int result = udp.SendTo(datagram, length, address);
  rtos::LockGuard lock(countMutex);
  ++(result == 0 ? counters.sent : counters.sendErrors);
  return result;
}

int EsLanTask::SendGangedMessage(const ProtocolTranslator::GangMessage& gang) {
  const std::uint8_t device = static_cast<std::uint8_t>(gang.gangDestination);
  if (device < 1 || device > SystemLayer::kLastDevice || gang.count >= ProtocolTranslator::kMaxGangWords) {
    rtos::logMsg("tEsLan: a gang message to device %u with %u words is not handed on\n", gang.gangDestination,
                 gang.count);
    return -1;
  }
  std::uint8_t body[4 * ProtocolTranslator::kMaxGangWords + 1];
  int n = 0;
  for (int i = 0; i < gang.count; ++i) {
    body[n++] = 0x60;  // preset
    body[n++] = 0x44;  // the destination pointer
    body[n++] = static_cast<std::uint8_t>(gang.destinations[i] >> 8);
    body[n++] = static_cast<std::uint8_t>(gang.destinations[i]);
  }
  body[n++] = 0x02;
  BodyMessage message;
  const std::size_t bytes = message.Fill(static_cast<std::uint8_t>(device - 1), body, static_cast<std::uint16_t>(n));
  rtos::LockGuard lock(esMutex);
  if (!arbitrator)
    return -1;
  return arbitrator->ProcessMessage(message.Message(), bytes);
}

void EsLanTask::InitConfigES() {
  rtos::LockGuard lock(esMutex);
  // The replaced ES LAN translators go; the new arbitrator builds the new set's own.
  ControlArbitrator::Retire(arbitrator, ControlArbitrator::kEsLanFirst, ControlArbitrator::kEsLanDevices);
  system.Configure();
  arbitrator = std::make_unique<ControlArbitrator>(this, ControlArbitrator::ES_LAN);
}

void EsLanTask::Restart() {
  ControlArbitrator::Restart();
}

void EsLanTask::Update(void*) {
  changed = true;
  rtos::LockGuard lock(countMutex);
  ++counters.configurationUpdates;
}

void EsLanTask::Action(void*) {
  if (!changed.exchange(false) || !serving)
    return;
  StartSwap();
  InitConfigES();
  StopSwap();
}

EsLanTask::Counters EsLanTask::Count() const {
  rtos::LockGuard lock(countMutex);
  return counters;
}

SystemLayer::DeviceMetrics EsLanTask::Metrics(std::uint16_t device) const {
  rtos::LockGuard lock(countMutex);
  return device <= SystemLayer::kLastDevice ? metrics[device] : SystemLayer::DeviceMetrics{};
}

void EsLanTask::DebugBody(const char* arrow, std::uint16_t device, const std::uint8_t* body, int length) const {
  char line[16];
  std::snprintf(line, sizeof line, "\r%s %02d:%3d:", arrow, device, length);
  std::string text = line;
  bool ended = false;
  for (int i = 0; i < length; ++i) {
    std::snprintf(line, sizeof line, "%02X%s", body[i], " ");
    text += line;
    ended = (i + 1) % 16 == 0;
    if (ended)
      text += "\n          ";
  }
  if (!ended)
    text += "\n";
  rtos::logMsg("%s", text.c_str());
}

void EsLanTask::CheckSequence(std::uint8_t sequence) {
  const std::uint8_t previous = packetSequence[(packetSI + 255) % 256];
  if (!firstFlag && sequence != static_cast<std::uint8_t>(previous + 1))
    rtos::logMsg("\nSequence Error expected %d got %d", static_cast<std::uint8_t>(previous + 1), sequence);
  firstFlag = false;
  packetSequence[packetSI] = sequence;
  packetSI = (packetSI + 1) % 256;
}

void EsLanTask::Show(int detail) {
  SystemLayer::DeviceMetrics copy[SystemLayer::kEntries];
  Counters c;
  {
    rtos::LockGuard lock(countMutex);
    std::copy(metrics.begin(), metrics.end(), copy);
    c = counters;
  }
  system.Show(copy);
  rtos::shellPrintf("\nEsLan Task ------------------------------------------\n");
  rtos::shellPrintf(
      "\nPackets Received      %lu\nPackets Sent          %lu\nPacket Sent Errors    %lu\nPacket Receive Errors "
      "%lu\n",
      static_cast<unsigned long>(c.received), static_cast<unsigned long>(c.sent),
      static_cast<unsigned long>(c.sendErrors), static_cast<unsigned long>(c.receiveErrors));
  rtos::shellPrintf("Dropped during a swap %lu\nPort                  %u\n", static_cast<unsigned long>(c.dropped),
                    Port());
  rtos::LockGuard lock(esMutex);
  if (arbitrator)
    arbitrator->Show(detail != 0);
}

namespace {

int esLanShow(int detail) {
  EsLanTask* task = EsLanTask::Instance();
  if (task == nullptr) {
    rtos::shellPrintf("esLanShow: the ES LAN task is not running\n");
    return -1;
  }
  task->Show(detail);
  return 0;
}

}  // namespace

void EsLanTask::CommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("esLanShow", "ES over the LAN: devices, associations and counters: esLanShow [detail]", &esLanShow);
  shell.addVariable("esLanDebug", &esLanDebug);
  shell.addVariable("lanPacketDebug", &lanPacketDebug);
}

}  // namespace rc
