// ES over the LAN on board 1 of the two-router set in virtual time: BM_EsLanTakeAndAck sends
// panel 3's device a datagram holding 35 takes (245 bytes of body) on loopback; the ES LAN task
// receives it, its system layer delivers it, the ES translator and router device turn it into
// one take list (the storyboard's part discards the actor) and the header-only acknowledgement
// comes back. BM_PlainUdpEchoOfTheSameDatagram sends the same datagram to a plain socket that
// answers each with the same 11-byte acknowledgement, in the same run. Items are datagrams
// answered.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/status/status.h"
#include "bench/discardTakes.h"
#include "bench/virtualBoard.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

struct EsFactory : rc::ControlArbitrator::TranslatorFactory {
  rc::ProtocolTranslator* MakeEs(rc::BoundaryInt* channel, std::uint16_t device, std::uint16_t panel,
                                 int type) override {
    return new rc::EsRtrTranslator(channel, device, panel, static_cast<rc::es::ES_PANEL_TYPE>(type));
  }
  rc::ProtocolTranslator* MakeNp(rc::BoundaryInt*, std::uint16_t, std::uint16_t) override { return nullptr; }
};

// The datagram: device 3 to device 3, 35 takes of input n % 16 to output n % 16 on level 0.
std::vector<std::uint8_t> Datagram() {
  std::vector<std::uint8_t> d = {1, 0, 3, 0, 3, 0, 0, 0, 0, 7, 0};
  for (int n = 0; n < 35; ++n) {
    const std::uint8_t io = static_cast<std::uint8_t>(n % 16);
    d.insert(d.end(), {0x42, 0x00, 0x00, 0x00, io, 0x00, io});
  }
  d[10] = static_cast<std::uint8_t>(d.size() - 11);
  return d;
}

int LoopbackSocket(sockaddr_in& address) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return fd;
}

// Board 1 of the two-router set, its address loopback (the ES LAN group is joined there), with
// the ES LAN task open on a port the system picks.
struct Board {
  Board() {
    dir = bench::StartVirtualBoard("eslan_bench", bench::TwoRouterText(), "e=127.0.0.1");
    rc::BootpInfo::Instance().SetFromBootline();
    rc::ActorAccumulator::SetScheduler(&bench::DiscardTakes, &bench::KeepNothing);
    rc::ControlArbitrator::SetTranslatorFactory(&factory);
    rc::esLanPort = 0;
    task = new rc::EsLanTask(false);  // a task is never destroyed
    if (task->DependInit() != 0)
      std::fprintf(stderr, "eslan_bench: the ES LAN task did not open its port\n");
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(task->Port());
    panel = LoopbackSocket(panelAddress);
  }
  EsFactory factory;
  rc::EsLanTask* task = nullptr;
  std::filesystem::path dir;
  sockaddr_in to{}, panelAddress{};
  int panel = -1;
};

Board& TheBoard() {
  static Board* board = new Board;
  return *board;
}

void BM_EsLanTakeAndAck(benchmark::State& state) {
  Board& b = TheBoard();
  const auto d = Datagram();
  std::uint8_t reply[1500];
  std::size_t acknowledged = 0;
  for (auto _ : state) {
    ::sendto(b.panel, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&b.to), sizeof b.to);
    b.task->WaitForEvent();
    b.task->EventWork();
    acknowledged += ::recv(b.panel, reply, sizeof reply, 0) == 11;
  }
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EsLanTakeAndAck);

void BM_PlainUdpEchoOfTheSameDatagram(benchmark::State& state) {
  const auto d = Datagram();
  sockaddr_in serverAddress{}, clientAddress{};
  const int server = LoopbackSocket(serverAddress);
  const int client = LoopbackSocket(clientAddress);
  std::uint8_t buffer[1500];
  std::size_t acknowledged = 0;
  for (auto _ : state) {
    ::sendto(client, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n = ::recvfrom(server, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
    benchmark::DoNotOptimize(n);
    ::sendto(server, d.data(), 11, 0, reinterpret_cast<sockaddr*>(&from), size);
    acknowledged += ::recv(client, buffer, sizeof buffer, 0) == 11;
  }
  ::close(server);
  ::close(client);
  state.counters["acknowledged"] = static_cast<double>(acknowledged);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainUdpEchoOfTheSameDatagram);

}  // namespace
