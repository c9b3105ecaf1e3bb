#include "platform/com/RpcGuard.h"

#include <capnp/rpc-twoparty.h>
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <kj/async-io.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform/com/schema/com.capnp.h"

namespace platform::com {
namespace {

struct Info final : schema::ClassFactory::Server {
  kj::Promise<void> serverInfo(ServerInfoContext context) override {
    context.getResults().setPid(4242);
    return kj::READY_NOW;
  }
};

// One connection of a guarded server on a socket pair; the test is its client.
struct RpcGuardTest : ::testing::Test {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  kj::Own<kj::AsyncIoStream> client, server;
  std::vector<std::string> refusals;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;

  void SetUp() override {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    client = io.lowLevelProvider->wrapSocketFd(pair[0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    server = guardClientStream(io.lowLevelProvider->wrapSocketFd(pair[1], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP),
                               capnp::ReaderOptions(), [this](kj::StringPtr why) { refusals.emplace_back(why.cStr()); });
    network = kj::heap<capnp::TwoPartyVatNetwork>(*server, capnp::rpc::twoparty::Side::SERVER);
    rpc = kj::heap(capnp::makeRpcServer(*network, capnp::Capability::Client(kj::heap<Info>())));
  }
  ~RpcGuardTest() noexcept override { Reset(); }
  // The server's parts go in order: the RPC system, its network, then the streams.
  void Reset() {
    rpc = nullptr;
    network = nullptr;
    server = nullptr;
    client = nullptr;
  }

  void Send(const std::function<void(capnp::rpc::Message::Builder)>& fill) {
    capnp::MallocMessageBuilder message;
    fill(message.initRoot<capnp::rpc::Message>());
    capnp::writeMessage(*client, message).wait(io.waitScope);
  }
};

TEST_F(RpcGuardTest, AClientsCallsPassWhole) {
  capnp::TwoPartyClient peer(*client);
  auto factory = peer.bootstrap().castAs<schema::ClassFactory>();
  EXPECT_EQ(factory.serverInfoRequest().send().wait(io.waitScope).getPid(), 4242);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(RpcGuardTest, AClientThatResolvesOrPassesAPromiseOfItsOwnIsDisconnectedBeforeTheRpcSystemReadsIt) {
  struct Case {
    const char* what;
    std::function<void(capnp::rpc::Message::Builder)> fill;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"a resolve of a promise to itself",
       [](auto m) {
         auto resolve = m.initResolve();
         resolve.setPromiseId(1);
         resolve.initCap().setSenderPromise(1);
       },
       "a client resolved a promise of its own"},
      {"a call passing a promise",
       [](auto m) {
         auto call = m.initCall();
         call.setQuestionId(1);
         call.initTarget().setImportedCap(0);
         call.setInterfaceId(capnp::typeId<schema::ClassFactory>());
         call.initParams().initCapTable(1)[0].setSenderPromise(3);
       },
       "a client passed a promise of its own in a call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    refusals.clear();
    SetUp();
    Send(c.fill);
    network->onDisconnect().wait(io.waitScope);
    EXPECT_EQ(refusals, std::vector<std::string>{c.refusal});
  }
}

}  // namespace
}  // namespace platform::com
