// The LAN router clients' status replies, on a board in virtual time: BM_EsStodReplies hands
// a controller's datagram of 27 STOD items to the ES client, which parses it into a status
// list and hands the list on; BM_NpNyDjFrames hands a TNP controller's NY DJ frame of two
// entries on 32 levels (64 elements) to the TNP client the same way. BM_DirectStodParse reads
// the same datagram by hand into a status list (the ES floor); the TNP baseline copies the same
// frame into a receive buffer. All in the same run. Items are status elements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/drivers/lan/esLanControlTask.h"
#include "RouterControl/drivers/lan/npLanControlTask.h"
#include "RouterControl/host/host.h"
#include "formats/tnp/npProtocol.h"

namespace {

constexpr std::uint32_t kEsController = 0x7F000005, kNpController = 0x7F000007;
constexpr int kStodItems = 27;

struct Clients {
  Clients() {
    const auto dir = std::filesystem::temp_directory_path() / ("lan_clients_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "ata0");
    std::filesystem::create_directories(dir / "ata1");
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = dir;
    rtos::Host::start(options);
    bsp::boardStart(options.board);
    rc::EsLanControlTask::SetRouteSource([] {
      rc::EsLanControlTask::Routes r;
      r.controllers = 1;
      r.levels = 8;
      r.served = {{5, true, kEsController, 7, 205}};
      return r;
    });
    rc::NpLanControlTask::SetRouteSource([] {
      rc::NpLanControlTask::Routes r;
      r.controllers = 1;
      r.levels = 32;
      for (std::uint16_t l = 0; l < 32; ++l)
        r.served.push_back({l, true, kNpController, 0, static_cast<std::uint16_t>(100 + l)});
      return r;
    });
    rc::EsLanControlTask::SetFeedback(
        {[this](const rc::LanRouterDriverInt::StatusList& l) { elements += l.count; }, [](std::uint16_t) {}});
    rc::NpLanControlTask::SetFeedback({[this](const rc::LanRouterDriverInt::StatusList& l) { elements += l.count; },
                                       [](std::uint16_t) {}, [](int, std::string_view) {}});
    rc::esLanClientPort = 0;
    es = new rc::EsLanControlTask;  // never destroyed, as on the board
    es->DependInit();
    np = new rc::NpLanControlTask;
    np->DependInit();
    np->SendPoll();
    // The ES datagram: header, then 23 01, the STOD items and 02.
    datagram = {1, 0, 7, 0, 7, 0, 0, 0, 0, 0, 0, 0x23, 0x01};
    for (int i = 0; i < kStodItems; ++i) {
      const std::uint8_t item[9] = {0x47, 0x00, 5, 0, static_cast<std::uint8_t>(i), 0, 1, 0, 3};
      datagram.insert(datagram.end(), item, item + 9);
    }
    datagram.push_back(0x02);
    datagram[10] = static_cast<std::uint8_t>(datagram.size() - 11);
    frame = "\x01N0NY\tDJ\t0003\t02\tN\tN\t0007\tFFFFFFFF\t\t\tN\tN\t0008\tFFFFFFFF\t\txx\x04";
    rc::NpProtocol::BuildCkSum(frame.data(), static_cast<int>(frame.size()) - 3);
  }
  rc::EsLanControlTask* es = nullptr;
  rc::NpLanControlTask* np = nullptr;
  std::vector<std::uint8_t> datagram;
  std::string frame;
  std::uint64_t elements = 0;
};

Clients& Shared() {
  static Clients* clients = new Clients;
  return *clients;
}

void BM_EsStodReplies(benchmark::State& state) {
  Clients& c = Shared();
  const std::uint64_t before = c.elements;
  for (auto _ : state) c.es->HandleDatagram(kEsController, c.datagram.data(), c.datagram.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(c.elements - before));
}
BENCHMARK(BM_EsStodReplies);

// The floor of the ES client: the same datagram read by hand, as a developer would without the
// client's framework: the group header, then each STOD item (keyword 0x47, matrix, level,
// destination, 0, confirmed and its source) into a status element of the served level, up to
// the end byte; the list goes to the same feedback.
void BM_DirectStodParse(benchmark::State& state) {
  Clients& c = Shared();
  std::array<std::int16_t, 256> physical;
  physical.fill(-1);
  physical[5] = 5;  // the level the controller serves
  auto list = std::make_unique<rc::LanRouterDriverInt::StatusList>();
  std::uint64_t elements = 0;
  for (auto _ : state) {
    const std::uint8_t* p = c.datagram.data() + 13;  // header and the group's 23 01
    const std::uint8_t* const end = c.datagram.data() + c.datagram.size();
    list->count = 0;
    while (p + 7 <= end && *p == 0x47) {
      const std::uint8_t level = p[2];
      const auto destination = static_cast<std::uint16_t>(p[3] << 8 | p[4]);
      const bool confirmed = p[6] != 0;
      std::uint16_t source = 0;
      p += 7;
      if (confirmed) {
        source = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
        p += 2;
      }
      if (physical[level] < 0)
        continue;
      auto& e = list->element[list->count++];
      e.physicalLevel = static_cast<std::uint16_t>(physical[level]);
      e.physicalInput = source;
      e.physicalOutput = destination;
      e.flags = confirmed ? 0 : rc::LanRouterDriverInt::NOT_CONFIRMED;
    }
    elements += static_cast<std::uint64_t>(list->count);
    benchmark::DoNotOptimize(list.get());
    benchmark::ClobberMemory();
  }
  if (elements != static_cast<std::uint64_t>(state.iterations()) * kStodItems)
    state.SkipWithError("the direct parse did not find every item");
  state.SetItemsProcessed(static_cast<std::int64_t>(elements));
}
BENCHMARK(BM_DirectStodParse);

void BM_NpNyDjFrames(benchmark::State& state) {
  Clients& c = Shared();
  const std::uint64_t before = c.elements;
  for (auto _ : state) {
    c.np->HandleBlock(0, c.frame);
    c.np->EventWork();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(c.elements - before));
}
BENCHMARK(BM_NpNyDjFrames);

void BM_CopyTheSameFrame(benchmark::State& state) {
  Clients& c = Shared();
  char buffer[500];
  for (auto _ : state) {
    std::memcpy(buffer, c.frame.data(), c.frame.size());
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CopyTheSameFrame);

}  // namespace
