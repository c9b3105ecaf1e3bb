// The board's ES LAN server driven by several peers at once on the loopback, as the panels and
// automation that share it: three sockets (two ports of 127.0.0.1 and one of 127.0.0.3) send
// datagrams for ES LAN devices 3 and 5 of the two-router set and for devices 4 and 75 that it
// does not serve: bodies, acknowledgement and association requests, clears of every
// association, datagrams cut short and bytes of any kind, so that a device moves from peer to
// peer and the association table they share changes under them. A stand-in translator per
// device answers every body at once through the server, as a translator does.
// Checks: every datagram a peer receives is whole (its length byte counts its data) and answers
// what that same peer has just sent: no answer, neither the system layer's nor a device's, ever
// reaches another peer; a body for a served device is answered; the server's counters add up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/host.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/es/esLanTask.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace es_peers_fuzz {

using Bytes = std::vector<std::uint8_t>;

// Answers every body at once: a read (22 41) with 23 01 41 00 02, anything else with an empty
// body, addressed by its device number as the response builders do.
struct StandIn : rc::ProtocolTranslator {
  StandIn(rc::BoundaryInt* channel, std::uint16_t device) : channel(channel), device(device) {}
  void ParseMessage(rc::BoundaryInt::BoundaryMessage* message) override {
    ++bodies;
    std::uint8_t reply[rc::BoundaryInt::kHeaderBytes + 8] = {1, 0, static_cast<std::uint8_t>(device), 1, 0, 0};
    auto* m = reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(reply);
    if (message->length == 2 && message->body[0] == 0x22 && message->body[1] == 0x41) {
      const std::uint8_t body[] = {0x23, 0x01, 0x41, 0x00, 0x02};
      std::memcpy(m->body, body, sizeof body);
      m->length = sizeof body;
    }
    channel->SendMessage(m);
  }
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override {}
  int CpLanType() override { return 2; }
  rc::ControlProtocol Protocol() const override { return rc::ControlProtocol::kEsLan; }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }
  rc::BoundaryInt* channel;
  std::uint16_t device;
  int bodies = 0;
};

struct StandIns : rc::ControlArbitrator::TranslatorFactory {
  rc::ProtocolTranslator* MakeEs(rc::BoundaryInt* channel, std::uint16_t device, std::uint16_t, int) override {
    return made[device] = new StandIn(channel, device);
  }
  rc::ProtocolTranslator* MakeNp(rc::BoundaryInt*, std::uint16_t, std::uint16_t) override { return nullptr; }
  std::map<std::uint16_t, StandIn*> made;
};

constexpr std::uint16_t kDevices[] = {3, 5, 4, 75};
const char* const kPeerAddresses[] = {"127.0.0.1", "127.0.0.1", "127.0.0.3"};

struct Lab {
  StandIns standIns;
  rc::EsLanTask* task = nullptr;
  int peers[3] = {-1, -1, -1};
  Lab() {
    // Board 1 of the two-router set at the loopback's address: the group is joined there and
    // nothing leaves the machine.
    const auto dir = fuzz::ProcessFolder() / "board";
    std::filesystem::create_directories(dir / "ata0");
    std::filesystem::create_directories(dir / "ata1");
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = dir;
    options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS e=127.0.0.1";
    options.identity.mac = {0x02, 0, 0, 0, 0, 0x01};
    rtos::Host::start(options);
    fuzz::Require(bsp::boardStart(options.board, fuzz::ProcessFolder() / "frame") == 0, "the board starts");
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto set = rc::setbuilder::SetDescription::Parse(text.str(), &error);
    fuzz::Require(set.has_value(), "the two-router set parses");
    fuzz::WriteFile(dir / "ata0" / "CONFIG.DAT", rc::setbuilder::SetWriter::Write(*set));
    rc::BoardConfig::Reset();
    fuzz::Require(rc::BoardConfig::Instance().Restore(rc::configName(), true) == rc::BoardConfig::RESTORED,
                  "the two-router set restores");
    rc::BootpInfo::Instance().SetFromBootline();
    rc::ControlArbitrator::SetTranslatorFactory(&standIns);
    rc::esLanPort = 0;                // a port of the system's choosing
    task = new rc::EsLanTask(false);  // lives for the process, as on the board
    fuzz::Require(task->DependInit() == 0 && task->Port() != 0, "the ES LAN server listens");
    for (int i = 0; i < 3; ++i) {
      peers[i] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_addr.s_addr = inet_addr(kPeerAddresses[i]);
      fuzz::Require(::bind(peers[i], reinterpret_cast<sockaddr*>(&local), sizeof local) == 0, "a peer binds");
    }
  }
};

Lab& TheLab() {
  static auto* lab = new Lab;  // lives for the process
  return *lab;
}

Bytes Datagram(std::uint16_t destination, std::uint16_t source, std::uint8_t sequence, const Bytes& data) {
  Bytes d = {1,
             static_cast<std::uint8_t>(destination >> 8),
             static_cast<std::uint8_t>(destination),
             static_cast<std::uint8_t>(source >> 8),
             static_cast<std::uint8_t>(source),
             0xAA,
             0xBB,
             0xCC,
             0xDD,
             sequence,
             static_cast<std::uint8_t>(data.size())};
  d.insert(d.end(), data.begin(), data.end());
  return d;
}

// Every datagram waiting at a peer: whole, and only at the peer that sent last.
int Answers(const Lab& lab, int sender) {
  int got = 0;
  for (int i = 0; i < 3; ++i) {
    std::uint8_t bytes[1600];
    for (ssize_t n; (n = ::recv(lab.peers[i], bytes, sizeof bytes, 0)) >= 0;) {
      fuzz::Require(n >= rc::SystemLayer::kHeaderBytes && n == rc::SystemLayer::kHeaderBytes + bytes[10],
                    "an answer is a whole datagram whose length byte counts its data");
      fuzz::Require(i == sender, "an answer goes to the peer that sent what it answers, and to no other");
      ++got;
    }
  }
  return got;
}

}  // namespace es_peers_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace es_peers_fuzz;
  Lab& lab = TheLab();
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(lab.task->Port());
  fuzz::ByteReader in{data, size};
  for (int steps = 0; in.More() && steps < 32; ++steps) {
    const std::uint8_t op = in.Next();
    const int sender = (op >> 3) % 3;
    const std::uint16_t device = kDevices[(op >> 5) % 4];
    const std::uint8_t sequence = in.Next();
    Bytes datagram;
    bool answered = false;  // a body for a served device, delivered whole
    switch (op & 7) {
      case 0:  // a read
        datagram = Datagram(device, device, sequence, {0x22, 0x41});
        answered = device == 3 || device == 5;
        break;
      case 1:  // another body
        datagram = Datagram(device, device, sequence, {static_cast<std::uint8_t>(0x30 + in.Next() % 16)});
        answered = device == 3 || device == 5;
        break;
      case 2:  // an acknowledgement request
        datagram = Datagram(device, 9, sequence, {0x00});
        break;
      case 3:  // an association request for a device
        datagram = Datagram(device, 9, sequence, {0x0B, 0x00, static_cast<std::uint8_t>(kDevices[in.Next() % 4])});
        break;
      case 4:  // every association cleared
        datagram = Datagram(device, 9, sequence, {0x03});
        break;
      case 5: {  // a datagram cut short
        datagram = Datagram(device, device, sequence, {0x22, 0x41});
        datagram.resize(in.Next() % datagram.size());
        break;
      }
      default: {  // bytes of any kind
        const std::size_t n = in.Next() % 40;
        for (std::size_t i = 0; i < n && in.More(); ++i) datagram.push_back(in.Next());
        break;
      }
    }
    const auto before = lab.task->Count();
    fuzz::Require(::sendto(lab.peers[sender], datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&server),
                           sizeof server) == static_cast<ssize_t>(datagram.size()),
                  "a peer sends");
    lab.task->WaitForEvent();
    lab.task->EventWork();
    const auto after = lab.task->Count();
    fuzz::Require(after.received == before.received + 1, "every datagram is received once");
    const int got = Answers(lab, sender);
    if (answered)
      fuzz::Require(got >= 1, "a body for a served device is answered");
    fuzz::Require(static_cast<std::uint32_t>(got) == (after.sent - before.sent),
                  "every answer the server sent arrived, and only those");
  }
  return 0;
}
