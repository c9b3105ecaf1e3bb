// The router status component: the server's socket and configuration opened for its first
// component, the boards' status datagrams read into its table and sent to the subscribers,
// and the interface its clients call.
// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/MatrixStatusServer/RouterStatusComponent.h"

#include <arpa/inet.h>

#include <map>
#include <memory>

#include "platform/com/common/Log.h"
#include "platform/com/server/NotificationList.h"
#include "platform/com/server/OneShotList.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/ActiveIniClient.h"
#include "suite/lib/links/NetDescTableClient.h"
#include "suite/lib/links/SwitcherDescriptionClient.h"
#include "suite/lib/links/SwitcherInputClient.h"
#include "suite/lib/links/SwitcherOutputClient.h"
#include "suite/servers/MatrixStatusServer/StatusTable.h"

namespace suite::matrixstatus {

using namespace platform::com;
using suite::common::Check;
using suite::common::ConditionText;
using suite::schema::IRouterNotify;
using suite::schema::IRouterNotify3;

namespace {

using StatusList = NotificationList<IRouterNotify>;
using ResponseList = NotificationList<IRouterNotify3>;
using Key = std::uint32_t;  // output << 16 | level
Key KeyOf(std::uint16_t output, std::uint16_t level) {
  return static_cast<Key>(output) << 16 | level;
}
constexpr const char* kRangeCheck = "( logoutput < numoutputs ) && ( loglevel < numlevels )";

// The notifications the server sends.
const Notification<IRouterNotify, IRouterNotify::OnStatusChangeParams>& OnStatusChange() {
  static const Notification<IRouterNotify, IRouterNotify::OnStatusChangeParams> n("onStatusChange");
  return n;
}
const Notification<IRouterNotify3, IRouterNotify3::OnSwitchResponseParams>& OnSwitchResponse() {
  static const Notification<IRouterNotify3, IRouterNotify3::OnSwitchResponseParams> n("onSwitchResponse");
  return n;
}

class IgnoreFailures final : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&&) override {}
};

// A failure of the first component's build: its text ends the creation.
using common::Fail;
using common::Require;
using common::Succeeded;

struct Configuration;

// What one server process shares between its components; lives on the loop.
struct RouterServer {
  std::uint32_t nextComponentId = 0;
  suite::common::SharedUse use;
  std::unique_ptr<suite::common::LoopTarget> target;
  std::unique_ptr<suite::socket::CorvaneSocket> socket;
  std::unique_ptr<suite::common::LoopReceiver> receiver;  // the socket read on the loop
  int statusFilter = -1, responseFilter = -1;
  std::uint16_t numBoards = 0;
  std::vector<BoardRecord> boards;
  std::vector<std::uint16_t> levelToBoard;
  std::unique_ptr<StatusTable> table;
  std::map<Key, std::unique_ptr<StatusList>> status;
  std::map<Key, std::unique_ptr<ResponseList>> responses;
  std::unique_ptr<StatusList> allStatus;
  std::unique_ptr<ResponseList> allResponses;
  // The physical status asked for, each answered once by the first answer of its output and level.
  OneShotList<IRouterNotify, Key> physical;
  IgnoreFailures ignore;
  kj::TaskSet answers{ignore};  // the answers of physical status sent
  std::uint64_t dropped = 0;

  static RouterServer& Get() {
    static auto* server = new RouterServer;
    if (!server->allStatus) {
      server->allStatus = makeList<IRouterNotify>();
      server->allResponses = makeList<IRouterNotify3>();
    }
    return *server;
  }
  template <typename I, typename Fields = NoFields>
  static std::unique_ptr<NotificationList<I, Fields>> makeList() {
    return std::make_unique<NotificationList<I, Fields>>(ServerLoop::current().settings().outstandingCallLimit,
                                                         "router status subscriber");
  }
  template <typename I>
  static NotificationList<I>& listOf(std::map<Key, std::unique_ptr<NotificationList<I>>>& map, Key key) {
    auto& l = map[key];
    if (!l)
      l = makeList<I>();
    return *l;
  }

  void close() {
    receiver.reset();
    socket.reset();
    target.reset();
    statusFilter = responseFilter = -1;
    levelToBoard.clear();
    table.reset();
    for (auto& [k, l] : status) l->MarkAllDead();
    for (auto& [k, l] : responses) l->MarkAllDead();
    allStatus->MarkAllDead();
    allResponses->MarkAllDead();
    physical.MarkAllDead();
  }
  void markOwnerDead(const void* owner) {
    for (auto& [k, l] : status) l->MarkOwnerDead(owner);
    for (auto& [k, l] : responses) l->MarkOwnerDead(owner);
    allStatus->MarkOwnerDead(owner);
    allResponses->MarkOwnerDead(owner);
    physical.MarkOwnerDead(owner);
  }

  kj::Promise<std::string> open();
  std::optional<std::string> openSocket();
  void takeUp(Configuration& c);
  void onDatagram(std::intptr_t filterId);
};

// The configuration server's components the build reads, each kept until the build ends.
struct Configuration {
  links::SwitcherOutputClient switchout{ids::kSwitcherOutputTable.capitals()};
  links::SwitcherDescriptionClient switchdesc{ids::kSwitcherDescriptionTable.capitals()};
  links::NetDescTableClient netdesc{ids::kNetworkDescriptionTable.capitals()};
  links::ActiveIniClient activeini{ids::kActiveIniTable.capitals()};
  links::SwitcherInputClient switchin{ids::kSwitcherInputTable.capitals()};
  std::uint16_t inputs = 0, outputs = 0, levels = 0, boards = 0;
  std::vector<BoardRecord> records;
  std::vector<std::uint16_t> levelToBoard;
};

// The checks of the build's steps, in the order it takes them.
const links::ServerCheck kCreateOutputs{
    "SUCCEEDED(CoCreateInstance( CLSID_SwitcherOutputComponent, NULL, CLSCTX_LOCAL_SERVER, "
    "IID_ISwitcherOutput, (void**)&switchout))",
    "Error creating a Switcher Output Table object"};
const links::ServerCheck kCreateDescription{
    "SUCCEEDED(CoCreateInstance(CLSID_SwitcherDescriptionComponent, NULL, CLSCTX_LOCAL_SERVER, "
    "IID_ISwitcherDescription, (void**)&switchdesc))",
    "Error creating a Switcher Description Table object"};
const links::ServerCheck kCreateNetDesc{
    "SUCCEEDED(CoCreateInstance(CLSID_NetDescTableComponent, NULL, CLSCTX_LOCAL_SERVER, "
    "IID_INetDescTable, (void**)&netdesc))",
    "Error creating a Network Description Table object"};
const links::ServerCheck kCreateActiveIni{
    "SUCCEEDED(CoCreateInstance(CLSID_ActiveIniComponent, NULL, CLSCTX_LOCAL_SERVER, "
    "IID_IActiveIni, (void**)&activeini))",
    "Error creating a Active.Ini object"};
const links::ServerCheck kCreateInputs{
    "SUCCEEDED(CoCreateInstance( CLSID_SwitcherInputComponent, NULL, CLSCTX_LOCAL_SERVER, "
    "IID_ISwitcherInput, (void**)&switchin))",
    "Error creating a Switcher Input Table object"};
const links::ServerCheck kNumInputs{"SUCCEEDED(switchin->GetNumInputs((short *)&numinputs))",
                                    "Error getting the number of inputs from a Switcher Input Table"};
const links::ServerCheck kNumOutputs{"SUCCEEDED(switchout->GetNumOutputs((short *)&numoutputs))",
                                     "Error getting the number of outputs from a Switcher Output Table"};
const links::ServerCheck kNumLevels{"SUCCEEDED(switchdesc->GetTotalLevels((short *)&numlevels))",
                                    "Error getting the number of levels from a Switcher Description Table"};
const links::ServerCheck kNumBoards{"SUCCEEDED(netdesc->GetNumBoards(&numBoards))",
                                    "Error getting the number of boards from a Network Description Table"};

// The configuration server's components, created in turn.
kj::Promise<void> CreateClients(std::shared_ptr<Configuration> c) {
  return c->switchout.Create(kCreateOutputs)
      .then([c] { return c->switchdesc.Create(kCreateDescription); })
      .then([c] { return c->netdesc.Create(kCreateNetDesc); })
      .then([c] { return c->activeini.Create(kCreateActiveIni); })
      .then([c] { return c->switchin.Create(kCreateInputs); });
}

// The configuration's sizes: its inputs, outputs, levels and boards.
kj::Promise<void> ReadSizes(std::shared_ptr<Configuration> c) {
  return links::Require(c->switchin.NumInputs(), kNumInputs)
      .then([c](auto&& r) {
        c->inputs = static_cast<std::uint16_t>(r.getNumIn());
        c->switchin.Reset();
        return links::Require(c->switchout.NumOutputs(), kNumOutputs);
      })
      .then([c](auto&& r) {
        c->outputs = static_cast<std::uint16_t>(r.getNumOut());
        return links::Require(c->switchdesc.TotalLevels(), kNumLevels);
      })
      .then([c](auto&& r) {
        c->levels = static_cast<std::uint16_t>(r.getLevelCnt());
        return links::Require(c->netdesc.NumBoards(), kNumBoards);
      })
      .then([c](auto&& r) { c->boards = static_cast<std::uint16_t>(r.getNumBoards()); });
}

// The boards' records, paired.
kj::Promise<void> ReadBoards(std::shared_ptr<Configuration> c) {
  c->records.resize(c->boards);
  // Every board's name, redundancy and address asked at once, checked in board order.
  struct Answers {
    std::vector<std::optional<std::string>> names;  // nothing: the call failed
    std::vector<bool> redundant, address;
  };
  auto a = std::make_shared<Answers>();
  a->names.resize(c->boards);
  a->redundant.resize(c->boards);
  a->address.resize(c->boards);
  kj::Vector<kj::Promise<void>> asked;
  for (std::uint16_t i = 0; i < c->boards; ++i) {
    asked.add(c->netdesc.BoardName(i).then(
        [a, i](auto&& r) {
          if (Succeeded(r))
            a->names[i] = std::string(r.getNameLen() ? r.getBoardName().cStr() : "");
        },
        [](kj::Exception&&) {}));
    asked.add(
        c->netdesc.IsRedundant(i).then([a, i](auto&& r) { a->redundant[i] = Succeeded(r); }, [](kj::Exception&&) {}));
    asked.add(c->activeini.IPAddress(i).then(
        [a, c, i](auto&& r) {
          a->address[i] = Succeeded(r);
          c->records[i].ipAddress = r.getAddr();
        },
        [](kj::Exception&&) {}));
  }
  return kj::joinPromises(asked.releaseAsArray()).then([a, c] {
    for (std::uint16_t i = 0; i < c->boards; ++i) {
      Require(a->names[i].has_value(), {"SUCCEEDED(netdesc->GetBoardName(index,&namelen,&boardname))",
                                        "Couldn't get a board name from the network description table"});
      Require(!a->names[i]->empty(), {"namelen", "Got an empty board name from the network description table"});
      Require(a->redundant[i],
              {"SUCCEEDED(netdesc->IsRedundant(index,&redundant))", "Couldn't determine if a board was redundant"});
      Require(a->address[i],
              {"SUCCEEDED(activeini->GetIPAddress(index,&ipAddress))", "Couldn't get the IP address for a board."});
      c->records[i].name = BoardName(*a->names[i]);
      c->records[i].index = i;
    }
    PairBoards(c->records);
  });
}

// The board of each level.
kj::Promise<void> ReadLevelBoards(std::shared_ptr<Configuration> c) {
  c->levelToBoard.resize(c->levels);
  auto failed = std::make_shared<bool>(false);
  kj::Vector<kj::Promise<void>> asked;
  for (std::uint16_t i = 0; i < c->levels; ++i) {
    asked.add(c->switchdesc.BoardNum(static_cast<std::int16_t>(i))
                  .then(
                      [c, failed, i](auto&& r) {
                        if (Succeeded(r))
                          c->levelToBoard[i] = static_cast<std::uint16_t>(r.getBoardNum());
                        else
                          *failed = true;
                      },
                      [failed](kj::Exception&&) { *failed = true; }));
  }
  return kj::joinPromises(asked.releaseAsArray()).then([failed] {
    Require(!*failed, {"SUCCEEDED(switchdesc->GetBoardNum(i,levelToBoard+i))",
                       "Couldn't get the board number for a logical level from the switcher description table."});
  });
}

// The socket joined to the status and response groups, read on the loop; the failure's text
// when it cannot be.
std::optional<std::string> RouterServer::openSocket() {
  try {
    target = std::make_unique<suite::common::LoopTarget>(ServerLoop::current(),
                                                         [this](std::uintptr_t, std::intptr_t id) { onDatagram(id); });
    socket = std::make_unique<suite::socket::CorvaneSocket>(false, suite::socket::CorvaneSocket::kCommunicationPort);
    suite::socket::FilterSpec spec;
    spec.flags = suite::socket::FILTER_FLAGS | suite::socket::FILTER_KIND;
    spec.flagsValue = 0x80;
    spec.kindValue = '2';
    statusFilter = socket->AddFilteredNotify(target.get(), "ROUTER_STATUS_MESSAGE", spec);
    spec.kindValue = '1';
    responseFilter = socket->AddFilteredNotify(target.get(), "ROUTER_STATUS_MESSAGE", spec);
    socket->ListenFor(kStatusGroup);
    socket->ListenFor(kResponseGroup);
    // The server is ready once its socket is in both groups: the joins are the socket
    // thread's work, and a board's report sent just after a client's subscription is
    // answered would find no member and be lost otherwise.
    socket->WaitForRequests();
    receiver = std::make_unique<suite::common::LoopReceiver>(ServerLoop::current(), *socket);
  } catch (const std::exception& e) {
    close();
    return std::string(e.what());
  }
  return std::nullopt;
}

// The configuration read taken up: the boards, the status table, and every board asked for its status.
void RouterServer::takeUp(Configuration& c) {
  numBoards = c.boards;
  boards = std::move(c.records);
  levelToBoard = std::move(c.levelToBoard);
  table = std::make_unique<StatusTable>(c.inputs, c.outputs, c.levels, suite::socket::RawPacket::SystemTimeNow());
  socket->SendToGroup(kBoardsGroup, AllStatusRequest());
}

// The socket, then the configuration read in steps; the failure's text, or nothing once open.
kj::Promise<std::string> RouterServer::open() {
  close();
  if (auto failure = openSocket())
    return *failure;
  auto c = std::make_shared<Configuration>();
  return CreateClients(c)
      .then([c] { return ReadSizes(c); })
      .then([c] { return ReadBoards(c); })
      .then([c] { return ReadLevelBoards(c); })
      .then(
          [this, c]() -> std::string {
            takeUp(*c);
            return std::string();
          },
          [this](kj::Exception&& e) -> std::string {
            close();
            return e.getDescription().cStr();
          });
}

void RouterServer::onDatagram(std::intptr_t filterId) {
  if (use.Users() == 0 || !table || !socket)
    return;
  if (filterId != statusFilter && filterId != responseFilter) {
    suite::common::ReportFailure("Got a notify with the wrong ID in RouterStatusComponent::OnRouterStatus");
    return;
  }
  auto packet = socket->GetFilteredPacket(static_cast<int>(filterId));
  if (!packet)
    return;
  const auto time = packet->GetTime();
  auto reading = table->OnDatagram(packet->GetBytes(), time);
  switch (reading.kind) {
    case StatusTable::Reading::kIgnored:
      return;
    case StatusTable::Reading::kDropped:
      logLine("dropped a router status datagram of " + std::to_string(packet->GetLength()) + " bytes: " + reading.why +
              "; " + std::to_string(++dropped) + " dropped so far");
      return;
    case StatusTable::Reading::kResponses: {
      Notifications<IRouterNotify3, IRouterNotify3::OnSwitchResponseParams> built(OnSwitchResponse(),
                                                                                  reading.responses.size());
      for (const auto& r : reading.responses)
        built.add([&](IRouterNotify3::OnSwitchResponseParams::Builder params) {
          params.setOutput(r.output);
          params.setInput(r.input);
          params.setLevel(r.level);
          params.setWord2(r.word2);
          params.setPanel(r.panel);
          params.setRsp(r.rsp);
          params.setWord7(r.word7);
          params.setTimeStamp(time);
        });
      for (std::size_t i = 0; i < built.size(); ++i) {
        const auto& r = reading.responses[i];
        if (auto it = responses.find(KeyOf(r.output, r.level)); it != responses.end())
          it->second->notify(built, i);
        allResponses->notify(built, i);
      }
      return;
    }
    case StatusTable::Reading::kStatus:
    case StatusTable::Reading::kPhysical: {
      if (reading.kind == StatusTable::Reading::kPhysical ? physical.liveCount() == 0
                                                          : status.empty() && allStatus->liveCount() == 0)
        return;
      // Each change's notification is the same for every subscriber but its cookie: built once
      // for all of them, whichever list and whichever way they are reached.
      Notifications<IRouterNotify, IRouterNotify::OnStatusChangeParams> built(OnStatusChange(), reading.changes.size());
      for (const auto& c : reading.changes)
        built.add([&](IRouterNotify::OnStatusChangeParams::Builder params) {
          params.setOutput(c.output);
          params.setInput(c.input);
          params.setLevel(c.level);
          params.setFlags(c.flags);
          params.setPanel(c.panel);
          params.setRsp(c.rsp);
          params.setTimeStamp(time);
        });
      if (reading.kind == StatusTable::Reading::kPhysical) {
        // A physical status is asked for one answer: each request of the change's output and
        // level is sent it, and is then done.
        for (std::size_t i = 0; i < built.size(); ++i)
          physical.answer(KeyOf(reading.changes[i].output, reading.changes[i].level),
                          [&](IRouterNotify::Client& sink, std::uint32_t cookie) {
                            answers.add(built.send(sink, i, cookie).ignoreResult());
                          });
        return;
      }
      for (std::size_t i = 0; i < built.size(); ++i) {
        const auto& c = reading.changes[i];
        if (auto it = status.find(KeyOf(c.output, c.level)); it != status.end())
          it->second->notify(built, i);
      }
      // Every change of the datagram to one subscriber of all, then the next: each one's calls
      // leave as soon as they are made. Where more datagrams came with this one, its calls go with
      // the next's: a subscriber takes both reports in one read, not one a report.
      if (allStatus->liveCount() > 0)
        allStatus->notifyEach(built, suite::common::LoopTarget::Behind() == 0);
      return;
    }
  }
}

}  // namespace

RouterStatusComponent::RouterStatusComponent() : id_(RouterServer::Get().nextComponentId++) {}

kj::Promise<std::string> RouterStatusComponent::InitializeOnLoop() {
  auto& s = RouterServer::Get();
  return s.use.Acquire([&s] { return s.open(); }, [&s] { s.close(); }).then([this](std::string failure) {
    counted_ = failure.empty();
    return failure;
  });
}

RouterStatusComponent::~RouterStatusComponent() {
  if (!counted_)
    return;
  auto& s = RouterServer::Get();
  if (s.use.Users() > 1)
    s.markOwnerDead(this);
  s.use.Release();
}

namespace {
const StatusTable& Table() {
  auto& s = RouterServer::Get();
  Check(s.table != nullptr, "table");
  return *s.table;
}
}  // namespace

kj::Promise<void> RouterStatusComponent::getStatus(GetStatusContext context) {
  auto p = context.getParams();
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    const auto& t = Table();
    Check(t.contains(p.getOutput(), p.getLevel()), kRangeCheck);
    const auto& e = t.at(p.getOutput(), p.getLevel());
    results.setInput(e.input);
    results.setFlags(e.flags);
  });
  return kj::READY_NOW;
}

template <typename Context>
kj::Promise<void> RouterStatusComponent::subscribe(Context context, bool all, std::uint16_t output,
                                                   std::uint16_t level) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  if (!all) {
    bool inRange = false;
    suite::common::Answer(context.getResults(), [&] {
      Check(Table().contains(output, level), kRangeCheck);
      inRange = true;
    });
    if (!inRange)
      return kj::READY_NOW;
  }
  auto self = thisCap();
  auto raw = params.getNotifyIface();
  return suite::common::QuerySink<IRouterNotify>(raw).then(
      [this, self, context, raw, all, output, level](kj::Maybe<IRouterNotify::Client> sink) mutable {
        KJ_IF_MAYBE (s, sink) {
          auto& server = RouterServer::Get();
          if (!server.table) {  // the last component went meanwhile
            suite::common::Answer(context.getResults(), [] { Check(false, "table"); });
            return kj::Promise<void>(kj::READY_NOW);
          }
          const auto key = KeyOf(output, level);
          auto& list = all ? *server.allStatus : RouterServer::listOf(server.status, key);
          const auto cookie = list.add(kj::mv(*s), this);
          return suite::common::QuerySink<IRouterNotify3>(raw).then(
              [this, self, context, all, key, cookie](kj::Maybe<IRouterNotify3::Client> third) mutable {
                KJ_IF_MAYBE (t, third) {
                  auto& server = RouterServer::Get();
                  auto& list = all ? *server.allResponses : RouterServer::listOf(server.responses, key);
                  list.addAs(cookie, kj::mv(*t), this);
                }
                auto results = context.getResults();
                results.setCookie(static_cast<std::int32_t>(cookie));
                setStatus(results.initStatus(), S_OK);
              });
        }
        suite::common::RefuseSink(context.getResults());
        return kj::Promise<void>(kj::READY_NOW);
      });
}

kj::Promise<void> RouterStatusComponent::advise(AdviseContext context) {
  auto p = context.getParams();
  return subscribe(context, false, p.getOutput(), p.getLevel());
}

kj::Promise<void> RouterStatusComponent::adviseAll(AdviseAllContext context) {
  return subscribe(context, true, kNone, kNone);
}

kj::Promise<void> RouterStatusComponent::unadvise(UnadviseContext context) {
  auto p = context.getParams();
  suite::common::Answer(context.getResults(), [&] {
    Check(Table().contains(p.getOutput(), p.getLevel()),
          "( (unsigned short)logoutput < numoutputs ) && ( (unsigned short)loglevel < numlevels )");
    auto& s = RouterServer::Get();
    const auto cookie = static_cast<std::uint32_t>(p.getCookie());
    for (auto& [k, l] : s.status) l->MarkDead(cookie, this);
    for (auto& [k, l] : s.responses) l->MarkDead(cookie, this);
  });
  return kj::READY_NOW;
}

kj::Promise<void> RouterStatusComponent::unadviseAll(UnadviseAllContext context) {
  auto& s = RouterServer::Get();
  const auto cookie = static_cast<std::uint32_t>(context.getParams().getCookie());
  s.allStatus->MarkDead(cookie, this);
  s.allResponses->MarkDead(cookie, this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> RouterStatusComponent::getNumOutputs(GetNumOutputsContext context) {
  auto results = context.getResults();
  suite::common::Answer(results, [&] { results.setNumOutputs(Table().outputs()); });
  return kj::READY_NOW;
}

kj::Promise<void> RouterStatusComponent::getNumLevels(GetNumLevelsContext context) {
  auto results = context.getResults();
  suite::common::Answer(results, [&] { results.setNumLevels(Table().levels()); });
  return kj::READY_NOW;
}

kj::Promise<void> RouterStatusComponent::requestPhysicalStatus(RequestPhysicalStatusContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IRouterNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IRouterNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          suite::common::Answer(results, [&] {
            auto& server = RouterServer::Get();
            const auto output = context.getParams().getOutput(), level = context.getParams().getLevel();
            Check(Table().levels() > level, "loglevel < numlevels");
            // The board is checked before the subscription is taken: a request that cannot be
            // sent leaves nothing waiting for an answer.
            const auto board = server.levelToBoard[level];
            Check(board < server.numBoards, "boardnum < numBoards");
            results.setCookie(static_cast<std::int32_t>(server.physical.add(kj::mv(*s), this, KeyOf(output, level))));
            const auto request = PhysicalStatusRequestDatagram(level, output);
            server.socket->SendTo(ntohl(server.boards[board].ipAddress), request);
            const auto partner = server.boards[board].partner;
            if (partner < server.numBoards)
              server.socket->SendTo(ntohl(server.boards[partner].ipAddress), request);
          });
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> RouterStatusComponent::getTimeStamp(GetTimeStampContext context) {
  auto p = context.getParams();
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    const auto& t = Table();
    Check(t.contains(p.getOutput(), p.getLevel()), kRangeCheck);
    results.setTimeStamp(
        StatusTable::TimeOf(t.at(p.getOutput(), p.getLevel()), suite::socket::RawPacket::SystemTimeNow()));
  });
  return kj::READY_NOW;
}

kj::Promise<void> RouterStatusComponent::getFullStatus(GetFullStatusContext context) {
  auto p = context.getParams();
  auto results = context.getResults();
  suite::common::Answer(results, [&] {
    const auto& t = Table();
    Check(t.contains(p.getOutput(), p.getLevel()), "( output < numoutputs ) && ( level < numlevels )");
    const auto& e = t.at(p.getOutput(), p.getLevel());
    results.setInput(e.input);
    results.setFlags(e.flags);
    results.setPanel(e.panel);
    results.setRsp(e.rsp);
    results.setTimeStamp(StatusTable::TimeOf(e, suite::socket::RawPacket::SystemTimeNow()));
  });
  return kj::READY_NOW;
}

}  // namespace suite::matrixstatus
