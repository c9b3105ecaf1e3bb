// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/DeckControlServer/DeckControlComponent.h"

#include <chrono>
#include <memory>
#include <vector>

#include "platform/com/server/NotificationList.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/MachineControlTableClient.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/DeckControlServer/DeckSimulator.h"

namespace suite::deckcontrol {

using namespace platform::com;
using suite::common::Check;
using suite::schema::IDeckNotify;

namespace {

constexpr const char* kMachineTableClass = ids::kMachineControlTable.capitals();

// A subscription keeps the id of the component that made it: the panel whose links it
// follows.
using List = NotificationList<IDeckNotify, std::uint32_t>;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t FileTimeNow() {
  // 100-ns units since 1601-01-01 UTC.
  constexpr std::uint64_t kFrom1601To1970 = 116444736000000000ULL;
  const auto since1970 =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  return kFrom1601To1970 + static_cast<std::uint64_t>(since1970.count() / 100);
}

struct DeckServer {
  std::uint32_t nextComponentId = 1;
  suite::common::SharedUse use;
  std::unique_ptr<DeckSimulator> simulator;
  std::vector<std::string> names;  // the machines the simulator was made for
  bool linkageMaster = true;
  std::unique_ptr<List> list;

  static DeckServer& Get() {
    static auto* server = new DeckServer;
    if (!server->list)
      server->list =
          std::make_unique<List>(ServerLoop::current().settings().outstandingCallLimit, "machine control subscriber");
    return *server;
  }

  // Reads the names of entries from `next` on, then makes the simulator.
  kj::Promise<std::string> readNames(std::shared_ptr<links::MachineControlTableClient> table, int count,
                                     std::shared_ptr<std::vector<std::string>> read) {
    if (static_cast<int>(read->size()) == count) {
      if (!simulator || *read != names) {
        names = *read;
        simulator = std::make_unique<DeckSimulator>(names, Seconds);
      }
      simulator->SetLinkageMaster(linkageMaster);
      return std::string();
    }
    return table->DeviceName(static_cast<std::uint16_t>(read->size()))
        .then(
            [this, table, count, read](auto&& r) -> kj::Promise<std::string> {
              if (r.getStatus().getCode() < 0)
                return std::string(r.getStatus().getErrorText().cStr());
              read->push_back(r.getName().cStr());
              return readNames(table, count, read);
            },
            [](kj::Exception&& e) -> kj::Promise<std::string> { return std::string(e.getDescription().cStr()); });
  }

  kj::Promise<std::string> open() {
    auto table = std::make_shared<links::MachineControlTableClient>(kMachineTableClass);
    return table->Create().then([this, table](links::Creation made) -> kj::Promise<std::string> {
      if (!made.Succeeded())
        return std::string("Error creating a Machine Control Table object");
      return table->NumMachines().then(
          [this, table](auto&& r) -> kj::Promise<std::string> {
            if (r.getStatus().getCode() < 0)
              return std::string(r.getStatus().getErrorText().cStr());
            const int count = r.getNumMachines() < 0 ? 0 : r.getNumMachines();
            return readNames(table, count, std::make_shared<std::vector<std::string>>());
          },
          [](kj::Exception&& e) -> kj::Promise<std::string> { return std::string(e.getDescription().cStr()); });
    });
  }
  void close() { list->MarkAllDead(); }

  DeckSimulator& Simulator() {
    Check(simulator != nullptr, "simulator");
    return *simulator;
  }

  void send(const std::vector<DeckStatus>& statuses) {
    const auto time = FileTimeNow();
    for (const auto& s : statuses)
      list->fanOut(
          [&](IDeckNotify::Client& sink, const List::Entry& entry) {
            auto req = sink.onDeckStatusRequest();
            req.setCookie(static_cast<std::int32_t>(entry.cookie));
            req.setMachineNum(s.machine);
            req.setValue1(s.value1);
            req.setValue2(s.value2);
            req.setValue3(s.value3);
            req.setValue4(s.value4);
            req.setKind(s.kind);
            req.setTimeStamp(time);
            return req.send();
          },
          [&](const List::Entry& entry) { return entry.fields == s.owner; });
  }
};

kj::Promise<std::string> Acquire() {
  auto& s = DeckServer::Get();
  return s.use.Acquire([&s] { return s.open(); }, [&s] { s.close(); });
}

}  // namespace

DeckControlComponent::DeckControlComponent() : id_(DeckServer::Get().nextComponentId++) {}

kj::Promise<std::string> DeckControlComponent::InitializeOnLoop() {
  return Acquire().then([this](std::string failure) {
    counted_ = failure.empty();
    return failure;
  });
}

DeckControlComponent::~DeckControlComponent() {
  if (!counted_)
    return;
  auto& s = DeckServer::Get();
  if (s.simulator)
    s.simulator->DropOwner(id_);
  if (s.use.Users() > 1)
    s.list->MarkOwnerDead(this);
  s.use.Release();
}

kj::Promise<void> DeckControlComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IDeckNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IDeckNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          results.setCookie(static_cast<std::int32_t>(DeckServer::Get().list->add(kj::mv(*s), this, id_)));
          setStatus(results.initStatus(), S_OK);
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> DeckControlComponent::unadvise(UnadviseContext context) {
  DeckServer::Get().list->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> DeckControlComponent::link(LinkContext context) {
  auto& s = DeckServer::Get();
  std::vector<DeckStatus> out;
  suite::common::Answer(context.getResults(),
                        [&] { out = s.Simulator().Link(context.getParams().getMachineNum(), id_); });
  s.send(out);
  return kj::READY_NOW;
}

kj::Promise<void> DeckControlComponent::release(ReleaseContext context) {
  auto& s = DeckServer::Get();
  std::vector<DeckStatus> out;
  suite::common::Answer(context.getResults(),
                        [&] { out = s.Simulator().Release(context.getParams().getMachineNum(), id_); });
  s.send(out);
  return kj::READY_NOW;
}

kj::Promise<void> DeckControlComponent::command(CommandContext context) {
  auto& s = DeckServer::Get();
  auto p = context.getParams();
  std::vector<DeckStatus> out;
  suite::common::Answer(context.getResults(),
                        [&] { out = s.Simulator().Command(p.getMachineNum(), id_, p.getCommand(), p.getParameter()); });
  s.send(out);
  return kj::READY_NOW;
}

kj::Promise<void> DeckControlComponent::getTimeCode(GetTimeCodeContext context) {
  auto& s = DeckServer::Get();
  auto results = context.getResults();
  std::vector<DeckStatus> out;
  suite::common::Answer(results, [&] {
    const TimeCode tc = s.Simulator().ReadTimeCode(context.getParams().getMachineNum(), id_, out);
    results.setHours(static_cast<std::int16_t>(tc.hours));
    results.setMinutes(static_cast<std::int16_t>(tc.minutes));
    results.setSeconds(static_cast<std::int16_t>(tc.seconds));
    results.setFrames(static_cast<std::int16_t>(tc.frames));
    results.setExtra(0);
  });
  s.send(out);
  return kj::READY_NOW;
}

kj::Promise<std::string> DeckSimulatorComponent::InitializeOnLoop() {
  return Acquire().then([this](std::string failure) {
    counted_ = failure.empty();
    return failure;
  });
}

DeckSimulatorComponent::~DeckSimulatorComponent() {
  if (counted_)
    DeckServer::Get().use.Release();
}

kj::Promise<void> DeckSimulatorComponent::getMachine(GetMachineContext context) {
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    const auto v = DeckServer::Get().Simulator().Machine(context.getParams().getMachineNum());
    results.setName(v.name);
    results.setLinked(v.linked);
    results.setTransport(TransportName(v.transport));
    results.setSpeed(v.speed);
    results.setTimeCode(FormatTimeCode(v.timeCode));
    results.setFailTimeCode(v.failTimeCode);
    results.setDropRelease(v.dropRelease);
  });
  return kj::READY_NOW;
}

kj::Promise<void> DeckSimulatorComponent::setFault(SetFaultContext context) {
  auto p = context.getParams();
  suite::common::Answer(context.getResults(), [&] {
    DeckServer::Get().Simulator().SetFault(p.getMachineNum(), p.getFault().cStr(), p.getOn());
  });
  return kj::READY_NOW;
}

kj::Promise<void> DeckSimulatorComponent::setLinkageMaster(SetLinkageMasterContext context) {
  auto& s = DeckServer::Get();
  s.linkageMaster = context.getParams().getOn();
  suite::common::Answer(context.getResults(), [&] { s.Simulator().SetLinkageMaster(s.linkageMaster); });
  return kj::READY_NOW;
}

kj::Promise<void> DeckSimulatorComponent::getLinkageMaster(GetLinkageMasterContext context) {
  auto results = context.getResults();
  results.setOn(DeckServer::Get().linkageMaster);
  setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> DeckSimulatorComponent::getCommands(GetCommandsContext context) {
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    const auto& history = DeckServer::Get().Simulator().History();
    auto list = results.initCommands(static_cast<unsigned>(history.size()));
    unsigned i = 0;
    for (const auto& h : history) {
      list[i].setMachineNum(h.machine);
      list[i].setCommand(h.command);
      list[i].setParameter(h.parameter);
      ++i;
    }
  });
  return kj::READY_NOW;
}

}  // namespace suite::deckcontrol
