#include "platform/com/lane/SharedLaneCall.h"

#include <capnp/serialize.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/lane/SharedLaneRun.h"
#include "platform/com/server/Notifications.h"
#include "platform/com/test/LaneFixture.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

// The same bursts as one call shared by all the sinks on the lane: each still hears every
// notification once, in order, with its own part and not another's.
TEST_F(LaneTest, SinksOfASharedCallHearItWithTheirOwnPartAcrossTheSwitchToTheLane) {
  shared = true;
  burstsAcrossTheSwitch(*this);
}

// The same with the shared call made of plain parameters built apart, and with one told its
// parameters' size (built where it is framed).
TEST_F(LaneTest, SinksOfASharedCallOfPlainParametersHearItWithTheirOwnPart) {
  shared = plain = true;
  burstsAcrossTheSwitch(*this);
}
TEST_F(LaneTest, SinksOfASharedCallToldItsSizeHearItWithTheirOwnPart) {
  shared = sized = true;
  burstsAcrossTheSwitch(*this);
}

// Items fanned out each to every sink in turn by shared calls, a fan-out's calls to a sink in
// one frame: those told to wait for the calls after them go with the next fan-out's, or at the
// end of the turn when none follows; every sink, made by SinkClient or not, hears every item
// once, in order.
TEST_F(LaneTest, SharedCallsLeftToGoWithTheNextAreHeardInOrderByEverySink) {
  constexpr int kSinks = 3;
  std::vector<std::uint32_t> heard[kSinks];
  for (int i = 0; i < kSinks; ++i) {
    auto object = laneObject(rpcObject());
    advise(object, heard[i], i != 1);
  }
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);  // by the RPC system: the list switches once it is answered
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  ASSERT_TRUE(subscriberOnLane());
  auto fanOut = [&](std::vector<std::uint32_t> items, bool sendEach) {
    capnp::MallocMessageBuilder scratch;
    auto params = scratch.initRoot<ITestEvents::NotifyParams>();
    auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(items.size());
    for (auto item : items) {
      params.setN(item);
      shared.add(capnp::typeId<ITestEvents>(), 0, capnp::AnyStruct::Reader(params.asReader()));
    }
    subscribers.fanOutEachShared(
        items, shared, [](const auto&) { return 0u; },
        [](ITestEvents::Client& sink, const auto&, std::uint32_t item) {
          auto req = sink.notifyRequest();
          req.setN(item);
          return req.send();
        },
        sendEach);
  };
  fanOut({2, 3}, false);
  fanOut({4}, true);
  fanOut({5, 6}, false);  // none after: at the end of the turn
  ASSERT_TRUE(turnUntil([&] {
    for (auto& h : heard)
      if (h.size() < 6)
        return false;
    return allAnswered();
  }));
  for (auto& h : heard) EXPECT_EQ(h, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

// A wire that keeps each frame that left, whole, as it went (its segment table first, marked).
struct FramesWire final : LaneWire {
  void sendLane(capnp::MessageBuilder& frame) override {
    auto words = capnp::messageToFlatArray(frame);
    frames.emplace_back(words.asBytes().begin(), words.asBytes().end());
    frames.back()[3] |= 0x80;
  }
  // Frames written together are kept apart (each of one segment, as the lane frames them).
  void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override {
    while (framed.size() >= 8) {
      const std::size_t size = 8 + 8 * static_cast<std::size_t>(framed[4] | framed[5] << 8 | framed[6] << 16);
      frames.emplace_back(framed.begin(), framed.begin() + size);
      framed = framed.slice(size, framed.size());
    }
  }
  void sendWritten() override {}
  std::vector<std::vector<kj::byte>> frames;
};

// A frame that left, read by a reader as the socket's stream reads one it does not take in place.
kj::Own<capnp::MessageReader> ReaderOf(const std::vector<kj::byte>& framed) {
  auto words = kj::heapArray<capnp::word>(framed.size() / sizeof(capnp::word));
  std::memcpy(words.begin(), framed.data(), framed.size());
  words.asBytes()[3] &= 0x7f;
  auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
  return kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words));
}

// Shared calls sent to a sink as one frame of them all, to a peer that said it reads such runs:
// the peer makes each call in turn, with its question and the sink's own field, whether the sink
// is served in its process or through the RPC library, a prefix of the run as told; a call that
// throws is answered with its failure and the calls after it are made. A peer that did not say
// so is never sent a run; calls that differ in their parameters' size, or a lone call, make no
// run; a run that cannot be read makes no call.
// A frame of a run of calls of ITestEvents.notify to `object`, from question 1 on, its
// parameters as `params` lays them out.
kj::Own<capnp::MessageReader> RunOfCalls(std::uint32_t object,
                                         const std::function<void(capnp::AnyPointer::Builder)>& params) {
  capnp::MallocMessageBuilder frame;
  auto calls = frame.initRoot<schema::LaneFrame>().initCalls();
  calls.setFirst(1);
  calls.setObject(object);
  calls.setInterfaceId(capnp::typeId<ITestEvents>());
  params(calls.getParams());
  auto words = capnp::messageToFlatArray(frame);
  auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
  return kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words));
}

// A lane on a wire that keeps its frames, its object `id` a sink refusing item 13, served in the
// lane's process (called straight) or through the RPC library.
struct SinkOnLane {
  explicit SinkOnLane(bool servedHere = true) : peer(kj::refcounted<Lane>(wire)) {
    auto server = kj::heap<RefusingSink>(heard, 13);
    auto* served = server.get();
    id = peer->offer(capnp::Capability::Client(kj::mv(server)), servedHere ? served : nullptr, true);
  }
  FramesWire wire;
  std::vector<std::uint32_t> heard;
  kj::Own<Lane> peer;
  std::uint32_t id = 0;
};

// A sink of reports with a text, served in the lane's process or not: what it hears, as text.
struct TextSink final : test::ITestReports::Server {
  explicit TextSink(std::vector<std::string>& heard) : heard(heard) {}
  kj::Promise<void> withText(WithTextContext context) override {
    auto p = context.getParams();
    heard.push_back(std::to_string(p.getCookie()) + " " + std::to_string(p.getValue()) + " " +
                    std::string(p.getText().cStr()));
    return kj::READY_NOW;
  }
  std::vector<std::string>& heard;
};

// A sender's lane and its peer's, each on a wire that keeps its frames; the peer offers a text
// sink (served in its process or through the RPC library), heard in `heard`.
struct TextLanes {
  explicit TextLanes(bool servedHere = true) {
    auto server = kj::heap<TextSink>(heard);
    auto* served = server.get();
    id = peer->offer(capnp::Capability::Client(kj::mv(server)), servedHere ? served : nullptr, true);
  }
  // The peer tells the sender which object it offered, and that it reads runs (of lists too).
  void offered(std::uint64_t token) {
    peer->sendOffered(token, id);
    sender->received(ReaderOf(fromPeer.frames.back()));
    fromPeer.frames.clear();
    toPeer.frames.clear();  // the sender let the offer go: asked for by nobody
  }
  void end(kj::WaitScope& waitScope) {
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    sender->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
  FramesWire toPeer, fromPeer;
  kj::Own<Lane> sender = kj::refcounted<Lane>(toPeer);
  kj::Own<Lane> peer = kj::refcounted<Lane>(fromPeer);
  std::vector<std::string> heard;
  std::uint32_t id = 0;
};

TEST(LaneRuns, ARunOfSharedCallsIsMadeCallByCallWithItsOwnQuestionsAndField) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  detail::knowInterface(capnp::Schema::from<ITestEvents>());
  // What the peer answered: each question, failed or not, in the order answered.
  auto answersOf = [](const FramesWire& wire) {
    std::vector<std::pair<std::uint32_t, bool>> out;
    for (const auto& f : wire.frames) {
      auto reader = ReaderOf(f);
      auto root = reader->getRoot<schema::LaneFrame>();
      if (root.isAnswer())
        out.emplace_back(root.getAnswer().getQuestion(), root.getAnswer().isFailure());
      else if (root.isAnswers())
        for (std::uint32_t i = 0; i < root.getAnswers().getCount(); ++i)
          out.emplace_back(root.getAnswers().getFirst() + i, false);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  struct Case {
    const char* what;
    bool servedHere;  // the sink's server is in the peer's process, called straight
    std::optional<std::uint32_t> own;
    std::vector<std::uint32_t> items;
    std::size_t told;  // of the run's calls
    std::vector<std::uint32_t> heard;
    std::uint32_t later = 0;  // the item whose call is done a turn after it returns
  };
  const Case cases[] = {
      {"served here", true, std::nullopt, {11, 12, 14, 15}, 4, {11, 12, 14, 15}},
      {"through the RPC library", false, std::nullopt, {11, 12, 14, 15}, 4, {11, 12, 14, 15}},
      {"its own field set", true, 7, {11, 12, 14}, 3, {7, 7, 7}},
      {"a prefix", true, std::nullopt, {11, 12, 14, 15}, 2, {11, 12}},
      {"one that throws, served here", true, std::nullopt, {11, 13, 14}, 3, {11, 14}},
      {"one that throws, through the RPC library", false, std::nullopt, {11, 13, 14}, 3, {11, 14}},
      {"one done a turn later, served here", true, std::nullopt, {11, 12, 14}, 3, {11, 12, 14}, 12},
      {"one done a turn later and one that throws", true, std::nullopt, {12, 13, 14}, 3, {12, 14}, 12},
  };
  // Each case with the run made of the calls, and made of their parameters' data laid one
  // after another (as a server's notifications of plain parameters keep them).
  for (const bool fromData : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fromData ? ", made of the parameters' data" : ", made of the calls"));
      FramesWire toPeer, fromPeer;
      auto sender = kj::refcounted<Lane>(toPeer);
      auto peer = kj::refcounted<Lane>(fromPeer);
      std::vector<std::uint32_t> heard;
      auto server = kj::heap<RefusingSink>(heard, 13, c.later);
      auto* served = server.get();
      const auto id = c.servedHere ? peer->offer(capnp::Capability::Client(kj::mv(server)), served, true)
                                   : peer->offer(capnp::Capability::Client(kj::mv(server)), nullptr, true);
      capnp::MallocMessageBuilder scratch;
      auto params = scratch.initRoot<ITestEvents::NotifyParams>();
      const detail::SharedLaneCall::OwnField nField(
          capnp::Schema::from<ITestEvents::NotifyParams>().getFieldByName("n"));
      auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(c.items.size());
      std::vector<kj::byte> data;
      for (auto n : c.items) {
        params.setN(n);
        const auto bytes = capnp::AnyStruct::Reader(params.asReader()).getDataSection();
        data.insert(data.end(), bytes.begin(), bytes.end());
        shared.add(capnp::typeId<ITestEvents>(), 0, capnp::AnyStruct::Reader(params.asReader()));
        if (c.own)
          shared.back().ownField(nField);
      }
      std::optional<std::size_t> own;
      if (c.own)
        own = nField.offset;
      auto run = fromData ? detail::SharedLaneRun(capnp::typeId<ITestEvents>(), 0,
                                                  kj::arrayPtr(data.data(), data.size()), c.items.size(), own)
                          : detail::SharedLaneRun(kj::arrayPtr(shared.begin(), shared.size()));
      const detail::LaneTarget target{sender.get(), id};
      EXPECT_FALSE(run.takes(target));  // the peer has not said it reads runs
      // The peer's offer of an object, as it tells which one it offered for a token.
      peer->sendOffered(1, id);
      sender->received(ReaderOf(fromPeer.frames.back()));
      fromPeer.frames.clear();
      ASSERT_TRUE(run.takes(target));
      struct Count final : LaneAnswered {
        void answered(bool) override {}
      };
      auto told = kj::refcounted<Count>();
      toPeer.frames.clear();  // the sender let the offer go: asked for by nobody
      run.tell(target, *told, c.own.value_or(0), c.told);
      ASSERT_EQ(toPeer.frames.size(), 1u);
      peer->received(ReaderOf(toPeer.frames[0]));
      for (int turn = 0; turn < 10 && answersOf(fromPeer).size() < c.told; ++turn) waitScope.poll();
      EXPECT_EQ(heard, c.heard);
      std::vector<std::pair<std::uint32_t, bool>> expected;
      for (std::uint32_t q = 1; q <= c.told; ++q) expected.emplace_back(q, c.items[q - 1] == 13);
      EXPECT_EQ(answersOf(fromPeer), expected);
      peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
      sender->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
      waitScope.poll();
    }

  // Calls that differ in their parameters' size, and a lone call, are not made a run.
  {
    FramesWire toPeer, fromPeer;
    auto sender = kj::refcounted<Lane>(toPeer);
    auto peer = kj::refcounted<Lane>(fromPeer);
    std::vector<std::uint32_t> heard;
    const auto id = peer->offer(capnp::Capability::Client(kj::heap<RefusingSink>(heard, 13)), nullptr, true);
    peer->sendOffered(1, id);
    sender->received(ReaderOf(fromPeer.frames.back()));
    capnp::MallocMessageBuilder scratch, wider;
    auto narrow = capnp::AnyStruct::Reader(scratch.initRoot<ITestEvents::NotifyParams>().asReader());
    auto wide = capnp::AnyStruct::Reader(wider.initRoot<schema::LaneOffered>().asReader());
    auto mixed = kj::heapArrayBuilder<detail::SharedLaneCall>(2);
    mixed.add(capnp::typeId<ITestEvents>(), 0, narrow);
    mixed.add(capnp::typeId<ITestEvents>(), 0, wide);
    auto alone = kj::heapArrayBuilder<detail::SharedLaneCall>(1);
    alone.add(capnp::typeId<ITestEvents>(), 0, narrow);
    const detail::LaneTarget target{sender.get(), id};
    EXPECT_FALSE(detail::SharedLaneRun(kj::arrayPtr(mixed.begin(), mixed.size())).takes(target));
    EXPECT_FALSE(detail::SharedLaneRun(kj::arrayPtr(alone.begin(), alone.size())).takes(target));
    // Calls with texts: a run while their texts fit a run's bound, none past it (each then goes alone).
    for (const std::size_t length : {std::size_t{100}, detail::SharedLaneRun::kMostListRunBytes / 2}) {
      SCOPED_TRACE(length);
      using test::ITestReports;
      detail::knowInterface(capnp::Schema::from<ITestReports>());
      const detail::SharedLaneCall::OwnField cookie(
          capnp::Schema::from<ITestReports::WithTextParams>().getFieldByName("cookie"));
      const std::string text(length, 't');
      auto texts = kj::heapArrayBuilder<detail::SharedLaneCall>(2);
      for (int i = 0; i < 2; ++i) {
        texts.add(capnp::typeId<ITestReports>(),
                  capnp::Schema::from<ITestReports>().getMethodByName("withText").getOrdinal(),
                  static_cast<capnp::uint>(length / 8 + 8));
        texts.back().params().initAs<ITestReports::WithTextParams>().setText(text);
        texts.back().ownField(cookie);
      }
      EXPECT_EQ(detail::SharedLaneRun(kj::arrayPtr(texts.begin(), texts.size())).takes(target), length == 100);
    }
    // Of the parameters' data: a lone call, data not whole calls of words, an own field past a call's data.
    const auto one = narrow.getDataSection();
    std::vector<kj::byte> two(one.begin(), one.end());
    two.insert(two.end(), one.begin(), one.end());
    const auto id0 = capnp::typeId<ITestEvents>();
    EXPECT_FALSE(detail::SharedLaneRun(id0, 0, one, 1, std::nullopt).takes(target));
    EXPECT_FALSE(
        detail::SharedLaneRun(id0, 0, kj::arrayPtr(two.data(), two.size() - 4), 2, std::nullopt).takes(target));
    EXPECT_FALSE(detail::SharedLaneRun(id0, 0, kj::arrayPtr(two.data(), two.size()), 2, one.size()).takes(target));
    EXPECT_TRUE(detail::SharedLaneRun(id0, 0, kj::arrayPtr(two.data(), two.size()), 2, one.size() - 4).takes(target));
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    sender->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }

  // Runs that cannot be read: the connection ends there (the frame throws), and no call is made.
  struct Bad {
    const char* what;
    std::function<void(capnp::AnyPointer::Builder)> params;
  };
  const Bad bad[] = {
      {"parameters with a pointer to a struct",
       [](capnp::AnyPointer::Builder p) {
         p.initAsListOfAnyStruct(1, 1, 2)[1].getPointerSection()[0].initAsAnyStruct(1, 0);
       }},
      {"parameters with pointers and no data",
       [](capnp::AnyPointer::Builder p) {
         p.initAsListOfAnyStruct(0, 1, 2)[0].getPointerSection()[0].setAs<capnp::Text>("text");
       }},
      {"longer than a run",
       [](capnp::AnyPointer::Builder p) { p.initAsListOfAnyStruct(1, 0, Lane::kMostCallsInRun + 1); }},
      {"no list", [](capnp::AnyPointer::Builder p) { p.initAs<ITestEvents::NotifyParams>(); }},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    SinkOnLane lane;
    EXPECT_ANY_THROW(lane.peer->received(RunOfCalls(lane.id, b.params)));
    for (int turn = 0; turn < 10; ++turn) waitScope.poll();
    EXPECT_TRUE(lane.heard.empty());
    EXPECT_TRUE(lane.wire.frames.empty());
    lane.peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }

  // Calls whose texts are all one text of the frame (a run laid out by another writer): each
  // call reads that text, and the frame's words are copied once for all of them.
  {
    using test::ITestReports;
    detail::knowInterface(capnp::Schema::from<ITestReports>());
    FramesWire wire;
    auto peer = kj::refcounted<Lane>(wire);
    std::vector<std::string> heard;
    auto sink = kj::heap<TextSink>(heard);
    auto* served = sink.get();
    const auto id = peer->offer(capnp::Capability::Client(kj::mv(sink)), served, true);
    capnp::MallocMessageBuilder frame;
    auto calls = frame.initRoot<schema::LaneFrame>().initCalls();
    calls.setFirst(1);
    calls.setObject(id);
    calls.setInterfaceId(capnp::typeId<ITestReports>());
    calls.setMethodId(capnp::Schema::from<ITestReports>().getMethodByName("withText").getOrdinal());
    constexpr capnp::uint kCalls = 64;
    const auto sizes = capnp::Schema::from<ITestReports::WithTextParams>().getProto().getStruct();
    auto list = calls.getParams().initAsListOfAnyStruct(sizes.getDataWordCount(), sizes.getPointerCount(), kCalls);
    const std::string longText(400, 'x');
    for (capnp::uint i = 0; i < kCalls; ++i) {
      list[i].as<ITestReports::WithTextParams>().setValue(i);
      list[i].as<ITestReports::WithTextParams>().setText(i == 0 ? longText.c_str() : "y");
    }
    auto words = capnp::messageToFlatArray(frame);
    auto bytes = words.asBytes();
    // The calls' texts' pointers (lists of bytes, in the calls' order), each made to lead to the first text.
    std::vector<std::size_t> pointers;
    for (std::size_t w = 1; w < words.size(); ++w) {
      const std::uint64_t v = laneframes::little64(bytes.begin() + 8 * w);
      if ((v & 3) == 1 && ((v >> 32) & 7) == 2)
        pointers.push_back(w - 1);  // as a word of the segment, after its table
    }
    ASSERT_EQ(pointers.size(), kCalls);
    const std::uint64_t first = laneframes::little64(bytes.begin() + 8 + 8 * pointers[0]);
    const std::int64_t text = laneframes::nearTarget(pointers[0], first);
    for (auto at : pointers) {
      const auto offset =
          static_cast<std::uint32_t>(static_cast<std::int32_t>(text - static_cast<std::int64_t>(at) - 1) * 4);
      laneframes::putLittle(bytes.begin() + 8 + 8 * at, (first & ~std::uint64_t{0xffffffff}) | offset | 1u);
    }
    peer->received(kj::Own<capnp::MessageReader>(kj::heap<capnp::FlatArrayMessageReader>(words)).attach(kj::mv(words)));
    for (int turn = 0; turn < 10 && heard.size() < kCalls; ++turn) waitScope.poll();
    std::vector<std::string> expected;
    for (std::uint32_t i = 0; i < kCalls; ++i) expected.push_back("0 " + std::to_string(i) + " " + longText);
    EXPECT_EQ(heard, expected);
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// Shared calls whose parameters hold a text each, sent to a sink as one frame of them all, to a
// peer that said it reads runs with lists: the peer makes each call with its own text and value,
// its question and the sink's own field, served in its process or through the RPC library, a
// prefix of the run as told, the frame read where it lies or copied out. A peer that reads runs
// but did not say it reads runs with lists is sent none (each call then goes alone).
TEST(LaneRuns, ARunOfCallsWithTextsIsMadeCallByCallEachWithItsOwnText) {
  using test::ITestReports;
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  detail::knowInterface(capnp::Schema::from<ITestReports>());
  const auto withText = capnp::Schema::from<ITestReports>().getMethodByName("withText").getOrdinal();
  const detail::SharedLaneCall::OwnField cookie(
      capnp::Schema::from<ITestReports::WithTextParams>().getFieldByName("cookie"));
  struct Case {
    const char* what;
    bool servedHere;
    bool inPlace;  // the frame read where it lies (tookInPlace), or copied out (received)
    std::vector<std::string> texts;
    std::size_t told;
  };
  const std::vector<std::string> texts{"first", "", "a text longer than a word or two of the frame", "seven.."};
  const Case cases[] = {
      {"served here", true, false, texts, 4},
      {"served here, read where it lies", true, true, texts, 4},
      {"through the RPC library", false, false, texts, 4},
      {"through the RPC library, read where it lies", false, true, texts, 4},
      {"a prefix", true, true, texts, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextLanes lanes(c.servedHere);
    auto& [toPeer, fromPeer, sender, peer, heard, id] = lanes;
    auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      shared.add(capnp::typeId<ITestReports>(), withText);
      auto p = shared.back().params().initAs<ITestReports::WithTextParams>();
      p.setValue(100 + i);
      p.setText(c.texts[i]);
      shared.back().ownField(cookie);
    }
    detail::SharedLaneRun run(kj::arrayPtr(shared.begin(), shared.size()));
    const detail::LaneTarget target{sender.get(), id};
    // A peer that reads runs of plain calls only, as one that knows no more says it.
    capnp::MallocMessageBuilder plainOnly;
    auto offered = plainOnly.initRoot<schema::LaneFrame>().initOffered();
    offered.setToken(1);
    offered.setObject(id);
    offered.setCallsInRuns(true);
    auto words = capnp::messageToFlatArray(plainOnly);
    sender->received(
        kj::Own<capnp::MessageReader>(kj::heap<capnp::FlatArrayMessageReader>(words)).attach(kj::mv(words)));
    EXPECT_TRUE(sender->peerTakesCallRuns());
    EXPECT_FALSE(run.takes(target));
    lanes.offered(2);
    ASSERT_TRUE(run.takes(target));
    struct Count final : LaneAnswered {
      void answered(bool failed) override { ++(failed ? failures : count); }
      void answeredMany(std::uint32_t many) override { count += many; }
      std::uint32_t count = 0, failures = 0;
    };
    auto told = kj::refcounted<Count>();
    run.tell(target, *told, 77, c.told);
    ASSERT_EQ(toPeer.frames.size(), 1u);
    auto& frame = toPeer.frames[0];
    if (c.inPlace) {
      frame[3] &= 0x7f;
      const auto frameWords = kj::arrayPtr(reinterpret_cast<const capnp::word*>(frame.data()), frame.size() / 8);
      capnp::FlatArrayMessageReader reader(frameWords);
      ASSERT_TRUE(peer->tookInPlace(reader, frameWords));
      std::fill(frame.begin(), frame.end(), kj::byte{0});  // the buffer moves on: the calls keep their own
    } else {
      peer->received(ReaderOf(frame));
    }
    for (int turn = 0; turn < 10 && heard.size() < c.told; ++turn) waitScope.poll();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.told; ++i) expected.push_back("77 " + std::to_string(100 + i) + " " + c.texts[i]);
    EXPECT_EQ(heard, expected);
    // The peer's answers, told back to the sender: every call answered once, none failed.
    for (const auto& f : fromPeer.frames) sender->received(ReaderOf(f));
    EXPECT_EQ(told->count, static_cast<std::uint32_t>(c.told));
    EXPECT_EQ(told->failures, 0u);
    lanes.end(waitScope);
  }

  // Runs and calls alone read together, before the turn that makes them: each heard in turn.
  {
    TextLanes lanes;
    auto& [toPeer, fromPeer, sender, peer, heard, id] = lanes;
    lanes.offered(1);
    const detail::LaneTarget target{sender.get(), id};
    struct None final : LaneAnswered {
      void answered(bool) override {}
    };
    auto told = kj::refcounted<None>();
    std::vector<std::string> expected;
    std::uint64_t value = 0;
    auto send = [&](std::size_t calls) {
      auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(calls);
      for (std::size_t i = 0; i < calls; ++i, ++value) {
        shared.add(capnp::typeId<ITestReports>(), withText);
        auto p = shared.back().params().initAs<ITestReports::WithTextParams>();
        p.setValue(value);
        p.setText("text " + std::to_string(value));
        shared.back().ownField(cookie);
        expected.push_back("5 " + std::to_string(value) + " text " + std::to_string(value));
      }
      if (calls == 1) {
        ASSERT_TRUE(shared[0].tell(target, *told, 5));
        return;
      }
      detail::SharedLaneRun run(kj::arrayPtr(shared.begin(), shared.size()));
      ASSERT_TRUE(run.takes(target));
      run.tell(target, *told, 5, calls);
    };
    for (std::size_t calls : {3, 1, 2, 2, 1}) send(calls);
    for (auto& f : toPeer.frames) {
      f[3] &= 0x7f;
      const auto frameWords = kj::arrayPtr(reinterpret_cast<const capnp::word*>(f.data()), f.size() / 8);
      f[3] |= 0x80;
      if (peer->tookFramed(kj::arrayPtr(f.data(), f.size()), capnp::ReaderOptions()))
        continue;
      f[3] &= 0x7f;
      capnp::FlatArrayMessageReader reader(frameWords);
      ASSERT_TRUE(peer->tookInPlace(reader, frameWords));
    }
    for (int turn = 0; turn < 10 && heard.size() < expected.size(); ++turn) waitScope.poll();
    EXPECT_EQ(heard, expected);
    lanes.end(waitScope);
  }
}

// Notifications whose parameters hold texts keep each one's parameters apart and make their
// run, and each one's call, from them: the frames a sink is sent are byte for byte those of
// shared calls built with the parameters in place, for texts short and long (beyond the room
// parameters are built in within, and beyond the room made for them all), as one run and one
// by one.
TEST(LaneRuns, NotificationsWithTextsSendTheFramesOfCallsBuiltInPlace) {
  using test::ITestReports;
  using Params = ITestReports::WithTextParams;
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  detail::knowInterface(capnp::Schema::from<ITestReports>());
  const Notification<ITestReports, Params> withText("withText");
  const std::vector<std::vector<std::string>> cases = {
      {"first", "", "a text longer than a word or two of the frame", "seven.."},
      {std::string(2000, 'x'), "short", std::string(1100, 'y')},
      // Room is made for all at the first one's size: the long ones go beyond it.
      {"a", std::string(3000, 'x'), "b", std::string(5000, 'y'), "", "c"},
  };
  struct None final : LaneAnswered {
    void answered(bool) override {}
  };
  for (const auto& texts : cases) {
    SCOPED_TRACE(texts.size());
    Notifications<ITestReports, Params> built(withText, texts.size());
    auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const capnp::Text::Reader text(texts[i].c_str(), texts[i].size());
      built.add(
          [&](Params::Builder p) {
            p.setValue(100 + i);
            p.setText(text);
          },
          text);
      shared.add(capnp::typeId<ITestReports>(), withText.methodId(), Notification<ITestReports, Params>::frameWords(text));
      auto p = shared.back().params().initAs<Params>();
      p.setValue(100 + i);
      p.setText(text);
      shared.back().ownField(withText.cookie());
    }
    // Each way on lanes of its own, alike, so that the questions the frames carry are alike.
    auto framesOf = [&](auto&& send) {
      TextLanes lanes;
      lanes.offered(2);
      const detail::LaneTarget target{lanes.sender.get(), lanes.id};
      auto told = kj::refcounted<None>();
      send(target, *told);
      detail::sendWritten(target);
      auto frames = lanes.toPeer.frames;
      lanes.end(waitScope);
      return frames;
    };
    const auto keptRun = framesOf([&](const detail::LaneTarget& target, LaneAnswered& told) {
      auto run = built.run();
      ASSERT_TRUE(run.takes(target));
      run.tell(target, told, 77, texts.size());
    });
    const auto inPlaceRun = framesOf([&](const detail::LaneTarget& target, LaneAnswered& told) {
      detail::SharedLaneRun run(kj::arrayPtr(shared.begin(), shared.size()));
      ASSERT_TRUE(run.takes(target));
      run.tell(target, told, 77, texts.size());
    });
    ASSERT_EQ(keptRun.size(), 1u);
    EXPECT_EQ(keptRun, inPlaceRun);
    const auto keptCalls = framesOf([&](const detail::LaneTarget& target, LaneAnswered& told) {
      for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(built.shared(i).tell(target, told, 78));
    });
    const auto inPlaceCalls = framesOf([&](const detail::LaneTarget& target, LaneAnswered& told) {
      for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_TRUE(shared[i].tell(target, told, 78));
    });
    ASSERT_EQ(keptCalls.size(), texts.size());
    EXPECT_EQ(keptCalls, inPlaceCalls);
  }
}

// A run's calls hear their parameters whatever the run's list lays them out as: a list of
// structs small or large (a large one is made in a frame of its own), or a list of plain values
// read as structs; to a sink served in the peer's process and to one the RPC library serves.
TEST(LaneRuns, EachCallOfARunHearsItsParametersHoweverTheRunLaysThemOut) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  const std::vector<std::uint32_t> values{11, 12, 4000000000u};
  struct Layout {
    const char* what;
    std::function<void(capnp::AnyPointer::Builder)> params;
  };
  auto structs = [&values](capnp::uint dataWords) {
    return [&values, dataWords](capnp::AnyPointer::Builder p) {
      auto list =
          p.initAsListOfAnyStruct(static_cast<std::uint16_t>(dataWords), 0, static_cast<capnp::uint>(values.size()));
      for (capnp::uint i = 0; i < values.size(); ++i) {
        auto data = list[i].getDataSection();
        for (int b = 0; b < 4; ++b) data[b] = static_cast<kj::byte>(values[i] >> (8 * b));
        data[data.size() - 1] = 0xff;  // past the field: not heard
      }
    };
  };
  const Layout layouts[] = {{"structs of one word", structs(1)},
                            {"structs of 23 words", structs(23)},
                            {"structs of 24 words", structs(24)},
                            {"plain values", [&values](capnp::AnyPointer::Builder p) {
                               auto list =
                                   p.initAs<capnp::List<std::uint32_t>>(static_cast<capnp::uint>(values.size()));
                               for (capnp::uint i = 0; i < values.size(); ++i) list.set(i, values[i]);
                             }}};
  for (const auto& layout : layouts) {
    for (const bool servedHere : {true, false}) {
      SCOPED_TRACE(std::string(layout.what) + (servedHere ? ", served here" : ", through the RPC library"));
      SinkOnLane lane(servedHere);
      lane.peer->received(RunOfCalls(lane.id, layout.params));
      for (int turn = 0; turn < 10 && lane.heard.size() < values.size(); ++turn) waitScope.poll();
      EXPECT_EQ(lane.heard, values);
      lane.peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
      waitScope.poll();
    }
  }
}

// A call to an object its peer let go, which the calls before it reached, reaches no sink: it
// is answered with a failure.
TEST(LaneRuns, ACallToAnObjectThePeerDroppedReachesNoSinkAndIsAnsweredWithAFailure) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  SinkOnLane lane;
  auto runOf = [id = lane.id](std::uint32_t n) {
    return RunOfCalls(id, [n](capnp::AnyPointer::Builder p) { p.initAs<capnp::List<std::uint32_t>>(1).set(0, n); });
  };
  lane.peer->received(runOf(11));
  for (int turn = 0; turn < 10 && lane.heard.empty(); ++turn) waitScope.poll();
  ASSERT_EQ(lane.heard, std::vector<std::uint32_t>{11});
  capnp::MallocMessageBuilder drop;
  drop.initRoot<schema::LaneFrame>().setDrop(lane.id);
  auto words = capnp::messageToFlatArray(drop);
  lane.peer->received(
      kj::Own<capnp::MessageReader>(kj::heap<capnp::FlatArrayMessageReader>(words)).attach(kj::mv(words)));
  lane.wire.frames.clear();
  lane.peer->received(runOf(12));
  bool refused = false;
  for (int turn = 0; turn < 10 && !refused; ++turn) {
    waitScope.poll();
    for (const auto& f : lane.wire.frames) {
      auto reader = ReaderOf(f);
      auto root = reader->getRoot<schema::LaneFrame>();
      refused = refused || (root.isAnswer() && root.getAnswer().isFailure());
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(lane.heard, std::vector<std::uint32_t>{11});
  lane.peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
  waitScope.poll();
}

}  // namespace
}  // namespace platform::com
