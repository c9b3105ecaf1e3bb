// The suite server as a real process started by the component layer in a temporary
// installation root, with the small row server standing in for rows 0, 4 and 8.
#include <signal.h>

#include <fstream>

#include "platform/com/activation/Activation.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/common/RunDirectory.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/lib/common/LineLoadNames.h"
#include "suite/lib/common/VantorInfoNames.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/tksserver.capnp.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::ClsTKSServer;

constexpr const char* kTksClass = "TKS_Server.clsTKS_Server";
constexpr const char* kTksAppId = ids::kTksServer.text();
constexpr const char* kRowAppId = ids::kMachineControlConsole.text();

class TksSink final : public Sink<suite::schema::ClsTKSServerEvents> {
 public:
  using Sink::Sink;
  kj::Promise<void> eventTKSServerChange(EventTKSServerChangeContext c) override {
    calls_->add("change " + std::to_string(c.getParams().getIdxServer()));
    return kj::READY_NOW;
  }
  kj::Promise<void> eventTKSMessage(EventTKSMessageContext c) override {
    auto p = c.getParams();
    calls_->add("message " + std::to_string(p.getIntMessage()) + " " + std::to_string(p.getIntVar()) + " [" +
                std::string(p.getStrVar()) + "]");
    return kj::READY_NOW;
  }
};

// One client of the suite server: its own instance, and the lines its sink received.
struct Client {
  ComPtr<ClsTKSServer> tks = CreateInstance<ClsTKSServer>(kTksClass);
  std::shared_ptr<Calls> calls = std::make_shared<Calls>();

  void advise() {
    ASSERT_EQ(tks.call(
                  [&](auto& c) {
                    auto req = c.adviseRequest();
                    req.setSink(kj::heap<TksSink>(calls));
                    return req;
                  },
                  [](auto&) {}),
              S_OK);
  }
  template <typename Make>
  std::int64_t number(Make make) {
    std::int64_t value = 0;
    EXPECT_EQ(tks.call(make, [&](auto& r) { value = r.getValue(); }), S_OK);
    return value;
  }
  std::string text(auto make) {
    std::string value;
    EXPECT_EQ(tks.call(make, [&](auto& r) { value = r.getValue(); }), S_OK);
    return value;
  }
  std::int64_t start(int idx) {
    return number([idx](auto& c) {
      auto req = c.reqTKSServerStartRequest();
      req.setIdxServer(static_cast<std::int16_t>(idx));
      return req;
    });
  }
  std::int64_t stop(int idx) {
    return number([idx](auto& c) {
      auto req = c.reqTKSServerStopRequest();
      req.setIdxServer(static_cast<std::int16_t>(idx));
      return req;
    });
  }
  std::int64_t status(int idx) {
    return number([idx](auto& c) {
      auto req = c.getTKSServerStatusRequest();
      req.setIdxServer(static_cast<std::int16_t>(idx));
      return req;
    });
  }
  std::int64_t registerClient() {
    return number([](auto& c) {
      auto req = c.clientRegisterRequest();
      req.setClientName("ClientName");
      return req;
    });
  }
  std::int64_t unregisterClient() {
    return number([](auto& c) { return c.clientUnRegisterRequest(); });
  }
  std::int64_t clientCount() {
    return number([](auto& c) { return c.getIntClientCountRequest(); });
  }
  std::string activeSet() {
    return text([](auto& c) { return c.getServerInfoActiveSetRequest(); });
  }
  // The lines received since `from`, joined by "|".
  std::string since(std::size_t from) {
    std::string all;
    for (std::size_t i = from; i < calls->size(); ++i) all += (all.empty() ? "" : "|") + calls->at(i);
    return all;
  }
};

class TKSServerTest : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    // Rows 4 and 8 belong to the router control and time-sync servers of the installation; the
    // row server takes them over, so that every row these cases hold is one small process.
    for (const char* server :
         {"suite/servers/MatrixControlServer/matrixcontrolserver", "suite/servers/ClockSyncServer/clocksyncserver"}) {
      auto unreg = platform::sys::Process::start(binary(server), {"-UnregServer"});
      ASSERT_EQ(unreg.wait().code, 0);
    }
    auto reg = platform::sys::Process::start(binary("tests/suite/tks-row-server"), {"-RegServer"});
    ASSERT_EQ(reg.wait().code, 0);
  }
  // The lines of the row server's log: "create|release <row> <pid>".
  std::vector<std::string> rowLog() {
    std::vector<std::string> lines;
    std::ifstream in(root_ / "rowserver.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.rfind(' ')));
    return lines;
  }
  static pid_t serverPid(const char* appId) {
    std::ifstream in(run::instanceLockPath(canonicalId(appId)));
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  // The process has ended (a child not yet reaped counts as ended).
  static bool ended(pid_t pid) {
    if (detail::startedServerExit(pid).has_value() || ::kill(pid, 0) != 0)
      return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
  }
};

TEST_F(TKSServerTest, StartAndStopRequestsAnnounceAndAnswerTheStatus) {
  {
    // Row 13 (the master-control information server's console class) without its class.
    platform::registry::SettingsStore store;
    store.deleteTree(platform::registry::Hive::ClassesRoot, std::string("CLSID\\") + ids::kVantorInfoConsole.text());
  }
  Client a;
  a.advise();
  ASSERT_EQ(a.registerClient(), 1);
  auto mark = a.calls->size();
  struct Step {
    const char* action;
    int idx;
    std::int64_t result;
    const char* events;  // what the client's sink got by the time the answer came
  } steps[] = {
      {"status", 0, 0, ""},
      {"start", 0, 1, "change 0"},
      {"start", 0, 1, "change 0"},  // held already: nothing new is created
      {"stop", 0, 0, "change 0"},
      {"stop", 0, 0, "change 0"},       // a free row
      {"start", 13, 256, "change 13"},  // no class registered for the row
      {"stop", 13, 256, "change 13"},
      {"start", 16, -1, "change 16"},
      {"start", -1, -1, "change -1"},
      {"stop", 16, -1, ""},
      {"stop", -1, -1, ""},
  };
  for (const auto& s : steps) {
    std::string action = s.action;
    auto result = action == "start" ? a.start(s.idx) : action == "stop" ? a.stop(s.idx) : a.status(s.idx);
    EXPECT_EQ(result, s.result) << action << " " << s.idx;
    EXPECT_EQ(a.since(mark), s.events) << action << " " << s.idx;
    mark = a.calls->size();
  }
  ASSERT_TRUE(eventually([&] { return rowLog().size() == 2; }));
  EXPECT_EQ(rowLog(), (std::vector<std::string>{"create 0", "release 0"}));
}

TEST_F(TKSServerTest, HeldRowsFollowTheClassTableAndNotTheProgram) {
  Client a;
  // A held row whose class is unregistered afterwards reports 256; the stop still releases it.
  ASSERT_EQ(a.start(4), 1);
  {
    platform::registry::SettingsStore store;
    store.deleteTree(platform::registry::Hive::ClassesRoot, std::string("CLSID\\") + ids::kRouterControlConsole.text());
  }
  EXPECT_EQ(a.status(4), 256);
  EXPECT_EQ(a.stop(4), 256);
  ASSERT_TRUE(eventually([&] { return rowLog().size() == 2; }));
  EXPECT_EQ(rowLog()[1], "release 4");

  // A held row whose server program was killed still reports 1 until it is stopped.
  ASSERT_EQ(a.start(8), 1);
  pid_t rowServer = serverPid(kRowAppId);
  ASSERT_GT(rowServer, 0);
  ASSERT_EQ(::kill(rowServer, SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return ended(rowServer); }));
  EXPECT_EQ(a.status(8), 1);
  EXPECT_EQ(a.stop(8), 0);
}

// A console's Connect ALL and Disconnect ALL, round after round: every row server the suite
// server started and that ended is reaped by it at once, none left a zombie under it.
TEST_F(TKSServerTest, RowServersThatEndAreReapedRoundAfterRound) {
  Client a;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(a.start(0), 1) << "round " << round;
    const pid_t rowServer = serverPid(kRowAppId);
    ASSERT_GT(rowServer, 0);
    EXPECT_EQ(a.stop(0), 0);
    ASSERT_TRUE(eventually([&] { return ::kill(rowServer, 0) != 0; }))
        << "round " << round << ": the row server " << rowServer << " is left a zombie";
  }
}

TEST_F(TKSServerTest, TwoClientsShareOneHeldRow) {
  Client a, b;
  ASSERT_EQ(a.start(0), 1);
  EXPECT_EQ(b.start(0), 1);
  EXPECT_EQ(rowLog(), (std::vector<std::string>{"create 0"}));
  EXPECT_EQ(b.stop(0), 0);
  EXPECT_EQ(a.status(0), 0);
  ASSERT_TRUE(eventually([&] { return rowLog().size() == 2; }));
}

TEST_F(TKSServerTest, ClientSlotsAreTakenInOrderAndReused) {
  // Every instance here is a connection of this process.
  setting("Peer Connection Limit", 64);
  setting("Peer Connections Per Minute", 256);
  Client watcher;
  watcher.advise();
  ASSERT_EQ(watcher.registerClient(), 1);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 2; i <= 33; ++i) {
    clients.push_back(std::make_unique<Client>());
    ASSERT_EQ(clients.back()->registerClient(), i);
  }
  EXPECT_EQ(watcher.clientCount(), 33);
  // The 34th finds every slot taken; not listed, it never hears a change and keeps 0.
  Client late;
  EXPECT_EQ(late.registerClient(), 0);
  EXPECT_EQ(watcher.clientCount(), 33);
  EXPECT_EQ(late.clientCount(), 0);
  // A freed slot is taken by the next registration; the 33rd unregisters like the others.
  EXPECT_EQ(clients[0]->unregisterClient(), 0);
  EXPECT_EQ(watcher.clientCount(), 32);
  EXPECT_EQ(late.registerClient(), 2);
  EXPECT_EQ(clients.back()->unregisterClient(), 0);
  EXPECT_EQ(watcher.clientCount(), 32);
  // A second registration of one instance takes a second slot; the instance knows the newer.
  EXPECT_EQ(watcher.registerClient(), 33);
  EXPECT_EQ(watcher.number([](auto& c) { return c.getClientInfoClientsRequest(); }), 33);
  EXPECT_EQ(watcher.clientCount(), 33);
  // A registration announces every row to every listed client; the watcher, listed twice,
  // hears each twice.
  auto mark = watcher.calls->size();
  Client another;
  EXPECT_EQ(another.registerClient(), 0);
  std::string rows;
  for (int i = 0; i < 16; ++i)
    rows += (i ? "|change " : "change ") + std::to_string(i) + "|change " + std::to_string(i);
  EXPECT_EQ(watcher.since(mark), rows);
}

TEST_F(TKSServerTest, AClientThatDiesLosesItsSlotAndTheIdleServerEnds) {
  {
    Client a;
    a.advise();
    ASSERT_EQ(a.registerClient(), 1);
    pid_t server = serverPid(kTksAppId);
    ASSERT_GT(server, 0);

    // A second client in a process of its own registers, then is killed.
    std::ofstream(root_ / "session.txt") << "ClsTKSServer.clientRegister ClientName\n";
    auto session =
        platform::sys::Process::start("/bin/sh",
                                      {"-c", "exec \"$0\" session " + std::string(kTksClass) + " --keep < \"$1\"",
                                       binary("platform/com/tool/comtool").string(), (root_ / "session.txt").string()},
                                      {.outputFile = root_ / "session.log"});
    ASSERT_TRUE(eventually([&] { return a.clientCount() == 2; }));
    auto mark = a.calls->size();
    ASSERT_EQ(::kill(session.pid(), SIGKILL), 0);
    session.wait();
    ASSERT_TRUE(eventually([&] { return a.calls->size() >= mark + 16; }));
    EXPECT_EQ(a.clientCount(), 1);
    EXPECT_EQ(a.unregisterClient(), 0);

    // Once the last client has gone, nothing holds an instance and the server ends.
    a.tks = {};
    ASSERT_TRUE(eventually([&] { return ended(server); }));
  }
}

TEST_F(TKSServerTest, ServerInformation) {
  Client a;
  a.advise();
  ASSERT_EQ(a.registerClient(), 1);
  auto status = [&] { return a.number([](auto& c) { return c.getClientInfoStatusRequest(); }); };
  // The counter runs to 30000, then 0; a new instance sets it back. The reads up to the wrap go
  // out in runs of requests sent together, answered in the order sent: each answer is the one
  // after the answer before it, and the client waits once a run instead of once a read.
  std::int64_t last = 0;
  int failed = 0, outOfTurn = 0;
  for (int sent = 0; sent < 30000; sent += 1000) {
    platform::com::detail::Runtime::instance().run(
        [&]() -> kj::Promise<void> {
          auto client = a.tks.core()->object().castAs<ClsTKSServer>();
          kj::Vector<kj::Promise<void>> answers;
          for (int i = 0; i < 1000; ++i)
            answers.add(client.getClientInfoStatusRequest().send().then([&](auto&& r) {
              if (r.getStatus().getCode() != S_OK)
                ++failed;
              else if (r.getValue() != ++last)
                ++outOfTurn;
            }));
          return kj::joinPromises(answers.releaseAsArray());
        },
        "the status reads");
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(outOfTurn, 0);
  EXPECT_EQ(last, 30000);
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(status(), 1);
  Client other;
  EXPECT_EQ(status(), 1);

  // The first read of the active set announces it around the pause, even with no set.
  auto mark = a.calls->size();
  EXPECT_EQ(a.activeSet(), "No Active Set");
  EXPECT_EQ(a.since(mark), "message 0 -1 [Updating Corvane Set]|message 0 0 []");
  mark = a.calls->size();
  EXPECT_EQ(a.activeSet(), "No Active Set");
  EXPECT_EQ(a.since(mark), "");
  // A change of letter case counts as a change.
  platform::registry::SettingsStore store;
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set", "", "Sample");
  EXPECT_EQ(a.activeSet(), "Sample");
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set", "", "SAMPLE");
  mark = a.calls->size();
  EXPECT_EQ(a.activeSet(), "SAMPLE");
  EXPECT_EQ(a.since(mark), "message 0 -1 [Updating Corvane Set]|message 0 0 []");

  // The information members, and the setters that keep nothing.
  EXPECT_EQ(a.text([](auto& c) { return c.getServerInfoAppNameRequest(); }), "TKS_Server");
  EXPECT_EQ(a.number([](auto& c) { return c.getServerInfoAppRevisionMajorRequest(); }), 6);
  EXPECT_EQ(a.number([](auto& c) { return c.getServerInfoAppVersionMinorRequest(); }), 1);
  EXPECT_EQ(a.number([](auto& c) { return c.getServerInfoAppVersionRevisionRequest(); }), 1);
  EXPECT_EQ(a.number([](auto& c) { return c.getServerInfoOSPlatformRequest(); }), 2);
  EXPECT_EQ(a.text([](auto& c) { return c.getServerInfoAppReleaseVersionRequest(); }).rfind("Release: ", 0), 0u);
  EXPECT_EQ(a.text([](auto& c) { return c.getServerInfoIPAddressRequest(); }), "");
  EXPECT_FALSE(a.text([](auto& c) { return c.getServerInfoComputerNameRequest(); }).empty());
  double now = 0;
  ASSERT_EQ(
      a.tks.call([](auto& c) { return c.getServerInfoTimeRequest(); }, [&](auto& r) { now = r.getValue(); }),
      S_OK);
  EXPECT_GT(now, 46000.0);  // after 2025
  auto zero = [&](auto make) { EXPECT_EQ(a.number(make), 0); };
  zero([](auto& c) {
    auto r = c.setClientInfoAppVersionRevisionRequest();
    r.setAppVersionRevision(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoAppVersionMinorRequest();
    r.setAppVersionMinor(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoAppVersionMajorRequest();
    r.setAppVersionMajor(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoAppNameRequest();
    r.setAppName("x");
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoOSVersionBuildRequest();
    r.setOsBuild(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoOSVersionMinorRequest();
    r.setOsVersionMinor(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoOSVersionMajorRequest();
    r.setOsVersionMajor(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoOSPlatformRequest();
    r.setOsPlatform(9);
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoIPAddressRequest();
    r.setStrIPAddress("1.2.3.4");
    return r;
  });
  zero([](auto& c) {
    auto r = c.setClientInfoComputerNameRequest();
    r.setStrComputerName("pc");
    return r;
  });
  EXPECT_EQ(a.text([](auto& c) { return c.getClientInfoComputerNameRequest(); }), "");
  EXPECT_EQ(a.text([](auto& c) { return c.getServerInfoIPAddressRequest(); }), "");
  EXPECT_EQ(a.text([](auto& c) { return c.getServerInfoAppNameRequest(); }), "TKS_Server");
}

// The rows of the time-sync, master-control information and party-line download servers
// with the installation's own servers, registered as the installation registers them: the
// suite server starts each through the class its table names, reports it held while it runs
// and releases it.
class TKSServerRealRows : public TKSServerTest {
 protected:
  void SetUp() override { prepare(false); }
};

TEST_F(TKSServerRealRows, TheServersOfRows8_13And14StartReportAndStop) {
  struct Row {
    int idx;
    const char* consoleClass;
  } rows[] = {{8, suite::clocksync::kConsoleClassId},
              {13, suite::vantorinfo::kConsoleClassId},
              {14, suite::lineload::kConsoleClassId}};
  Client a;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.idx);
    EXPECT_EQ(a.status(row.idx), 0);
    ASSERT_EQ(a.start(row.idx), 1);
    EXPECT_EQ(a.status(row.idx), 1);
    // The row's server runs: the console class is its application.
    const pid_t server = serverPid(row.consoleClass);
    ASSERT_GT(server, 0);
    EXPECT_FALSE(ended(server));
    EXPECT_EQ(a.stop(row.idx), 0);
    EXPECT_EQ(a.status(row.idx), 0);
  }
}

}  // namespace
}  // namespace suite::testing
