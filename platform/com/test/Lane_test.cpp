#include "platform/com/lane/Lane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/com/test/LaneFixture.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

TEST(LaneMethods, OnlyMethodsWhoseParametersAndResultsHoldNoCapabilityGoByTheLane) {
  detail::knowInterface(capnp::Schema::from<ITest>().asInterface());
  const auto test = capnp::typeId<ITest>();
  struct Case {
    std::uint64_t interfaceId;
    std::uint16_t methodId;
    bool lane;
  };
  const Case cases[] = {
      {test, 0, true},                                    // echo: text in, status and text out
      {test, 2, false},                                   // advise: a sink in
      {test, 7, false},                                   // callBack: a sink in
      {test, 10, true},                                   // heapInUse
      {test, 11, true},                                   // unanswered
      {test, 12, false},                                  // no such method
      {capnp::typeId<schema::Unknown>(), 0, true},        // queryInterface, of the base interface
      {capnp::typeId<schema::ClassFactory>(), 0, false},  // an interface no proxy was made for
  };
  for (const auto& c : cases)
    EXPECT_EQ(detail::laneMayCarry(c.interfaceId, c.methodId), c.lane) << c.interfaceId << " " << c.methodId;
}

TEST_F(LaneTest, CallsWithoutCapabilitiesGoByTheLaneAndTheOthersThroughTheRpcSystem) {
  // With no RPC system behind it, the lane alone answers.
  auto laneOnly = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  EXPECT_EQ(echo(laneOnly, "by the lane"), "by the lane");
  std::vector<std::uint32_t> heard;
  auto callBack = [&](ITest::Client& object) {
    auto req = object.callBackRequest();
    req.setSink(kj::heap<LaneSink>(heard));
    req.setCount(7);
    return req.send().ignoreResult();
  };
  EXPECT_THROW(callBack(laneOnly).wait(io.waitScope), kj::Exception);
  // A sink crosses through the RPC system and is called back there.
  auto both = laneObject(rpcObject());
  callBack(both).wait(io.waitScope);
  EXPECT_EQ(heard, std::vector<std::uint32_t>{7});
  EXPECT_EQ(echo(both, std::string(100'000, 'x')).size(), 100'000u);
}

TEST_F(LaneTest, AServersExceptionReachesTheCallerWithItsTypeAndText) {
  auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  expectRaised(object, "broken record");
}

// A component offered with its server (as a server offers those it makes) is called straight,
// and answers as one called through the RPC library's dispatch: results, or the exception.
TEST_F(LaneTest, AComponentOfferedWithItsServerAnswersAsAnyOther) {
  auto served = kj::heap<LaneServed>();
  capnp::Capability::Server* server = served.get();
  auto straight = KJ_ASSERT_NONNULL(laneOf(*serverMessages)).offer(capnp::Capability::Client(kj::mv(served)), server);
  auto object = Lane::client(kj::addRef(KJ_ASSERT_NONNULL(laneOf(*clientMessages))), straight,
                             capnp::Capability::Client(capnp::newBrokenCap("no RPC system")))
                    .castAs<ITest>();
  EXPECT_EQ(echo(object, "straight"), "straight");
  expectRaised(object, "straight up");
  EXPECT_EQ(echo(object, std::string(100'000, 'y')).size(), 100'000u);
}

TEST_F(LaneTest, TheConnectionsEndFailsAWaitingCallAsADisconnectionAndLaterCallsAlike) {
  auto object = laneObject(rpcObject());
  auto waiting = object.sleepRequest().send();
  io.waitScope.poll();
  serverRpc = nullptr;
  serverNetwork = nullptr;
  serverMessages = nullptr;  // closes the server's end
  for (int round = 0; round < 2; ++round) {
    try {
      if (round == 0)
        waiting.wait(io.waitScope);
      else
        echo(object, "after the end");
      ADD_FAILURE() << "a call succeeded after the connection ended";
    } catch (const kj::Exception& e) {
      EXPECT_EQ(e.getType(), kj::Exception::Type::DISCONNECTED) << round << ": " << e.getDescription().cStr();
    }
  }
}

TEST_F(LaneTest, TheServersObjectGoesOnceTheClientDropsIt) {
  {
    auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
    EXPECT_EQ(echo(object, "once"), "once");
  }
  // The lane held the last reference.
  offeredGone.promise.wait(io.waitScope);
}

// A request keeps its object: one made, its client then let go, and sent after is answered (the
// object is not dropped on the lane before the call reaches it), and the object goes after.
TEST_F(LaneTest, ARequestSentAfterItsClientWentIsAnswered) {
  auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  auto req = object.echoRequest();
  req.setText("after its client");
  object = nullptr;
  io.waitScope.poll();
  auto answer = req.send().wait(io.waitScope);
  EXPECT_EQ(std::string(answer.getText().cStr()), "after its client");
  offeredGone.promise.wait(io.waitScope);
}

// A sink the client passes through its proxy offers itself on the lane; the server's list calls
// it there once no call through the RPC system is unanswered, and the sink hears every
// notification once, in order.
struct LaneSinkTest : LaneTest, ::testing::WithParamInterface<bool> {};

TEST_P(LaneSinkTest, ASinkOfAClientsProxyIsNotifiedByTheLaneInOrder) {
  auto object = laneObject(rpcObject());
  std::vector<std::uint32_t> heard;
  advise(object, heard, GetParam());
  notify(1, 5);  // before the offer's answer: through the RPC system
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(6, 10);  // through the RPC system still, or by the lane once the first five are answered
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 10; }));
  notify(11, 40);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 40; }));
  EXPECT_TRUE(subscriberOnLane());
  std::vector<std::uint32_t> expected;
  for (std::uint32_t n = 1; n <= 40; ++n) expected.push_back(n);
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(turnUntil([&] { return allAnswered(); }));

  // The client's end goes: the next notification fails as a disconnection and the subscriber
  // is dropped.
  object = nullptr;
  bootstrap = nullptr;
  clientRpc = nullptr;
  clientNetwork = nullptr;
  clientMessages = nullptr;
  notify(41, 41);
  EXPECT_TRUE(turnUntil([&] { return subscribers.liveCount() == 0; }));
  EXPECT_EQ(heard.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Sinks, LaneSinkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MadeForTheLane" : "Plain"; });

// Bursts that span the switch: sinks subscribed one after another to one list, each at a
// different phase of the notifications (none to three sent while its offer is asked, before
// the loop turns, then one to three at every turn, then many at once), the earlier sinks
// already on the lane, every other one made by SinkClient. Every sink hears each notification
// from its subscription on once, in order, and all end on the lane.
TEST_F(LaneTest, SinksHearEveryNotificationOfBurstsAcrossTheSwitchToTheLane) {
  burstsAcrossTheSwitch(*this);
}

// A sink passed without the lane's proxy (as over TLS) cannot offer itself: it stays on the RPC
// system and hears everything there.
TEST_F(LaneTest, ASinkPassedWithoutTheLanesProxyStaysOnTheRpcSystem) {
  std::vector<std::uint32_t> heard;
  advise(bootstrap, heard);
  notify(1, 3);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 3; }));
  notify(4, 6);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 6; }));
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(offered());
  EXPECT_FALSE(subscriberOnLane());
}

}  // namespace
}  // namespace platform::com
