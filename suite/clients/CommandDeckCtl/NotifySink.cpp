#include "suite/clients/CommandDeckCtl/NotifySink.h"

#include <kj/debug.h>

#include "platform/com/common/Delivery.h"
#include "platform/com/server/Server.h"

namespace suite::commanddeckctl {

namespace {

using platform::com::E_NOINTERFACE;
using platform::com::S_OK;

class NotifySink final : public schema::CommandDeckNotifySink::Server {
 public:
  explicit NotifySink(std::shared_ptr<CommandDeckCtl::Link> link) : link_(std::move(link)) {}

  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok = iid == capnp::typeId<platform::com::schema::Unknown>() ||
              iid == capnp::typeId<schema::ICommandDeckNotify>() || iid == capnp::typeId<schema::IBootpNotify>();
    platform::com::setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return kj::READY_NOW;
  }

  kj::Promise<void> selectSetComplete(SelectSetCompleteContext c) override {
    return deliver([ok = c.getParams().getSuccess() != 0](CommandDeckCtl& control) { control.completed(false, ok); });
  }
  kj::Promise<void> restoreSetComplete(RestoreSetCompleteContext c) override {
    return deliver([ok = c.getParams().getSuccess() != 0](CommandDeckCtl& control) { control.completed(true, ok); });
  }
  kj::Promise<void> allClientsReady(AllClientsReadyContext) override { return signal(3); }
  kj::Promise<void> clientTimedOut(ClientTimedOutContext c) override { return text(4, c.getParams().getText()); }
  kj::Promise<void> configChangeStarted(ConfigChangeStartedContext) override { return signal(5); }
  kj::Promise<void> configChangeCompleted(ConfigChangeCompletedContext) override { return signal(6); }
  kj::Promise<void> fatal(FatalContext c) override { return text(7, c.getParams().getText()); }
  kj::Promise<void> nonFatal(NonFatalContext c) override { return text(8, c.getParams().getText()); }
  kj::Promise<void> info(InfoContext c) override { return text(9, c.getParams().getText()); }

 private:
  template <typename F>
  kj::Promise<void> deliver(F&& raise) {
    if (link_->detached)
      return KJ_EXCEPTION(FAILED, "0x80004005: the control-center control has gone");
    platform::com::deliver([link = link_, raise = std::forward<F>(raise)] {
      if (link->control)
        raise(*link->control);
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> signal(std::int32_t dispid) {
    return deliver([dispid](CommandDeckCtl& control) { control.raiseSignal(dispid); });
  }
  kj::Promise<void> text(std::int32_t dispid, capnp::Text::Reader text) {
    return deliver([dispid, t = std::string(text.cStr())](CommandDeckCtl& control) { control.raiseText(dispid, t); });
  }

  std::shared_ptr<CommandDeckCtl::Link> link_;
};

}  // namespace

kj::Own<capnp::Capability::Server> MakeNotifySink(std::shared_ptr<CommandDeckCtl::Link> link) {
  return kj::heap<NotifySink>(std::move(link));
}

}  // namespace suite::commanddeckctl
