#include "suite/programs/TKSConsole/SuiteServerLink.h"

#include <atomic>
#include <type_traits>

#include "platform/com/Delivery.h"
#include "platform/com/Server.h"
#include "suite/lib/clientkit/SinkCapability.h"
#include "suite/schema/tksserver.capnp.h"

namespace suite::console {

using platform::com::ComError;
using platform::com::ComPtr;
using suite::schema::ClsTKSServer;

namespace {

constexpr const char* kSuiteServerClass = "TKS_Server.clsTKS_Server";

}  // namespace

// What the sink and the link share: the handlers, and whether the link still lives (a late
// event after the release is dropped).
struct SuiteServerLink::Shared {
  ServerChange onChange;
  Message onMessage;
  std::atomic<bool> alive{true};
  ComPtr<ClsTKSServer> server;
  std::unique_ptr<clientkit::SinkCapability> sink;
};

namespace {

class EventSink final : public suite::schema::ClsTKSServerEvents::Server {
 public:
  explicit EventSink(std::weak_ptr<SuiteServerLink::Shared> shared) : shared_(std::move(shared)) {}

  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok = iid == capnp::typeId<platform::com::schema::Unknown>() ||
              iid == capnp::typeId<suite::schema::ClsTKSServerEvents>();
    platform::com::setStatus(c.getResults().initStatus(), ok ? platform::com::S_OK : platform::com::E_NOINTERFACE,
                             ok ? "" : "no such interface");
    return kj::READY_NOW;
  }
  kj::Promise<void> eventTKSServerChange(EventTKSServerChangeContext c) override {
    const std::int16_t idx = c.getParams().getIdxServer();
    platform::com::deliver([weak = shared_, idx] {
      if (auto shared = weak.lock(); shared && shared->alive && shared->onChange)
        shared->onChange(idx);
    });
    return kj::READY_NOW;
  }
  kj::Promise<void> eventTKSMessage(EventTKSMessageContext c) override {
    auto p = c.getParams();
    platform::com::deliver(
        [weak = shared_, message = p.getIntMessage(), var = p.getIntVar(), text = std::string(p.getStrVar().cStr())] {
          if (auto shared = weak.lock(); shared && shared->alive && shared->onMessage)
            shared->onMessage(message, var, text);
        });
    return kj::READY_NOW;
  }

 private:
  std::weak_ptr<SuiteServerLink::Shared> shared_;
};

void check(ComPtr<ClsTKSServer>& server, platform::com::HRESULT hr) {
  if (platform::com::FAILED(hr))
    throw ComError(hr, server.GetErrorInfo().value_or("the suite server's call failed"));
}

}  // namespace

std::shared_ptr<SuiteServerLink> SuiteServerLink::Create(const std::optional<std::string>& host,
                                                         ServerChange onChange, Message onMessage) {
  std::shared_ptr<SuiteServerLink> link(new SuiteServerLink());
  link->shared_ = std::make_shared<Shared>();
  link->shared_->onChange = std::move(onChange);
  link->shared_->onMessage = std::move(onMessage);
  link->shared_->server = platform::com::CreateInstance<ClsTKSServer>(kSuiteServerClass, host);
  std::weak_ptr<Shared> weak = link->shared_;
  link->shared_->sink =
      std::make_unique<clientkit::SinkCapability>([weak] { return kj::heap<EventSink>(weak); });
  auto& sink = *link->shared_->sink;
  check(link->shared_->server, link->shared_->server.call(
                                   [&sink](auto& c) {
                                     auto req = c.adviseRequest();
                                     req.setSink(sink.client().template castAs<suite::schema::ClsTKSServerEvents>());
                                     return req.send();
                                   },
                                   [&](auto& r) { link->cookie_ = r.getCookie(); }));
  return link;
}

SuiteServerLink::~SuiteServerLink() {
  shared_->alive = false;
  // The events end with the instance; an unadvise on a broken connection fails quietly.
  shared_->server.call([cookie = cookie_](auto& c) {
    auto req = c.unadviseRequest();
    req.setCookie(cookie);
    return req.send();
  });
  shared_->server.Release();
  shared_->sink.reset();
}

template <typename Value, typename Send>
Value SuiteServerLink::ask(Send&& send) {
  Value value{};
  check(shared_->server, shared_->server.call(std::forward<Send>(send), [&](auto& r) {
    if constexpr (std::is_same_v<Value, std::string>)
      value = r.getValue().cStr();
    else
      value = static_cast<Value>(r.getValue());
  }));
  return value;
}

std::int16_t SuiteServerLink::ClientRegister(const std::string& clientName) {
  return ask<std::int16_t>([&](auto& c) {
    auto req = c.clientRegisterRequest();
    req.setClientName(clientName);
    return req.send();
  });
}
std::int16_t SuiteServerLink::ClientUnRegister() {
  return ask<std::int16_t>([](auto& c) { return c.clientUnRegisterRequest().send(); });
}
std::int16_t SuiteServerLink::intClientCount() {
  return ask<std::int16_t>([](auto& c) { return c.getIntClientCountRequest().send(); });
}
std::string SuiteServerLink::GetServerInfo_ActiveSet() {
  return ask<std::string>([](auto& c) { return c.getServerInfoActiveSetRequest().send(); });
}
std::string SuiteServerLink::GetServerInfo_ComputerName() {
  return ask<std::string>([](auto& c) { return c.getServerInfoComputerNameRequest().send(); });
}
std::int16_t SuiteServerLink::GetServerInfo_OSPlatform() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSPlatformRequest().send(); });
}
std::int16_t SuiteServerLink::GetServerInfo_OSVersionMajor() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionMajorRequest().send(); });
}
std::int16_t SuiteServerLink::GetServerInfo_OSVersionMinor() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionMinorRequest().send(); });
}
std::int16_t SuiteServerLink::GetServerInfo_OSVersionBuild() {
  return ask<std::int16_t>([](auto& c) { return c.getServerInfoOSVersionBuildRequest().send(); });
}
std::string SuiteServerLink::GetServerInfo_AppReleaseVersion() {
  return ask<std::string>([](auto& c) { return c.getServerInfoAppReleaseVersionRequest().send(); });
}
double SuiteServerLink::GetServerInfo_Time() {
  return ask<double>([](auto& c) { return c.getServerInfoTimeRequest().send(); });
}

namespace {

// The requests that name a row of the suite server's table.
template <typename Request>
auto forRow(Request request, std::int16_t idx) {
  return [request, idx](auto& c) {
    auto req = (c.*request)(nullptr);
    req.setIdxServer(idx);
    return req.send();
  };
}

}  // namespace

std::string SuiteServerLink::GetTKSServerName(std::int16_t idx) {
  return ask<std::string>(forRow(&ClsTKSServer::Client::getTKSServerNameRequest, idx));
}
std::int32_t SuiteServerLink::GetTKSServerStatus(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::getTKSServerStatusRequest, idx));
}
std::int32_t SuiteServerLink::ReqTKSServerStart(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::reqTKSServerStartRequest, idx));
}
std::int32_t SuiteServerLink::ReqTKSServerStop(std::int16_t idx) {
  return ask<std::int32_t>(forRow(&ClsTKSServer::Client::reqTKSServerStopRequest, idx));
}

int ConsoleErrorNumber(std::int32_t hresult) {
  switch (static_cast<std::uint32_t>(hresult)) {
    case static_cast<std::uint32_t>(platform::com::E_ACCESSDENIED):
      return 70;
    case static_cast<std::uint32_t>(platform::com::REGDB_E_CLASSNOTREG):
    case static_cast<std::uint32_t>(platform::com::CO_E_SERVER_EXEC_FAILURE):
    case static_cast<std::uint32_t>(platform::com::RPC_S_SERVER_UNAVAILABLE):
      return 429;
    case static_cast<std::uint32_t>(platform::com::RPC_E_DISCONNECTED):
      return 91;
    case static_cast<std::uint32_t>(platform::com::E_INVALIDARG):
      return 5;
    default:
      return hresult;
  }
}

}  // namespace suite::console
