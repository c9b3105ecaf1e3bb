// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/LogTable.h"

#include "platform/com/common/Log.h"
#include "platform/com/server/Server.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/lane/Sink.h"
#include "platform/db/Transaction.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/BoardStatClient.h"
#include "suite/lib/links/ErrStatClient.h"
#include "suite/lib/links/MachStatClient.h"
#include "suite/lib/links/RouterStatusClient.h"

namespace suite::journal {

using namespace platform::com;
using platform::com::schema::Unknown;

const EventLayout& LayoutOf(TableKind kind) {
  static const EventLayout layouts[] = {
      {TableKind::Router,
       "Router Status",
       {"Output", "Level", "Input", "Status Flag", "Panel", "Response Code"},
       nullptr},
      {TableKind::Machine, "Machine Status", {"Machine Number", "Machine State"}, nullptr},
      {TableKind::Board, "CardWatch", {"Board Number", "Info Type", "Info Size"}, "Info"},
      {TableKind::Error, "Error Status", {"Board Number", "Mask", "Message Size"}, "Message"},
  };
  return layouts[static_cast<std::size_t>(kind)];
}

namespace {

std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

platform::db::Statement Prepare(platform::db::Database& db, TableKind kind) {
  const auto& l = LayoutOf(kind);
  std::string create = "CREATE TABLE IF NOT EXISTS " + Quoted(l.name) + "(\"Date/Time\" TEXT, \"Milliseconds\" INTEGER";
  std::string columns = "\"Date/Time\", \"Milliseconds\"", values = "?1, ?2";
  int n = 3;
  auto add = [&](const char* name, const char* type) {
    create += std::string(", ") + Quoted(name) + " " + type;
    columns += ", " + Quoted(name);
    values += ", ?" + std::to_string(n++);
  };
  for (auto* c : l.numbers) add(c, "INTEGER");
  if (l.bytes)
    add(l.bytes, "BLOB");
  db.exec(create + ")");
  return db.prepare("INSERT INTO " + Quoted(l.name) + "(" + columns + ") VALUES(" + values + ")");
}

using common::Fail;

}  // namespace

namespace detail {

// The part of every sink that knows its table; the table forgets it before it goes.
class TableSink {
 public:
  explicit TableSink(LogTable* table) : table_(table) {}
  virtual ~TableSink() {
    if (table_)
      table_->SinkGone();
  }
  void Detach() { table_ = nullptr; }

 protected:
  // Writes the row, or fails the notification with the engine's text.
  void Write(std::uint64_t fileTime, const std::vector<std::int64_t>& numbers, std::string_view bytes = {}) {
    if (!table_)
      Fail("the log table is closed");
    try {
      table_->Append(fileTime, numbers, bytes);
    } catch (const std::exception& e) {
      logLine(std::string("could not write a row of \"") + table_->name() + "\": " + e.what());
      Fail(e.what());
    }
  }
  static std::string_view Bytes(capnp::Data::Reader data, std::int64_t size) {
    auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(data.size())));
    return {reinterpret_cast<const char*>(data.begin()), n};
  }
  LogTable* table_;
};

template <typename I>
class Sink : public I::Server, public TableSink {
 public:
  using TableSink::TableSink;
  kj::Promise<void> queryInterface(typename Unknown::Server::QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok = iid == capnp::typeId<Unknown>() || iid == capnp::typeId<I>();
    setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return platform::com::SinkDone();
  }
};

class RouterSink final : public Sink<suite::schema::IRouterNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onStatusChange(OnStatusChangeContext c) override {
    auto p = c.getParams();
    // Output from the second argument, Level the fourth, Input the third.
    Write(p.getTimeStamp(), {static_cast<std::int16_t>(p.getOutput()), static_cast<std::int16_t>(p.getLevel()),
                             static_cast<std::int16_t>(p.getInput()), static_cast<std::int16_t>(p.getFlags()),
                             static_cast<std::int16_t>(p.getPanel()), static_cast<std::int16_t>(p.getRsp())});
    return platform::com::SinkDone();
  }
};

class MachineSink final : public Sink<suite::schema::IMachNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onMachineStatus(OnMachineStatusContext c) override {
    auto p = c.getParams();
    Write(p.getTimeStamp(), {p.getMachineNum(), static_cast<std::int16_t>(p.getState())});
    return platform::com::SinkDone();
  }
};

class BoardSink final : public Sink<suite::schema::IBoardNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onBoardInfo(OnBoardInfoContext c) override {
    auto p = c.getParams();
    Write(p.getTimeStamp(), {p.getBoardNum(), static_cast<std::int16_t>(p.getInfoType()), p.getLength()},
          Bytes(p.getInfo(), static_cast<std::uint16_t>(p.getLength())));
    return platform::com::SinkDone();
  }
};

class ErrorSink final : public Sink<suite::schema::IErrNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onErrorStatus(OnErrorStatusContext c) override {
    auto p = c.getParams();
    Write(p.getTimeOfReceipt(), {p.getBoardNumber(), p.getErrorMask(), p.getMessageSize()},
          Bytes(p.getMessage(), p.getMessageSize()));
    return platform::com::SinkDone();
  }
};

}  // namespace detail

LogTable::LogTable(platform::db::Database& db, TableKind kind) : db_(db), kind_(kind), insert_(Prepare(db, kind)) {}

LogTable::~LogTable() {
  *alive_ = false;
  Unsubscribe();
}

void LogTable::Append(std::uint64_t fileTime, const std::vector<std::int64_t>& numbers, std::string_view bytes) {
  platform::db::Transaction t(db_);
  insert_.reset();
  insert_.bind(1, LocalDateTime(FromFileTime(fileTime)));
  insert_.bind(2, static_cast<std::int64_t>(fileTime / 10'000 % 1'000));
  int i = 3;
  for (auto n : numbers) insert_.bind(i++, n);
  if (LayoutOf(kind_).bytes)
    insert_.bindBlob(i, bytes);
  insert_.run();
  insert_.reset();
  t.commit();
  ++rows_;
  ++transactions_;
}

void LogTable::SubscribeAgain(std::uint16_t boardKindMask) {
  // Each attempt waits twice as long as the last, from 1 s to a minute; the first failure
  // and the success after it are logged.
  struct Attempts {
    static kj::Promise<void> From(LogTable* table, std::uint16_t mask, int seconds) {
      return table->Subscribe(mask).then(
          [table, seconds]() -> kj::Promise<void> {
            if (seconds > 1)
              logLine(std::string("subscribed \"") + table->name() + "\" again");
            return kj::READY_NOW;
          },
          [table, mask, seconds](kj::Exception&& e) -> kj::Promise<void> {
            if (seconds == 1)
              logLine(std::string("could not subscribe \"") + table->name() + "\" again: " + e.getDescription().cStr() +
                      "; trying again while the file is open");
            return ServerLoop::current().timer().afterDelay(seconds * kj::SECONDS).then([table, mask, seconds] {
              return From(table, mask, std::min(seconds * 2, 60));
            });
          });
    }
  };
  again_ = Attempts::From(this, boardKindMask, 1).eagerlyEvaluate([](kj::Exception&&) {});
}

void LogTable::SinkGone() {
  sink_ = nullptr;
  cookie_ = -1;
  if (!ServerLoop::exists())
    return;
  ServerLoop::current().tasks().add(kj::evalLater([this, alive = alive_] {
    if (!*alive)
      return;
    connection_ = nullptr;
    unadvise_ = nullptr;
    if (onLost)
      onLost(*this);
  }));
}

void LogTable::Unsubscribe() {
  if (sink_) {
    sink_->Detach();
    sink_ = nullptr;
  }
  if (cookie_ != -1 && unadvise_ && ServerLoop::exists()) {
    ServerLoop::current().tasks().add(unadvise_(cookie_).attach(kj::mv(connection_)).catch_([](kj::Exception&&) {}));
  }
  cookie_ = -1;
  unadvise_ = nullptr;
  connection_ = nullptr;
}

namespace {

// What one kind of subscription names.
struct SubscriptionTexts {
  const char* clsid;
  common::ServerCheck create;
  common::ServerCheck advise;
};

// Creates the status server's component (the link's), hands it the sink and keeps the
// cookie. `advise(link, sink)` sends the subscription, `unadvise(client, cookie)` ends it.
template <typename Link, typename SinkT, typename Advise, typename Unadvise>
kj::Promise<void> SubscribeWith(LogTable* table, std::shared_ptr<bool> alive, const SubscriptionTexts& texts,
                                Advise advise, Unadvise unadvise,
                                std::function<void(kj::Own<platform::com::ClientConnection>, detail::TableSink*,
                                                   std::int32_t, std::function<kj::Promise<void>(std::int32_t)>)>
                                    keep) {
  auto link = std::make_shared<Link>(texts.clsid);
  return link->Create().then([=](links::Creation made) mutable {
    if (!*alive)
      Fail("the log table is closed");
    if (!made.Succeeded())
      common::FailWith(texts.create);
    auto sinkOwn = kj::heap<SinkT>(table);
    auto* sink = sinkOwn.get();
    // Shared, since a capability client copies only from a non-const reference.
    auto client = std::make_shared<typename Link::Client>(kj::mv(link->client()));
    auto connection = link->TakeConnection();
    link->Reset();
    // Made by SinkClient: the status server's notifications, once they come by the connection's
    // lane, reach the sink straight rather than through the RPC library's dispatch.
    auto request = advise(
        *client, platform::com::SinkClient(kj::Own<capnp::Capability::Server>(kj::mv(sinkOwn))).castAs<Unknown>());
    return request.then(
        [=, connection = kj::mv(connection)](auto&& response) mutable {
          if (!*alive || response.getStatus().getCode() < 0) {
            if (*alive)
              sink->Detach();
            common::FailWith(texts.advise);
          }
          keep(kj::mv(connection), sink, response.getCookie(),
               [client, unadvise](std::int32_t cookie) mutable { return unadvise(*client, cookie); });
        },
        [=](kj::Exception&&) {
          if (*alive)
            sink->Detach();
          common::FailWith(texts.advise);
        });
  });
}

}  // namespace

kj::Promise<void> LogTable::Subscribe(std::uint16_t boardKindMask) {
  using namespace suite::schema;
  boardKindMask_ = boardKindMask;
  auto keep = [this](kj::Own<platform::com::ClientConnection> connection, detail::TableSink* sink, std::int32_t cookie,
                     std::function<kj::Promise<void>(std::int32_t)> unadvise) {
    connection_ = kj::mv(connection);
    sink_ = sink;
    cookie_ = cookie;
    unadvise_ = std::move(unadvise);
  };
  auto ignore = [](auto&& sent) { return sent.ignoreResult(); };
  switch (kind_) {
    case TableKind::Router: {
      static const SubscriptionTexts t{
          ids::kRouterStatusServer.capitals(),
          {"SUCCEEDED(CoCreateInstance(CLSID_RouterStatusComponent, NULL, "
           "CLSCTX_LOCAL_SERVER, IID_IRouterStatus, (void**)&m_pRouterStatus))",
           "Failed to create a Router Status Component"},
          {"SUCCEEDED(m_pRouterStatus->AdviseAll(m_pNotify, &m_cookie))", "Failed to start router notification"}};
      using links::RouterStatusClient;
      return SubscribeWith<RouterStatusClient, detail::RouterSink>(
          this, alive_, t,
          [](RouterStatusClient::Client& c, Unknown::Client sink) {
            return RouterStatusClient::AdviseAll(c, kj::mv(sink)).send();
          },
          [ignore](RouterStatusClient::Client& c, std::int32_t cookie) {
            return ignore(RouterStatusClient::UnadviseAll(c, cookie).send());
          },
          keep);
    }
    case TableKind::Machine: {
      static const SubscriptionTexts t{
          ids::kMachineStatusServer.capitals(),
          {"SUCCEEDED(CoCreateInstance(CLSID_MachStatComponent, NULL, "
           "CLSCTX_LOCAL_SERVER, IID_IMachStat, (void**)&m_pMachStat))",
           "Failed to create a Machine Status Component"},
          {"SUCCEEDED(m_pMachStat->Advise(m_pNotify, -1, &m_cookie))", "Failed to start machine status notification"}};
      using links::MachStatClient;
      return SubscribeWith<MachStatClient, detail::MachineSink>(
          this, alive_, t,
          [](MachStatClient::Client& c, Unknown::Client sink) {
            return MachStatClient::Advise(c, kj::mv(sink), -1).send();
          },
          [ignore](MachStatClient::Client& c, std::int32_t cookie) {
            return ignore(MachStatClient::Unadvise(c, -1, cookie).send());
          },
          keep);
    }
    case TableKind::Board: {
      static const SubscriptionTexts t{ids::kBoardStatusServer.capitals(),
                                       {"SUCCEEDED(CoCreateInstance(CLSID_BoardStatComponent, NULL, "
                                        "CLSCTX_LOCAL_SERVER, IID_IBoardStat, (void**)&m_pBoardStat))",
                                        "Failed to create a CardWatch Component"},
                                       {"SUCCEEDED(m_pBoardStat->Advise(m_pNotify, -1, mask, &m_cookie))",
                                        "Failed to start board status notification"}};
      using links::BoardStatClient;
      return SubscribeWith<BoardStatClient, detail::BoardSink>(
          this, alive_, t,
          [mask = boardKindMask](BoardStatClient::Client& c, Unknown::Client sink) {
            return BoardStatClient::Advise(c, kj::mv(sink), -1, mask).send();
          },
          [ignore](BoardStatClient::Client& c, std::int32_t cookie) {
            return ignore(BoardStatClient::Unadvise(c, -1, cookie).send());
          },
          keep);
    }
    case TableKind::Error: {
      static const SubscriptionTexts t{
          ids::kErrorStatusServer.capitals(),
          {"SUCCEEDED(CoCreateInstance(CLSID_ErrStatComponent, NULL, "
           "CLSCTX_LOCAL_SERVER, IID_IErrStat, (void**)&m_pErrStat))",
           "Failed to create a Error Status Component"},
          {"SUCCEEDED(m_pErrStat->Advise(m_pNotify, &m_cookie))", "Failed to start error status notification"}};
      using links::ErrStatClient;
      return SubscribeWith<ErrStatClient, detail::ErrorSink>(
          this, alive_, t,
          [](ErrStatClient::Client& c, Unknown::Client sink) { return ErrStatClient::Advise(c, kj::mv(sink)).send(); },
          [ignore](ErrStatClient::Client& c, std::int32_t cookie) {
            return ignore(ErrStatClient::Unadvise(c, cookie).send());
          },
          keep);
    }
  }
  return kj::READY_NOW;
}

}  // namespace suite::journal
