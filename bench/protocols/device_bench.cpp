// Status changes reaching the panels, on board 1 of the two-router set (with 64 panels of this
// board) in virtual time: BM_StatusListToSubscribedPanels hands a 200-record status list to
// the router observer, which passes each watched record to the 64 panels' router devices;
// each builds its unsolicited status and lock/protect replies and, at the batch's close, its
// subscription updates, into a response that keeps the records. BM_DirectStatusToPanels does
// the same work as a developer would write it without the framework (plain tables of status,
// subscriptions and names, the same replies kept), in the same run; its counter
// framework_to_direct is the first one's time per list over its own. The counter
// frame_share_25Hz is the time of one list as a share of a 25 Hz frame period (40 ms).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "RouterControl/host/host.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/status/status.h"
#include "bench/virtualBoard.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

using PT = rc::ProtocolTranslator;
constexpr int kPanels = 64;
constexpr int kRecords = 200;
constexpr double kFramePeriod25Hz = 0.040;
double frameworkSecondsPerList = 0;  // BM_StatusListToSubscribedPanels, measured first

// A native panel that wants status and lock/protect updates, subscribed to every destination.
struct BenchTranslator : PT {
  void ParseMessage(rc::BoundaryInt::BoundaryMessage*) override {}
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override {}
  int CpLanType() override { return 1; }
  rc::ControlProtocol Protocol() const override { return rc::ControlProtocol::kEsLan; }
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
  frameworkSecondsPerList = seconds / static_cast<double>(state.iterations());
  state.counters["frame_share_25Hz"] = frameworkSecondsPerList / kFramePeriod25Hz;
}
BENCHMARK(BM_StatusListToSubscribedPanels);

// The same replies built directly: every panel watches every destination of the list's two
// levels; the status table, the panels' index maps and the names are plain arrays read from
// the board once, before timing.
class DirectPanels {
 public:
  static constexpr int kOutputs = 16;
  static constexpr int kLevels = 2;

  explicit DirectPanels(std::size_t panels) : panels_(panels) {
    for (int l = 0; l < kLevels; ++l)
      for (int o = 0; o < kOutputs; ++o) {
        rc::RCData record;
        record.SetLevel(static_cast<std::uint16_t>(l));
        record.SetOutput(static_cast<std::uint16_t>(o));
        if (rc::StatusFactory::GetStatus()->GetLogicalOutputStatus(record, true) != 0)
          record.SetStatus(0);
        status_[l][o] = {record.GetInput(), record.GetStatus(), record.GetResponseCpid()};
      }
    for (int i = 0; i < kOutputs; ++i) {
      std::snprintf(names_[i], sizeof names_[i], "NAME%04d", i);
      remote_[i] = static_cast<std::uint16_t>(i);
    }
  }

  // One list: a status reply and its lock/protect form per watched record and panel, then
  // each panel's subscription updates (by index and by name) for the destinations changed.
  void Update(const rc::RCDataList& list) {
    for (auto& p : panels_) p.changed = 0;
    for (int i = 0; i < list.listCount; ++i) {
      const rc::RCData& e = list.rcData[i];
      const auto level = e.GetLevel(), output = e.GetOutput();
      const Status& now = status_[level][output];
      PT::RouterStatus reply{};
      reply.level = level;
      reply.source = remote_[now.input];
      reply.destination = output;
      reply.confirmed = (now.status & 0x0001) != 0 && (now.status & 0x0080) == 0 ? 1 : 0;
      reply.status = now.status;
      reply.holder = now.holder;
      PT::RouterStatus lockProtect = reply;
      lockProtect.indicator = (reply.status & 0x0006) != 0 ? 2 : (reply.status & 0x0001) != 0 ? 1 : 0;
      lockProtect.status &= 0x179F & ~0x1010;
      for (auto& p : panels_) {
        p.kept.push_back({PT::STATUS_REPLY, reply});
        p.kept.push_back({PT::STATUS_LOCK_PROTECT_REQUEST, lockProtect});
        p.changed |= 1u << output;
      }
    }
    for (auto& p : panels_) {
      Notify(p, false);
      Notify(p, true);
    }
  }
  std::size_t Kept() const {
    std::size_t n = 0;
    for (const auto& p : panels_) n += p.kept.size();
    return n;
  }
  void Clear() {
    for (auto& p : panels_) p.kept.clear();
  }

 private:
  struct Status {
    std::uint16_t input, status, holder;
  };
  struct Panel {
    std::uint32_t changed = 0;
    std::vector<KeepingResponse::Kept> kept;
  };

  void Notify(Panel& p, bool byName) {
    const int count = std::popcount(p.changed);
    const int highest = 32 - std::countl_zero(p.changed);
    for (int d = 0; d < highest; ++d) {
      if ((p.changed & (1u << d)) == 0)
        continue;
      PT::GenericDataType data{};
      PT::DestinationStatus& record = data.destinationStatus;
      record.destination = static_cast<std::uint16_t>(d);
      record.destinations = static_cast<std::uint16_t>(highest);
      record.changed = 1;
      record.changedCount = static_cast<std::uint16_t>(count);
      if (byName)
        std::memcpy(record.name, names_[d], sizeof record.name);
      for (auto& entry : record.entry) entry.source = 0xFFFF;
      for (int l = 0; l < kLevels; ++l) {
        const Status& now = status_[l][d];
        if ((now.status & 0x0001) == 0)
          continue;
        const auto source = remote_[now.input];
        PT::DestinationStatus::Entry* entry = nullptr;
        for (int k = 0; k < record.entries; ++k)
          if (record.entry[k].source == source)
            entry = &record.entry[k];
        if (entry == nullptr) {
          entry = &record.entry[record.entries++];
          entry->status = now.status;
          entry->source = source;
          if (byName)
            std::memcpy(entry->sourceName, names_[now.input], sizeof entry->sourceName);
        }
        entry->levelMask |= 1u << l;
      }
      p.kept.push_back({byName ? PT::STATUS_UPDATE_BY_NAME : PT::STATUS_UPDATE_BY_INDEX, data.status});
    }
  }

  std::vector<Panel> panels_;
  Status status_[kLevels][kOutputs];
  char names_[kOutputs][9];
  std::uint16_t remote_[kOutputs];
};

void BM_DirectStatusToPanels(benchmark::State& state) {
  Setup& setup = Shared();
  DirectPanels direct(kPanels);
  double seconds = 0;
  std::size_t replies = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    direct.Update(*setup.list);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    replies = direct.Kept();
    direct.Clear();
    state.ResumeTiming();
  }
  const double perList = seconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["replies"] = static_cast<double>(replies);
  state.counters["frame_share_25Hz"] = perList / kFramePeriod25Hz;
  if (frameworkSecondsPerList > 0)
    state.counters["framework_to_direct"] = frameworkSecondsPerList / perList;
}
BENCHMARK(BM_DirectStatusToPanels);

}  // namespace
