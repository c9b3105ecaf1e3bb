// The router status server's subscription calls from three clients against the real router
// status component, on a server loop of this process: its table sized from configuration
// components that this process serves on their sockets (4 inputs, 3 outputs, 2 levels, one
// board), its socket on the loopback.
//
// Input: operations, each a byte (its low three bits the call, the next two the client) and its
// arguments (see Step): advise and adviseAll with a sink that answers the status notify
// interface, that and the response one, or neither; unadvise and unadviseAll with a cookie the
// client was given, one another client was given, one already ended, or any number; a physical
// status request; a client's release and another in its place.
// Checks, after every call: the live subscriptions of the process are exactly those given and not
// yet ended (a subscription answering both interfaces is two, under one cookie), so a forged or
// stale cookie ends nothing and a client's own cookie ends its own subscription; a cookie given
// is no live one; a client's release ends all it held.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include "fuzz/fuzzCheck.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/server/NotificationList.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/schema/routerstat.capnp.h"
#include "suite/schema/setup.capnp.h"
#include "suite/schema/tables.capnp.h"
#include "suite/servers/FileXferServer/tftp/TftpServer.h"
#include "suite/servers/MatrixStatusServer/RouterStatusComponent.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace router_status_subscriptions_fuzz {

namespace fs = std::filesystem;
namespace schema = suite::schema;
using platform::com::schema::Unknown;

constexpr std::uint16_t kOutputs = 3, kLevels = 2;

template <typename Results>
void StatusOk(Results r) {
  r.initStatus().setCode(0);
}

class StatusSwitchOut final : public schema::ISwitcherOutput::Server {
  kj::Promise<void> getNumOutputs(GetNumOutputsContext c) override {
    StatusOk(c.getResults());
    c.getResults().setNumOut(kOutputs);
    return kj::READY_NOW;
  }
};
class StatusSwitchDesc final : public schema::ISwitcherDescription::Server {
  kj::Promise<void> getTotalLevels(GetTotalLevelsContext c) override {
    StatusOk(c.getResults());
    c.getResults().setLevelCnt(kLevels);
    return kj::READY_NOW;
  }
  kj::Promise<void> getBoardNum(GetBoardNumContext c) override {
    StatusOk(c.getResults());
    c.getResults().setBoardNum(0);
    return kj::READY_NOW;
  }
};
class StatusNetDesc final : public schema::INetDescTable::Server {
  kj::Promise<void> getNumBoards(GetNumBoardsContext c) override {
    StatusOk(c.getResults());
    c.getResults().setNumBoards(1);
    return kj::READY_NOW;
  }
  kj::Promise<void> getBoardName(GetBoardNameContext c) override {
    StatusOk(c.getResults());
    c.getResults().setBoardName("MAIN");
    c.getResults().setNameLen(4);
    return kj::READY_NOW;
  }
  kj::Promise<void> isRedundant(IsRedundantContext c) override {
    StatusOk(c.getResults());
    return kj::READY_NOW;
  }
};
class StatusActiveSet final : public schema::IActiveIni::Server {
  kj::Promise<void> getIPAddress(GetIPAddressContext c) override {
    StatusOk(c.getResults());
    c.getResults().setAddr(0x0100007F);  // 127.0.0.1, in network order
    return kj::READY_NOW;
  }
};
class StatusSwitchIn final : public schema::ISwitcherInput::Server {
  kj::Promise<void> getNumInputs(GetNumInputsContext c) override {
    StatusOk(c.getResults());
    c.getResults().setNumIn(4);
    return kj::READY_NOW;
  }
};

struct StatusClass {
  const char* clsid;
  capnp::Capability::Client (*make)();
};
const StatusClass kStatusClasses[] = {
    {"{006D72F5-845A-11D0-98CD-0060974F96EB}", [] { return capnp::Capability::Client(kj::heap<StatusSwitchOut>()); }},
    {"{006D72F3-845A-11D0-98CD-0060974F96EB}", [] { return capnp::Capability::Client(kj::heap<StatusSwitchDesc>()); }},
    {"{152EEDB3-AA01-11D0-98E5-0060974F96EB}", [] { return capnp::Capability::Client(kj::heap<StatusNetDesc>()); }},
    {"{0DF8DE50-D6AA-11D0-98EC-0060974F96EB}", [] { return capnp::Capability::Client(kj::heap<StatusActiveSet>()); }},
    {"{006D72F7-845A-11D0-98CD-0060974F96EB}", [] { return capnp::Capability::Client(kj::heap<StatusSwitchIn>()); }},
};

class StatusFactory final : public platform::com::schema::ClassFactory::Server {
 public:
  explicit StatusFactory(const StatusClass& c) : class_(c) {}

 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    StatusOk(context.getResults());
    context.getResults().setObject(class_.make());
    return kj::READY_NOW;
  }

 private:
  const StatusClass& class_;
};

// A client's sink: answers the status notify interface, that and the response one, or neither
// (no board reports here, so only its questions are asked).
class StatusSink final : public schema::IRouterNotify3::Server {
 public:
  explicit StatusSink(int kind) : kind_(kind) {}

 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    const auto iid = c.getParams().getIid();
    const bool ok = (kind_ >= 1 && iid == capnp::typeId<schema::IRouterNotify>()) ||
                    (kind_ >= 2 && iid == capnp::typeId<schema::IRouterNotify3>());
    c.getResults().initStatus().setCode(ok ? 0 : static_cast<std::int32_t>(0x80004002u));
    return kj::READY_NOW;
  }
  kj::Promise<void> onSwitchResponse(OnSwitchResponseContext) override { return kj::READY_NOW; }

 private:
  int kind_;
};

struct StatusConnection {
  kj::Own<kj::AsyncIoStream> stream;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
};

struct StatusLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<platform::com::ServerLoop> loop;
  std::list<StatusConnection> connections;
  std::vector<kj::Own<kj::ConnectionReceiver>> receivers;
  struct Errors final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } errors;
  kj::TaskSet accepting{errors};
  schema::IRouterStatus::Client standing = nullptr;  // keeps the table between inputs

  StatusLab() {
    ::setenv("CORVANE_ROOT", (fuzz::ProcessFolder() / "installation").c_str(), 1);
    suite::common::SetErrorRecordWriter([](const std::string&) { return true; });
    platform::registry::SettingsStore store;
    // A communication port of this process's own, and the loopback for the groups.
    const int probe = suite::filexfer::BindUdp(0x7F000001, 0);
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(probe);
    const std::string network(suite::socket::CorvaneRegistry::kNetworkKey);
    store.setNumber(platform::registry::Hive::LocalMachine, network, "Communication Port", ntohs(a.sin_port));
    store.setNumber(platform::registry::Hive::LocalMachine, network, "Multicast Interface", 0x7F000001);
    loop = std::make_unique<platform::com::ServerLoop>(io, platform::com::ComSettings{});
    platform::com::ClassTable table(store);
    fs::create_directories(platform::com::run::directory());
    for (const auto& c : kStatusClasses) {
      table.registerServer({c.clsid, "fuzz configuration", "", "", "", false}, "/nonexistent");
      const int fd =
          platform::com::run::listenUnix(platform::com::run::socketPath(platform::com::canonicalId(c.clsid)), 0600);
      fuzz::Require(fd >= 0, "a configuration class's socket listens");
      receivers.push_back(io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP));
      accepting.add(Accept(*receivers.back(), c));
    }
    auto component = kj::heap<suite::matrixstatus::RouterStatusComponent>();
    fuzz::Require(component->InitializeOnLoop().wait(io.waitScope).empty(), "the first component builds the table");
    standing = kj::mv(component);
  }
  kj::Promise<void> Accept(kj::ConnectionReceiver& receiver, const StatusClass& c) {
    return receiver.accept().then([this, &receiver, &c](kj::Own<kj::AsyncIoStream> stream) {
      auto& s = connections.emplace_back();
      s.stream = kj::mv(stream);
      s.network = kj::heap<capnp::TwoPartyVatNetwork>(*s.stream, capnp::rpc::twoparty::Side::SERVER);
      s.rpc = kj::heap(capnp::makeRpcServer(*s.network, kj::heap<StatusFactory>(c)));
      return Accept(receiver, c);
    });
  }
};

StatusLab& StatusLabOf() {
  static auto* lab = new StatusLab;  // lives for the process, as a server's loop does
  return *lab;
}

struct StatusReader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  bool More() const { return at < size; }
  std::uint8_t U8() { return at < size ? data[at++] : 0; }
  std::int32_t I32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
};

// One subscription a client was given.
struct StatusGiven {
  int client;
  std::int32_t cookie;
  enum Kind { kKeyed, kAll, kPhysical } kind;
  std::size_t entries;  // 2 when the sink answers the response interface too
  bool live = true;
};

class StatusRun {
 public:
  StatusRun(StatusLab& lab, StatusReader& in)
      : lab_(lab), in_(in), base_(platform::com::NotificationListBase::liveSubscriptions()) {
    for (int i = 0; i < 3; ++i) Renew(i);
  }
  ~StatusRun() {
    for (auto& c : clients_) c = nullptr;
    lab_.io.waitScope.poll();
  }
  void Run() {
    for (int steps = 0; in_.More() && steps < 32; ++steps) {
      Step();
      CheckLive();
    }
    for (int i = 0; i < 3; ++i) Renew(i);
    CheckLive();
  }

 private:
  void CheckLive() {
    std::size_t expected = 0;
    for (const auto& g : given_) expected += g.live ? g.entries : 0;
    fuzz::Require(platform::com::NotificationListBase::liveSubscriptions() == base_ + expected,
                  "the live subscriptions are those given and not ended");
  }
  void Renew(int i) {
    clients_[i] = nullptr;
    lab_.io.waitScope.poll();
    for (auto& g : given_)
      if (g.client == i)
        g.live = false;
    auto component = kj::heap<suite::matrixstatus::RouterStatusComponent>();
    fuzz::Require(component->InitializeOnLoop().wait(lab_.io.waitScope).empty(), "a component joins the table");
    clients_[i] = kj::mv(component);
  }
  Unknown::Client Sink(std::uint8_t kind) {
    return capnp::Capability::Client(kj::heap<StatusSink>(kind % 3)).castAs<Unknown>();
  }
  // A cookie: one the client was given, another's, or any number.
  std::int32_t Cookie(int client) {
    const std::uint8_t pick = in_.U8();
    if (pick < 0xF0 && !given_.empty())
      return given_[pick % given_.size()].cookie;
    (void)client;
    return pick == 0xFF ? in_.I32() : static_cast<std::int32_t>(pick & 0x0F) - 1;
  }
  void Gave(int client, std::int32_t cookie, StatusGiven::Kind kind, std::size_t entries) {
    for (const auto& g : given_) fuzz::Require(!(g.live && g.cookie == cookie), "a cookie given is no live one");
    given_.push_back({client, cookie, kind, entries});
  }
  void End(int client, std::int32_t cookie, StatusGiven::Kind kind) {
    for (auto& g : given_)
      if (g.client == client && g.cookie == cookie && g.kind == kind)
        g.live = false;
  }

  void Step() {
    const std::uint8_t op = in_.U8();
    const int client = (op >> 3) % 4 % 3;
    auto& c = clients_[client];
    auto& ws = lab_.io.waitScope;
    switch (op & 7) {
      case 0: {
        const std::uint8_t kind = in_.U8();
        auto r = c.adviseRequest();
        if (kind != 0xFF)
          r.setNotifyIface(Sink(kind));
        const std::uint16_t output = in_.U8() % 5, level = in_.U8() % 3;
        r.setOutput(output);
        r.setLevel(level);
        auto answer = r.send().wait(ws);
        const bool ok = answer.getStatus().getCode() >= 0;
        fuzz::Require(ok == (kind != 0xFF && kind % 3 != 0 && output < kOutputs && level < kLevels),
                      "a subscription is given exactly for a sink that answers, inside the table");
        if (ok)
          Gave(client, answer.getCookie(), StatusGiven::kKeyed, kind % 3);
        break;
      }
      case 1: {
        const std::uint8_t kind = in_.U8();
        auto r = c.adviseAllRequest();
        if (kind != 0xFF)
          r.setNotifyIface(Sink(kind));
        auto answer = r.send().wait(ws);
        const bool ok = answer.getStatus().getCode() >= 0;
        fuzz::Require(ok == (kind != 0xFF && kind % 3 != 0), "a subscription to all is given for a sink that answers");
        if (ok)
          Gave(client, answer.getCookie(), StatusGiven::kAll, kind % 3);
        break;
      }
      case 2: {
        const auto cookie = Cookie(client);
        const std::uint16_t output = in_.U8() % 5, level = in_.U8() % 3;
        auto r = c.unadviseRequest();
        r.setCookie(cookie);
        r.setOutput(output);
        r.setLevel(level);
        const bool ok = r.send().wait(ws).getStatus().getCode() >= 0;
        fuzz::Require(ok == (output < kOutputs && level < kLevels), "an unadvise inside the table is answered");
        if (ok)
          End(client, cookie, StatusGiven::kKeyed);
        break;
      }
      case 3: {
        const auto cookie = Cookie(client);
        auto r = c.unadviseAllRequest();
        r.setCookie(cookie);
        fuzz::Require(r.send().wait(ws).getStatus().getCode() >= 0, "an unadvise of all is answered");
        End(client, cookie, StatusGiven::kAll);
        break;
      }
      case 4: {
        auto r = c.requestPhysicalStatusRequest();
        r.setNotifyIface(Sink(1));
        const std::uint16_t output = in_.U8() % 5, level = in_.U8() % 3;
        r.setOutput(output);
        r.setLevel(level);
        auto answer = r.send().wait(ws);
        if (answer.getStatus().getCode() >= 0)
          Gave(client, answer.getCookie(), StatusGiven::kPhysical, 1);
        else
          fuzz::Require(level >= kLevels, "a physical status request on a level is taken");
        break;
      }
      case 5:  // the client goes, and another comes in its place
        Renew(client);
        break;
      default: {  // the table's answers
        auto r = c.getFullStatusRequest();
        r.setOutput(in_.U8() % 5);
        r.setLevel(in_.U8() % 3);
        r.send().wait(ws);
        break;
      }
    }
  }

  StatusLab& lab_;
  StatusReader& in_;
  std::size_t base_;
  schema::IRouterStatus::Client clients_[3] = {nullptr, nullptr, nullptr};
  std::vector<StatusGiven> given_;
};

}  // namespace router_status_subscriptions_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace router_status_subscriptions_fuzz;
  if (size > 1024)
    return 0;
  auto& lab = StatusLabOf();
  StatusReader in{data, size};
  StatusRun run(lab, in);
  run.Run();
  return 0;
}
