#include "suite/clients/controls/shared/ControlSinks.h"

#include <arpa/inet.h>

#include <kj/debug.h>

#include "platform/com/common/Delivery.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/server/Server.h"
#include "suite/schema/boardstat.capnp.h"
#include "suite/schema/controlsinks.capnp.h"
#include "suite/schema/deckcontrol.capnp.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/filexfer.capnp.h"
#include "suite/schema/machstat.capnp.h"

namespace suite::controls {

namespace {

using platform::com::E_NOINTERFACE;
using platform::com::S_OK;

template <typename Notice>
kj::Promise<void> deliver(const std::shared_ptr<SinkLink<Notice>>& link, Notice notice) {
  if (link->detached)
    return KJ_EXCEPTION(FAILED, "0x80004005: the status control has gone");
  platform::com::deliver([link, notice = std::move(notice)] {
    if (link->handle)
      link->handle(notice);
  });
  return platform::com::SinkDone();
}

template <typename Context>
kj::Promise<void> answerQuery(Context& c, std::initializer_list<std::uint64_t> iids) {
  const auto iid = c.getParams().getIid();
  bool ok = iid == capnp::typeId<platform::com::schema::Unknown>();
  for (auto i : iids) ok = ok || iid == i;
  platform::com::setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
  return platform::com::SinkDone();
}

class RouterSink final : public schema::RouterStatusSink::Server {
 public:
  explicit RouterSink(std::shared_ptr<SinkLink<RouterNotice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<schema::IRouterNotify>(), capnp::typeId<schema::IRouterNotify3>()});
  }
  kj::Promise<void> onStatusChange(OnStatusChangeContext c) override {
    auto p = c.getParams();
    return deliver(link_, RouterNotice{false, p.getCookie(), p.getOutput(), p.getInput(), p.getLevel(), 0, p.getFlags(),
                                       p.getPanel(), p.getRsp(), 0, p.getTimeStamp()});
  }
  kj::Promise<void> onSwitchResponse(OnSwitchResponseContext c) override {
    auto p = c.getParams();
    return deliver(link_, RouterNotice{true, p.getCookie(), p.getOutput(), p.getInput(), p.getLevel(), p.getWord2(), 0,
                                       p.getPanel(), p.getRsp(), p.getWord7(), p.getTimeStamp()});
  }

 private:
  std::shared_ptr<SinkLink<RouterNotice>> link_;
};

class BoardSink final : public schema::IBoardNotify::Server {
 public:
  explicit BoardSink(std::shared_ptr<SinkLink<BoardNotice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<schema::IBoardNotify>()});
  }
  kj::Promise<void> onBoardInfo(OnBoardInfoContext c) override {
    auto p = c.getParams();
    auto info = p.getInfo();
    return deliver(link_, BoardNotice{p.getCookie(), p.getBoardNum(), p.getInfoType(),
                                      std::vector<std::uint8_t>(info.begin(), info.end()), p.getTimeStamp()});
  }

 private:
  std::shared_ptr<SinkLink<BoardNotice>> link_;
};

class ErrorSink final : public schema::IErrNotify::Server {
 public:
  explicit ErrorSink(std::shared_ptr<SinkLink<ErrorNotice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<schema::IErrNotify>()});
  }
  kj::Promise<void> onErrorStatus(OnErrorStatusContext c) override {
    auto p = c.getParams();
    auto bytes = p.getMessage();
    // The message is a text of at most its size, ended early by a NUL.
    std::string message(bytes.begin(), bytes.end());
    if (auto nul = message.find('\0'); nul != std::string::npos)
      message.resize(nul);
    return deliver(link_, ErrorNotice{p.getCookie(), p.getBoardNumber(), p.getErrorMask(), p.getMessageSize(),
                                      std::move(message), p.getTimeOfReceipt()});
  }

 private:
  std::shared_ptr<SinkLink<ErrorNotice>> link_;
};

class MachineSink final : public schema::IMachNotify::Server {
 public:
  explicit MachineSink(std::shared_ptr<SinkLink<MachineNotice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<schema::IMachNotify>()});
  }
  kj::Promise<void> onMachineStatus(OnMachineStatusContext c) override {
    auto p = c.getParams();
    return deliver(link_, MachineNotice{p.getCookie(), p.getMachineNum(), p.getState(), p.getTimeStamp()});
  }

 private:
  std::shared_ptr<SinkLink<MachineNotice>> link_;
};

class DeckSink final : public schema::IDeckNotify::Server {
 public:
  explicit DeckSink(std::shared_ptr<SinkLink<DeckNotice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<schema::IDeckNotify>()});
  }
  kj::Promise<void> onDeckStatus(OnDeckStatusContext c) override {
    auto p = c.getParams();
    return deliver(link_, DeckNotice{p.getCookie(), p.getMachineNum(), p.getValue1(), p.getValue2(), p.getValue3(),
                                     p.getValue4(), p.getKind(), p.getTimeStamp()});
  }

 private:
  std::shared_ptr<SinkLink<DeckNotice>> link_;
};

class TransferSink final : public suite::schema::IFileXferNotify::Server {
 public:
  using Notice = TransferNotice;
  explicit TransferSink(std::shared_ptr<SinkLink<Notice>> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, {capnp::typeId<suite::schema::IFileXferNotify>()});
  }
  kj::Promise<void> transferStarted(TransferStartedContext c) override {
    auto p = c.getParams();
    auto n = of(Notice::Kind::Started, p);
    n.path = p.getPath().cStr();
    n.size = p.getSize();
    return deliver(link_, std::move(n));
  }
  kj::Promise<void> transferProgress(TransferProgressContext c) override {
    auto p = c.getParams();
    auto n = of(Notice::Kind::Progress, p);
    n.size = p.getBytes();
    return deliver(link_, std::move(n));
  }
  kj::Promise<void> transferStatus(TransferStatusContext c) override {
    auto p = c.getParams();
    auto n = of(Notice::Kind::Status, p);
    n.status = p.getStatus();
    n.timeouts = p.getTimeouts();
    n.text = p.getText().cStr();
    return deliver(link_, std::move(n));
  }

 private:
  // The notice of a kind for the board and transfer of the event.
  template <typename Params>
  static Notice of(Notice::Kind kind, Params p) {
    Notice n;
    n.kind = kind;
    n.client = ntohl(p.getClient());
    n.transfer = p.getTransfer();
    return n;
  }
  std::shared_ptr<SinkLink<Notice>> link_;
};

}  // namespace

kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<TransferNotice>> link) {
  return kj::heap<TransferSink>(std::move(link));
}

kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<RouterNotice>> link) {
  return kj::heap<RouterSink>(std::move(link));
}
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<BoardNotice>> link) {
  return kj::heap<BoardSink>(std::move(link));
}
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<ErrorNotice>> link) {
  return kj::heap<ErrorSink>(std::move(link));
}
kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<MachineNotice>> link) {
  return kj::heap<MachineSink>(std::move(link));
}

kj::Own<capnp::Capability::Server> MakeSink(std::shared_ptr<SinkLink<DeckNotice>> link) {
  return kj::heap<DeckSink>(std::move(link));
}

double OleDate(std::uint64_t fileTime) {
  constexpr double kTicksPerDay = 864000000000.0;
  constexpr double kDaysFrom1601To1899 = 109205.0;  // 1601-01-01 to 1899-12-30
  return static_cast<double>(fileTime) / kTicksPerDay - kDaysFrom1601To1899;
}

}  // namespace suite::controls
