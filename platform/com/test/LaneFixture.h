#pragma once
// What the lane's tests share: a server's object and a sink of the test interfaces, and a
// server and its client on the two ends of a socket pair, on one loop, with the lane between.

#include <capnp/rpc-twoparty.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <kj/async-io.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/lane/Lane.h"
#include "platform/com/server/NotificationList.h"
#include "platform/com/transport/RpcGuard.h"
#include "platform/com/lane/SharedLaneCall.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

struct LaneServed final : ITest::Server {
  explicit LaneServed(NotificationList<ITestEvents>* subscribers = nullptr) : subscribers(subscribers) {}
  explicit LaneServed(kj::Own<kj::PromiseFulfiller<void>> gone) : gone(kj::mv(gone)) {}
  ~LaneServed() noexcept(false) {
    KJ_IF_MAYBE (g, gone) {
      (*g)->fulfill();
    }
  }
  kj::Promise<void> echo(EchoContext context) override {
    context.getResults().setText(context.getParams().getText());
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
  kj::Promise<void> raise(RaiseContext context) override { KJ_FAIL_REQUIRE("raised", context.getParams().getText()); }
  kj::Promise<void> sleep(SleepContext) override { return kj::NEVER_DONE; }
  kj::Promise<void> callBack(CallBackContext context) override {
    auto req = context.getParams().getSink().notifyRequest();
    req.setN(context.getParams().getCount());
    return req.send().ignoreResult();
  }
  kj::Promise<void> advise(AdviseContext context) override {
    context.getResults().setCookie(KJ_ASSERT_NONNULL(subscribers).add(context.getParams().getSink(), this));
    return kj::READY_NOW;
  }
  kj::Maybe<kj::Own<kj::PromiseFulfiller<void>>> gone;
  NotificationList<ITestEvents>* subscribers = nullptr;
};

struct LaneSink final : ITestEvents::Server {
  explicit LaneSink(std::vector<std::uint32_t>& heard) : heard(heard) {}
  kj::Promise<void> notify(NotifyContext context) override {
    heard.push_back(context.getParams().getN());
    return kj::READY_NOW;
  }
  std::vector<std::uint32_t>& heard;
};

// A sink that keeps what it hears, and throws at the notification `refused` instead.
struct RefusingSink final : ITestEvents::Server {
  // `later`: the item whose call is done a turn after it was made, not as it returns.
  RefusingSink(std::vector<std::uint32_t>& heard, std::uint32_t refused, std::uint32_t later = 0)
      : heard(heard), refused(refused), later(later) {}
  kj::Promise<void> notify(NotifyContext context) override {
    const auto n = context.getParams().getN();
    KJ_REQUIRE(n != refused, "refused");
    heard.push_back(n);
    if (n == later)
      return kj::evalLater([] {});
    return kj::READY_NOW;
  }
  std::vector<std::uint32_t>& heard;
  std::uint32_t refused;
  std::uint32_t later;
};

// A server and its client on the two ends of a socket pair, on one loop: the server offers its
// object on the lane, the client calls it through the lane and, for what the lane does not
// carry, through the RPC system (or a broken capability in its place, to show which way a call
// went).
struct LaneTest : ::testing::Test {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  NotificationList<ITestEvents> subscribers{256};
  kj::PromiseFulfillerPair<void> offeredGone = kj::newPromiseAndFulfiller<void>();
  kj::Own<capnp::MessageStream> serverMessages, clientMessages;
  kj::Own<capnp::TwoPartyVatNetwork> serverNetwork, clientNetwork;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> serverRpc, clientRpc;
  std::uint32_t id = 0;
  ITest::Client bootstrap = nullptr;

  LaneTest() {
    detail::knowInterface(capnp::Schema::from<ITest>().asInterface());
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    auto messages = [&](int fd) {
      return guardPeerMessages(socketStream(io.unixEventPort, fd), capnp::ReaderOptions(), [](kj::StringPtr) {});
    };
    serverMessages = messages(pair[0]);
    clientMessages = messages(pair[1]);
    // The object offered on the lane, and the same kind of object as the RPC system's bootstrap.
    id = KJ_ASSERT_NONNULL(laneOf(*serverMessages))
             .offer(capnp::Capability::Client(kj::heap<LaneServed>(kj::mv(offeredGone.fulfiller))));
    serverNetwork = kj::heap<capnp::TwoPartyVatNetwork>(*serverMessages, capnp::rpc::twoparty::Side::SERVER);
    serverRpc =
        kj::heap(capnp::makeRpcServer(*serverNetwork, capnp::Capability::Client(kj::heap<LaneServed>(&subscribers))));
    clientNetwork = kj::heap<capnp::TwoPartyVatNetwork>(*clientMessages, capnp::rpc::twoparty::Side::CLIENT);
    clientRpc = kj::heap(capnp::makeRpcClient(*clientNetwork));
    // The client's connection, which reads the lane's answers too, is made by its first use,
    // as a client's is by its creation call.
    bootstrap = rpcObject();
  }
  ~LaneTest() noexcept override {
    bootstrap = nullptr;
    clientRpc = nullptr;
    clientNetwork = nullptr;
    clientMessages = nullptr;
    serverRpc = nullptr;
    serverNetwork = nullptr;
    serverMessages = nullptr;
  }

  ITest::Client rpcObject() {
    capnp::MallocMessageBuilder message(8);
    auto vatId = message.initRoot<capnp::rpc::twoparty::VatId>();
    vatId.setSide(capnp::rpc::twoparty::Side::SERVER);
    return clientRpc->bootstrap(vatId).castAs<ITest>();
  }
  ITest::Client laneObject(capnp::Capability::Client rpc) {
    return Lane::client(kj::addRef(KJ_ASSERT_NONNULL(laneOf(*clientMessages))), id, kj::mv(rpc)).castAs<ITest>();
  }
  // Turns the loop until `done` holds; false if it never does. Both ends are on this loop, so
  // every step of an exchange is one of its turns. How many turns an exchange takes is not
  // counted on (a count of them once ran out on a busy machine): only a bound of minutes, as a
  // last guard, ends the wait.
  template <typename Done>
  bool turnUntil(Done&& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < guard) {
      io.waitScope.poll();
      std::this_thread::yield();
    }
    return done();
  }
  // `made`: the sink is made by SinkClient, which the lane calls straight.
  void advise(ITest::Client& object, std::vector<std::uint32_t>& heard, bool made = false) {
    auto req = object.adviseRequest();
    req.setSink(made ? SinkClient<ITestEvents>(kj::heap<LaneSink>(heard)) : kj::heap<LaneSink>(heard));
    req.send().wait(io.waitScope);
  }
  void advise(ITest::Client& object, kj::Own<ITestEvents::Server> sink) {
    auto req = object.adviseRequest();
    req.setSink(SinkClient<ITestEvents>(kj::mv(sink)));
    req.send().wait(io.waitScope);
  }
  bool allAnswered() {
    bool answered = true;
    subscribers.forEachLive([&](auto& e) { answered = answered && e.outstanding == 0; });
    return answered;
  }
  void notify(std::uint32_t from, std::uint32_t to) {
    for (auto n = from; n <= to; ++n) {
      if (!shared) {
        subscribers.fanOut([n](ITestEvents::Client& sink) {
          auto req = sink.notifyRequest();
          req.setN(n);
          return req.send();
        });
        continue;
      }
      // One call for all, each sink's own part (the last digit: its cookie's) set for it.
      // Built in the call's own message, or (plain) taken from a struct built apart.
      capnp::MallocMessageBuilder apart;
      auto params = apart.initRoot<ITestEvents::NotifyParams>();
      params.setN(n * 10);
      // Told its parameters' size, the call is built where it is framed.
      auto built = [&] {
        return sized ? kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0, capnp::uint{1})
                     : kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0);
      };
      auto call = plain ? kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0,
                                                           capnp::AnyStruct::Reader(params.asReader()))
                        : built();
      if (!plain)
        call->params().initAs<ITestEvents::NotifyParams>().setN(n * 10);
      const auto n10 = capnp::Schema::from<ITestEvents::NotifyParams>().getFieldByName("n");
      call->ownField(detail::SharedLaneCall::OwnField(n10));
      subscribers.fanOutShared(
          *call, [n](const auto& entry) { return n * 10 + entry.cookie % 10; },
          [n](ITestEvents::Client& sink, const auto& entry) {
            auto req = sink.notifyRequest();
            req.setN(n * 10 + entry.cookie % 10);
            return req.send();
          });
    }
  }
  bool shared = false;  // notify sends one shared call (fanOutShared), not a request a sink
  bool plain = false;   // the shared call is made of plain parameters built apart
  bool sized = false;   // the shared call is told its parameters' size
  bool subscriberOnLane() {
    bool on = false;
    subscribers.forEachLive([&](auto& e) { on = on || e.onLane; });
    return on;
  }
  bool offered() {
    bool any = false;
    subscribers.forEachLive([&](auto& e) { any = any || e.laneOffered; });
    return any;
  }
  // The object's raise fails the call with the server's exception: its type and text.
  void expectRaised(ITest::Client& object, const std::string& text) {
    auto req = object.raiseRequest();
    req.setText(text);
    try {
      req.send().wait(io.waitScope);
      ADD_FAILURE() << "the call succeeded";
    } catch (const kj::Exception& e) {
      EXPECT_EQ(e.getType(), kj::Exception::Type::FAILED);
      EXPECT_NE(std::string(e.getDescription().cStr()).find(text), std::string::npos) << e.getDescription().cStr();
    }
  }
  std::string echo(ITest::Client& object, const std::string& text) {
    auto req = object.echoRequest();
    req.setText(text);
    return req.send().wait(io.waitScope).getText();
  }
};

// Bursts that span the switch (see the test below); with `shared`, every notification is one
// shared call whose last digit each sink gets as its own (its cookie's), by the lane or, before
// the switch, by a request of its own.
void burstsAcrossTheSwitch(LaneTest& t) {
  auto& io = t.io;
  auto object = t.laneObject(t.rpcObject());
  std::array<std::vector<std::uint32_t>, 4> heard;
  std::array<std::uint32_t, 4> first{};
  std::uint32_t sent = 0;
  auto burst = [&](std::uint32_t count) {
    t.notify(sent + 1, sent + count);
    sent += count;
  };
  for (std::uint32_t round = 0; round < heard.size(); ++round) {
    t.advise(object, heard[round], round % 2 == 1);
    first[round] = sent + 1;
    burst(round);
    for (std::uint32_t turn = 0; turn < 30; ++turn) {
      io.waitScope.poll();
      burst(1 + (turn + round) % 3);
    }
    burst(200);
    ASSERT_TRUE(t.turnUntil([&] { return heard[round].size() >= sent - first[round] + 1; }))
        << round << ": " << heard[round].size() << " of " << sent - first[round] + 1;
  }
  std::set<std::uint32_t> owns;
  for (std::uint32_t round = 0; round < heard.size(); ++round) {
    std::vector<std::uint32_t> expected;
    for (auto n = first[round]; n <= sent; ++n) expected.push_back(n);
    if (t.shared) {
      // Each sink heard its own digit in every notification, and no other sink's.
      const auto own = heard[round].at(0) % 10;
      owns.insert(own);
      for (auto& n : heard[round]) {
        EXPECT_EQ(n % 10, own) << round;
        n /= 10;
      }
    }
    EXPECT_EQ(heard[round], expected) << round;
  }
  if (t.shared) {
    EXPECT_EQ(owns.size(), heard.size());
  }
  bool allOnLane = true;
  t.subscribers.forEachLive([&](auto& e) { allOnLane = allOnLane && e.onLane; });
  EXPECT_TRUE(allOnLane);
}

}  // namespace
}  // namespace platform::com
