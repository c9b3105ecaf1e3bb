// The legacy background's status broadcasts, on board 1 of the two-router set in virtual time:
// BM_StatusChangesQueued makes a finished list of 200 changed outputs into status-changed
// messages (four of 50 entries), queues them, and the send queue sends them (envelope and
// body, sendto on loopback); BM_PlainSendtoOfTheSameDatagrams sends the same four datagrams
// with sendto on loopback, in the same run; its counter senderVsSendto is the queued sends' CPU
// time against its own. Items are lists.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/status/status.h"
#include "bench/plainSendto.h"
#include "bench/virtualBoard.h"
#include "formats/lanEnvelope.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

using Message = rc::LegacyServer::LegacyServerMessage;

void Drain() {
  rc::LegacyServer* server = rc::LegacyServer::Instance();
  while (server->QueueCount() > 0) server->SingleEventWork();
}

// Board 1 of the two-router set, active, with its status table and the background task; the
// datagrams one list makes, with their envelopes.
struct Setup {
  Setup() {
    dir = bench::StartVirtualBoard("legacy_bkgd_bench");
    background = new rc::LegacyBkgd(false);  // a task is never destroyed
    background->DependInit();
    list = std::make_unique<rc::RCDataList>();
    list->listCount = 200;
    for (int i = 0; i < 200; ++i) {
      rc::RCData& r = list->rcData[i];
      r.SetLevel(static_cast<std::uint16_t>(i % 8 == 2 ? 0 : i % 8));
      r.SetOutput(static_cast<std::uint16_t>(i % 16));
      r.SetInput(static_cast<std::uint16_t>(i % 9));
      r.SetStatus(0x0001);
      r.SetResponseCpid(3);
      r.SetResponse(rc::E_OK);
    }
    rc::LegacyServer::SetSendHook([this](const Message& m) {
      std::vector<std::uint8_t> d(formats::kLanEnvelopeSize + m.length);
      formats::LanEnvelope{m.length, m.code1, m.code2, 1, m.destination}.encode(std::span(d).first<10>());
      std::copy(m.body, m.body + m.length, d.begin() + 10);
      datagrams.push_back(std::move(d));
      return 0;
    });
    Drain();
    datagrams.clear();
    background->SendStatusChanged(*list);
    Drain();
    // From here on each message is sent as the port sends it: its envelope and body in one
    // datagram, with sendto, to a socket on the loopback address.
    rc::LegacyServer::SetSendHook([this](const Message& m) { return sink.SendEnveloped(m) < 0 ? -1 : 0; });
  }
  std::filesystem::path dir;
  rc::LegacyBkgd* background = nullptr;
  std::unique_ptr<rc::RCDataList> list;
  std::vector<std::vector<std::uint8_t>> datagrams;
  bench::LoopbackSink sink;
};

Setup& Shared() {
  static Setup* setup = new Setup;
  return *setup;
}

// CPU seconds per iteration of the queued sends, for the floor's ratio.
double senderPerIteration = 0;

void BM_StatusChangesQueued(benchmark::State& state) {
  Setup& setup = Shared();
  bench::CpuStopwatch spent;
  for (auto _ : state) {
    spent.Start();
    setup.background->SendStatusChanged(*setup.list);
    Drain();
    spent.Stop();
    state.PauseTiming();
    setup.sink.Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  senderPerIteration = spent.Per(static_cast<double>(state.iterations()));
  state.counters["messages"] = static_cast<double>(setup.datagrams.size());
}
BENCHMARK(BM_StatusChangesQueued);

void BM_PlainSendtoOfTheSameDatagrams(benchmark::State& state) {
  bench::PlainSendto(state, Shared().datagrams, senderPerIteration);
}
BENCHMARK(BM_PlainSendtoOfTheSameDatagrams);

}  // namespace
