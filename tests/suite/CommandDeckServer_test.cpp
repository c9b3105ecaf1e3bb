// The control-center server as a real process started by activation in an installation
// root of the test's own: its component, the set change's handshake with clients in this
// process and in comtool processes, the set lock shared with setupserver, and the BOOTP
// server's messages through a stand-in for dnsmasq.
#include <sys/stat.h>

#include "platform/sys/FolderArchive.h"
#include "suite/lib/common/ConfigurationLock.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/commanddeck.capnp.h"
#include "suite/schema/setup.capnp.h"
#include "tests/programs/boardShell.h"
#include "tests/suite/ControlNetwork.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using suite::schema::CommandDeckClass;
using suite::schema::IBootpNotify;
using suite::schema::ICommandDeck;
using suite::schema::ICommandDeck2;
using suite::schema::ICommandDeckNotify;

constexpr const char* kDeck = "Corvane.Control.Center.Server";
constexpr const char* kAppId = ids::kControlCenterConsole.capitals();
constexpr const char* kProduct = "SOFTWARE\\Tarnwood\\Corvane";

class DeckSink final : public Sink<ICommandDeckNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> selectSetComplete(SelectSetCompleteContext c) override {
    calls_->add("selectSetComplete " + std::to_string(c.getParams().getSuccess()));
    return kj::READY_NOW;
  }
  kj::Promise<void> restoreSetComplete(RestoreSetCompleteContext c) override {
    calls_->add("restoreSetComplete " + std::to_string(c.getParams().getSuccess()));
    return kj::READY_NOW;
  }
  kj::Promise<void> allClientsReady(AllClientsReadyContext) override {
    calls_->add("allClientsReady");
    return kj::READY_NOW;
  }
  kj::Promise<void> clientTimedOut(ClientTimedOutContext c) override {
    calls_->add("clientTimedOut " + std::to_string(c.getParams().getLength()) + " " + c.getParams().getText().cStr());
    return kj::READY_NOW;
  }
  kj::Promise<void> configChangeStarted(ConfigChangeStartedContext) override {
    calls_->add("configChangeStarted");
    return kj::READY_NOW;
  }
  kj::Promise<void> configChangeCompleted(ConfigChangeCompletedContext) override {
    calls_->add("configChangeCompleted");
    return kj::READY_NOW;
  }
};

class BootpSink final : public Sink<IBootpNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> fatal(FatalContext c) override { return add("fatal", c.getParams()); }
  kj::Promise<void> nonFatal(NonFatalContext c) override { return add("nonFatal", c.getParams()); }
  kj::Promise<void> info(InfoContext c) override { return add("info", c.getParams()); }

 private:
  template <typename P>
  kj::Promise<void> add(const char* kind, P p) {
    calls_->add(std::string(kind) + " " + std::to_string(p.getLength()) + " " + p.getText().cStr());
    return kj::READY_NOW;
  }
};

std::vector<std::string> Lines(Calls& calls) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < calls.size(); ++i) lines.push_back(calls.at(i));
  return lines;
}

class CommandDeckServer : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(network_);
    if (IsSkipped())
      return;
    // A reboot port of this test's own: board commands of parallel tests stay apart.
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, std::string(kProduct) + "\\Network", "Reboot Port",
                    rebootPort_);
    store.setText(platform::registry::Hive::LocalMachine, std::string(kProduct) + "\\Bootp", "Server", "none");
  }

  // The sample facility compiled into Comp/NAME.cfg.
  void compileSet(const std::string& name) {
    auto out = root_ / "Comp" / (name + ".cfg");
    auto p = platform::sys::Process::start(
        binary("RouterControl/tools/cfgbuild"),
        {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(), out.string()},
        {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
    // The set's archive beside it, as the editor leaves it after a compile.
    std::filesystem::create_directories(root_ / "setfolder");
    std::ofstream(root_ / "setfolder" / "facility.txt")
        << readFile(sourceFile("examples/sample-facility/facility.txt"));
    platform::sys::FolderArchive::pack(root_ / "setfolder", root_ / "Comp" / (name + ".zip"));
  }

  static HRESULT select(ComPtr<ICommandDeck>& deck, const std::string& name, std::shared_ptr<Calls> calls,
                        int size = -1) {
    return deck.call([&](auto& c) {
      auto req = c.selectSetRequest();
      req.setNameSize(static_cast<std::uint16_t>(size >= 0 ? size : static_cast<int>(name.size()) + 1));
      req.setSetName(name);
      req.setNotifyIface(capnp::Capability::Client(kj::heap<DeckSink>(calls)).castAs<platform::com::schema::Unknown>());
      return req;
    });
  }
  static HRESULT restore(ComPtr<ICommandDeck>& deck, std::shared_ptr<Calls> calls) {
    return deck.call([&](auto& c) {
      auto req = c.restoreBackupRequest();
      req.setNotifyIface(capnp::Capability::Client(kj::heap<DeckSink>(calls)).castAs<platform::com::schema::Unknown>());
      return req;
    });
  }
  static std::int32_t startNotify(ComPtr<ICommandDeck>& deck, std::shared_ptr<Calls> calls, const std::string& text) {
    std::int32_t cookie = -1;
    EXPECT_EQ(deck.call(
                  [&](auto& c) {
                    auto req = c.startNotifyRequest();
                    req.setNotifyIface(
                        capnp::Capability::Client(kj::heap<DeckSink>(calls)).castAs<platform::com::schema::Unknown>());
                    req.setDescriptionSize(static_cast<std::uint16_t>(text.size() + 1));
                    req.setDescription(text);
                    return req;
                  },
                  [&](auto& r) { cookie = r.getCookie(); }),
              S_OK);
    return cookie;
  }
  static HRESULT ready(ComPtr<ICommandDeck>& deck, std::int32_t cookie) {
    return deck.call([&](auto& c) {
      auto req = c.readyForConfigChangeRequest();
      req.setCookie(cookie);
      return req;
    });
  }
  static HRESULT stopNotify(ComPtr<ICommandDeck>& deck, std::int32_t cookie) {
    return deck.call([&](auto& c) {
      auto req = c.stopNotifyRequest();
      req.setCookie(cookie);
      return req;
    });
  }
  static HRESULT setTimeout(ComPtr<ICommandDeck>& deck, std::uint16_t seconds) {
    return deck.call([&](auto& c) {
      auto req = c.setClientTimeoutRequest();
      req.setSeconds(seconds);
      return req;
    });
  }
  static std::string activeSetName(ComPtr<ICommandDeck>& deck, HRESULT* hr = nullptr, std::uint16_t* size = nullptr) {
    std::string name;
    HRESULT r = deck.call([](auto& c) { return c.activeSetNameRequest(); },
                          [&](auto& res) {
                            name = res.getName().cStr();
                            if (size)
                              *size = res.getSize();
                          });
    if (hr)
      *hr = r;
    return name;
  }
  static int activeSetExists(ComPtr<ICommandDeck>& deck) {
    int exists = -1;
    HRESULT hr =
        deck.call([](auto& c) { return c.activeSetExistsRequest(); }, [&](auto& r) { exists = r.getExists(); });
    return FAILED(hr) ? -1 : exists;
  }
  static HRESULT selectAndReboot(ComPtr<ICommandDeck2>& deck, const std::string& name, std::shared_ptr<Calls> calls,
                                 std::int32_t requested) {
    return deck.call([&](auto& c) {
      auto req = c.selectAndRebootRequest();
      req.setNameSize(static_cast<std::uint16_t>(name.size() + 1));
      req.setSetName(name);
      req.setNotifyIface(capnp::Capability::Client(kj::heap<DeckSink>(calls)).castAs<platform::com::schema::Unknown>());
      req.setRebootCode(requested);
      return req;
    });
  }
  static std::string error(ComPtr<ICommandDeck>& deck) { return deck.GetErrorInfo().value_or("<none>"); }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  bool network_ = false;  // the test plays the boards on a network namespace of its own
  // A port of the test's own: below the ephemeral ports, which any socket of the machine may be
  // handed, and reserved against the tests alongside. A socket holding it would make the server's
  // bind fail; one of the suite's, which share their ports, bound after it would take every
  // datagram sent there.
  std::uint16_t rebootPort_ = ::test::FreeLoopbackPort(SOCK_DGRAM);
};

class CommandDeckServerOnTheNetwork : public CommandDeckServer {
 protected:
  CommandDeckServerOnTheNetwork() { network_ = true; }
};

TEST_F(CommandDeckServer, TheComponentBeforeAnySelection) {
  auto deck = CreateInstance<ICommandDeck>(kDeck);
  // The first component writes the missing client time-out back as 10.
  platform::registry::SettingsStore store;
  EXPECT_EQ(store.number(platform::registry::Hive::LocalMachine, kProduct, "CommandDeck Client Timeout"), 10u);

  std::uint16_t count = 99;
  bool blocks = true;
  ASSERT_EQ(deck.call([](auto& c) { return c.getConfigFilesRequest(); },
                      [&](auto& r) {
                        count = r.getCount();
                        blocks = r.hasOffsets() || r.hasNames() || r.getSize() != 0;
                      }),
            S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(blocks);
  EXPECT_EQ(activeSetExists(deck), 0);

  // BackupSetName: the condition alone, no message before it.
  EXPECT_EQ(deck.call([](auto& c) { return c.backupSetNameRequest(); }), E_FAIL);
  auto text = error(deck);
  EXPECT_EQ(text.rfind("Condition (stat(actsetPathStr,&statbuf) == 0) failed", 0), 0u) << text;

  // ActSet's name: between the last separator and the last "."; the size counts the whole text.
  std::ofstream(root_ / "active" / "ACTSET") << "C:\\Corvane\\Comp\\STUDIO.cfg\r\n";
  std::uint16_t size = 0;
  EXPECT_EQ(activeSetName(deck, nullptr, &size), "STUDIO");
  EXPECT_EQ(size, 29);  // the text with its line end, and one
  std::ofstream(root_ / "active" / "ACTSET") << "plain";
  EXPECT_EQ(activeSetName(deck), "plain");
  EXPECT_EQ(activeSetExists(deck), 1);

  // Names that are no plain set name start nothing.
  auto calls = std::make_shared<Calls>();
  for (const std::string name : {"../x", "NINECHARS", ""}) {
    EXPECT_EQ(select(deck, name, calls), E_FAIL) << name;
    EXPECT_TRUE(has(error(deck), "(setname)")) << name;
  }
  EXPECT_EQ(select(deck, "SET", calls, 0), E_FAIL);
  EXPECT_TRUE(has(error(deck), "(namesize)"));
  std::int32_t isChanging = -1;
  deck.call([](auto& c) { return c.isSetChangingRequest(); }, [&](auto& r) { isChanging = r.getChanging(); });
  EXPECT_EQ(isChanging, 0);
  EXPECT_EQ(calls->size(), 0u);

  // No change: ReadyForConfigChange fails; StopNotify of another component's cookie succeeds.
  auto other = CreateInstance<ICommandDeck>(kDeck);
  auto otherCalls = std::make_shared<Calls>();
  auto cookie = startNotify(other, otherCalls, "other");
  EXPECT_EQ(ready(deck, cookie), E_FAIL);
  EXPECT_TRUE(has(error(deck), "There is no configuration change in progress."));
  EXPECT_EQ(stopNotify(deck, cookie), S_OK);

  // ICommandDeck2 on the same component.
  auto deck2 = deck.QueryInterface<ICommandDeck2>();
  EXPECT_TRUE(static_cast<bool>(deck2));
}

TEST_F(CommandDeckServer, WithoutClientsASelectionRunsAtOnceAndCompletes) {
  compileSet("SAMPLE");
  auto deck = CreateInstance<ICommandDeck>(kDeck);
  ASSERT_EQ(setTimeout(deck, 600), S_OK);  // a timer would hold the change for ten minutes
  auto calls = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "SAMPLE", calls), S_OK) << error(deck);
  ASSERT_TRUE(calls->waitFor(1));
  EXPECT_EQ(Lines(*calls), std::vector<std::string>{"selectSetComplete 1"}) << serverLog(kAppId);
  EXPECT_EQ(activeSetName(deck), "SAMPLE");
  EXPECT_EQ(activeSetExists(deck), 1);

  // A missing set fails in the worker: completion 0 and the worker's text once.
  auto failed = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "NOSUCH", failed), S_OK);
  ASSERT_TRUE(failed->waitFor(1));
  EXPECT_EQ(failed->at(0), "selectSetComplete 0");
  auto text = suite::common::LastErrorText(deck);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(has(*text, "NOSUCH")) << *text;
  EXPECT_FALSE(suite::common::LastErrorText(deck).has_value());
  EXPECT_EQ(activeSetName(deck), "SAMPLE");

  // The restoration brings the backup: none before the first selection, SAMPLE after the second.
  auto restored = std::make_shared<Calls>();
  ASSERT_EQ(restore(deck, restored), S_OK);
  ASSERT_TRUE(restored->waitFor(1));
  EXPECT_EQ(restored->at(0), "restoreSetComplete 0");
  EXPECT_TRUE(has(suite::common::LastErrorText(deck).value_or(""), "There is no backup to restore."));
  auto again = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "SAMPLE", again), S_OK);
  ASSERT_TRUE(again->waitFor(1));
  ASSERT_EQ(restore(deck, restored), S_OK);
  ASSERT_TRUE(restored->waitFor(2));
  EXPECT_EQ(restored->at(1), "restoreSetComplete 1") << serverLog(kAppId);
  EXPECT_EQ(activeSetName(deck), "SAMPLE");
}

TEST_F(CommandDeckServer, AClientThatNeverAnswersHoldsTheChangeOnlyUntilTheTimeOut) {
  compileSet("SAMPLE");
  auto requester = CreateInstance<ICommandDeck>(kDeck);
  auto answering = CreateInstance<ICommandDeck>(kDeck);
  auto silent = CreateInstance<ICommandDeck>(kDeck);
  ASSERT_EQ(setTimeout(requester, 1), S_OK);
  auto answers = std::make_shared<Calls>(), silence = std::make_shared<Calls>(), req = std::make_shared<Calls>();
  auto answeringCookie = startNotify(answering, answers, "answering client");
  auto silentCookie = startNotify(silent, silence, "silent client");
  ASSERT_EQ(select(requester, "SAMPLE", req), S_OK);
  ASSERT_TRUE(answers->waitFor(1));
  EXPECT_EQ(answers->at(0), "configChangeStarted");

  // While the change waits: a second change is refused, so are the names; the timer
  // already running is not changed by a new time-out.
  auto second = std::make_shared<Calls>();
  EXPECT_EQ(select(requester, "SAMPLE", second), E_FAIL);
  EXPECT_TRUE(has(error(requester), "Set selection or restoration is already in progress."));
  EXPECT_EQ(restore(requester, second), E_FAIL);
  EXPECT_EQ(activeSetExists(requester), -1);
  EXPECT_TRUE(has(error(requester), "The configuration is changing."));
  EXPECT_EQ(ready(requester, silentCookie), E_FAIL);
  EXPECT_TRUE(has(error(requester), "A client attempted to access another client's notification."));
  EXPECT_EQ(setTimeout(requester, 600), S_OK);

  EXPECT_EQ(ready(answering, answeringCookie), S_OK);
  ASSERT_TRUE(req->waitFor(2));
  EXPECT_EQ(Lines(*req), (std::vector<std::string>{"clientTimedOut 14 silent client", "selectSetComplete 1"}));
  ASSERT_TRUE(answers->waitFor(2));
  ASSERT_TRUE(silence->waitFor(2));
  EXPECT_EQ(Lines(*answers), (std::vector<std::string>{"configChangeStarted", "configChangeCompleted"}));
  EXPECT_EQ(Lines(*silence), (std::vector<std::string>{"configChangeStarted", "configChangeCompleted"}));
  EXPECT_EQ(second->size(), 0u);
}

TEST_F(CommandDeckServer, ClientsThatLeaveCountAsReady) {
  compileSet("SAMPLE");
  auto requester = CreateInstance<ICommandDeck>(kDeck);
  auto leaving = CreateInstance<ICommandDeck>(kDeck);
  ASSERT_EQ(setTimeout(requester, 600), S_OK);
  auto left = std::make_shared<Calls>(), req = std::make_shared<Calls>();
  auto cookie = startNotify(leaving, left, "leaving");
  // A client in a process of its own that never answers, and is killed during the wait.
  auto subscriber = platform::sys::Process::start(
      binary("platform/com/tool/comtool"),
      {"subscribe", kDeck, "ICommandDeck.startNotify", "7", "killed", "--sink", "ICommandDeckNotify"},
      {.outputFile = root_ / "subscriber.txt"});
  ASSERT_TRUE(eventually([&] {
    auto ps =
        platform::sys::Process::start(binary("platform/com/tool/comtool"), {"ps"}, {.outputFile = root_ / "ps.txt"});
    ps.wait();
    return has(readFile(root_ / "ps.txt"), "subscriptions 2");
  })) << readFile(root_ / "subscriber.txt");

  ASSERT_EQ(select(requester, "SAMPLE", req), S_OK);
  ASSERT_TRUE(left->waitFor(1));
  EXPECT_TRUE(eventually([&] { return has(readFile(root_ / "subscriber.txt"), "configChangeStarted"); }))
      << readFile(root_ / "subscriber.txt");
  EXPECT_EQ(stopNotify(leaving, cookie), S_OK);  // one ends its registration
  subscriber.signal(SIGKILL);                    // the other dies
  subscriber.wait();
  ASSERT_TRUE(req->waitFor(2)) << serverLog(kAppId);
  EXPECT_EQ(Lines(*req), (std::vector<std::string>{"allClientsReady", "selectSetComplete 1"}));
  EXPECT_EQ(Lines(*left), std::vector<std::string>{"configChangeStarted"});
}

TEST_F(CommandDeckServer, AChangeWaitsForTheSetLockOnlyUpToItsLimit) {
  compileSet("SAMPLE");
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, kProduct, suite::common::ConfigurationLock::kTimeoutSetting,
                  500);
  auto deck = CreateInstance<ICommandDeck>(kDeck);
  {
    // The configuration server's registry component holds the set lock while it lives.
    auto registry = CreateInstance<suite::schema::ICorvaneRegistry>("Corvane.Registry");
    ASSERT_TRUE(static_cast<bool>(registry));
    auto calls = std::make_shared<Calls>();
    ASSERT_EQ(select(deck, "SAMPLE", calls), S_OK);
    ASSERT_TRUE(calls->waitFor(1));
    EXPECT_EQ(calls->at(0), "selectSetComplete 0");
    EXPECT_TRUE(has(suite::common::LastErrorText(deck).value_or(""), suite::common::ConfigurationLock::kTooLong));
    EXPECT_FALSE(std::filesystem::exists(root_ / "active" / "ACTSET"));
  }
  // Released in time: the selection succeeds.
  store.setNumber(platform::registry::Hive::LocalMachine, kProduct, suite::common::ConfigurationLock::kTimeoutSetting,
                  20000);
  auto calls = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "SAMPLE", calls), S_OK);
  ASSERT_TRUE(calls->waitFor(1));
  EXPECT_EQ(calls->at(0), "selectSetComplete 1") << serverLog(kAppId);
}

TEST_F(CommandDeckServer, TheBootpServersMessagesReachEveryRegisteredClient) {
  compileSet("SAMPLE");
  // A stand-in for dnsmasq: its first start only serves; every later one says one line of
  // each kind, then ends on its own a moment after it serves.
  auto program = root_ / "dnsmasq-double";
  std::ofstream(program) << "#!/bin/sh\n"
                            "case \"$1\" in --test) exit 0 ;; esac\n"
                            "echo 'dnsmasq: started, version double' >&2\n"
                            "if [ -e \""
                         << (root_ / "second").string()
                         << "\" ]; then\n"
                            "  echo 'dnsmasq: warning: a warning' >&2\n"
                            "  echo 'dnsmasq-dhcp: 7 BOOTP(lo) 10.10.1.11 00:00:0a:0a:01:0b' >&2\n"
                            "  sleep 1; echo 'dnsmasq: failed to keep going' >&2; exit 3\n"
                            "fi\n"
                            "touch \""
                         << (root_ / "second").string()
                         << "\"\n"
                            "exec sleep 600\n";
  ::chmod(program.c_str(), 0755);
  platform::registry::SettingsStore store;
  const std::string key = std::string(kProduct) + "\\Bootp";
  store.setText(platform::registry::Hive::LocalMachine, key, "Server", "dnsmasq");
  store.setText(platform::registry::Hive::LocalMachine, key, "Program", program.string());

  auto deck = CreateInstance<ICommandDeck>(kDeck);
  auto deck2 = deck.QueryInterface<ICommandDeck2>();
  std::vector<std::shared_ptr<Calls>> clients{std::make_shared<Calls>(), std::make_shared<Calls>()};
  for (auto& calls : clients) {
    std::int32_t cookie = -1;
    ASSERT_EQ(deck2.call(
                  [&](auto& c) {
                    auto req = c.startBootpNotifyRequest();
                    req.setNotifyIface(
                        capnp::Capability::Client(kj::heap<BootpSink>(calls)).castAs<platform::com::schema::Unknown>());
                    return req;
                  },
                  [&](auto& r) { cookie = r.getCookie(); }),
              S_OK);
  }
  auto req = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "SAMPLE", req), S_OK);
  ASSERT_TRUE(req->waitFor(1));
  EXPECT_EQ(req->at(0), "selectSetComplete 1") << serverLog(kAppId);
  for (auto& calls : clients) {
    ASSERT_TRUE(calls->waitFor(4)) << serverLog(kAppId);
    EXPECT_EQ(Lines(*calls),
              (std::vector<std::string>{
                  "nonFatal 19 warning: a warning", "info 44 Bootp reply sent to 10.10.1.11 00000A0A010B",
                  "nonFatal 21 failed to keep going", "fatal 49 The bootp server has ended: failed to keep going"}));
  }
}

// A selection with a reboot: once the set is active the server itself sends every board of the
// new set the command that has it take the set up, before the requester hears the outcome (so
// the boards are told even when the requester is gone by then). The sample facility's two
// boards are of type W: engage, unless a reboot is asked for. A plain selection tells them
// nothing: the next command the boards get is the one of the selection after it.
TEST_F(CommandDeckServerOnTheNetwork, ASelectionThatRebootsTellsTheNewSetsBoards) {
  compileSet("SAMPLE");
  Endpoint boards("0.0.0.0", rebootPort_);
  ASSERT_TRUE(boards.bound());
  auto deck = CreateInstance<ICommandDeck>(kDeck);
  ASSERT_EQ(setTimeout(deck, 600), S_OK);
  auto deck2 = deck.QueryInterface<ICommandDeck2>();
  ASSERT_TRUE(static_cast<bool>(deck2));
  const Bytes bothBoards = Bytes{2, 0, 0, 0, 0, 1} + Bytes{2, 0, 0, 0, 0, 2} + Bytes(6, 0);
  auto word = [](const char* w) { return Bytes(w, w + 6); };

  auto plain = std::make_shared<Calls>();
  ASSERT_EQ(select(deck, "SAMPLE", plain), S_OK) << error(deck);
  ASSERT_TRUE(plain->waitFor(1));
  EXPECT_EQ(plain->at(0), "selectSetComplete 1");

  struct Case {
    std::int32_t requested;
    const char* command;
  };
  const Case cases[] = {{32, "ENGAGE"}, {1, "REBOOT"}, {70000, "ENGAGE"}};
  for (const auto& c : cases) {
    auto calls = std::make_shared<Calls>();
    ASSERT_EQ(selectAndReboot(deck2, "SAMPLE", calls, c.requested), S_OK) << error(deck);
    ASSERT_TRUE(calls->waitFor(1));
    EXPECT_EQ(calls->at(0), "selectSetComplete 1") << serverLog(kAppId);
    EXPECT_EQ(boards.receive(), word(c.command) + bothBoards) << c.requested;
  }
  // A selection that fails tells no board, and a refused one starts nothing.
  auto failed = std::make_shared<Calls>();
  ASSERT_EQ(selectAndReboot(deck2, "NOSUCH", failed, 1), S_OK);
  ASSERT_TRUE(failed->waitFor(1));
  EXPECT_EQ(failed->at(0), "selectSetComplete 0");
  EXPECT_EQ(selectAndReboot(deck2, "../x", failed, 1), E_FAIL);
  auto last = std::make_shared<Calls>();
  ASSERT_EQ(selectAndReboot(deck2, "SAMPLE", last, 32), S_OK);
  ASSERT_TRUE(last->waitFor(1));
  EXPECT_EQ(boards.receive(), word("ENGAGE") + bothBoards);
}

}  // namespace
}  // namespace suite::testing
