// Status changes reaching the panels, on board 1 of the two-router set (with 64 panels of this
// board) in virtual time: BM_StatusListToSubscribedPanels hands a 200-record status list to
// the router observer, which passes each watched record to the 64 panels' router devices;
// each builds its unsolicited status and lock/protect replies and, at the batch's close, its
// subscription updates, into a response that keeps the records. BM_CopyRecordsTo64Buffers
// copies the same 200 records into 64 buffers, in the same run. The counter frame_share_25Hz
// is the time of one list as a share of a 25 Hz frame period (40 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/drivers/routerObserver.h"
#include "RouterControl/host/host.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/routing/status/status.h"
#include "bench/virtualBoard.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

using PT = rc::ProtocolTranslator;
constexpr int kPanels = 64;
constexpr int kRecords = 200;
constexpr double kFramePeriod25Hz = 0.040;

// A native panel that wants status and lock/protect updates, subscribed to every destination.
struct BenchTranslator : PT {
  void ParseMessage(rc::BoundaryInt::BoundaryMessage*) override {}
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override {}
  int CpLanType() override { return 1; }
  bool Native() override { return true; }
  bool AutoUpdate(PROTOCOL_COMMAND command) override {
    return command == STATUS_REPLY || command == STATUS_LOCK_PROTECT_REQUEST;
  }
};

// Keeps every reply: its command and the head of its record (a status record whole), as a
// reply builder would take them into its message.
struct KeepingResponse : rc::Response {
  struct Kept {
    PT::PROTOCOL_COMMAND command;
    PT::RouterStatus head;
  };
  int AddResponse(PT::PROTOCOL_COMMAND command, const PT::GenericDataType* data) override {
    if (data != nullptr)
      kept.push_back({command, data->status});
    return 0;
  }
  int Close() override { return 0; }
  int AddError(const ErrorResponse*) override { return 0; }
  bool IfMessageOpen() override { return false; }
  void SetEscpId(unsigned short) override {}
  int Open() override { return 0; }
  int Send() override { return 0; }
  std::vector<Kept> kept;
};

std::string SetText() {
  std::stringstream text;
  text << bench::TwoRouterText();
  // Panels 12 on: more panels of this board, up to 64 with the six the set has.
  for (int p = 12; p < 12 + kPanels - 6; ++p) {
    text << "panel number=" << p << " name=P" << p << " board=1 model=61164 input=INS output=OUTS levels=KEYS\n";
  }
  return text.str();
}

struct Setup {
  Setup() {
    dir = bench::StartVirtualBoard("device_bench", SetText());
    const rc::SwitcherCpSpecImage* spec = rc::BoardConfig::Instance().GetSwitcherCpSpecImage();
    for (std::uint16_t p = 0; p < spec->GetCurCpCount(); ++p) {
      if (spec->GetCpBoardNo(p) != 1)
        continue;
      auto translator = std::make_unique<BenchTranslator>();
      auto response = std::make_unique<KeepingResponse>();
      auto device = std::make_unique<rc::RouterDevice>(translator.get(), response.get(), p, p);
      // Subscribed by index and by name to every destination.
      PT::Request request;
      request.command = PT::SUBSCRIBE_BY_INDEX;
      request.decoded = true;
      request.arguments.index = {0, 0xFFFF, 0xFFFF, 0};
      std::uint8_t header[8] = {0x02, 0, 0, 0, 0, 0};
      device->DoCommand(request, reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(header));
      request.command = PT::SUBSCRIBE_BY_NAME;
      request.arguments = {};
      device->DoCommand(request, reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(header));
      translators.push_back(std::move(translator));
      responses.push_back(std::move(response));
      devices.push_back(std::move(device));
    }
    list = std::make_unique<rc::RCDataList>();
    list->listCount = kRecords;
    for (int i = 0; i < kRecords; ++i) {
      rc::RCData& e = list->rcData[i];
      const auto level = static_cast<std::uint16_t>(i % 2 == 0 ? 0 : 1);  // this board's switch-flagged levels
      const auto output = static_cast<std::uint16_t>((i / 2) % 16);
      e.SetLevel(level);
      e.SetOutput(output);
      e.SetInput(static_cast<std::uint16_t>(i % 16));
      e.SetStatus(0xA001);
      e.SetResponseCpid(3);
      rc::StatusFactory::GetStatus()->GetStatus(level, output)->status = 0x0001;
    }
  }
  void Clear() {
    for (auto& r : responses) r->kept.clear();
  }
  std::size_t Kept() const {
    std::size_t n = 0;
    for (const auto& r : responses) n += r->kept.size();
    return n;
  }
  std::filesystem::path dir;
  std::vector<std::unique_ptr<BenchTranslator>> translators;
  std::vector<std::unique_ptr<KeepingResponse>> responses;
  std::vector<std::unique_ptr<rc::RouterDevice>> devices;
  std::unique_ptr<rc::RCDataList> list;
};

Setup& Shared() {
  static Setup* setup = new Setup;
  return *setup;
}

void BM_StatusListToSubscribedPanels(benchmark::State& state) {
  Setup& setup = Shared();
  rc::RouterObserver& observer = rc::RouterObserver::Instance();
  double seconds = 0;
  std::size_t replies = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    observer.UpdateStatus(*setup.list);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    replies = setup.Kept();
    setup.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["panels"] = static_cast<double>(setup.devices.size());
  state.counters["replies"] = static_cast<double>(replies);
  state.counters["frame_share_25Hz"] = seconds / static_cast<double>(state.iterations()) / kFramePeriod25Hz;
}
BENCHMARK(BM_StatusListToSubscribedPanels);

void BM_CopyRecordsTo64Buffers(benchmark::State& state) {
  Setup& setup = Shared();
  std::vector<std::vector<rc::RCData>> buffers(kPanels);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto& buffer : buffers) buffer.assign(setup.list->rcData, setup.list->rcData + kRecords);
    benchmark::DoNotOptimize(buffers.data());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frame_share_25Hz"] = seconds / static_cast<double>(state.iterations()) / kFramePeriod25Hz;
}
BENCHMARK(BM_CopyRecordsTo64Buffers);

}  // namespace
