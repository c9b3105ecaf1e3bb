#include "platform/com/transport/RpcGuard.h"

#include <capnp/rpc-twoparty.h>
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <kj/async-io.h>
#include <sys/socket.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/com/transport/PeerFrames.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

// Calls back the sink its client passes: a capability of the client's that crosses the guard.
struct CallingBack final : ITest::Server {
  kj::Promise<void> echo(EchoContext context) override {
    context.getResults().setText(context.getParams().getText());
    return kj::READY_NOW;
  }
  kj::Promise<void> callBack(CallBackContext context) override {
    auto sink = context.getParams().getSink();
    auto count = context.getParams().getCount();
    kj::Promise<void> calls = kj::READY_NOW;
    for (std::uint32_t n = 1; n <= count; ++n) {
      calls = calls.then([sink, n]() mutable {
        auto req = sink.notifyRequest();
        req.setN(n);
        return req.send().ignoreResult();
      });
    }
    return calls;
  }
};

struct HeardSink final : ITestEvents::Server {
  explicit HeardSink(std::vector<std::uint32_t>& heard) : heard(heard) {}
  kj::Promise<void> notify(NotifyContext context) override {
    heard.push_back(context.getParams().getN());
    return kj::READY_NOW;
  }
  std::vector<std::uint32_t>& heard;
};

// One connection of a guarded server on a socket pair; the test is its client. The server reads
// through the guard in both its forms: the byte stream of any connection (TLS), and the
// messages of a local socket (the parameter).
struct RpcGuardTest : ::testing::TestWithParam<bool> {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  kj::Own<kj::AsyncIoStream> client, server;
  kj::Own<capnp::MessageStream> serverMessages;
  std::vector<std::string> refusals;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;

  void SetUp() override { Connect(); }
  std::uint64_t limitInWords = 1024;
  ~RpcGuardTest() noexcept override { Reset(); }

  void Connect() {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // The streams a server and its clients use.
    client = socketStream(io.unixEventPort, pair[0]);
    capnp::ReaderOptions options;
    options.traversalLimitInWords = limitInWords;
    // Moved into the guard: a kj::Function made from an lvalue keeps only a reference to it,
    // which would outlive this frame.
    auto refused = [this](kj::StringPtr why) { refusals.emplace_back(why.cStr()); };
    if (GetParam()) {
      serverMessages = guardPeerMessages(socketStream(io.unixEventPort, pair[1]), options, kj::mv(refused));
      network = kj::heap<capnp::TwoPartyVatNetwork>(*serverMessages, capnp::rpc::twoparty::Side::SERVER, options);
    } else {
      server = guardPeerStream(socketStream(io.unixEventPort, pair[1]), options, kj::mv(refused));
      network = kj::heap<capnp::TwoPartyVatNetwork>(*server, capnp::rpc::twoparty::Side::SERVER, options);
    }
    rpc = kj::heap(capnp::makeRpcServer(*network, capnp::Capability::Client(kj::heap<CallingBack>())));
  }
  // The server's parts go in order: the RPC system, its network, then the streams.
  void Reset() {
    rpc = nullptr;
    network = nullptr;
    serverMessages = nullptr;
    server = nullptr;
    client = nullptr;
  }
};

TEST_P(RpcGuardTest, ACallCarryingTheClientsOwnCapabilityPassesWholeAndIsAnswered) {
  capnp::TwoPartyClient peer(*client);
  auto test = peer.bootstrap().castAs<ITest>();
  std::vector<std::uint32_t> heard;
  auto req = test.callBackRequest();
  req.setSink(kj::heap<HeardSink>(heard));
  req.setCount(3);
  req.send().wait(io.waitScope);
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_TRUE(refusals.empty());
}

TEST_P(RpcGuardTest, MessagesThatArriveManyInOneReadOrOneOverManyReadsPassWholeAndInOrder) {
  Reset();
  limitInWords = 1 << 16;
  Connect();
  capnp::TwoPartyClient peer(*client);
  auto test = peer.bootstrap().castAs<ITest>();
  // Small and large calls sent together, a large one between small ones, so that the guard
  // meets several messages in one read, a message in many reads, and small ones again after.
  const std::size_t sizes[] = {1, 10, 200, 300'000, 5, 40'000, 3, 7, 16'384, 1};
  std::vector<std::string> texts;
  std::vector<kj::Promise<std::string>> answers;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    texts.emplace_back(sizes[i], static_cast<char>('a' + i));
    auto req = test.echoRequest();
    req.setText(texts.back());
    answers.push_back(req.send().then([](auto r) { return std::string(r.getText().cStr()); }));
  }
  for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i].wait(io.waitScope), texts[i]) << i;
  EXPECT_TRUE(refusals.empty());
}

TEST_P(RpcGuardTest, OnlyAPromiseResolvedToItselfTooManyCapabilitiesOrAFrameThatCannotBeAMessageEndsTheConnection) {
  using Fill = std::function<void(capnp::rpc::Message::Builder)>;
  auto resolve = [](std::uint32_t promise, std::uint32_t to) -> Fill {
    return [promise, to](capnp::rpc::Message::Builder m) {
      auto r = m.initResolve();
      r.setPromiseId(promise);
      r.initCap().setSenderPromise(to);
    };
  };
  auto frame = [](const Fill& fill) {
    capnp::MallocMessageBuilder message;
    fill(message.initRoot<capnp::rpc::Message>());
    auto words = capnp::messageToFlatArray(message);
    return std::string(words.asChars().begin(), words.asChars().size());
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* refusal;  // null: the RPC system reads it (and may end the connection itself)
  };
  // A call to the bootstrap interface and an answer, each carrying `caps` capabilities.
  auto call = [](unsigned caps) -> Fill {
    return [caps](capnp::rpc::Message::Builder m) {
      auto c = m.initCall();
      c.setQuestionId(1);
      c.initTarget().setImportedCap(0);
      auto table = c.initParams().initCapTable(caps);
      for (auto entry : table) entry.setSenderHosted(0);
    };
  };
  auto answer = [](unsigned caps) -> Fill {
    return [caps](capnp::rpc::Message::Builder m) {
      auto r = m.initReturn();
      r.setAnswerId(1);
      r.initResults().initCapTable(caps);
    };
  };
  const Case cases[] = {
      {"a call of 1024 capabilities", frame(call(1024)), nullptr},
      {"a call of 1025 capabilities", frame(call(1025)), "a call of too many capabilities"},
      {"an answer of 1025 capabilities", frame(answer(1025)), "an answer of too many capabilities"},
      {"a promise resolved to itself", frame(resolve(1, 1)), "a promise resolved to itself"},
      {"a promise resolved to itself after a message let through",
       frame([](auto m) { m.initBootstrap().setQuestionId(0); }) + frame(resolve(7, 7)),
       "a promise resolved to itself"},
      {"a promise resolved to another of the client's promises", frame(resolve(1, 2)), nullptr},
      {"a message of 513 segments", std::string("\x00\x02\x00\x00", 4) + std::string(2056, '\0'),
       "a message of too many segments"},
      {"a message larger than the limit", std::string("\x00\x00\x00\x00\x01\x00\x01\x00", 8),
       "a message larger than the limit"},
      {"a message cut short", std::string("\x00\x00\x00\x00\x02\x00\x00\x00\x01", 9), nullptr},
      {"bytes that are no message", std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8) + std::string(8, '\xff'),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    refusals.clear();
    limitInWords = 1 << 16;
    Connect();
    client->write(c.bytes.data(), c.bytes.size()).wait(io.waitScope);
    client->shutdownWrite();
    network->onDisconnect().wait(io.waitScope);
    EXPECT_EQ(refusals, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, RpcGuardTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Messages" : "Bytes"; });

// A side tells the answers it writes from its other messages, however the message is laid out:
// its root struct right after the root pointer, as the library builds a message, or in a
// segment of its own, which a first segment of one word leaves it.
TEST(PeerFramesTest, TheAnswersASideWritesAreToldFromItsOtherMessagesHoweverTheyAreLaidOut) {
  using capnp::rpc::Message;
  const struct {
    const char* what;
    std::function<void(Message::Builder)> fill;
    bool answer;
  } kinds[] = {
      {"a return", [](Message::Builder m) { m.initReturn().setAnswerId(7); }, true},
      {"a call", [](Message::Builder m) { m.initCall().setQuestionId(7); }, false},
      {"a finish", [](Message::Builder m) { m.initFinish().setQuestionId(7); }, false},
      {"a bootstrap", [](Message::Builder m) { m.initBootstrap().setQuestionId(7); }, false},
  };
  for (const auto& kind : kinds) {
    for (const capnp::uint firstSegmentWords : {1024u, 1u}) {
      SCOPED_TRACE(std::string(kind.what) + ", a first segment of " + std::to_string(firstSegmentWords) + " words");
      capnp::MallocMessageBuilder message(firstSegmentWords, capnp::AllocationStrategy::FIXED_SIZE);
      kind.fill(message.initRoot<Message>());
      EXPECT_EQ(isAnswer(message.getSegmentsForOutput()), kind.answer);
    }
  }
}

}  // namespace
}  // namespace platform::com
