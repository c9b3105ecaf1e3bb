// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/CardWatchServer/BoardStatComponent.h"

#include <arpa/inet.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/com/common/Log.h"
#include "platform/com/server/NotificationList.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/LoopTarget.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/ActiveIniClient.h"
#include "suite/lib/links/CorvaneRegistryClient.h"
#include "suite/servers/CardWatchServer/BoardInfo.h"

namespace suite::cardwatch {

using namespace platform::com;
using suite::common::Check;
using suite::schema::IBoardNotify;

namespace {

constexpr const char* kRegistryClass = ids::kRegistry.capitals();
constexpr const char* kActiveIniClass = ids::kActiveIniTable.capitals();
constexpr const char* kWatchKey = "SOFTWARE\\Tarnwood\\Corvane\\CardWatch";
constexpr const char* kWatchPeriod = "Board Watch Period";
constexpr std::uint32_t kDefaultWatchPeriod = 20000;  // ms

// The checks of the reading of the installation and of the active set.
const links::ServerCheck kNoRegistry{
    "SUCCEEDED(hr)", "Could not create a CorvaneRegistryComponent in BoardStatComponent::BoardStatComponent."};
const links::ServerCheck kNoRebootPort{"SUCCEEDED(hr)",
                                       "Could not retrieve the reboot port in BoardStatComponent::BoardStatComponent."};
const links::ServerCheck kNoBoardCount{"SUCCEEDED(hr)",
                                       "Could not get the number of boards in BoardStatComponent::BoardStatComponent."};
const links::ServerCheck kNoIpAddress{"SUCCEEDED(hr)", "Error getting board IP address."};
const links::ServerCheck kNoEthernetAddress{"SUCCEEDED(hr)", "Error getting board ethernet address."};

// A subscription keeps the kinds it asked for.
using List = NotificationList<IBoardNotify, std::uint16_t>;

// What the server reads of the active set: its name and its boards with their addresses and
// their set's CRC; two readings that differ are two sets.
struct ActiveBoards {
  std::string name;
  std::vector<BoardTable::Board> boards;
  std::vector<std::uint16_t> crcs;
  friend bool operator==(const ActiveBoards& a, const ActiveBoards& b) {
    if (a.name != b.name || a.crcs != b.crcs || a.boards.size() != b.boards.size())
      return false;
    for (std::size_t i = 0; i < a.boards.size(); ++i)
      if (a.boards[i].ipAddress != b.boards[i].ipAddress || a.boards[i].ethernet != b.boards[i].ethernet)
        return false;
    return true;
  }
};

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
  // The active set the table was built from (none: no active set, or one without boards),
  // the reading of it under way, and whether a reason to read it came while it was: that
  // reading may have read the set before the change the reason tells of.
  std::optional<ActiveBoards> active;
  std::optional<kj::Promise<void>> checking;
  bool checkAgain = false;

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
    active.reset();
    checking.reset();
    checkAgain = false;
    if (all)
      all->MarkAllDead();
  }

  // The full request with the number it holds to one board: its information is reset first.
  void sendFull(std::uint16_t board) {
    auto& r = table->at(board);
    r.Reset();
    r.awaiting = true;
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
  // The active set's boards, read from the configuration server: a failure's text, or the
  // boards (none: no active set).
  struct SetReading {
    std::string failure;
    std::optional<ActiveBoards> boards;
  };
  static kj::Promise<SetReading> readActiveSet();
  static kj::Promise<SetReading> readBoards(std::shared_ptr<links::ActiveIniClient> ini, std::uint16_t count);
  std::string finishOpen(ActiveBoards boards);
  // Reads the active set again; when it is another than the table's, the table follows it.
  void checkActiveSet();
  void checkDone();
  void follow(std::optional<ActiveBoards> boards);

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
  auto registry = std::make_shared<links::CorvaneRegistryClient>(kRegistryClass);
  return registry->Create().then([this, registry](links::Creation made) -> kj::Promise<std::string> {
    if (!made.Succeeded())
      return links::FailureTextOf(kNoRegistry);
    const auto portFailure = links::FailureTextOf(kNoRebootPort);
    return registry->RebootPort().then(
        [this, registry, portFailure](auto&& r) -> kj::Promise<std::string> {
          if (!Succeeded(r))
            return portFailure;
          rebootPort = static_cast<std::uint16_t>(r.getRebootPort());
          return readActiveSet().then([this](SetReading read) -> std::string {
            if (!read.failure.empty())
              return read.failure;
            active = read.boards;
            if (!read.boards)
              return std::string();
            return finishOpen(std::move(*read.boards));
          });
        },
        [portFailure](kj::Exception&&) { return portFailure; });
  });
}

kj::Promise<BoardServer::SetReading> BoardServer::readActiveSet() {
  auto ini = std::make_shared<links::ActiveIniClient>(kActiveIniClass);
  return ini->Create().then([ini](links::Creation made) -> kj::Promise<SetReading> {
    if (!made.Succeeded()) {
      logLine("no active set (" + made.errorText + "): serving zero boards");
      return SetReading{};
    }
    const auto countFailure = links::FailureTextOf(kNoBoardCount);
    return ini->NumBoards().then(
        [ini, countFailure](auto&& n) -> kj::Promise<SetReading> {
          if (!Succeeded(n))
            return SetReading{countFailure, {}};
          if (n.getNumBoards() == 0)
            return SetReading{};
          return readBoards(ini, n.getNumBoards());
        },
        [countFailure](kj::Exception&&) {
          return SetReading{countFailure, {}};
        });
  });
}

kj::Promise<BoardServer::SetReading> BoardServer::readBoards(std::shared_ptr<links::ActiveIniClient> ini,
                                                             std::uint16_t count) {
  // Every board's two addresses and its set's CRC asked at once, and the set's name;
  // answered in board order.
  auto boards = std::make_shared<ActiveBoards>();
  boards->boards.resize(count);
  boards->crcs.resize(count);
  auto failure = std::make_shared<std::string>();
  auto fail = [failure](const links::ServerCheck& check) {
    if (failure->empty())
      *failure = links::FailureTextOf(check);
  };
  kj::Vector<kj::Promise<void>> asked;
  for (std::uint16_t i = 0; i < count; ++i) {
    asked.add(ini->IPAddress(i).then(
        [boards, fail, i](auto&& r) {
          if (Succeeded(r))
            boards->boards[i].ipAddress = r.getAddr();
          else
            fail(kNoIpAddress);
        },
        [fail](kj::Exception&&) { fail(kNoIpAddress); }));
    asked.add(ini->EthernetAddress(i).then(
        [boards, fail, i](auto&& r) {
          auto e = r.getEaddr();
          if (Succeeded(r) && e.size() == 6)
            std::copy(e.begin(), e.end(), boards->boards[i].ethernet.begin());
          else
            fail(kNoEthernetAddress);
        },
        [fail](kj::Exception&&) { fail(kNoEthernetAddress); }));
    // The set's CRC tells a set activated again after an edit from the one before; a board
    // without one (a failed read) compares as 0.
    asked.add(ini->Crc(i).then(
        [boards, i](auto&& r) {
          if (Succeeded(r))
            boards->crcs[i] = r.getCrc();
        },
        [](kj::Exception&&) {}));
  }
  asked.add(ini->ActiveSetName().then(
      [boards](auto&& r) {
        if (Succeeded(r))
          boards->name = r.getSetName();
      },
      [](kj::Exception&&) {}));
  return kj::joinPromises(asked.releaseAsArray()).then([ini, boards, failure]() -> SetReading {
    if (!failure->empty())
      return SetReading{*failure, {}};
    return SetReading{std::string(), std::move(*boards)};
  });
}

std::string BoardServer::finishOpen(ActiveBoards set) {
  const auto& list = set.boards;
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
  if (!h.error.empty()) {
    suite::common::ReportFailure(h.error);
    checkActiveSet();  // a board the table does not have: the set may have changed
  }
  if (h.request) {
    sendFull(h.board);
    // A set change reboots the boards: one that started again may run another set, and the
    // table follows the active set's boards.
    checkActiveSet();
  }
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
  if (!a.dropped && a.request) {
    logLine("board " + std::to_string(a.board) + " answers another code: asking it for all its information again");
    sendFull(a.board);
  }
}

void BoardServer::onWatch() {
  if (use.Users() == 0)
    return;
  if (table) {
    for (auto board : table->Watch(suite::socket::RawPacket::SystemTimeNow(), previous))
      notify(board, Bit(kHallo), true);
    // A request a starting board dropped is sent again, once a round, until it is answered.
    for (auto board : table->Unanswered()) sendFull(board);
  } else {
    checkActiveSet();  // no boards to hear from: the round looks for an active set with boards
  }
}

void BoardServer::checkActiveSet() {
  if (use.Users() == 0)
    return;
  if (checking) {
    // The reading under way may have read the set before the change this call was made for
    // (a board restarted onto a set activated meanwhile): one more reading follows it.
    checkAgain = true;
    return;
  }
  checking = readActiveSet()
                 .then([this](SetReading read) {
                   if (use.Users() == 0)
                     return;
                   if (!read.failure.empty()) {
                     logLine("the active set could not be read again (" + read.failure + "): the board table stays");
                     return;
                   }
                   if (read.boards != active)
                     follow(std::move(read.boards));
                 })
                 .catch_([](kj::Exception&& e) {
                   logLine(std::string("reading the active set again failed: ") + e.getDescription().cStr());
                 })
                 .then([this] { ServerLoop::current().tasks().add(kj::evalLater([this] { checkDone(); })); })
                 .eagerlyEvaluate(nullptr);
}

void BoardServer::checkDone() {
  checking.reset();
  if (std::exchange(checkAgain, false))
    checkActiveSet();
}

void BoardServer::follow(std::optional<ActiveBoards> set) {
  const std::size_t count = set ? set->boards.size() : 0;
  logLine("the active set changed (" + std::string(set ? set->name : "none") + ", " + std::to_string(count) +
          " boards): the board table follows it and every board is asked again");
  active = set;
  if (!set) {
    // No boards to watch: the sockets close, the subscriptions to single boards end.
    hallo.Close();
    infoSocket.reset();
    infoTarget.reset();
    for (auto& l : boards) l->MarkAllDead();
    boards.clear();
    table.reset();
    return;
  }
  if (!table) {
    const auto failure = finishOpen(std::move(*set));
    if (!failure.empty())
      logLine("the boards of the new set could not be watched: " + failure);
    return;
  }
  // The subscriptions to a board number the new set still has stay; those beyond it end.
  table = std::make_unique<BoardTable>(set->boards);
  while (boards.size() > count) {
    boards.back()->MarkAllDead();
    boards.pop_back();
  }
  while (boards.size() < count) boards.push_back(makeList());
  sendFullToAll();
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
    s.checkActiveSet();  // every board asked: of the active set as it is now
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
      s.checkActiveSet();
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
