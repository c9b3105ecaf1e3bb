// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/CardWatchServer/BoardStatComponent.h"

#include <arpa/inet.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/com/AsyncInstance.h"
#include "platform/com/Log.h"
#include "platform/com/NotificationList.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/Failure.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/schema/setup.capnp.h"
#include "suite/servers/CardWatchServer/BoardInfo.h"

namespace suite::cardwatch {

using namespace platform::com;
using suite::common::Check;
using suite::common::ConditionText;
using suite::schema::IActiveIni;
using suite::schema::IBoardNotify;
using suite::schema::ICorvaneRegistry;

namespace {

constexpr const char* kRegistryClass = "{006D72F9-845A-11D0-98CD-0060974F96EB}";
constexpr const char* kActiveIniClass = "{0DF8DE50-D6AA-11D0-98EC-0060974F96EB}";
constexpr const char* kWatchKey = "SOFTWARE\\Tarnwood\\Corvane\\CardWatch";
constexpr const char* kWatchPeriod = "Board Watch Period";
constexpr std::uint32_t kDefaultWatchPeriod = 20000;  // ms

// A subscription keeps the kinds it asked for.
using List = NotificationList<IBoardNotify, std::uint16_t>;

// What one server process shares between its components; lives on the loop.
struct BoardServer {
  std::uint32_t nextComponentId = 0;
  suite::common::SharedUse use;  // one user per live component
  std::uint16_t rebootPort = 0;
  std::unique_ptr<BoardTable> table;    // none: the server serves zero boards
  std::vector<std::uint64_t> previous;  // the board watch's hallo times of its last round; kept between runs
  suite::common::LoopSocket hallo;
  std::unique_ptr<suite::common::LoopTarget> infoTarget;
  std::unique_ptr<suite::socket::SocketThread> infoSocket;
  std::uint32_t sequence = 0;
  std::array<std::uint8_t, kFullRequestSize> request{};
  std::unique_ptr<List> all;
  std::vector<std::unique_ptr<List>> boards;
  std::uint64_t malformed = 0;
  std::optional<kj::Promise<void>> watch;
  std::uint32_t watchPeriod = 0;

  std::uint16_t numBoards() const { return table ? static_cast<std::uint16_t>(table->size()) : 0; }

  std::unique_ptr<List> makeList() {
    return std::make_unique<List>(ServerLoop::current().settings().outstandingCallLimit, "board status subscriber");
  }

  void close() {
    hallo.Close();
    infoSocket.reset();
    infoTarget.reset();
    for (auto& l : boards) l->MarkAllDead();
    boards.clear();
    table.reset();
    if (all)
      all->MarkAllDead();
  }

  // The full request with the number it holds to one board: its information is reset first.
  void sendFull(std::uint16_t board) {
    auto& r = table->at(board);
    r.Reset();
    if (infoSocket)
      infoSocket->SendTo(ntohl(r.ipAddress), static_cast<std::uint16_t>(rebootPort + 1), request);
  }
  void sendFullToAll() {
    request = FullRequest(++sequence);
    for (std::uint16_t i = 0; i < numBoards(); ++i) sendFull(i);
  }

  // Tells the subscribers of `board` and of all boards of the kinds in `kinds`; with
  // `everyMask`, whatever their masks.
  void notify(std::uint16_t board, std::uint16_t kinds, bool everyMask = false) {
    const auto& r = table->at(board);
    for (unsigned kind = 0; kind < kKinds; ++kind) {
      const auto bit = Bit(kind);
      if (!(kinds & bit))
        continue;
      auto data = kj::heapArray<kj::byte>(r.Info(kind).size());
      std::copy(r.Info(kind).begin(), r.Info(kind).end(), data.begin());
      auto send = [&](IBoardNotify::Client& sink, const List::Entry& entry) {
        auto req = sink.onBoardInfoRequest();
        req.setCookie(static_cast<std::int32_t>(entry.cookie));
        req.setBoardNum(static_cast<std::int16_t>(board));
        req.setInfoType(bit);
        req.setLength(static_cast<std::int16_t>(data.size()));
        req.setInfo(data);
        req.setTimeStamp(r.timeStamp[kind]);
        req.setLogicalTime(r.logicalTime[kind]);
        return req.send();
      };
      auto select = [&](const List::Entry& entry) { return everyMask || (entry.fields & bit) != 0; };
      boards[board]->fanOut(send, select);
      all->fanOut(send, select);
    }
  }

  void onHallo(std::intptr_t filterId);
  void onInfo();
  void onWatch();
  void startWatch();
  kj::Promise<std::string> open();
  kj::Promise<std::string> openBoards(std::shared_ptr<AsyncInstance<IActiveIni>> ini, std::uint16_t count);
  std::string finishOpen(std::vector<BoardTable::Board> boards);

  static BoardServer& Get() {
    // Made on the server's loop at first use; lasts for the process.
    static auto* server = new BoardServer;
    if (!server->all)
      server->all = server->makeList();
    return *server;
  }
};

using common::Succeeded;

kj::Promise<std::string> BoardServer::open() {
  close();
  return CreateInstanceAsync<ICorvaneRegistry>(kRegistryClass)
      .then([this](AsyncInstance<ICorvaneRegistry> made) -> kj::Promise<std::string> {
        if (FAILED(made.code))
          return ConditionText(
              "SUCCEEDED(hr)",
              "Could not create a CorvaneRegistryComponent in BoardStatComponent::BoardStatComponent.");
        auto registry = std::make_shared<AsyncInstance<ICorvaneRegistry>>(kj::mv(made));
        const auto portFailure = ConditionText(
            "SUCCEEDED(hr)", "Could not retrieve the reboot port in BoardStatComponent::BoardStatComponent.");
        return registry->client.getRebootPortRequest().send().then(
            [this, registry, portFailure](auto&& r) -> kj::Promise<std::string> {
              if (!Succeeded(r))
                return portFailure;
              rebootPort = static_cast<std::uint16_t>(r.getRebootPort());
              return CreateInstanceAsync<IActiveIni>(kActiveIniClass)
                  .then([this](AsyncInstance<IActiveIni> ini) -> kj::Promise<std::string> {
                    if (FAILED(ini.code)) {
                      logLine("no active set (" + ini.errorText + "): serving zero boards");
                      return std::string();
                    }
                    auto shared = std::make_shared<AsyncInstance<IActiveIni>>(kj::mv(ini));
                    const auto countFailure =
                        ConditionText("SUCCEEDED(hr)",
                                      "Could not get the number of boards in BoardStatComponent::BoardStatComponent.");
                    return shared->client.getNumBoardsRequest().send().then(
                        [this, shared, countFailure](auto&& n) -> kj::Promise<std::string> {
                          if (!Succeeded(n))
                            return countFailure;
                          if (n.getNumBoards() == 0)
                            return std::string();
                          return openBoards(shared, n.getNumBoards());
                        },
                        [countFailure](kj::Exception&&) { return countFailure; });
                  });
            },
            [portFailure](kj::Exception&&) { return portFailure; });
      });
}

kj::Promise<std::string> BoardServer::openBoards(std::shared_ptr<AsyncInstance<IActiveIni>> ini, std::uint16_t count) {
  // Every board's two addresses asked at once; answered in board order.
  auto boards = std::make_shared<std::vector<BoardTable::Board>>(count);
  auto failure = std::make_shared<std::string>();
  kj::Vector<kj::Promise<void>> asked;
  for (std::uint16_t i = 0; i < count; ++i) {
    auto ip = ini->client.getIPAddressRequest();
    ip.setBoardNum(i);
    asked.add(ip.send().then(
        [boards, failure, i](auto&& r) {
          if (Succeeded(r))
            (*boards)[i].ipAddress = r.getAddr();
          else if (failure->empty())
            *failure = ConditionText("SUCCEEDED(hr)", "Error getting board IP address.");
        },
        [failure](kj::Exception&&) {
          if (failure->empty())
            *failure = ConditionText("SUCCEEDED(hr)", "Error getting board IP address.");
        }));
    auto eth = ini->client.getEthernetAddressRequest();
    eth.setBoardNum(i);
    asked.add(eth.send().then(
        [boards, failure, i](auto&& r) {
          auto e = r.getEaddr();
          if (Succeeded(r) && e.size() == 6)
            std::copy(e.begin(), e.end(), (*boards)[i].ethernet.begin());
          else if (failure->empty())
            *failure = ConditionText("SUCCEEDED(hr)", "Error getting board ethernet address.");
        },
        [failure](kj::Exception&&) {
          if (failure->empty())
            *failure = ConditionText("SUCCEEDED(hr)", "Error getting board ethernet address.");
        }));
  }
  return kj::joinPromises(asked.releaseAsArray()).then([this, ini, boards, failure]() -> std::string {
    if (!failure->empty())
      return *failure;
    return finishOpen(std::move(*boards));
  });
}

std::string BoardServer::finishOpen(std::vector<BoardTable::Board> list) {
  table = std::make_unique<BoardTable>(list);
  boards.clear();
  for (std::size_t i = 0; i < list.size(); ++i) boards.push_back(makeList());
  try {
    suite::socket::FilterSpec spec;
    spec.flags = suite::socket::FILTER_DESTINATION_ADDRESS;
    spec.envelope.destinationAddress = kHalloGroup;
    hallo.Open("BOARD_STATUS_MESSAGE", spec, kHalloGroup, [this](std::intptr_t id) { onHallo(id); });
    infoTarget = std::make_unique<suite::common::LoopTarget>(ServerLoop::current(),
                                                             [this](std::uintptr_t, std::intptr_t) { onInfo(); });
    infoSocket = std::make_unique<suite::socket::SocketThread>(static_cast<std::uint16_t>(rebootPort + 1));
    infoSocket->NotifyMe(infoTarget.get(), "BOARD_INFO_MESSAGE");
  } catch (const std::exception& e) {
    close();
    return e.what();
  }
  sequence = SeedSequence(suite::socket::RawPacket::SystemTimeNow());
  sendFullToAll();
  return std::string();
}

void BoardServer::onHallo(std::intptr_t filterId) {
  if (use.Users() == 0 || !table || !hallo)
    return;
  if (filterId != hallo.filterId) {
    suite::common::ReportFailure("Got a notify with the wrong ID in BoardStatComponent::OnBoardStat");
    return;
  }
  auto packet = hallo.socket->GetFilteredPacket(hallo.filterId);
  if (!packet)
    return;
  if (packet->GetLength() < kHalloDatagramSize) {
    logLine("dropped a hallo of " + std::to_string(packet->GetLength()) + " bytes (a hallo has 26); " +
            std::to_string(++malformed) + " malformed datagrams so far");
    return;
  }
  auto h = table->OnHallo(packet->GetBytes(), packet->GetAddress().sin_addr.s_addr, packet->GetTime());
  if (!h.error.empty())
    suite::common::ReportFailure(h.error);
  if (h.request)
    sendFull(h.board);
  if (h.changed)
    notify(h.board, Bit(kHallo));
}

void BoardServer::onInfo() {
  if (use.Users() == 0 || !table || !infoSocket)
    return;
  auto packet = infoSocket->GetRawPacket();
  if (!packet)
    return;
  auto a = table->OnAnswer(packet->GetBytes(), packet->GetAddress().sin_addr.s_addr, packet->GetTime());
  if (!a.error.empty())
    suite::common::ReportFailure(a.error);
  else if (a.dropped)
    logLine("dropped a malformed board information answer of " + std::to_string(packet->GetLength()) + " bytes; " +
            std::to_string(++malformed) + " malformed datagrams so far");
  if (!a.dropped && a.changed)
    notify(a.board, a.changed);
}

void BoardServer::onWatch() {
  if (use.Users() == 0 || !table)
    return;
  for (auto board : table->Watch(suite::socket::RawPacket::SystemTimeNow(), previous)) notify(board, Bit(kHallo), true);
}

void BoardServer::startWatch() {
  platform::registry::SettingsStore store;
  auto period = kDefaultWatchPeriod;
  if (auto v = store.number(platform::registry::Hive::LocalMachine, kWatchKey, kWatchPeriod)) {
    if (*v > 0)
      period = *v;
    else
      logLine("the setting \"Board Watch Period\" is 0: the board watch keeps 20000 ms");
  }
  if (watch && period == watchPeriod)
    return;
  watchPeriod = period;
  // Absolute deadlines: a late round does not move the later ones.
  auto& timer = ServerLoop::current().timer();
  struct Loop {
    static kj::Promise<void> at(kj::Timer& timer, kj::TimePoint next, kj::Duration step) {
      return timer.atTime(next).then([&timer, next, step]() {
        Get().onWatch();
        auto following = next + step;
        const auto now = timer.now();
        if (following < now)
          following = now + step - (now - next) % step;  // rounds missed are skipped, not run at once
        return at(timer, following, step);
      });
    }
  };
  const auto step = period * kj::MILLISECONDS;
  watch = Loop::at(timer, timer.now() + step, step).eagerlyEvaluate([](kj::Exception&& e) {
    logLine(std::string("the board watch stopped: ") + e.getDescription().cStr());
  });
}

}  // namespace

BoardStatComponent::BoardStatComponent() : id_(BoardServer::Get().nextComponentId++) {}

kj::Promise<std::string> BoardStatComponent::InitializeOnLoop() {
  auto& s = BoardServer::Get();
  return s.use.Acquire([&s] { return s.open(); }, [&s] { s.close(); }).then([this](std::string failure) {
    counted_ = failure.empty();
    if (counted_)
      BoardServer::Get().startWatch();
    return failure;
  });
}

BoardStatComponent::~BoardStatComponent() {
  if (!counted_)
    return;
  auto& s = BoardServer::Get();
  if (s.use.Users() > 1) {
    for (auto& l : s.boards) l->MarkOwnerDead(this);
    s.all->MarkOwnerDead(this);
  }
  s.use.Release();
}

namespace {
// The board's range check of the queries and of Advise and Unadvise: compared unsigned.
void CheckBoard(std::int16_t board) {
  Check(static_cast<std::uint16_t>(board) < BoardServer::Get().numBoards(), "board_num < m_nNumBoards");
}
}  // namespace

kj::Promise<void> BoardStatComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IBoardNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IBoardNotify::Client> sink) mutable {
        auto results = context.getResults();
        const auto board = context.getParams().getBoardNum();
        const auto mask = context.getParams().getInfoTypeMask();
        KJ_IF_MAYBE (s, sink) {
          suite::common::Answer(results, [&] {
            auto& server = BoardServer::Get();
            if (board == -1) {
              results.setCookie(static_cast<std::int32_t>(server.all->add(kj::mv(*s), this, mask)));
              return;
            }
            CheckBoard(board);
            results.setCookie(static_cast<std::int32_t>(
                server.boards[static_cast<std::uint16_t>(board)]->add(kj::mv(*s), this, mask)));
          });
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> BoardStatComponent::unadvise(UnadviseContext context) {
  const auto board = context.getParams().getBoardNum();
  const auto cookie = static_cast<std::uint32_t>(context.getParams().getCookie());
  suite::common::Answer(context.getResults(), [&] {
    auto& s = BoardServer::Get();
    if (board == -1) {
      s.all->MarkDead(cookie, this);
      return;
    }
    CheckBoard(board);
    s.boards[static_cast<std::uint16_t>(board)]->MarkDead(cookie, this);
  });
  return kj::READY_NOW;
}

kj::Promise<void> BoardStatComponent::getNumBoards(GetNumBoardsContext context) {
  auto results = context.getResults();
  suite::common::Answer(results,
                        [&] { results.setNumBoards(static_cast<std::int16_t>(BoardServer::Get().numBoards())); });
  return kj::READY_NOW;
}

namespace {
// A query of one kind: its information, time stamp and logical time.
template <typename Results, typename Set>
void AnswerInfo(Results results, std::int16_t board, unsigned kind, Set set) {
  suite::common::Answer(results, [&] {
    CheckBoard(board);
    const auto& r = BoardServer::Get().table->at(static_cast<std::uint16_t>(board));
    auto info = r.Info(kind);
    set(results, kj::arrayPtr(info.data(), info.size()));
    results.setTimeStamp(r.timeStamp[kind]);
    if constexpr (requires { results.setLogicalTime(0); })
      results.setLogicalTime(r.logicalTime[kind]);
  });
}
}  // namespace

kj::Promise<void> BoardStatComponent::getGeneralInfo(GetGeneralInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kGeneral,
             [](auto& r, auto data) { r.setGeneralInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getMemInfo(GetMemInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kMemory,
             [](auto& r, auto data) { r.setMemInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getCrcInfo(GetCrcInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kCrc,
             [](auto& r, auto data) { r.setCrcInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getRemapInfo(GetRemapInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kRemap,
             [](auto& r, auto data) { r.setRemapInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getIOSetInfo(GetIOSetInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kIoSet,
             [](auto& r, auto data) { r.setIosetInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getHelloInfo(GetHelloInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kHallo,
             [](auto& r, auto data) { r.setHalloInfo(data); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::getPendingRebootInfo(GetPendingRebootInfoContext context) {
  AnswerInfo(context.getResults(), context.getParams().getBoardNum(), kPendingReboot,
             [](auto& r, auto data) { r.setPendingRebootInfo(data); });
  return kj::READY_NOW;
}

kj::Promise<void> BoardStatComponent::requestAllBoardInfo(RequestAllBoardInfoContext context) {
  suite::common::Answer(context.getResults(), [] {
    auto& s = BoardServer::Get();
    if (s.numBoards() > 0)
      s.sendFullToAll();
  });
  return kj::READY_NOW;
}

kj::Promise<void> BoardStatComponent::requestBoardInfo(RequestBoardInfoContext context) {
  const auto board = context.getParams().getBoardNum();
  suite::common::Answer(context.getResults(), [&] {
    auto& s = BoardServer::Get();
    if (s.numBoards() == 0)
      return;
    if (board == -1) {
      ++s.sequence;  // the request to every board adds one more
      s.sendFullToAll();
      return;
    }
    Check(board >= 0 && board < s.numBoards(), "(boardnum >= 0) && (boardnum < m_nNumBoards)");
    s.request = FullRequest(++s.sequence);
    s.sendFull(static_cast<std::uint16_t>(board));
  });
  return kj::READY_NOW;
}

namespace {
void RequestSingle(std::int16_t board, unsigned kind) {
  auto& s = BoardServer::Get();
  if (board != -1)
    Check(board >= 0 && board < s.numBoards(), "(boardnum >= 0) && (boardnum < m_nNumBoards)");
  if (s.numBoards() == 0 || !s.infoSocket)
    return;
  const auto datagram = SingleRequest(FunctionName(kind), ++s.sequence);
  for (std::uint16_t i = 0; i < s.numBoards(); ++i)
    if (board == -1 || i == board)
      s.infoSocket->SendTo(ntohl(s.table->at(i).ipAddress), static_cast<std::uint16_t>(s.rebootPort + 1), datagram);
}
}  // namespace

kj::Promise<void> BoardStatComponent::requestRemapInfo(RequestRemapInfoContext context) {
  suite::common::Answer(context.getResults(), [&] { RequestSingle(context.getParams().getBoardNum(), kRemap); });
  return kj::READY_NOW;
}
kj::Promise<void> BoardStatComponent::requestIOSetInfo(RequestIOSetInfoContext context) {
  suite::common::Answer(context.getResults(), [&] { RequestSingle(context.getParams().getBoardNum(), kIoSet); });
  return kj::READY_NOW;
}

}  // namespace suite::cardwatch
