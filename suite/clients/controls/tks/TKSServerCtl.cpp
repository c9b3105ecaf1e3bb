#include "suite/clients/controls/tks/TKSServerCtl.h"

#include <atomic>
#include <type_traits>

#include "platform/com/common/Delivery.h"
#include "platform/com/server/Server.h"

namespace suite::controls {

using schema::ClsTKSServer;

namespace {

constexpr const char* kSuiteServerName = "TKS Server";
// The text of a failed call whose server gave none.
constexpr const char* kSuiteCallFailed = "the suite server's call failed";

}  // namespace

struct TKSServerCtl::Shared {
  std::atomic<Events*> events{nullptr};  // null once the control has gone
};

namespace {

class SuiteServerEventSink final : public schema::ClsTKSServerEvents::Server {
 public:
  explicit SuiteServerEventSink(std::weak_ptr<TKSServerCtl::Shared> shared) : shared_(std::move(shared)) {}

  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok =
        iid == capnp::typeId<platform::com::schema::Unknown>() || iid == capnp::typeId<schema::ClsTKSServerEvents>();
    platform::com::setStatus(c.getResults().initStatus(), ok ? platform::com::S_OK : platform::com::E_NOINTERFACE,
                             ok ? "" : "no such interface");
    return kj::READY_NOW;
  }
  kj::Promise<void> eventTKSServerChange(EventTKSServerChangeContext c) override {
    const std::int16_t idx = c.getParams().getIdxServer();
    platform::com::deliver([weak = shared_, idx] {
      if (auto shared = weak.lock(); shared)
        if (TKSServerCtl::Events* events = shared->events)
          events->TKSServerChange(idx);
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> eventTKSMessage(EventTKSMessageContext c) override {
    auto p = c.getParams();
    platform::com::deliver(
        [weak = shared_, message = p.getIntMessage(), var = p.getIntVar(), text = std::string(p.getStrVar().cStr())] {
          if (auto shared = weak.lock(); shared)
            if (TKSServerCtl::Events* events = shared->events)
              events->TKSMessage(message, var, text);
        });
    return kj::READY_NOW;
  }

 private:
  std::weak_ptr<TKSServerCtl::Shared> shared_;
};

}  // namespace

TKSServerCtl::TKSServerCtl(const std::optional<std::string>& host)
    : server_(kProgId, kSuiteServerName, host), shared_(std::make_shared<Shared>()) {
  server_.get(kSuiteCallFailed);
  shared_->events = &on;
  std::weak_ptr<Shared> weak = shared_;
  sink_ = std::make_unique<clientkit::SinkCapability>([weak] { return kj::heap<SuiteServerEventSink>(weak); });
  server_.call(
      kSuiteCallFailed,
      [&](auto& c) {
        auto r = c.adviseRequest();
        r.setSink(sink_->client().template castAs<schema::ClsTKSServerEvents>());
        return r;
      },
      [&](auto& r) { cookie_ = r.getCookie(); });
}

TKSServerCtl::~TKSServerCtl() {
  shared_->events = nullptr;
  try {
    server_.call(
        kSuiteCallFailed,
        [cookie = cookie_](auto& c) {
          auto r = c.unadviseRequest();
          r.setCookie(cookie);
          return r;
        },
        [](auto&) {});
  } catch (const clientkit::AutomationError&) {
    // The events end with the instance.
  }
  server_.reset();
  sink_.reset();
}

template <typename Value, typename Send>
Value TKSServerCtl::ask(Send&& send) {
  Value value{};
  server_.call(kSuiteCallFailed, std::forward<Send>(send), [&](auto& r) {
    if constexpr (std::is_same_v<Value, std::string>)
      value = r.getValue().cStr();
    else
      value = static_cast<Value>(r.getValue());
  });
  return value;
}

std::int16_t TKSServerCtl::ClientRegister(const std::string& clientName) {
  return ask<std::int16_t>([&](auto& c) {
    auto r = c.clientRegisterRequest();
    r.setClientName(clientName);
    return r;
  });
}
std::int16_t TKSServerCtl::ClientUnRegister() {
  return ask<std::int16_t>([](auto& c) { return c.clientUnRegisterRequest(); });
}
std::int16_t TKSServerCtl::intClientCount() {
  return ask<std::int16_t>([](auto& c) { return c.getIntClientCountRequest(); });
}
std::string TKSServerCtl::GetServerInfo_ActiveSet() {
  return ask<std::string>([](auto& c) { return c.getServerInfoActiveSetRequest(); });
}
std::string TKSServerCtl::GetServerInfo_ComputerName() {
  return ask<std::string>([](auto& c) { return c.getServerInfoComputerNameRequest(); });
}
std::int16_t TKSServerCtl::GetServerInfo_OSPlatform() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSPlatformRequest(); });
}
std::int16_t TKSServerCtl::GetServerInfo_OSVersionMajor() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionMajorRequest(); });
}
std::int16_t TKSServerCtl::GetServerInfo_OSVersionMinor() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionMinorRequest(); });
}
std::int16_t TKSServerCtl::GetServerInfo_OSVersionBuild() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionBuildRequest(); });
}
std::string TKSServerCtl::GetServerInfo_AppReleaseVersion() {
  return ask<std::string>([](auto& c) { return c.getServerInfoAppReleaseVersionRequest(); });
}
double TKSServerCtl::GetServerInfo_Time() {
  return ask<double>([](auto& c) { return c.getServerInfoTimeRequest(); });
}

namespace {

// The requests that name a row of the suite server's table.
template <typename Request>
auto forRow(Request request, std::int16_t idx) {
  return [request, idx](auto& c) {
    auto r = (c.*request)(nullptr);
    r.setIdxServer(idx);
    return r;
  };
}

}  // namespace

std::string TKSServerCtl::GetTKSServerName(std::int16_t idx) {
  return ask<std::string>(forRow(&ClsTKSServer::Client::getTKSServerNameRequest, idx));
}
std::int32_t TKSServerCtl::GetTKSServerStatus(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::getTKSServerStatusRequest, idx));
}
std::int32_t TKSServerCtl::ReqTKSServerStart(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::reqTKSServerStartRequest, idx));
}
std::int32_t TKSServerCtl::ReqTKSServerStop(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::reqTKSServerStopRequest, idx));
}

}  // namespace suite::controls
