#include "suite/servers/TKSServer/clsTKS_Server.h"

#include <kj/time.h>
#include <kj/vector.h>

#include "platform/com/server/ServerLoop.h"
#include "suite/lib/clientkit/ReleaseText.h"
#include "suite/servers/TKSServer/ServerInfo.h"
#include "suite/servers/TKSServer/ServerTable.h"
#include "suite/servers/TKSServer/modMain.h"

namespace suite::tksserver {

namespace {

using platform::com::S_OK;
using platform::com::setStatus;

// The automation "Overflow" error of a value that does not fit its 16-bit result.
constexpr platform::com::HRESULT kOverflow = static_cast<platform::com::HRESULT>(0x800A0006);
// CONNECT_E_NOCONNECTION: no event connection under that cookie.
constexpr platform::com::HRESULT kNoConnection = static_cast<platform::com::HRESULT>(0x80040200);

// A delivery that does not answer within this time counts as failed, so that one stuck
// client cannot hold up a request of another.
constexpr auto kDeliveryLimit = 10 * kj::SECONDS;

std::uint64_t nextSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

template <typename Context, typename T>
kj::Promise<void> answer(Context& context, T value) {
  auto results = context.getResults();
  setStatus(results.initStatus(), S_OK);
  results.setValue(value);
  return kj::READY_NOW;
}

template <typename Context>
kj::Promise<void> done(Context& context) {
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

// An operating-system field as a 16-bit result: 0 when the query failed, the overflow error
// when the field is beyond 16 bits.
template <typename Context>
kj::Promise<void> osField(Context& context, std::int64_t OsVersion::*field) {
  auto version = QueryOsVersion();
  std::int64_t value = version ? (*version).*field : 0;
  if (value < -32768 || value > 32767) {
    setStatus(context.getResults().initStatus(), kOverflow, "Overflow");
    return kj::READY_NOW;
  }
  return answer(context, static_cast<std::int16_t>(value));
}

kj::Promise<void> deliver(kj::Promise<void> call) {
  auto& timer = platform::com::ServerLoop::current().timer();
  return call.exclusiveJoin(timer.afterDelay(kDeliveryLimit)).catch_([](kj::Exception&&) {});
}

}  // namespace

clsTKS_Server::clsTKS_Server() : serial_(nextSerial()) {
  ModMain::Get().ResetStatusCounter();
}

clsTKS_Server::~clsTKS_Server() = default;

kj::Promise<void> clsTKS_Server::FireEventTKSServerChange(std::int16_t idxServer) {
  intClientCount_ = ModMain::Get().RegisteredClients();
  kj::Vector<kj::Promise<void>> calls;
  for (auto& [cookie, sink] : sinks_) {
    auto req = sink.eventTKSServerChangeRequest();
    req.setIdxServer(idxServer);
    calls.add(deliver(req.send().ignoreResult()));
  }
  return kj::joinPromises(calls.releaseAsArray());
}

kj::Promise<void> clsTKS_Server::FireEventTKSMessage(std::int16_t intMessage, std::int16_t intVar,
                                                     const std::string& strVar) {
  kj::Vector<kj::Promise<void>> calls;
  for (auto& [cookie, sink] : sinks_) {
    auto req = sink.eventTKSMessageRequest();
    req.setIntMessage(intMessage);
    req.setIntVar(intVar);
    req.setStrVar(strVar);
    calls.add(deliver(req.send().ignoreResult()));
  }
  return kj::joinPromises(calls.releaseAsArray());
}

void clsTKS_Server::onDisconnect() {
  // The client is gone: its sinks answer no more, and its slots are freed once this call
  // (made while the loop walks its components) is over.
  sinks_.clear();
  auto serial = serial_;
  platform::com::ServerLoop::current().tasks().add(
      kj::evalLater([serial] { return ModMain::Get().ClientGone(serial); }));
}

kj::Promise<void> clsTKS_Server::getIntTest(GetIntTestContext context) {
  auto results = context.getResults();
  setStatus(results.initStatus(), S_OK);
  auto value = results.initValue();
  std::visit(
      [&](auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          value.setEmpty();
        else if constexpr (std::is_same_v<V, std::int32_t>)
          value.setInteger(v);
        else if constexpr (std::is_same_v<V, double>)
          value.setReal(v);
        else if constexpr (std::is_same_v<V, std::string>)
          value.setText(v);
        else
          value.setObject(v.template castAs<platform::com::schema::Unknown>());
      },
      intTest_);
  return kj::READY_NOW;
}

kj::Promise<void> clsTKS_Server::letIntTest(LetIntTestContext context) {
  auto value = context.getParams().getValue();
  switch (value.which()) {
    case schema::TKSVariant::EMPTY:
      intTest_ = std::monostate{};
      break;
    case schema::TKSVariant::INTEGER:
      intTest_ = value.getInteger();
      break;
    case schema::TKSVariant::REAL:
      intTest_ = value.getReal();
      break;
    case schema::TKSVariant::TEXT:
      intTest_ = std::string(value.getText());
      break;
    case schema::TKSVariant::OBJECT:
      intTest_ = capnp::Capability::Client(value.getObject());
      break;
  }
  return done(context);
}

kj::Promise<void> clsTKS_Server::setIntTest(SetIntTestContext context) {
  auto value = context.getParams().getValue();
  if (value.isObject())
    intTest_ = capnp::Capability::Client(value.getObject());
  else
    intTest_ = std::monostate{};
  return done(context);
}

kj::Promise<void> clsTKS_Server::getIntClientCount(GetIntClientCountContext context) {
  return answer(context, intClientCount_);
}

kj::Promise<void> clsTKS_Server::letIntClientCount(LetIntClientCountContext context) {
  intClientCount_ = context.getParams().getValue();
  return done(context);
}

kj::Promise<void> clsTKS_Server::getServerInfoActiveSet(GetServerInfoActiveSetContext context) {
  return ModMain::Get()
      .ReadActiveSet()
      .catch_([](kj::Exception&&) { return std::string(); })
      .then([context](std::string name) mutable { return answer(context, name.c_str()); });
}

kj::Promise<void> clsTKS_Server::clientUnRegister(ClientUnRegisterContext context) {
  return ModMain::Get().UnregisterClient(intClientIndex_).then([context]() mutable {
    return answer(context, std::int16_t{0});
  });
}

kj::Promise<void> clsTKS_Server::clientRegister(ClientRegisterContext context) {
  // The client's name is accepted and not kept.
  return ModMain::Get().RegisterClient(*this).then([this, context](std::int16_t index) mutable {
    intClientIndex_ = index;
    return answer(context, index);
  });
}

kj::Promise<void> clsTKS_Server::fireEventTKSServerChange(FireEventTKSServerChangeContext context) {
  auto idx = context.getParams().getIdxServer();
  return FireEventTKSServerChange(idx).then([context]() mutable { return done(context); });
}

kj::Promise<void> clsTKS_Server::fireEventTKSMessage(FireEventTKSMessageContext context) {
  auto p = context.getParams();
  return FireEventTKSMessage(p.getIntMessage(), p.getIntVar(), p.getStrVar()).then([context]() mutable {
    return done(context);
  });
}

kj::Promise<void> clsTKS_Server::getTKSServerGUID(GetTKSServerGUIDContext context) {
  return answer(context, GetTKSServerGUID(context.getParams().getIdxServer()).c_str());
}

kj::Promise<void> clsTKS_Server::getTKSServerName(GetTKSServerNameContext context) {
  return answer(context, GetTKSServerName(context.getParams().getIdxServer()).c_str());
}

kj::Promise<void> clsTKS_Server::initialize(InitializeContext context) {
  return answer(context, std::int32_t{0});
}

kj::Promise<void> clsTKS_Server::getTKSServerStatus(GetTKSServerStatusContext context) {
  int idx = context.getParams().getIdxServer();
  return answer(context, RowStatus(idx, ModMain::Get().Held(idx)));
}

kj::Promise<void> clsTKS_Server::reqTKSServerStop(ReqTKSServerStopContext context) {
  int idx = context.getParams().getIdxServer();
  auto& main = ModMain::Get();
  main.DisconnectServer(idx);
  // An index outside the table announces nothing.
  kj::Promise<void> announced =
      idx >= 0 && idx < kServerCount ? main.BroadcastServerChange(idx) : kj::Promise<void>(kj::READY_NOW);
  return announced.then([context, idx]() mutable { return answer(context, RowStatus(idx, ModMain::Get().Held(idx))); });
}

kj::Promise<void> clsTKS_Server::reqTKSServerStart(ReqTKSServerStartContext context) {
  int idx = context.getParams().getIdxServer();
  // The change is announced whether the creation succeeded or not, and for any index.
  return ModMain::Get()
      .ConnectServer(idx)
      .then([idx] { return ModMain::Get().BroadcastServerChange(idx); })
      .then([context, idx]() mutable { return answer(context, RowStatus(idx, ModMain::Get().Held(idx))); });
}

kj::Promise<void> clsTKS_Server::getServerInfoAppVersionRevision(GetServerInfoAppVersionRevisionContext context) {
  return answer(context, kVersionRevision);
}
kj::Promise<void> clsTKS_Server::getServerInfoAppVersionMinor(GetServerInfoAppVersionMinorContext context) {
  return answer(context, kVersionMinor);
}
kj::Promise<void> clsTKS_Server::getServerInfoAppRevisionMajor(GetServerInfoAppRevisionMajorContext context) {
  return answer(context, kVersionMajor);
}
kj::Promise<void> clsTKS_Server::getServerInfoAppName(GetServerInfoAppNameContext context) {
  return answer(context, kAppTitle);
}

// The client-information setters and the connect requests keep nothing and answer 0.
kj::Promise<void> clsTKS_Server::setClientInfoAppVersionRevision(SetClientInfoAppVersionRevisionContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoAppVersionMinor(SetClientInfoAppVersionMinorContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoAppVersionMajor(SetClientInfoAppVersionMajorContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoAppName(SetClientInfoAppNameContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::reqClientDisconnect(ReqClientDisconnectContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::reqClientConnect(ReqClientConnectContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoOSVersionBuild(SetClientInfoOSVersionBuildContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoOSVersionMinor(SetClientInfoOSVersionMinorContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoOSVersionMajor(SetClientInfoOSVersionMajorContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoOSPlatform(SetClientInfoOSPlatformContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoIPAddress(SetClientInfoIPAddressContext context) {
  return answer(context, std::int16_t{0});
}
kj::Promise<void> clsTKS_Server::setClientInfoComputerName(SetClientInfoComputerNameContext context) {
  return answer(context, std::int16_t{0});
}

kj::Promise<void> clsTKS_Server::getClientInfoStatus(GetClientInfoStatusContext context) {
  return answer(context, ModMain::Get().NextStatus());
}

kj::Promise<void> clsTKS_Server::getClientInfoComputerName(GetClientInfoComputerNameContext context) {
  return answer(context, "");
}

kj::Promise<void> clsTKS_Server::getServerInfoOSPlatform(GetServerInfoOSPlatformContext context) {
  return osField(context, &OsVersion::platform);
}

kj::Promise<void> clsTKS_Server::getClientInfoClients(GetClientInfoClientsContext context) {
  return answer(context, intClientIndex_);
}

kj::Promise<void> clsTKS_Server::getServerInfoTime(GetServerInfoTimeContext context) {
  return answer(context, AutomationDateNow());
}

kj::Promise<void> clsTKS_Server::getServerInfoIPAddress(GetServerInfoIPAddressContext context) {
  return answer(context, "");
}

kj::Promise<void> clsTKS_Server::getServerInfoOSVersionBuild(GetServerInfoOSVersionBuildContext context) {
  return osField(context, &OsVersion::build);
}
kj::Promise<void> clsTKS_Server::getServerInfoOSVersionMinor(GetServerInfoOSVersionMinorContext context) {
  return osField(context, &OsVersion::minor);
}
kj::Promise<void> clsTKS_Server::getServerInfoOSVersionMajor(GetServerInfoOSVersionMajorContext context) {
  return osField(context, &OsVersion::major);
}

kj::Promise<void> clsTKS_Server::getServerInfoComputerName(GetServerInfoComputerNameContext context) {
  return answer(context, ComputerName().c_str());
}

kj::Promise<void> clsTKS_Server::getServerInfoAppReleaseVersion(GetServerInfoAppReleaseVersionContext context) {
  return answer(context, suite::clientkit::ReleaseText().c_str());
}

kj::Promise<void> clsTKS_Server::advise(AdviseContext context) {
  auto cookie = nextCookie_++;
  sinks_.emplace(cookie, context.getParams().getSink());
  auto results = context.getResults();
  setStatus(results.initStatus(), S_OK);
  results.setCookie(cookie);
  return kj::READY_NOW;
}

kj::Promise<void> clsTKS_Server::unadvise(UnadviseContext context) {
  bool found = sinks_.erase(context.getParams().getCookie()) != 0;
  setStatus(context.getResults().initStatus(), found ? S_OK : kNoConnection, found ? "" : "no such connection");
  return kj::READY_NOW;
}

}  // namespace suite::tksserver
