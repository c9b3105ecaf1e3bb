// The legacy background's status broadcasts, on board 1 of the two-router set in virtual time:
// BM_StatusChangesQueued makes a finished list of 200 changed outputs into status-changed
// messages (four of 50 entries) and queues them for the send queue; BM_PlainSendtoOfTheSame
// Datagrams sends the same four datagrams with sendto on loopback, in the same run. Items are
// lists.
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

#include "RouterControl/KX7000_BSP/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/host/host.h"
#include "RouterControl/router-control/status/status.h"
#include "RouterControl/tools/setbuilder/setDescription.h"
#include "RouterControl/tools/setbuilder/setWriter.h"
#include "formats/lanEnvelope.h"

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
    dir = std::filesystem::temp_directory_path() / ("legacy_bkgd_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "ata0");
    std::filesystem::create_directories(dir / "ata1");
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/two-router/facility.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto bytes = rc::setbuilder::SetWriter::Write(*rc::setbuilder::SetDescription::Parse(text.str(), &error));
    std::ofstream(dir / "ata0" / "CONFIG.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = dir;
    options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS";
    options.identity.mac = {0x02, 0, 0, 0, 0, 0x01};
    rtos::Host::start(options);
    bsp::boardStart(options.board);
    rc::BoardConfig::Instance().Restore(rc::configName(), true);
    rc::StatusFactory::GetStatus()->Initialize();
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
    rc::LegacyServer::SetSendHook([](const Message&) { return 0; });
  }
  std::filesystem::path dir;
  rc::LegacyBkgd* background = nullptr;
  std::unique_ptr<rc::RCDataList> list;
  std::vector<std::vector<std::uint8_t>> datagrams;
};

Setup& Shared() {
  static Setup* setup = new Setup;
  return *setup;
}

void BM_StatusChangesQueued(benchmark::State& state) {
  Setup& setup = Shared();
  for (auto _ : state) {
    setup.background->SendStatusChanged(*setup.list);
    state.PauseTiming();
    Drain();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["messages"] = static_cast<double>(setup.datagrams.size());
}
BENCHMARK(BM_StatusChangesQueued);

void BM_PlainSendtoOfTheSameDatagrams(benchmark::State& state) {
  Setup& setup = Shared();
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int sink = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof to;
  ::bind(sink, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::getsockname(sink, reinterpret_cast<sockaddr*>(&to), &size);
  std::vector<std::uint8_t> buffer(2048);
  for (auto _ : state) {
    for (const auto& d : setup.datagrams)
      ::sendto(sender, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    state.PauseTiming();
    while (::recv(sink, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
    }
    state.ResumeTiming();
  }
  ::close(sender);
  ::close(sink);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainSendtoOfTheSameDatagrams);

}  // namespace
