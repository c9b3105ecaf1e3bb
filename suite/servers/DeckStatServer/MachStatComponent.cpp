// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/DeckStatServer/MachStatComponent.h"

#include <memory>

#include "platform/com/common/Log.h"
#include "platform/com/server/NotificationList.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/MachineControlTableClient.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/DeckStatServer/MachineTable.h"

namespace suite::deckstat {

using namespace platform::com;
using suite::common::Check;
using suite::schema::IMachNotify;

namespace {

constexpr const char* kMachineTableClass = ids::kMachineControlTable.capitals();

// A subscription keeps its machine number (-1: all machines).
using List = NotificationList<IMachNotify, std::int16_t>;

struct MachServer {
  std::uint32_t nextComponentId = 0;
  suite::common::SharedUse use;
  suite::common::LoopSocket net;
  std::unique_ptr<MachineTable> table;
  std::unique_ptr<List> list;
  std::uint64_t malformed = 0;

  static MachServer& Get() {
    static auto* server = new MachServer;
    if (!server->list)
      server->list =
          std::make_unique<List>(ServerLoop::current().settings().outstandingCallLimit, "machine status subscriber");
    return *server;
  }

  void close() {
    net.Close();
    table.reset();
    list->MarkAllDead();
  }

  kj::Promise<std::string> open() {
    close();
    try {
      suite::socket::FilterSpec spec;
      spec.flags = suite::socket::FILTER_KIND | suite::socket::FILTER_SUBKIND;
      spec.kindValue = kMachineKind;
      spec.subkindValue = kMachineSubkind;
      net.Open("MACHINE_STATUS_MESSAGE", spec, kMachineGroup, [this](std::intptr_t id) { onReport(id); });
    } catch (const std::exception& e) {
      close();
      return std::string(e.what());
    }
    auto machines = std::make_shared<links::MachineControlTableClient>(kMachineTableClass);
    return machines->Create().then([this, machines](links::Creation made) -> kj::Promise<std::string> {
      if (!made.Succeeded()) {
        close();
        return std::string("Error creating a Machine Control Table object");
      }
      return machines->NumMachines().then(
          [this, machines](auto&& r) -> std::string {
            // A count that cannot be read fails the creation with the configuration
            // server's text, rather than serving the previous run's count.
            if (r.getStatus().getCode() < 0) {
              close();
              return r.getStatus().getErrorText().cStr();
            }
            table = std::make_unique<MachineTable>(static_cast<std::uint16_t>(r.getNumMachines()));
            return std::string();
          },
          [this](kj::Exception&& e) -> std::string {
            close();
            return e.getDescription().cStr();
          });
    });
  }

  void onReport(std::intptr_t filterId) {
    if (use.Users() == 0 || !table || !net)
      return;
    if (filterId != net.filterId) {
      suite::common::ReportFailure("Got a notify with the wrong ID in MachStatComponent::OnMachStat");
      return;
    }
    auto packet = net.socket->GetFilteredPacket(net.filterId);
    if (!packet)
      return;
    std::string refused;
    auto change = table->OnReport(packet->GetBytes(), packet->GetTime(), &refused);
    if (!refused.empty()) {
      logLine("dropped a machine status datagram of " + std::to_string(packet->GetLength()) + " bytes (" + refused +
              "); " + std::to_string(++malformed) + " so far");
      return;
    }
    if (!change)
      return;
    list->fanOut(
        [&](IMachNotify::Client& sink, const List::Entry& entry) {
          auto req = sink.onMachineStatusRequest();
          req.setCookie(static_cast<std::int32_t>(entry.cookie));
          req.setMachineNum(static_cast<std::int16_t>(change->machine));
          req.setState(change->state);
          req.setTimeStamp(change->time);
          return req.send();
        },
        [&](const List::Entry& entry) { return entry.fields == -1 || entry.fields == change->machine; });
  }
};

const MachineTable& Table() {
  auto& s = MachServer::Get();
  Check(s.table != nullptr, "table");
  return *s.table;
}

}  // namespace

MachStatComponent::MachStatComponent() : id_(MachServer::Get().nextComponentId++) {}

kj::Promise<std::string> MachStatComponent::InitializeOnLoop() {
  auto& s = MachServer::Get();
  return s.use.Acquire([&s] { return s.open(); }, [&s] { s.close(); }).then([this](std::string failure) {
    counted_ = failure.empty();
    return failure;
  });
}

MachStatComponent::~MachStatComponent() {
  if (!counted_)
    return;
  auto& s = MachServer::Get();
  if (s.use.Users() > 1)
    s.list->MarkOwnerDead(this);
  s.use.Release();
}

kj::Promise<void> MachStatComponent::getState(GetStateContext context) {
  const int machine = context.getParams().getMachineNum();
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    Check(Table().contains(machine), "(machine_num < num_machines) && (machine_num >= 0)");
    results.setState(Table().state(machine));
  });
  return kj::READY_NOW;
}

kj::Promise<void> MachStatComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IMachNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IMachNotify::Client> sink) mutable {
        auto results = context.getResults();
        const std::int16_t machine = context.getParams().getMachineNum();
        KJ_IF_MAYBE (s, sink) {
          suite::common::Answer(results, [&] {
            // A number below -1 passes and matches no machine.
            Check(machine == -1 || machine < static_cast<int>(Table().size()),
                  "( machine_num == -1 ) || ( machine_num < num_machines )");
            results.setCookie(static_cast<std::int32_t>(MachServer::Get().list->add(kj::mv(*s), this, machine)));
          });
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> MachStatComponent::unadvise(UnadviseContext context) {
  MachServer::Get().list->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> MachStatComponent::getNumberOfMachines(GetNumberOfMachinesContext context) {
  auto results = context.getResults();
  suite::common::Answer(results, [&] { results.setNumMachines(static_cast<std::int16_t>(Table().size())); });
  return kj::READY_NOW;
}

kj::Promise<void> MachStatComponent::getStateAndTime(GetStateAndTimeContext context) {
  const int machine = context.getParams().getMachineNum();
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    Check(Table().contains(machine), "(machine_num < num_machines) && (machine_num >= 0)");
    results.setState(Table().state(machine));
    results.setTimeStamp(Table().time(machine));
  });
  return kj::READY_NOW;
}

}  // namespace suite::deckstat
