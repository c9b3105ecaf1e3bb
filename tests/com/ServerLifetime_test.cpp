#include "platform/com/common/Log.h"
#include "platform/com/server/Server.h"

#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <grp.h>
#include <pwd.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <thread>

#include "platform/com/common/ActivatorRecord.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/server/ServerLoop.h"
#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

using platform::registry::Hive;
using ServerLifetime = ComFixture;

TEST_F(ServerLifetime, AServerStartedByHandStaysUntilACloseRequestWithoutClients) {
  auto server = platform::sys::Process::start(testServer(), {});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
  {
    auto a = CreateInstance<ITest>(test::kTestProgId);
    EXPECT_EQ(processIdOf(a), server.pid());
  }
  auto b = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_EQ(processIdOf(b), server.pid());
  // A close request while a client is served: the server stays until it leaves.
  server.signal(SIGTERM);
  EXPECT_EQ(processIdOf(b), server.pid());
  b.Release();
  auto exit = server.wait(kHangGuard);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
  EXPECT_FALSE(exit->signalled);
}

// A close request that comes while a connection still counts keeps the server until that
// connection ends, and then ends it: whether the connection holds a component or has called
// nothing. The request is heard (the log says so) before the connection ends. The idle delay,
// longer here than the wait for the end, keeps only a server that was not asked to close.
TEST_F(ServerLifetime, ACloseRequestHeardWhileAConnectionCountsEndsTheServerWithThatConnection) {
  setting("Idle Delay", static_cast<std::uint32_t>(std::chrono::milliseconds(2 * kHangGuard).count()));
  enum class Held { kComponent, kSilentConnection };
  for (const Held held : {Held::kComponent, Held::kSilentConnection}) {
    SCOPED_TRACE(held == Held::kComponent ? "a client's component" : "a connection that called nothing");
    const auto log = root() / "server.out";
    std::filesystem::remove(log);
    auto server = platform::sys::Process::start(testServer(), {}, {.outputFile = log});
    ASSERT_TRUE(eventually([&] { return readFile(log).find("serving") != std::string::npos; }));
    ComPtr<ITest> client;
    int silent = -1;
    if (held == Held::kComponent) {
      client = CreateInstance<ITest>(test::kTestProgId);
      ASSERT_EQ(processIdOf(client), server.pid());
    } else {
      silent = run::connectUnix(run::socketPath(appId()));
      ASSERT_GE(silent, 0) << std::strerror(errno);
    }
    server.signal(SIGTERM);
    ASSERT_TRUE(eventually([&] { return readFile(log).find("close request") != std::string::npos; }));
    if (held == Held::kComponent) {
      EXPECT_EQ(processIdOf(client), server.pid());
      client.Release();
    } else {
      ::close(silent);
    }
    auto exit = server.wait(kHangGuard);
    ASSERT_TRUE(exit.has_value()) << readFile(log);
    EXPECT_FALSE(exit->signalled);
    EXPECT_EQ(exit->code, 0);
  }
}

// A client that finds a server's socket file reaches that server, at whatever step of its start
// it finds it: the server is stopped at each of its system calls until its socket is there, and
// at each stop a client that finds the file connects. (A client refused by a file whose socket
// did not listen yet took the server for gone, started another, and waited for it for its whole
// start time-out.)
TEST_F(ServerLifetime, AClientThatFindsTheSocketFileConnectsAtEveryStepOfTheServersStart) {
  const std::string program = testServer().string();
  const auto socket = run::socketPath(appId());
  const auto log = root() / "server.out";
  const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(output, 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::dup2(output, 1) < 0 || ::dup2(output, 2) < 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      ::_exit(126);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(output);
  ASSERT_GT(pid, 0);
  // A case that fails leaves no server behind, stopped or not.
  struct Reap {
    pid_t pid;
    bool reaped = false;
    ~Reap() {
      if (!reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reap{pid};
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
    reap.reaped = true;
    GTEST_SKIP() << "processes cannot be traced here";
  }
  ASSERT_TRUE(WIFSTOPPED(status));  // at its exec
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int stops = 0;
  int pass = 0;  // a signal that stopped the server, handed on as it goes on
  for (;;) {
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, pid, nullptr, pass), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!WIFSTOPPED(status))
      reap.reaped = true;
    ASSERT_TRUE(WIFSTOPPED(status)) << "the server ended at its start, status " << status << "\n" << readFile(log);
    pass = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
    ++stops;
    if (!std::filesystem::exists(socket))
      continue;
    const int fd = run::connectUnix(socket);
    ASSERT_GE(fd, 0) << "the socket's file was there before its socket listened (" << std::strerror(errno)
                     << "), after " << stops << " system call stops";
    ::close(fd);
    break;
  }
  ASSERT_EQ(::ptrace(PTRACE_DETACH, pid, nullptr, pass), 0);
  // Asked to close once it serves (its close requests are heard from then on).
  ASSERT_TRUE(eventually([&] { return readFile(log).find("serving") != std::string::npos; })) << readFile(log);
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  reap.reaped = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readFile(log);
}

// A second instance, by hand or for a client, names the installation and the process that
// serves it, and ends with the code the activation knows.
TEST_F(ServerLifetime, ASecondInstanceEndsWithItsOwnCodeNamingTheServingProcess) {
  auto first = platform::sys::Process::start(testServer(), {});
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
  const std::string expected =
      "comtestserver: already serving " + root().string() + " (pid " + std::to_string(first.pid()) + ")\n";
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"-Embedding"}}) {
    const auto output = root() / "second.txt";
    std::filesystem::remove(output);
    auto second = platform::sys::Process::start(testServer(), args, {.outputFile = output});
    EXPECT_EQ(second.wait().code, kExitAlreadyRunning) << args.size();
    EXPECT_EQ(readFile(output), expected) << args.size();
  }
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait().code, 0);
}

// The shared command line: switches after '-' or '/' in any letter case, walked in order up
// to "Embedding"; any other word, a path or a file's name among them, is passed over.
TEST(ServerCommandLine, SwitchesAreWalkedInOrderAndOtherWordsArePassedOver) {
  using Step = ServerCommand::Step;
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exitCode;
    std::vector<Step> registration;
    bool embedding;
  };
  const Case cases[] = {
      {{}, std::nullopt, {}, false},
      {{"-RegServer"}, std::nullopt, {Step::Register}, false},
      {{"/regserver"}, std::nullopt, {Step::Register}, false},
      {{"-UnregServer", "/RegServer"}, std::nullopt, {Step::Unregister, Step::Register}, false},
      {{"-Embedding", "-RegServer"}, std::nullopt, {}, true},
      {{"/Embedding"}, std::nullopt, {}, true},
      {{"/no/such/file"}, std::nullopt, {}, false},
      {{"notes.txt", "-RegServer"}, std::nullopt, {Step::Register}, false},
      {{"--help"}, 0, {}, false},
      {{"-h"}, 0, {}, false},
      {{"--version"}, 0, {}, false},
      {{"--no-such-option"}, 2, {}, false},
      {{"-RegServer", "--embedding"}, 2, {}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += " " + a;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const auto command = standardCommandLine(c.args);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(command.exitCode, c.exitCode) << shown;
    EXPECT_EQ(command.registration, c.registration) << shown;
    EXPECT_EQ(command.embedding, c.embedding) << shown;
    if (c.exitCode == 2) {
      EXPECT_NE(err.find(": unknown option --"), std::string::npos) << shown << "\n" << err;
      EXPECT_NE(err.find("usage: "), std::string::npos) << shown << "\n" << err;
    } else {
      EXPECT_EQ(err, "") << shown;
    }
    if (c.exitCode == 0) {
      EXPECT_FALSE(out.empty()) << shown;
    }
  }
}

// A server started for a client that never connects (it ended first, or gave up waiting) does not
// stay for ever: once the start time-out has passed it ends as an idle server does.
TEST_F(ServerLifetime, AServerStartedForAClientThatNeverComesEndsAfterTheStartTimeout) {
  setting("Start Timeout", 200);
  auto server = platform::sys::Process::start(testServer(), {"-Embedding"});
  auto exit = server.wait(kHangGuard);
  ASSERT_TRUE(exit.has_value()) << "the server waited for its client for ever";
  EXPECT_EQ(exit->code, 0);
  EXPECT_FALSE(exit->signalled);
}

// A server waits for the client that started it only while that client lives: a starter that
// ended before it connected (killed, say), or was gone before the server looked, leaves the
// server to end as an idle one long before the start time-out (the fixture's ten minutes).
TEST_F(ServerLifetime, AServerWhoseStarterEndedEndsWithoutWaitingTheStartTimeout) {
  auto gone = platform::sys::Process::start("/bin/true", {});
  gone.wait();
  auto starter = platform::sys::Process::start("/bin/sleep", {"600"});
  run::prepare(ComSettings::read());  // the servers' output goes to their log there
  for (const pid_t pid : {starter.pid(), gone.pid()}) {
    auto server = platform::sys::Process::start(
        testServer(), {"-Embedding"},
        {.outputFile = logFile(), .environment = {std::string(run::kStarterVariable) + "=" + std::to_string(pid)}});
    if (pid == starter.pid()) {
      // Serving, and so watching its starter, before the starter ends.
      ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
      starter.signal(SIGKILL);
      starter.wait();
    }
    auto exit = server.wait(std::chrono::minutes(5));
    ASSERT_TRUE(exit.has_value()) << "the server waited for a starter that had ended";
    EXPECT_EQ(exit->code, 0);
  }
  const std::string log = readFile(logFile());
  const std::string ended = "the client that started this server has ended";
  const auto first = log.find(ended);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(ended, first + 1), std::string::npos) << log;
}

TEST_F(ServerLifetime, TheCommandLineSwitchesAreWalkedInOrder) {
  platform::registry::SettingsStore store;
  const std::string appKey = std::string("AppID\\") + test::kTestClsid;
  const std::string classKey = std::string("CLSID\\") + test::kTestClsid;
  struct Case {
    std::vector<std::string> args;
    bool registeredBefore;
    bool registeredAfter;
    bool servesFirst;
  };
  const Case cases[] = {
      {{"-RegServer"}, false, true, false},
      {{"/regserver"}, false, true, false},
      {{"-UnregServer", "-RegServer"}, true, true, false},
      {{"-UnregServer"}, true, false, false},
      {{"-Embedding", "-RegServer"}, false, false, true},
  };
  for (const auto& c : cases) {
    store.deleteTree(Hive::ClassesRoot, classKey);
    store.deleteTree(Hive::ClassesRoot, appKey);
    if (c.registeredBefore) {
      ASSERT_EQ(platform::sys::Process::start(testServer(), {"-RegServer"}).wait().code, 0);
      store.setText(Hive::ClassesRoot, appKey, "Marker", "old");
    }
    auto p = platform::sys::Process::start(testServer(), c.args);
    if (c.servesFirst) {
      ASSERT_TRUE(eventually([&] { return std::filesystem::exists(run::socketPath(appId())); }));
      p.signal(SIGTERM);
    }
    EXPECT_EQ(p.wait().code, 0) << c.args.front();
    EXPECT_EQ(store.exists(Hive::ClassesRoot, classKey), c.registeredAfter) << c.args.front();
    // Removed and written again: nothing of the old AppID key is left.
    EXPECT_FALSE(store.text(Hive::ClassesRoot, appKey, "Marker").has_value()) << c.args.front();
  }
}

TEST_F(ServerLifetime, APeerOfAnotherUserIsRefusedAndTheServerKeepsServing) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "switching to the user nobody needs root";
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  // Open the way that the run directory's mode closes, so that the server's own check is what refuses.
  auto socket = run::socketPath(appId());
  ::chmod(run::directory().c_str(), 0711);
  ::chmod(socket.c_str(), 0666);
  uid_t uid = nobody->pw_uid;
  gid_t gid = nobody->pw_gid;
  pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls here: the parent has threads.
    if (::setgid(gid) != 0 || ::setuid(uid) != 0)
      ::_exit(10);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      ::_exit(11);
    char byte;
    // The server closes the connection without a word.
    ::_exit(::read(fd, &byte, 1) == 0 ? 0 : 12);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(readFile(logFile()).find("refused a connection of user " + std::to_string(uid)), std::string::npos);
  auto b = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_EQ(processIdOf(b), processIdOf(a));
}

}  // namespace
}  // namespace platform::com::testing

namespace platform::com::testing {
namespace {

using Limits = ComFixture;

TEST_F(Limits, OnlyTheOwnerReachesTheRunDirectoryAndItsSockets) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  struct stat dir {
  }, socket{};
  ASSERT_EQ(::stat(run::directory().c_str(), &dir), 0);
  ASSERT_EQ(::stat(run::socketPath(appId()).c_str(), &socket), 0);
  EXPECT_EQ(dir.st_mode & 07777, 0700u);
  EXPECT_EQ(socket.st_mode & 0777, 0600u);
}

TEST_F(Limits, ConnectionsAndMessagesOverTheirLimitsAreRefusedAndTheServerKeepsServing) {
  setting("Connection Limit", 2);
  setting("Message Limit", 1 << 20);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  auto b = CreateInstance<ITest>(test::kTestProgId);
  try {
    CreateInstance<ITest>(test::kTestProgId);
    ADD_FAILURE() << "a third connection was served";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
  }
  EXPECT_NE(readFile(logFile()).find("already 2 connections"), std::string::npos);
  std::string big(2 << 20, 'x');
  HRESULT hr = a.call([&](auto& c) {
    auto req = c.echoRequest();
    req.setText(big);
    return req.send();
  });
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(processIdOf(b) > 0, true);
}

TEST_F(Limits, OnePeersOpenConnectionsAreHeldToItsOwnLimit) {
  setting("Peer Connection Limit", 1);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  try {
    CreateInstance<ITest>(test::kTestProgId);
    ADD_FAILURE() << "a second connection of this process was served";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
  }
  EXPECT_NE(readFile(logFile()).find("refused a connection of process " + std::to_string(::getpid()) +
                                     ": already 1 connections of this peer"),
            std::string::npos);
  EXPECT_GT(processIdOf(a), 0);
}

TEST_F(Limits, AClientThatResolvesAPromiseToItselfIsEndedAndLeavesTheServerNothingToKeep) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  auto heapInUse = [&a] {
    std::uint64_t bytes = 0;
    EXPECT_EQ(a.call([](auto& c) { return c.heapInUseRequest().send(); }, [&](auto& r) { bytes = r.getBytes(); }),
              S_OK);
    return bytes;
  };
  // On a fresh connection, one Resolve of promise 1 to the client's promise 1, then the end of
  // what the client sends; it reads until the server has dropped the connection.
  capnp::MallocMessageBuilder message;
  auto resolve = message.initRoot<capnp::rpc::Message>().initResolve();
  resolve.setPromiseId(1);
  resolve.initCap().setSenderPromise(1);
  const auto frame = capnp::messageToFlatArray(message);
  const auto socket = run::socketPath(appId());
  auto hostile = [&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::write(fd, frame.asBytes().begin(), frame.asBytes().size()),
              static_cast<ssize_t>(frame.asBytes().size()));
    ::shutdown(fd, SHUT_WR);
    char buffer[256];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  };
  // The first connections settle what the server keeps once for all (its log, its tables).
  for (int i = 0; i < 8; ++i) hostile();
  const auto before = heapInUse();
  constexpr int kConnections = 200;
  for (int i = 0; i < kConnections; ++i) hostile();
  const auto after = heapInUse();
  // Each such connection cost the server about 3.3 KB for good while the RPC system read it.
  EXPECT_LT(static_cast<std::int64_t>(after - before), kConnections * 256) << before << " then " << after;
  EXPECT_NE(readFile(logFile()).find("ended the connection of process " + std::to_string(::getpid()) +
                                     ": a promise resolved to itself"),
            std::string::npos);
  EXPECT_GT(processIdOf(a), 0);
}

// A longer cycle: the client hands the server two of its promises as subscribers' sinks, held
// by the server, then resolves the first to the second and the second to the first: once it
// goes, the server keeps nothing of its connection.
TEST_F(Limits, AClientThatResolvesTwoPromisesToEachOtherLeavesTheServerNothingToKeep) {
  auto a = CreateInstance<ITest>(test::kTestProgId);
  auto heapInUse = [&a] {
    std::uint64_t bytes = 0;
    EXPECT_EQ(a.call([](auto& c) { return c.heapInUseRequest().send(); }, [&](auto& r) { bytes = r.getBytes(); }),
              S_OK);
    return bytes;
  };
  auto subscribers = [&a] {
    std::uint32_t count = 0;
    a.call([](auto& c) { return c.subscriberCountRequest().send(); }, [&](auto& r) { count = r.getCount(); });
    return count;
  };
  using capnp::rpc::Message;
  std::vector<kj::Array<capnp::word>> frames;
  {  // the class factory
    capnp::MallocMessageBuilder m;
    m.initRoot<Message>().initBootstrap().setQuestionId(0);
    frames.push_back(capnp::messageToFlatArray(m));
  }
  {  // a test component from it
    capnp::MallocMessageBuilder m;
    auto call = m.initRoot<Message>().initCall();
    call.setQuestionId(1);
    call.initTarget().initPromisedAnswer().setQuestionId(0);
    call.setInterfaceId(capnp::typeId<schema::ClassFactory>());
    call.setMethodId(0);
    auto params = call.initParams().getContent().initAs<schema::ClassFactory::CreateInstanceParams>();
    params.setClsid(test::kTestClsid);
    params.setIid(capnp::typeId<test::ITest>());
    frames.push_back(capnp::messageToFlatArray(m));
  }
  for (std::uint32_t promise : {1u, 2u}) {  // the component's subscribers: promises 1 and 2
    capnp::MallocMessageBuilder m;
    auto call = m.initRoot<Message>().initCall();
    call.setQuestionId(1 + promise);
    auto target = call.initTarget().initPromisedAnswer();
    target.setQuestionId(1);
    target.initTransform(1)[0].setGetPointerField(1);  // the results' object
    call.setInterfaceId(capnp::typeId<test::ITest>());
    call.setMethodId(2);  // advise
    capnp::BuilderCapabilityTable table;
    auto params = table.imbue(call.initParams().getContent().initAs<test::ITest::AdviseParams>());
    params.setSink(test::ITestEvents::Client(KJ_EXCEPTION(FAILED, "only its index is sent")));
    call.getParams().initCapTable(1)[0].setSenderPromise(promise);
    frames.push_back(capnp::messageToFlatArray(m));
  }
  for (auto [promise, to] : {std::pair{1u, 2u}, std::pair{2u, 1u}}) {
    capnp::MallocMessageBuilder m;
    auto resolve = m.initRoot<Message>().initResolve();
    resolve.setPromiseId(promise);
    resolve.initCap().setSenderPromise(to);
    frames.push_back(capnp::messageToFlatArray(m));
  }
  std::string bytes;
  for (const auto& f : frames) bytes.append(reinterpret_cast<const char*>(f.asBytes().begin()), f.asBytes().size());
  const auto socket = run::socketPath(appId());
  auto hostile = [&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The server holds both promises as its subscribers' sinks (and those of no earlier
    // connection) before the client goes.
    EXPECT_TRUE(eventually([&] { return subscribers() == 2; }));
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
  };
  for (int i = 0; i < 8; ++i) hostile();
  const auto before = heapInUse();
  constexpr int kConnections = 200;
  for (int i = 0; i < kConnections; ++i) hostile();
  const auto after = heapInUse();
  EXPECT_LT(static_cast<std::int64_t>(after - before), kConnections * 256) << before << " then " << after;
  EXPECT_GT(processIdOf(a), 0);
}

// Waits until the peer closes `fd` (its read ends); false when the hang guard ended the wait.
bool closedByPeer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kHangGuard).count())) != 1)
    return false;
  char byte;
  return ::read(fd, &byte, 1) == 0;
}

// A client that connects and says nothing holds a slot that every other client shares: it is
// closed once it has called nothing within the first call's time-out, and its slot serves the
// next client; a client that called stays.
TEST_F(Limits, AConnectionThatCallsNothingInTimeIsClosedAndItsSlotServesTheNextClient) {
  setting("Connection Limit", 2);
  setting("First Call Timeout", 2000);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  const int server = processIdOf(a);
  // The first fills the server's last slot; the second is refused at once.
  for (int i = 0; i < 2; ++i) {
    const int fd = run::connectUnix(run::socketPath(appId()));
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(closedByPeer(fd)) << "silent connection " << i << " was kept";
    ::close(fd);
  }
  EXPECT_NE(readFile(logFile()).find("ended the connection of process " + std::to_string(::getpid()) +
                                     ": nothing called within 2000 ms"),
            std::string::npos);
  auto b = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_EQ(processIdOf(b), server);
  EXPECT_EQ(processIdOf(a), server);
}

// Two processes that hold silent connections and open a new one for each the server closes keep
// no client out: a client that finds the server full takes the place of the oldest silent
// connection of the process holding the most; a client that called is never displaced.
TEST_F(Limits, SilentConnectionsOpenedAgainAndAgainNeverKeepAClientOut) {
  setting("Connection Limit", 9);
  setting("Peer Connection Limit", 4);
  // No connection is closed for its silence while the case runs.
  setting("First Call Timeout", static_cast<std::uint32_t>(std::chrono::milliseconds(kHangGuard).count()));
  auto a = CreateInstance<ITest>(test::kTestProgId);
  const int server = processIdOf(a);
  std::vector<std::unique_ptr<Child>> holders;
  for (int i = 0; i < 2; ++i) {
    holders.push_back(std::make_unique<Child>(binary("platform/com/test/comtestclient"),
                                              std::vector<std::string>{"silent", run::socketPath(appId()), "4"}));
    ASSERT_EQ(holders.back()->readLine(), "held 4");
  }
  // The server takes connections in the order they came: the holders' eight fill it before the
  // first of these creations comes, and each takes a silent one's place; they stay, and the
  // holders take each other's places meanwhile.
  std::vector<ComPtr<ITest>> served;
  for (int round = 0; round < 3; ++round) {
    served.push_back(CreateInstance<ITest>(test::kTestProgId));
    EXPECT_EQ(processIdOf(served.back()), server) << "round " << round;
  }
  EXPECT_EQ(processIdOf(a), server);
  const auto log = readFile(logFile());
  int displaced = 0;
  for (const auto& holder : holders)
    displaced +=
        log.find("ended the connection of process " + std::to_string(holder->pid()) +
                 ": the server is full and it had called nothing; its place goes to process ") != std::string::npos;
  EXPECT_GT(displaced, 0) << log;
  EXPECT_EQ(log.find("ended the connection of process " + std::to_string(::getpid()) + ": the server is full"),
            std::string::npos)
      << log;
}

// Two processes that each made one creation on every connection they hold and then say nothing
// keep no client out of a full server once nothing has come from them for the quiet time: a new
// client takes the place of the oldest quiet connection of the process holding the most. With a
// quiet time longer than the case, nothing is quiet and the new client is refused.
struct QuietCase {
  std::uint32_t quietTime;  // ms
  bool served;
};
class QuietConnections : public ComFixture, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietConnections, ConnectionsThatCalledOnceAndSayNothingGiveWayOnceQuiet) {
  setting("Connection Limit", 11);
  setting("Peer Connection Limit", 5);
  setting("Quiet Time", GetParam().quietTime);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  const int server = processIdOf(a);
  std::vector<std::unique_ptr<Child>> holders;
  for (int i = 0; i < 2; ++i) {
    holders.push_back(std::make_unique<Child>(binary("platform/com/test/comtestclient"),
                                              std::vector<std::string>{"called", test::kTestProgId, "5"}));
    ASSERT_EQ(holders.back()->readLine(), "held 5");
  }
  // Full now. Each new client either takes a holder's place (the holders keep 5 and 5, then 4
  // and 5, ...: the process holding the most gives way, never this one, which holds fewer)...
  std::vector<ComPtr<ITest>> served;
  for (int round = 0; round < 3; ++round) {
    if (GetParam().served) {
      served.push_back(CreateInstance<ITest>(test::kTestProgId));
      EXPECT_EQ(processIdOf(served.back()), server) << "round " << round;
      continue;
    }
    // ... or is refused.
    try {
      CreateInstance<ITest>(test::kTestProgId);
      ADD_FAILURE() << "round " << round << ": a connection past the limit was served";
    } catch (const ComError& e) {
      EXPECT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
    }
  }
  EXPECT_EQ(processIdOf(a), server);
  const auto log = readFile(logFile());
  for (const auto& holder : holders) {
    const bool displaced = log.find("ended the connection of process " + std::to_string(holder->pid()) +
                                    ": the server is full and nothing had come from it for ") != std::string::npos;
    EXPECT_EQ(displaced, GetParam().served) << log;
  }
  EXPECT_EQ(log.find("ended the connection of process " + std::to_string(::getpid()) + ": the server is full"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("refused a connection of process " + std::to_string(::getpid()) + ": already 11 connections") !=
                std::string::npos,
            !GetParam().served)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Limits, QuietConnections,
                         ::testing::Values(
                             // Every connection nothing came from since the server last looked is quiet.
                             QuietCase{0, true},
                             QuietCase{static_cast<std::uint32_t>(std::chrono::milliseconds(kHangGuard).count()),
                                       false}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                           return info.param.served ? std::string("QuietGivesWay") : std::string("NotYetQuietIsKept");
                         });

// A client whose calls are being answered keeps its places in a full server however long the
// calls take, even where a connection counts as quiet as soon as nothing came from it since the
// server last looked (a quiet time of 0): a new client is refused while the calls are under way;
// once they are answered, the same connections are quiet, and the next new client takes the
// place of one of them.
TEST_F(Limits, AConnectionWhoseCallIsUnderWayIsNotQuiet) {
  setting("Connection Limit", 2);
  setting("Quiet Time", 0);
  Child calling(binary("platform/com/test/comtestclient"), {"calling", test::kTestProgId, "2"});
  // The server called each call's sink, which holds its answer: both calls are under way.
  ASSERT_EQ(calling.readLine(), "waiting 2");
  try {
    CreateInstance<ITest>(test::kTestProgId);
    ADD_FAILURE() << "a client took the place of a connection whose call was under way";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
  }
  ASSERT_TRUE(calling.write("answer\n", 7));
  ASSERT_EQ(calling.readLine(), "answered 2");
  auto served = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_GT(processIdOf(served), 0);
  const auto log = readFile(logFile());
  const auto refused =
      log.find("refused a connection of process " + std::to_string(::getpid()) + ": already 2 connections");
  const auto displaced = log.find("ended the connection of process " + std::to_string(calling.pid()) +
                                  ": the server is full and nothing had come from it for 0 ms or more");
  ASSERT_NE(refused, std::string::npos) << log;
  ASSERT_NE(displaced, std::string::npos) << log;
  EXPECT_LT(refused, displaced) << log;
}

// Connections that called once and then send, a byte at a time, a message they never finish are
// quiet all the same once they sent no whole message for the quiet time: a new client of the
// full server takes the place of one of them, while a client that calls keeps its own place.
TEST_F(Limits, ConnectionsThatTrickleAMessageTheyNeverFinishGiveWayOnceQuiet) {
  setting("Connection Limit", 5);
  setting("Peer Connection Limit", 2);
  setting("Quiet Time", 200);
  auto a = CreateInstance<ITest>(test::kTestProgId);
  const int server = processIdOf(a);
  std::vector<std::unique_ptr<Child>> tricklers;
  for (int i = 0; i < 2; ++i) {
    tricklers.push_back(std::make_unique<Child>(binary("platform/com/test/comtestclient"),
                                                std::vector<std::string>{"trickle", run::socketPath(appId()), "2"}));
    ASSERT_EQ(tricklers.back()->readLine(), "held 2");
  }
  // Full. A byte comes on each trickling connection every 20 ms, well within the quiet time; the
  // new client tries again until a place is free, and calls on `a` before each try, which keeps
  // this process's own connection from being quiet.
  ComPtr<ITest> served;
  const auto guard = std::chrono::steady_clock::now() + kHangGuard;
  while (!served && std::chrono::steady_clock::now() < guard) {
    ASSERT_EQ(processIdOf(a), server);
    try {
      served = CreateInstance<ITest>(test::kTestProgId);
    } catch (const ComError& e) {
      ASSERT_EQ(e.code(), RPC_S_SERVER_UNAVAILABLE) << e.what();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // paced, for the server's log
    }
  }
  ASSERT_TRUE(served) << readFile(logFile());
  EXPECT_EQ(processIdOf(served), server);
  EXPECT_EQ(processIdOf(a), server);
  const auto log = readFile(logFile());
  int displaced = 0;
  for (const auto& trickler : tricklers)
    displaced += log.find("ended the connection of process " + std::to_string(trickler->pid()) +
                          ": the server is full and nothing had come from it for 200 ms or more") != std::string::npos;
  EXPECT_EQ(displaced, 1) << log;
  EXPECT_EQ(log.find("ended the connection of process " + std::to_string(::getpid())), std::string::npos) << log;
}

// The activator creates for clients on other PCs over connections of its own: each counts
// against the PC it creates for, so that one PC at its limit leaves the other PCs and the
// activator's own process served. (This process holds the activator's record.)
TEST_F(Limits, CreationsForARemotePcCountAgainstThatPcAlone) {
  setting("Peer Connection Limit", 2);
  run::prepare(ComSettings::read());
  auto record = run::ActivatorRecord::take();
  ASSERT_TRUE(record.has_value());
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  struct Case {
    const char* pc;  // empty: this process's own creation
    HRESULT code;
  } cases[] = {
      {"192.0.2.7", S_OK}, {"192.0.2.7", S_OK},   {"192.0.2.7", RPC_S_SERVER_UNAVAILABLE},
      {"192.0.2.8", S_OK}, {"2001:db8::8", S_OK}, {"", S_OK},
  };
  std::vector<detail::LoopInstance> held;
  for (const auto& c : cases) {
    auto made = detail::createOnLoop(test::kTestProgId, capnp::typeId<test::ITest>(), c.pc).wait(io.waitScope);
    EXPECT_EQ(made.code, c.code) << c.pc << ": " << made.errorText;
    if (FAILED(made.code)) {
      EXPECT_EQ(made.errorText,
                "refused a connection of PC " + std::string(c.pc) + ": already 2 connections of this peer");
      continue;
    }
    held.push_back(kj::mv(made));
  }
  EXPECT_NE(readFile(logFile()).find("refused a creation for PC 192.0.2.7 (through process " +
                                     std::to_string(::getpid()) + "): already 2 connections of this peer"),
            std::string::npos);
}

// The PC a creation names is taken from the activator alone, the process holding its record as
// the system names it: any other client that names a PC is refused and keeps its own count,
// so that it gains no connection beyond its own limit.
TEST_F(Limits, AClientThatNamesAnotherPcGainsNoConnection) {
  setting("Peer Connection Limit", 2);
  run::prepare(ComSettings::read());
  auto io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  // The connections the server holds, counting the one that asks (0: no server runs).
  auto serverConnections = [&]() -> std::uint32_t {
    const int fd = run::connectUnix(run::socketPath(appId()));
    if (fd < 0)
      return 0;
    try {
      detail::ClientConnection asking(
          io.lowLevelProvider->wrapSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP), {}, 0);
      return asking.factory().serverInfoRequest().send().wait(io.waitScope).getConnections();
    } catch (const kj::Exception&) {
      return ~0u;  // refused: this process's places are still taken
    }
  };
  struct Case {
    const char* holder;  // of the activator's record: "", "another process", "this process"
    HRESULT code;
  };
  const Case cases[] = {{"", E_ACCESSDENIED}, {"another process", E_ACCESSDENIED}, {"this process", S_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("record held by ") + (*c.holder ? c.holder : "none"));
    std::unique_ptr<Child> other;
    std::optional<run::ActivatorRecord> mine;
    if (std::string(c.holder) == "another process") {
      other = std::make_unique<Child>(binary("platform/com/test/comtestclient"),
                                      std::vector<std::string>{"activator-record"});
      ASSERT_EQ(other->readLine(), "held");
    } else if (std::string(c.holder) == "this process") {
      mine = run::ActivatorRecord::take();
      ASSERT_TRUE(mine.has_value());
    }
    std::vector<detail::LoopInstance> held;
    // Creations that each name a PC of their own, more than this process may hold.
    for (int i = 0; i < 3; ++i) {
      const std::string pc = "192.0.2." + std::to_string(10 + i);
      auto made = detail::createOnLoop(test::kTestProgId, capnp::typeId<test::ITest>(), pc).wait(io.waitScope);
      EXPECT_EQ(made.code, c.code) << pc << ": " << made.errorText;
      if (FAILED(made.code)) {
        EXPECT_EQ(made.errorText, "refused a creation for PC " + pc + ": only the activator creates for another PC");
        continue;
      }
      held.push_back(kj::mv(made));
    }
    // This process's own creations: the refused ones took nothing of its limit, and the named
    // PCs' took none of its places either.
    for (int i = 0; i < 3; ++i) {
      auto made = detail::createOnLoop(test::kTestProgId, capnp::typeId<test::ITest>()).wait(io.waitScope);
      EXPECT_EQ(made.code, i < 2 ? S_OK : RPC_S_SERVER_UNAVAILABLE) << i << ": " << made.errorText;
      if (SUCCEEDED(made.code))
        held.push_back(kj::mv(made));
    }
    held.clear();
    // The next case begins with none of this process's connections left on the server.
    EXPECT_TRUE(eventually([&] { return serverConnections() <= 1; }));
  }
  EXPECT_NE(readFile(logFile()).find("refused a creation for PC 192.0.2.10 by process " + std::to_string(::getpid()) +
                                     ": only the activator creates for another PC"),
            std::string::npos);
}

// A server out of descriptors leaves the clients it cannot accept waiting in its socket's queue
// and takes them once a descriptor is free, rather than never accepting again.
TEST_F(Limits, AServerOutOfDescriptorsServesTheNextClientOnceADescriptorIsFree) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checker of a sanitizer build looks at an object's type the first
  // time it meets it through a pipe of its own, and without a free descriptor for that pipe it
  // calls every such object one of an invalid type and ends the process: a server with no
  // descriptor left cannot run under it. The build without the sanitizers runs this case.
  GTEST_SKIP() << "a sanitizer build's type check needs free descriptors of its own";
#endif
  const auto socket = run::socketPath(appId());
  auto a = CreateInstance<ITest>(test::kTestProgId);
  const pid_t server = processIdOf(a);
  ASSERT_GT(server, 0);
  std::size_t used = 0;
  for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(server) + "/fd"))
    ++used;
  rlimit low{};
  ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, nullptr, &low), 0);
  low.rlim_cur = used + 2;
  ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<int> waiting;
  for (int i = 0; i < 8; ++i) {
    waiting.push_back(run::connectUnix(socket));
    ASSERT_GE(waiting.back(), 0);
  }
  ASSERT_TRUE(eventually([&] {
    const auto log = readFile(logFile());
    return log.find("cannot accept a connection") != std::string::npos || log.find("task failed") != std::string::npos;
  }));
  EXPECT_EQ(readFile(logFile()).find("task failed"), std::string::npos) << readFile(logFile());
  for (int fd : waiting) ::close(fd);
  auto b = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_EQ(processIdOf(b), server);
  EXPECT_NE(readFile(logFile()).find("accepting connections again"), std::string::npos);
}

TEST_F(Limits, ARunDirectoryPathLongerThanASocketAddressIsReached) {
  auto deep = root() / std::string(60, 'd') / std::string(60, 'e');
  std::filesystem::create_directories(deep);
  ::setenv("CORVANE_ROOT", deep.c_str(), 1);
  ASSERT_EQ(platform::sys::Process::start(testServer(), {"-RegServer"}).wait().code, 0);
  ASSERT_GT(run::socketPath(appId()).string().size(), sizeof(sockaddr_un::sun_path));
  auto a = CreateInstance<ITest>(test::kTestProgId);
  EXPECT_GT(processIdOf(a), 0);
  EXPECT_TRUE(std::filesystem::exists(run::socketPath(appId())));
  a.Release();
  ::setenv("CORVANE_ROOT", root().c_str(), 1);
}

}  // namespace
}  // namespace platform::com::testing

namespace platform::com::testing {
namespace {

using ServerStart = ComFixture;

TEST_F(ServerStart, AServerThatCannotServeEndsAtOnceAndTheClientHearsWhy) {
  // Something that is not a socket, which the server may not remove, blocks its endpoint.
  std::filesystem::create_directories(run::socketPath(appId()) / "in-the-way");
  setting("Start Timeout", 600000);
  try {
    CreateInstance<ITest>(test::kTestProgId);
    ADD_FAILURE() << "created";
  } catch (const ComError& e) {
    EXPECT_EQ(e.code(), CO_E_SERVER_EXEC_FAILURE);
    EXPECT_NE(std::string(e.what()).find("exit code 1"), std::string::npos) << e.what();
  }
  EXPECT_NE(readFile(logFile()).find("ended: "), std::string::npos);
}

TEST_F(ServerStart, MembersOfTheProductGroupReachTheServers) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "switching users needs root";
  passwd* nobody = ::getpwnam("nobody");
  group* nogroup = ::getgrnam("nogroup");
  if (!nobody || !nogroup || nobody->pw_gid != nogroup->gr_gid)
    GTEST_SKIP() << "no user nobody in group nogroup";
  platform::registry::SettingsStore store;
  store.setText(Hive::LocalMachine, ComSettings::kKey, "Group", "nogroup");
  auto a = CreateInstance<ITest>(test::kTestProgId);
  struct stat dir {
  }, socket{};
  ASSERT_EQ(::stat(run::directory().c_str(), &dir), 0);
  ASSERT_EQ(::stat(run::socketPath(appId()).c_str(), &socket), 0);
  EXPECT_EQ(dir.st_mode & 07777, 02770u);
  EXPECT_EQ(dir.st_gid, nogroup->gr_gid);
  EXPECT_EQ(socket.st_mode & 0777, 0660u);

  // A process of nobody (group nogroup) connects and is served: the server answers its
  // bootstrap rather than closing the connection.
  auto path = run::socketPath(appId());
  uid_t uid = nobody->pw_uid;
  gid_t gid = nobody->pw_gid;
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
      ::_exit(10);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      ::_exit(11);
    // Waits briefly: a refused peer sees the end of the stream at once.
    pollfd p{fd, POLLIN, 0};
    ::_exit(::poll(&p, 1, 500) == 0 ? 0 : 12);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(logFile()).find("refused"), std::string::npos) << readFile(logFile());
}

}  // namespace
}  // namespace platform::com::testing

namespace platform::com::testing {
namespace {

TEST_F(ServerLifetime, AProgramsOwnCommandLineReplacesTheStandardWalk) {
  const auto program = binary("platform/com/test/comcmdserver");
  const std::string clsid = "{6A1C2E40-3B7D-4F0A-9C51-2D8E7F3A1B02}";
  platform::registry::SettingsStore store;
  auto run = [&](std::vector<std::string> args) {
    auto p = platform::sys::Process::start(program, std::move(args), {.outputFile = root() / "cmd.out"});
    return p.wait().code;
  };
  // The standard switches are words this program does not know.
  EXPECT_EQ(run({"-RegServer"}), 2);
  EXPECT_NE(readFile(root() / "cmd.out").find("usage: comcmdserver"), std::string::npos);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + clsid));

  ASSERT_EQ(run({"install"}), 0);
  EXPECT_TRUE(store.exists(Hive::ClassesRoot, "CLSID\\" + clsid + "\\LocalServer32"));
  EXPECT_EQ(store.text(Hive::ClassesRoot, "AppID\\comcmdserver.EXE", "AppID"), clsid);
  {
    // Started by a client through its own command line, it serves.
    auto own = CreateInstance<ITest>("Corvane.Test.OwnLine");
    std::string text;
    ASSERT_EQ(own.call(
                  [](auto& c) {
                    auto req = c.echoRequest();
                    req.setText("hi");
                    return req.send();
                  },
                  [&](auto& r) { text = r.getText().cStr(); }),
              S_OK);
    EXPECT_EQ(text, "own: hi");
  }
  ASSERT_EQ(run({"remove"}), 0);
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "CLSID\\" + clsid));
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "AppID\\comcmdserver.EXE"));
  // The standard walk of the test server wrote its program's AppID key too.
  EXPECT_EQ(store.text(Hive::ClassesRoot, "AppID\\comtestserver.EXE", "AppID"), test::kTestClsid);
}

}  // namespace
}  // namespace platform::com::testing

namespace platform::com::testing {
namespace {

TEST_F(ServerLifetime, TheServersLogIsSetAsideAtOneMebibyteAndTheOlderOneReplaced) {
  auto fill = [&](char mark) {
    std::filesystem::create_directories(logFile().parent_path());
    std::ofstream out(logFile(), std::ios::app);
    out << std::string(kLogSetAside - 16, mark) << "\n";
  };
  auto setAside = std::filesystem::path(logFile().string() + ".1");
  fill('A');
  auto test = CreateInstance<ITest>(test::kTestProgId);
  // The server's first line took its log over the limit.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(setAside); }));
  auto first = readFile(setAside);
  EXPECT_EQ(first.front(), 'A');
  EXPECT_NE(first.find("serving"), std::string::npos);
  EXPECT_LT(std::filesystem::file_size(logFile()), 4096u);

  fill('B');
  // A failure escaping a method is logged: the line that fills the log a second time.
  auto raise = [&](const char* text) {
    return test.call([text](auto& c) {
      auto req = c.raiseRequest();
      req.setText(text);
      return req.send();
    });
  };
  EXPECT_EQ(raise("into the log"), E_FAIL);
  ASSERT_TRUE(eventually([&] { return readFile(setAside).front() == 'B'; }));
  EXPECT_NE(readFile(setAside).find("into the log"), std::string::npos);
  EXPECT_LT(std::filesystem::file_size(logFile()), 4096u);
  // The server goes on writing to the new file.
  EXPECT_EQ(raise("into the new log"), E_FAIL);
  EXPECT_NE(readFile(logFile()).find("a call failed: into the new log"), std::string::npos);
}

}  // namespace
}  // namespace platform::com::testing
