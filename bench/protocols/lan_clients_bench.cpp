// The LAN router clients' status replies, on a board in virtual time: BM_EsStodReplies hands
// a controller's datagram of 27 STOD items to the ES client, which parses it into a status
// list and hands the list on; BM_NpNyDjFrames hands a TNP controller's NY DJ frame of two
// entries on 32 levels (64 elements) to the TNP client the same way. BM_DirectStodParse reads
// the same datagram by hand into a status list (the ES floor), BM_DirectNyDjParse the same frame
// (the TNP floor); each floor's counter vsClient is the client's time per element against its
// own, in the same run. Items are status elements.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/drivers/lan/esLanControlTask.h"
#include "RouterControl/drivers/lan/npLanControlTask.h"
#include "RouterControl/host/host.h"
#include "bench/cpuTime.h"
#include "bench/removeAtExit.h"
#include "formats/tnp/npProtocol.h"

namespace {

constexpr std::uint32_t kEsController = 0x7F000005, kNpController = 0x7F000007;
constexpr int kStodItems = 27;

struct Clients {
  Clients() {
    const auto dir = std::filesystem::temp_directory_path() / ("lan_clients_bench_" + std::to_string(::getpid()));
    bench::RemoveAtExit(dir);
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

// Seconds per status element of each client in this run, for its floor's ratio.
double esClientPerElement = 0, npClientPerElement = 0;

void VsClient(benchmark::State& state, double clientPerElement, double floorPerElement) {
  state.counters["vsClient"] = bench::RatioToFloor(clientPerElement, floorPerElement);
}

void BM_EsStodReplies(benchmark::State& state) {
  Clients& c = Shared();
  const std::uint64_t before = c.elements;
  bench::CpuStopwatch timer;
  timer.Start();
  for (auto _ : state) c.es->HandleDatagram(kEsController, c.datagram.data(), c.datagram.size());
  timer.Stop();
  esClientPerElement = timer.Per(static_cast<double>(c.elements - before));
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
  bench::CpuStopwatch timer;
  timer.Start();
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
  timer.Stop();
  const double perElement = timer.Per(static_cast<double>(elements));
  if (elements != static_cast<std::uint64_t>(state.iterations()) * kStodItems)
    state.SkipWithError("the direct parse did not find every item");
  state.SetItemsProcessed(static_cast<std::int64_t>(elements));
  VsClient(state, esClientPerElement, perElement);
}
BENCHMARK(BM_DirectStodParse);

void BM_NpNyDjFrames(benchmark::State& state) {
  Clients& c = Shared();
  const std::uint64_t before = c.elements;
  bench::CpuStopwatch timer;
  timer.Start();
  for (auto _ : state) {
    c.np->HandleBlock(0, c.frame);
    c.np->EventWork();
  }
  timer.Stop();
  npClientPerElement = timer.Per(static_cast<double>(c.elements - before));
  state.SetItemsProcessed(static_cast<std::int64_t>(c.elements - before));
}
BENCHMARK(BM_NpNyDjFrames);

// The value of a hexadecimal field; false when it is empty or holds anything else.
bool HexField(std::string_view field, std::uint32_t& value) {
  value = 0;
  for (const char ch : field) {
    const int digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (digit < 0)
      return false;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return !field.empty();
}

// The floor of the TNP client: the same NY DJ frame read by hand, as a developer would without
// the client's framework: SOH and EOT, the checksum (the two's complement of the byte sum after
// SOH, in two hex digits before EOT), the reply word and keyword, the destination and the
// entry count, then per entry the protect and chop flags, the source, the level mask and the
// two name fields, one status element per level bit into a status list of the level's
// physical number (100 + bit, as the client's routes file them).
void BM_DirectNyDjParse(benchmark::State& state) {
  Clients& c = Shared();
  auto list = std::make_unique<rc::LanRouterDriverInt::StatusList>();
  constexpr std::uint32_t kUnknownSource = 0xFFFB;
  std::uint64_t elements = 0;
  bench::CpuStopwatch timer;
  timer.Start();
  for (auto _ : state) {
    list->count = 0;
    const std::string_view frame = c.frame;
    if (frame.size() < 8 || frame.front() != '\x01' || frame.back() != '\x04')
      continue;
    const std::size_t fields = frame.size() - 3;  // where the checksum digits begin
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < fields; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(frame[i]));
    std::uint32_t check = 0;
    if (!HexField(frame.substr(fields, 2), check) || check != static_cast<std::uint8_t>(0x100 - sum))
      continue;
    std::string_view rest = frame.substr(3, fields - 3);  // from the reply word
    const auto next = [&rest]() {
      const std::size_t tab = rest.find('\t');
      const std::string_view field = rest.substr(0, tab);
      rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
      return field;
    };
    if (next() != "NY" || next() != "DJ")
      continue;
    std::uint32_t destination = 0, entries = 0;
    if (!HexField(next(), destination) || !HexField(next(), entries))
      continue;
    for (std::uint32_t e = 0; e < entries; ++e) {
      const std::string_view protect = next();
      (void)next();  // chop
      std::uint32_t source = 0, mask = 0;
      if (!HexField(next(), source) || !HexField(next(), mask) || source > 0xFFFF)
        break;
      (void)next(), (void)next();  // the protecting panel and the empty field after it
      const auto flags = static_cast<std::uint16_t>((source == kUnknownSource ? rc::LanRouterDriverInt::NOT_CONFIRMED : 0) |
                                                    (protect.starts_with('P') ? rc::LanRouterDriverInt::PROTECTED : 0));
      for (std::uint32_t bits = mask; bits != 0; bits &= bits - 1)
        list->Add({0, static_cast<std::uint16_t>(100 + std::countr_zero(bits)), static_cast<std::uint16_t>(source),
                   static_cast<std::uint16_t>(destination), flags});
    }
    elements += list->count;
    benchmark::DoNotOptimize(list.get());
    benchmark::ClobberMemory();
  }
  timer.Stop();
  const double perElement = timer.Per(static_cast<double>(elements));
  if (elements != static_cast<std::uint64_t>(state.iterations()) * 64)
    state.SkipWithError("the direct parse did not find every element");
  state.SetItemsProcessed(static_cast<std::int64_t>(elements));
  VsClient(state, npClientPerElement, perElement);
}
BENCHMARK(BM_DirectNyDjParse);

}  // namespace
