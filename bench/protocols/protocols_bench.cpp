// The legacy link's sends to other boards, on board 1 of the two-router set in virtual time:
// BM_LegacyTakeListQueued makes a take list of 200 switches for another board's level into
// the link's switch requests (12 messages of up to 18 entries), queues them, and the send queue
// sends them (envelope and body, sendto on loopback); BM_PlainSendtoOfTheSameDatagrams sends the same twelve datagrams with sendto on
// loopback, in the same run. Items are take lists.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/status/status.h"
#include "bench/plainSendto.h"
#include "bench/virtualBoard.h"
#include "formats/lanEnvelope.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

using Message = rc::LegacyServer::LegacyServerMessage;

// Board 1 of the two-router set with its status table and the legacy link task.
struct Board {
  Board() {
    dir = bench::StartVirtualBoard("protocols_bench");
  }
  std::filesystem::path dir;
};

rc::LegacyTaskInt::TakeListMessage TakeList() {
  rc::LegacyTaskInt::TakeListMessage takes{};
  takes.count = 200;
  takes.cpid = 3;
  for (int i = 0; i < 200; ++i)
    takes.entries[i] = {2, static_cast<std::uint16_t>(i % 16), static_cast<std::uint16_t>(i % 16), 3, 0, 0};
  return takes;
}

// One board for both benchmarks (a task is never destroyed); the datagrams its take list
// makes, with their envelopes.
struct Setup {
  Setup() {
    task = new rc::LegacyTask;
    task->Configure();
    rc::LegacyServer::SetSendHook([this](const Message& m) {
      std::vector<std::uint8_t> d(formats::kLanEnvelopeSize + m.length);
      formats::LanEnvelope{m.length, m.code1, m.code2, 1, m.destination}.encode(std::span(d).first<10>());
      std::copy(m.body, m.body + m.length, d.begin() + 10);
      datagrams.push_back(std::move(d));
      return 0;
    });
    task->SendLegacySwitches(TakeList());
    Drain();
    // From here on each message is sent as the port sends it: its envelope and body in one
    // datagram, with sendto, to a socket on the loopback address.
    rc::LegacyServer::SetSendHook([this](const Message& m) { return sink.SendEnveloped(m) < 0 ? -1 : 0; });
  }
  static void Drain() {
    rc::LegacyServer* server = rc::LegacyServer::Instance();
    while (server->QueueCount() > 0) server->SingleEventWork();
  }
  Board board;
  rc::LegacyTask* task = nullptr;
  std::vector<std::vector<std::uint8_t>> datagrams;
  bench::LoopbackSink sink;
};

Setup& Shared() {
  static Setup* setup = new Setup;
  return *setup;
}

// CPU seconds per iteration of the queued sends, for the floor's ratio.
double senderPerIteration = 0;

void BM_LegacyTakeListQueued(benchmark::State& state) {
  Setup& setup = Shared();
  const auto takes = TakeList();
  bench::CpuStopwatch spent;
  for (auto _ : state) {
    spent.Start();
    setup.task->SendLegacySwitches(takes);
    Setup::Drain();
    spent.Stop();
    state.PauseTiming();
    setup.sink.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  senderPerIteration = spent.Per(static_cast<double>(state.iterations()));
  state.counters["messages"] = static_cast<double>(setup.datagrams.size());
}
BENCHMARK(BM_LegacyTakeListQueued);

void BM_PlainSendtoOfTheSameDatagrams(benchmark::State& state) {
  bench::PlainSendto(state, Shared().datagrams, senderPerIteration);
}
BENCHMARK(BM_PlainSendtoOfTheSameDatagrams);

}  // namespace
