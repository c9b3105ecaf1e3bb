#include "platform/com/activation/ComPtr.h"

#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/sys/LockFile.h"

#include <atomic>
#include <future>
#include <thread>
#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

using Activation = ComFixture;

TEST_F(Activation, CreateStartsTheServerOnceAndItEndsWithItsLastClient) {
  auto a = CreateInstance<ITest>(test::kTestVersionIndependentProgId);
  auto b = CreateInstance<ITest>(test::kTestClsid);
  int pid = processIdOf(a);
  EXPECT_EQ(processIdOf(b), pid);
  EXPECT_NE(readFile(logFile()).find("(started by a client)"), std::string::npos);
  std::string echoed;
  EXPECT_EQ(a.call(
                [](auto& c) {
                  auto req = c.echoRequest();
                  req.setText("hello");
                  return req.send();
                },
                [&](auto& r) { echoed = r.getText(); }),
            S_OK);
  EXPECT_EQ(echoed, "hello");

  a.Release();
  b.Release();
  // Reaped as it ends, though this process starts nothing more: no zombie is left answering.
  ASSERT_TRUE(eventually([&] { return ::kill(pid, 0) != 0; })) << "the ended server was left a zombie";
  std::optional<platform::sys::ProcessExit> exit;
  ASSERT_TRUE(eventually([&] { return (exit = detail::startedServerExit(pid)).has_value(); }));
  EXPECT_FALSE(exit->signalled);
  EXPECT_EQ(exit->code, 0);
}

// A server without an idle delay ends the moment its last client goes; a client creating in that
// moment meets either the ending server or none, and gets a server either way.
TEST_F(Activation, ACreateAsTheLastClientLeavesReachesAServer) {
  int servers = 0;
  int previous = 0;
  for (int round = 0; round < 150; ++round) {
    HRESULT hr = S_OK;
    std::string text;
    try {
      auto a = CreateInstance<ITest>(test::kTestClsid);
      int pid = processIdOf(a);
      if (pid != previous)
        ++servers;
      previous = pid;
    } catch (const ComError& e) {
      hr = e.code();
      text = e.what();
    }
    ASSERT_EQ(hr, S_OK) << "round " << round << ": " << text;
  }
  EXPECT_GT(servers, 1);  // the servers did end between the rounds
}

// An ending server holds its instance lock until it is gone, however long its end takes: a
// server started meanwhile answers that it is already serving, and the next is started once
// the lock is let go, not before.
TEST_F(Activation, AServerIsStartedAgainOnceTheEndingInstanceLetsGoOfItsLock) {
  run::prepare(ComSettings::read());
  std::optional<platform::sys::LockFile> ending = platform::sys::LockFile::acquire(run::instanceLockPath(appId()));
  auto refusals = [&] {
    const std::string log = readFile(logFile());
    int n = 0;
    for (auto at = log.find("already serving "); at != std::string::npos; at = log.find("already serving ", at + 1))
      ++n;
    return n;
  };
  auto created = std::async(std::launch::async, [] {
    auto a = CreateInstance<ITest>(test::kTestClsid);
    return processIdOf(a);
  });
  ASSERT_TRUE(eventually([&] { return refusals() >= 1; }));
  ending.reset();
  EXPECT_GT(created.get(), 0);
  EXPECT_EQ(refusals(), 1) << readFile(logFile());
}

TEST_F(Activation, EightClientsCreatingAtOnceShareOneServer) {
  std::vector<std::unique_ptr<Child>> clients;
  for (int i = 0; i < 8; ++i)
    clients.push_back(std::make_unique<Child>(binary("platform/com/test/comtestclient"),
                                              std::vector<std::string>{"create", test::kTestProgId}));
  std::set<std::string> answers;
  for (auto& c : clients) answers.insert(c->readLine().value_or("no answer"));
  ASSERT_EQ(answers.size(), 1u) << *answers.begin();
  EXPECT_EQ(answers.begin()->rfind("pid ", 0), 0u);
}

TEST_F(Activation, FailuresToActivateGiveTheirCodesAtOnce) {
  platform::registry::SettingsStore store;
  ClassTable table(store);
  table.registerServer(
      {"{11111111-0000-0000-0000-000000000001}", "Missing", "Test.Missing.1", "Test.Missing", {}, false},
      "/nonexistent/server");
  table.registerServer({"{11111111-0000-0000-0000-000000000002}", "Quits", "Test.Quits.1", "Test.Quits", {}, false},
                       "/bin/false");
  // A long start time-out: the failures must not wait for it.
  setting("Start Timeout", 600000);
  struct Case {
    const char* name;
    HRESULT code;
    const char* text;
  };
  const Case cases[] = {
      {"Test.NotThere", REGDB_E_CLASSNOTREG, "is not in the class table"},
      {"Test.Missing", CO_E_SERVER_EXEC_FAILURE, "cannot start /nonexistent/server"},
      {"Test.Quits", CO_E_SERVER_EXEC_FAILURE, "exit code 1"},
  };
  for (const auto& c : cases) {
    try {
      CreateInstance<ITest>(c.name);
      ADD_FAILURE() << c.name << " was created";
    } catch (const ComError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

TEST_F(Activation, AFailedCallsTextIsHandedOutOnceAndOnlyToItsProxy) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  auto b = CreateInstance<ITest>(test::kTestProgId);
  HRESULT hr = a.call([](auto& c) {
    auto req = c.failRequest();
    req.setText("bad thing");
    return req.send();
  });
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_EQ(b.GetErrorInfo(), std::nullopt);
  EXPECT_EQ(a.GetErrorInfo(), "bad thing");
  EXPECT_EQ(a.GetErrorInfo(), std::nullopt);
}

TEST_F(Activation, AFaultInAServerIsLoggedAndReachesTheCallerAsAFailure) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  HRESULT hr = a.call([](auto& c) {
    auto req = c.raiseRequest();
    req.setText("broken record");
    return req.send();
  });
  EXPECT_EQ(hr, E_FAIL);
  auto text = a.GetErrorInfo();
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("broken record"), std::string::npos) << *text;
  EXPECT_NE(readFile(logFile()).find("a call failed: broken record"), std::string::npos) << readFile(logFile());
  EXPECT_GT(processIdOf(a), 0);
}

TEST_F(Activation, QueryInterfaceAnswersTheComponentsInterfacesOnly) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  HRESULT hr = S_FALSE;
  EXPECT_TRUE(a.QueryInterface<schema::Unknown>(&hr));
  EXPECT_EQ(hr, S_OK);
  EXPECT_FALSE(a.QueryInterface<ITestEvents>(&hr));
  EXPECT_EQ(hr, E_NOINTERFACE);
  try {
    CreateInstance<ITestEvents>(test::kTestProgId);
    ADD_FAILURE();
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), E_NOINTERFACE);
  }
}

TEST_F(Activation, AStaleSocketOfAKilledServerIsReplacedByANewServer) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  int first = processIdOf(a);
  ::kill(first, SIGKILL);
  ASSERT_TRUE(eventually([&] { return detail::startedServerExit(first).has_value(); }));
  EXPECT_TRUE(std::filesystem::exists(run::socketPath(appId())));
  EXPECT_EQ(a.call([](auto& c) { return c.processIdRequest().send(); }), RPC_E_DISCONNECTED);
  a.Release();
  auto b = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_NE(processIdOf(b), first);
}

// The server calls the client's sink during the client's synchronous call; the client's
// only thread waits in that call and still runs the notifications posted to it.
class Recorder final : public ITestEvents::Server {
 public:
  explicit Recorder(std::vector<std::pair<std::uint32_t, std::thread::id>>& seen) : seen_(seen) {}
  kj::Promise<void> notify(NotifyContext context) override {
    auto n = context.getParams().getN();
    // The sink itself may be released before the waiting thread runs what was posted to it.
    deliver([&seen = seen_, n] { seen.emplace_back(n, std::this_thread::get_id()); });
    return kj::READY_NOW;
  }

 private:
  std::vector<std::pair<std::uint32_t, std::thread::id>>& seen_;
};

TEST_F(Activation, ACallBackDuringASynchronousCallReachesTheWaitingThread) {
  PostedQueue queue;
  setDelivery(&queue);
  std::vector<std::pair<std::uint32_t, std::thread::id>> seen;
  auto a = CreateInstance<ITest>(test::kTestProgId);
  HRESULT hr = a.call([&](auto& c) {
    auto req = c.callBackRequest();
    req.setSink(kj::heap<Recorder>(seen));
    req.setCount(3);
    return req.send();
  });
  setDelivery(nullptr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_EQ(seen.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i].first, i + 1);
    EXPECT_EQ(seen[i].second, std::this_thread::get_id());
  }
}

// Holds the server's call back until `release` is set, looking every millisecond; tells
// `entered` when the call back has come.
class Holder final : public ITestEvents::Server {
 public:
  Holder(std::promise<void>& entered, std::atomic<bool>& release) : entered_(entered), release_(release) {}
  kj::Promise<void> notify(NotifyContext) override {
    entered_.set_value();
    return waitForRelease();
  }

 private:
  kj::Promise<void> waitForRelease() {
    if (release_)
      return kj::READY_NOW;
    return detail::Runtime::instance().timer().afterDelay(1 * kj::MILLISECONDS).then([this] {
      return waitForRelease();
    });
  }
  std::promise<void>& entered_;
  std::atomic<bool>& release_;
};

// One thread's call runs the RPC loop while it waits; a call from another thread meanwhile is
// handed to it and answered before the first call ends.
TEST_F(Activation, ACallFromASecondThreadIsAnsweredWhileTheFirstThreadsCallWaits) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  std::promise<void> entered;
  std::atomic<bool> release{false};
  HRESULT first = E_FAIL;
  std::thread waiting([&] {
    first = a.call([&](auto& c) {
      auto req = c.callBackRequest();
      req.setSink(kj::heap<Holder>(entered, release));
      req.setCount(1);
      return req.send();
    });
  });
  entered.get_future().wait();
  std::string echoed;
  HRESULT second = a.call(
      [](auto& c) {
        auto req = c.echoRequest();
        req.setText("meanwhile");
        return req.send();
      },
      [&](auto& r) { echoed = r.getText(); });
  release = true;
  waiting.join();
  EXPECT_EQ(second, S_OK);
  EXPECT_EQ(echoed, "meanwhile");
  EXPECT_EQ(first, S_OK);
}

}  // namespace
}  // namespace platform::com::testing

namespace platform::com::testing {
namespace {

TEST_F(Activation, ServerCodeOnItsLoopCreatesAndCallsWithoutBlockingIt) {
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  bool ticked = false;
  // The loop keeps running while the other server starts.
  loop.tasks().add(loop.timer().afterDelay(1 * kj::MILLISECONDS).then([&] { ticked = true; }));
  auto made = CreateInstanceAsync<ITest>(test::kTestProgId).wait(io.waitScope);
  ASSERT_EQ(made.code, S_OK) << made.errorText;
  auto req = made.client.echoRequest();
  req.setText("async");
  auto answer = req.send().wait(io.waitScope);
  EXPECT_EQ(answer.getStatus().getCode(), S_OK);
  EXPECT_EQ(std::string(answer.getText().cStr()), "async");
  EXPECT_TRUE(ticked);
  auto missing = CreateInstanceAsync<ITest>("No.Such.Class").wait(io.waitScope);
  EXPECT_EQ(missing.code, REGDB_E_CLASSNOTREG);
}

// Classes made through createAsync, completing on a later turn of the server's loop (as every
// suite server makes its classes): each creation is answered and tied to its own client, so the
// server counts and releases each client's component. (Under the sanitizers the server's stack
// is checked for a use after return: a creation step kept by reference dies there.)
TEST_F(Activation, ClassesMadeAsynchronouslyAreEachTiedToTheirOwnClient) {
  ::setenv("CORVANE_TEST_ASYNC_CREATE", "1", 1);
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string saved = asan ? asan : "";
  ::setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_stack_use_after_return=1").c_str(), 1);
  {
    auto a = CreateInstance<ITest>(test::kTestClsid);
    auto b = CreateInstance<ITest>(test::kTestClsid);
    const int pid = processIdOf(a);
    EXPECT_EQ(processIdOf(b), pid);
    for (auto* c : {&a, &b}) {
      std::string echoed;
      EXPECT_EQ(c->call(
                    [](auto& t) {
                      auto req = t.echoRequest();
                      req.setText("made later");
                      return req.send();
                    },
                    [&](auto& r) { echoed = r.getText(); }),
                S_OK);
      EXPECT_EQ(echoed, "made later");
    }
    a.Release();
    std::optional<platform::sys::ProcessExit> exit;
    EXPECT_FALSE((exit = detail::startedServerExit(pid)).has_value()) << "the server died";
    EXPECT_EQ(processIdOf(b), pid);
    b.Release();
    ASSERT_TRUE(eventually([&] { return (exit = detail::startedServerExit(pid)).has_value(); }));
    EXPECT_FALSE(exit->signalled);
    EXPECT_EQ(exit->code, 0);
  }
  ::unsetenv("CORVANE_TEST_ASYNC_CREATE");
  if (asan)
    ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    ::unsetenv("ASAN_OPTIONS");
}

// Many creations from a server's loop at once: each connecting thread hands the creation's
// fulfiller back to the loop, where it is fulfilled and dropped, whatever the order in which
// the threads and the loop get there.
TEST_F(Activation, ManyCreationsFromALoopAtOnceAreEachAnswered) {
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  int answered = 0;
  // Eight at a time: a server takes at most 16 open connections of one peer.
  for (int round = 0; round < 24; ++round) {
    kj::Vector<kj::Promise<void>> creations;
    for (int i = 0; i < 8; ++i)
      creations.add(CreateInstanceAsync<ITest>(test::kTestProgId).then([&](AsyncInstance<ITest> made) {
        EXPECT_EQ(made.code, S_OK) << made.errorText;
        answered += made.code == S_OK;
      }));
    kj::joinPromises(creations.releaseAsArray()).wait(io.waitScope);
  }
  EXPECT_EQ(answered, 192);
}

// Creations dropped while their threads connect (their client went, or what asked for them was
// given up): each connection a thread makes reaches the loop after its creation has gone, and
// is closed there.
TEST_F(Activation, CreationsDroppedWhileTheyConnectLeaveNoConnectionOpen) {
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  // The server runs already, so each dropped creation's thread connects to it.
  auto kept = CreateInstanceAsync<ITest>(test::kTestProgId).wait(io.waitScope);
  ASSERT_EQ(kept.code, S_OK) << kept.errorText;
  auto count = [](const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
  };
  ASSERT_TRUE(eventually([] { return detail::creationsConnecting() == 0; }));
  const auto descriptors = count("/proc/self/fd");
  for (int i = 0; i < 16; ++i) (void)CreateInstanceAsync<ITest>(test::kTestProgId);
  // Every connecting thread posts what it connected to the loop; the loop then runs what they
  // posted, which closes each connection.
  ASSERT_TRUE(eventually([] { return detail::creationsConnecting() == 0; }));
  EXPECT_TRUE(eventually([&] {
    io.waitScope.poll();
    return count("/proc/self/fd") <= descriptors;
  })) << "connections left open";
}

// A loop that ends while its creations' threads connect: what they hand back afterwards finds
// no loop and is left alone.
TEST_F(Activation, ALoopEndingWhileItsCreationsConnectIsNotReachedAfterwards) {
  auto io = kj::setupAsyncIo();
  {
    ServerLoop loop(io, ComSettings::read());
    auto kept = CreateInstanceAsync<ITest>(test::kTestProgId).wait(io.waitScope);
    ASSERT_EQ(kept.code, S_OK) << kept.errorText;
    for (int i = 0; i < 16; ++i) (void)CreateInstanceAsync<ITest>(test::kTestProgId);
  }
  EXPECT_TRUE(eventually([] { return detail::creationsConnecting() == 0; }));
}

}  // namespace
}  // namespace platform::com::testing
