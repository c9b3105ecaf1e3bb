// The router, board and machine status servers as real processes started by activation, over
// a real configuration server serving the sample facility compiled into the active folder and
// its active set; the boards' datagrams sent on real UDP sockets inside a network namespace of
// the test's own, and the servers' requests captured there.
#include <arpa/inet.h>

#include <cstring>

#include "platform/com/common/ClassTable.h"
#include "platform/registry/RegFile.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/schema/boardstat.capnp.h"
#include "suite/schema/machstat.capnp.h"
#include "suite/schema/routerstat.capnp.h"
#include "tests/com/Child.h"
#include "tests/suite/ControlNetwork.h"
#include "tests/suite/SuiteFixture.h"
#include "tests/suite/schema/routersink.capnp.h"

namespace suite::testing {
namespace {

using namespace suite::schema;

constexpr const char* kRouterStatus = "Corvane.Router.Status.Server";
constexpr const char* kBoardStatus = "Corvane.Board.Status.Server";
constexpr const char* kMachineStatus = "Corvane.Machine.Status.Server";
constexpr std::uint16_t kInfoPort = 7681;  // the reboot port + 1

// A client's notify object: IRouterNotify, and IRouterNotify3 unless `third` is false.
class RouterSink final : public suite::testing::schema::RouterNotifyBoth::Server {
 public:
  RouterSink(std::shared_ptr<Calls> calls, bool third) : calls_(std::move(calls)), third_(third) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    auto iid = c.getParams().getIid();
    bool ok = iid == capnp::typeId<platform::com::schema::Unknown>() || iid == capnp::typeId<IRouterNotify>() ||
              (third_ && iid == capnp::typeId<IRouterNotify3>());
    platform::com::setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
    return kj::READY_NOW;
  }
  kj::Promise<void> onStatusChange(OnStatusChangeContext c) override {
    auto p = c.getParams();
    calls_->add("status " + std::to_string(p.getCookie()) + " " + std::to_string(p.getOutput()) + " " +
                std::to_string(p.getInput()) + " " + std::to_string(p.getLevel()) + " " + std::to_string(p.getFlags()) +
                " " + std::to_string(p.getPanel()) + " " + std::to_string(p.getRsp()));
    return kj::READY_NOW;
  }
  kj::Promise<void> onSwitchResponse(OnSwitchResponseContext c) override {
    auto p = c.getParams();
    calls_->add("response " + std::to_string(p.getCookie()) + " " + std::to_string(p.getOutput()) + " " +
                std::to_string(p.getInput()) + " " + std::to_string(p.getLevel()) + " " + std::to_string(p.getWord2()) +
                " " + std::to_string(p.getPanel()) + " " + std::to_string(p.getRsp()) + " " +
                std::to_string(p.getWord7()));
    return kj::READY_NOW;
  }

 private:
  std::shared_ptr<Calls> calls_;
  bool third_;
};

class BoardSink final : public Sink<IBoardNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onBoardInfo(OnBoardInfoContext c) override {
    auto p = c.getParams();
    std::string line =
        std::to_string(p.getBoardNum()) + " " + std::to_string(p.getInfoType()) + " " + std::to_string(p.getLength());
    if (p.getInfoType() == 0x20) {  // the hallo state, host order
      std::uint16_t state;
      std::memcpy(&state, p.getInfo().begin() + 4, 2);
      line += " state " + std::to_string(state);
    }
    calls_->add(line);
    return kj::READY_NOW;
  }
};

class MachSink final : public Sink<IMachNotify> {
 public:
  using Sink::Sink;
  kj::Promise<void> onMachineStatus(OnMachineStatusContext c) override {
    auto p = c.getParams();
    calls_->add(std::to_string(p.getMachineNum()) + " " + std::to_string(p.getState()));
    return kj::READY_NOW;
  }
};

class StatusServers : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped() || HasFatalFailure())
      return;
    installSampleActiveSet();
  }

  static platform::com::schema::Unknown::Client RouterNotify(std::shared_ptr<Calls> calls, bool third = true) {
    return capnp::Capability::Client(kj::heap<RouterSink>(std::move(calls), third))
        .castAs<platform::com::schema::Unknown>();
  }
  // Subscribes to one output and level; the cookie, or the failure's code.
  static HRESULT advise(ComPtr<IRouterStatus>& s, std::shared_ptr<Calls> calls, std::int32_t* cookie,
                        std::uint16_t output, std::uint16_t level, bool third = true) {
    return s.call(
        [&](auto& c) {
          auto req = c.adviseRequest();
          req.setNotifyIface(RouterNotify(calls, third));
          req.setOutput(output);
          req.setLevel(level);
          return req;
        },
        [&](auto& r) { *cookie = r.getCookie(); });
  }
  static HRESULT adviseAll(ComPtr<IRouterStatus>& s, std::shared_ptr<Calls> calls, std::int32_t* cookie,
                           bool third = true) {
    return s.call(
        [&](auto& c) {
          auto req = c.adviseAllRequest();
          req.setNotifyIface(RouterNotify(calls, third));
          return req;
        },
        [&](auto& r) { *cookie = r.getCookie(); });
  }
  // GetFullStatus as "input flags panel rsp", its time in `time`.
  static std::string fullStatus(ComPtr<IRouterStatus>& s, std::uint16_t output, std::uint16_t level,
                                std::uint64_t* time = nullptr) {
    std::string text;
    HRESULT hr = s.call(
        [&](auto& c) {
          auto req = c.getFullStatusRequest();
          req.setOutput(output);
          req.setLevel(level);
          return req;
        },
        [&](auto& r) {
          text = std::to_string(r.getInput()) + " " + std::to_string(r.getFlags()) + " " +
                 std::to_string(r.getPanel()) + " " + std::to_string(r.getRsp());
          if (time)
            *time = r.getTimeStamp();
        });
    return hr == S_OK ? text : "failed";
  }
};

TEST_F(StatusServers, RouterStatusFollowsReportsAndPassesOnRefusedSwitches) {
  // The all-status request goes to the boards' group when the first component builds the table.
  Endpoint boards("0.0.0.0", kPort, "225.0.0.32");
  auto a = CreateInstance<IRouterStatus>(kRouterStatus);
  EXPECT_EQ(boards.receive(),
            (Bytes{0, 12, 0, 13, 0, 47, 0x80, 0x20, 0x80, 0x20, 0, 0, '7', 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  auto b = CreateInstance<IRouterStatus>(kRouterStatus);
  std::uint64_t built = 0;
  EXPECT_EQ(fullStatus(a, 3, 0, &built), "65535 0 65535 65535");
  EXPECT_GT(built, 0u);

  auto all = std::make_shared<Calls>(), one = std::make_shared<Calls>(), plain = std::make_shared<Calls>();
  std::int32_t cAll = -1, cOne = -1, cPlain = -1, unused = -1;
  ASSERT_EQ(adviseAll(a, all, &cAll), S_OK);
  ASSERT_EQ(advise(b, one, &cOne, 3, 0), S_OK);
  ASSERT_EQ(advise(b, plain, &cPlain, 3, 0, false), S_OK);  // no IRouterNotify3
  // Outputs and levels compare unsigned: output 0xFFFF and level 3 of 3 fail.
  EXPECT_EQ(advise(b, one, &unused, 0xFFFF, 0), E_FAIL);
  EXPECT_EQ(advise(b, one, &unused, 0, 3), E_FAIL);
  HRESULT hr = a.call([](auto& c) {
    auto req = c.getTimeStampRequest();
    req.setOutput(9999);
    return req;
  });
  EXPECT_EQ(hr, E_FAIL);
  EXPECT_NE(suite::common::LastErrorText(a).value_or("").find("Condition (( logoutput < numoutputs ) && ( loglevel < "
                                                              "numlevels )) failed in file RouterStatusComponent.cpp("),
            std::string::npos);

  // A report of input 2 by panel 5, an entry of flags 0, one outside the table.
  send(StatusReport({0, 1, 0, 3, 2, 5, 0, 0, 0, 3, 1, 5, 0, 1, 0, 5, 1, 5}), 0x8050);
  ASSERT_TRUE(all->waitFor(1));
  ASSERT_TRUE(one->waitFor(1));
  ASSERT_TRUE(plain->waitFor(1));
  EXPECT_EQ(all->at(0), "status " + std::to_string(cAll) + " 3 2 0 1 5 0");
  EXPECT_EQ(one->at(0), "status " + std::to_string(cOne) + " 3 2 0 1 5 0");
  std::uint64_t changed = 0;
  EXPECT_EQ(fullStatus(a, 3, 0, &changed), "2 1 5 0");
  EXPECT_GT(changed, built);

  // Refused switches: codes 0, 1, 4 and 18 reach nobody, code 7 the IRouterNotify3 subscribers.
  send(SwitchResponses(
           {0, 9, 0, 1, 3, 6, 8, 1, 9, 0, 1, 3, 6, 8, 4, 9, 0, 1, 3, 6, 8, 18, 9, 0, 1, 3, 6, 8, 7, 9, 0, 1, 3, 6, 8}),
       0x8051);
  ASSERT_TRUE(all->waitFor(2));
  ASSERT_TRUE(one->waitFor(2));
  EXPECT_EQ(all->at(1), "response " + std::to_string(cAll) + " 3 1 0 9 6 7 8");
  EXPECT_EQ(one->at(1), "response " + std::to_string(cOne) + " 3 1 0 9 6 7 8");

  // A refusal in a report keeps the input; the clients are told the stored input.
  send(StatusReport({7, 2, 0, 3, 4, 6}), 0x8050);
  ASSERT_TRUE(plain->waitFor(2));
  EXPECT_EQ(plain->at(1), "status " + std::to_string(cPlain) + " 3 2 0 2 6 7");
  EXPECT_EQ(fullStatus(a, 3, 0), "2 1 5 7");

  // Unadvise with another component's cookie removes nothing and succeeds; the client
  // without IRouterNotify3 had no response, and its cookie ends its subscription.
  auto unadvise = [](ComPtr<IRouterStatus>& s, std::int32_t cookie) {
    return s.call([&](auto& c) {
      auto req = c.unadviseRequest();
      req.setOutput(3);
      req.setCookie(cookie);
      return req;
    });
  };
  EXPECT_EQ(unadvise(a, cOne), S_OK);
  EXPECT_EQ(unadvise(b, cPlain), S_OK);
  // A report announcing more entries than it holds is dropped whole and logged.
  send(Report('2', 1, 0x8050, 2, Words({0, 1, 0, 3, 5, 5})), 0x8050);
  send(StatusReport({0, 1, 0, 3, 1, 5}), 0x8050);
  ASSERT_TRUE(one->waitFor(4));
  ASSERT_TRUE(all->waitFor(4));
  EXPECT_EQ(one->at(3), "status " + std::to_string(cOne) + " 3 1 0 1 5 0");
  EXPECT_EQ(plain->size(), 2u);
  EXPECT_NE(serverLog(ids::kRouterStatusConsole.text()).find("an output status report the decoder refuses"),
            std::string::npos);
}

TEST_F(StatusServers, APhysicalStatusRequestGoesToTheBoardAndItsPartnerAndIsAnsweredOnce) {
  auto s = CreateInstance<IRouterStatus>(kRouterStatus);
  // The sample facility's level 0 belongs to board 0 (127.0.0.1), whose partner of the same
  // name is board 1 (127.0.0.2).
  Endpoint board0("127.0.0.1", kPort), board1("127.0.0.2", kPort);
  ASSERT_TRUE(board0.bound() && board1.bound());
  auto physical = std::make_shared<Calls>(), all = std::make_shared<Calls>();
  std::int32_t cookie = -1, cAll = -1;
  ASSERT_EQ(adviseAll(s, all, &cAll), S_OK);
  auto request = [&](std::uint16_t level) {
    return s.call(
        [&](auto& c) {
          auto req = c.requestPhysicalStatusRequest();
          req.setNotifyIface(RouterNotify(physical));
          req.setOutput(3);
          req.setLevel(level);
          return req;
        },
        [&](auto& r) { cookie = r.getCookie(); });
  };
  EXPECT_EQ(request(3), E_FAIL);  // level 3 of 3
  ASSERT_EQ(request(0), S_OK);
  const Bytes expected{0, 10, 0, 49, 0, 23, 0x80, 0x50, 0x80, 0x20, 0, 0, '2', 4, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(board0.receive(), expected);
  EXPECT_EQ(board1.receive(), expected);

  // No answer, or three entries: nobody. Then the answer, once.
  send(PhysicalAnswer(0xFF), 0x8050);
  send(PhysicalAnswer(0, 3), 0x8050);
  send(PhysicalAnswer(), 0x8050);
  ASSERT_TRUE(physical->waitFor(1));
  EXPECT_EQ(physical->at(0), "status " + std::to_string(cookie) + " 3 2 0 4 5 0");
  send(PhysicalAnswer(), 0x8050);
  // A report after the second answer: once it arrives, the second answer has been handled.
  send(StatusReport({0, 1, 0, 4, 1, 1}), 0x8050);
  ASSERT_TRUE(all->waitFor(1));
  EXPECT_EQ(physical->size(), 1u);
  // The physical answer changed nothing in the table.
  EXPECT_EQ(fullStatus(s, 3, 0), "65535 0 65535 65535");
}

TEST_F(StatusServers, EachMissingConfigurationComponentFailsTheFirstCreationWithItsText) {
  struct Case {
    const char* clsid;
    const char* message;
  } cases[] = {
      {ids::kSwitcherOutputTable.capitals(), "Error creating a Switcher Output Table object: Condition "},
      {ids::kSwitcherDescriptionTable.capitals(), "Error creating a Switcher Description Table object: Condition "},
      {ids::kNetworkDescriptionTable.capitals(), "Error creating a Network Description Table object: Condition "},
      {ids::kActiveIniTable.capitals(), "Error creating a Active.Ini object: Condition "},
      {ids::kSwitcherInputTable.capitals(), "Error creating a Switcher Input Table object: Condition "},
  };
  platform::registry::SettingsStore store;
  platform::com::ClassTable classes(store);
  auto server = classes.find(kRouterStatus);
  ASSERT_TRUE(server && !server->appId.empty());
  const std::string appId = platform::com::canonicalId(server->appId);
  // The router status server stays a while once its last client has gone, and reads the
  // configuration again for its next first component: that is once it has ended the last
  // component, whose release travels on its own connection after the client let go.
  auto noComponent = [&] {
    // The figures file gathers every look: the last line of the server is this look's.
    const std::string figures = serverFigures();
    const auto at = figures.rfind(appId + " pid ");
    if (at == std::string::npos)
      return true;  // it has ended
    return figures.substr(at, figures.find('\n', at) - at).find(", components 0,") != std::string::npos;
  };
  for (const auto& c : cases) {
    auto entry = classes.find(c.clsid);
    ASSERT_TRUE(entry) << c.clsid;
    const platform::com::ClassRegistration registration{
        entry->clsid, entry->friendlyName, entry->progId, entry->versionIndependentProgId, {}, false};
    classes.unregisterServer(registration);
    try {
      CreateInstance<IRouterStatus>(kRouterStatus);
      ADD_FAILURE() << "created without " << c.clsid;
    } catch (const ComError& e) {
      EXPECT_EQ(e.code(), E_FAIL);
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    ASSERT_EQ(
        platform::sys::Process::start(binary("suite/servers/SetupServer/setupserver"), {"-RegServer"}).wait().code, 0);
    auto s = CreateInstance<IRouterStatus>(kRouterStatus);
    std::uint16_t outputs = 0;
    EXPECT_EQ(
        s.call([](auto& r) { return r.getNumOutputsRequest(); }, [&](auto& r) { outputs = r.getNumOutputs(); }),
        S_OK);
    EXPECT_EQ(outputs, 5) << c.clsid;
    s.Release();
    ASSERT_TRUE(eventually(noComponent)) << serverFigures();
  }
}

TEST_F(StatusServers, AStalledRouterSubscriberIsDroppedAndTheOthersReceiveEveryReportInOrder) {
  auto subscriber = [&] {
    auto c = std::make_unique<Child>(
        binary("platform/com/tool/comtool"),
        std::vector<std::string>{"subscribe", kRouterStatus, "IRouterStatus.adviseAll", "--sink", "IRouterNotify"},
        false, true);
    EXPECT_EQ(c->readLine(), "status = 0");
    EXPECT_TRUE(c->readLine());
    return c;
  };
  auto first = subscriber(), stalled = subscriber(), second = subscriber(), last = subscriber();
  stalled->kill(SIGSTOP);
  constexpr int kReports = 10000;
  // Every report changes output 3 (its input alternates) and carries its number as the panel.
  // Sent in bursts below the bound on unanswered calls, each once the others took the one before.
  int received = 0;
  auto expectNext = [&](Child& c, int n) {
    auto line = c.readLine();
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("panel = " + std::to_string(n) + ","), std::string::npos) << *line;
  };
  for (int sent = 0; sent < kReports;) {
    int burst = std::min(100, kReports - sent);
    for (int i = 0; i < burst; ++i) {
      const auto n = static_cast<std::uint16_t>(sent + i);
      send(StatusReport({0, 1, 0, 3, static_cast<std::uint16_t>(1 + n % 2), n}), 0x8050);
    }
    sent += burst;
    for (; received < sent; ++received) {
      expectNext(*first, received);
      expectNext(*second, received);
      expectNext(*last, received);
      if (HasFailure())
        return;
    }
  }
  EXPECT_NE(serverLog(ids::kRouterStatusConsole.text()).find("notifications unanswered"), std::string::npos);
  stalled->kill(SIGKILL);
}

TEST_F(StatusServers, TheBoardStatusServerFollowsHallosAndMergesBoardInformation) {
  setting("Idle Delay", 5000);
  {
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\CardWatch",
                    "Board Watch Period", 300);
  }
  // Board 1 (127.0.0.2) receives its requests on the reboot port + 1.
  Endpoint board1("127.0.0.2", kInfoPort);
  ASSERT_TRUE(board1.bound());
  auto s = CreateInstance<IBoardStat>(kBoardStatus);
  auto first = board1.receive();
  ASSERT_EQ(first.size(), 115u);
  EXPECT_EQ(std::string(first.begin() + 18, first.begin() + 35), std::string("generalBoardInfo\0", 17));

  auto allCalls = std::make_shared<Calls>(), generalOnly = std::make_shared<Calls>();
  std::int32_t cookie = -1;
  auto adviseBoard = [&](std::shared_ptr<Calls> calls, std::int16_t board, std::uint16_t mask) {
    return s.call(
        [&](auto& c) {
          auto req = c.adviseRequest();
          req.setNotifyIface(
              capnp::Capability::Client(kj::heap<BoardSink>(calls)).castAs<platform::com::schema::Unknown>());
          req.setBoardNum(board);
          req.setInfoTypeMask(mask);
          return req;
        },
        [&](auto& r) { cookie = r.getCookie(); });
  };
  ASSERT_EQ(adviseBoard(allCalls, -1, 0x7F), S_OK);
  ASSERT_EQ(adviseBoard(generalOnly, 1, 0x01), S_OK);
  EXPECT_EQ(adviseBoard(generalOnly, -2, 0x01), E_FAIL);  // 0xFFFE of 2 boards
  EXPECT_EQ(adviseBoard(generalOnly, 2, 0x01), E_FAIL);

  // Board 1's hallo, from its address to the group 0x8006: a full request and the hallo.
  Endpoint sender1("127.0.0.2", 0);
  const Bytes hallo = Words({16, 121, 176, 1, 0x8006}) + Bytes{0x80, 0, 0, 0} + Words({0x1001, 6, 0, 7, 0, 9});
  sender1.sendTo(hallo, "225.0.0.6", kPort);
  auto again = board1.receive();
  ASSERT_EQ(again.size(), 115u);
  EXPECT_EQ(Bytes(again.begin() + 14, again.begin() + 18), Bytes(first.begin() + 14, first.begin() + 18))
      << "the request after a hallo repeats the number";
  // Its answer: general information with its Ethernet address, pending reboot of two zero bytes.
  Bytes general(88, 0);
  std::memcpy(general.data(), "STUDIO", 6);
  const Bytes eth{2, 0, 0, 0, 0, 2};
  std::copy(eth.begin(), eth.end(), general.begin() + 12);
  auto item = [](const std::string& name, const Bytes& data) {
    Bytes d(name.begin(), name.end());
    d.push_back(0);
    d.push_back(static_cast<std::uint8_t>(data.size()));
    return d + data;
  };
  const Bytes answer = Bytes{0, 0, 0, 0, 0, 1} + Bytes(8, 0) + Bytes(again.begin() + 14, again.begin() + 18) +
                       item("generalBoardInfo", general) + item("pendingRebootBoardInfo", {0, 0}) + Bytes{0};
  sender1.sendTo(answer, "127.0.0.1", kInfoPort);
  // Board 0 never sent a hallo: the first round of the board watch reports it, to every
  // subscriber whatever its mask; board 1 falls silent a round or two later.
  ASSERT_TRUE(generalOnly->waitFor(2));
  EXPECT_EQ(generalOnly->at(0), "1 1 88");
  EXPECT_EQ(generalOnly->at(1), "1 32 16 state 0");
  ASSERT_TRUE(allCalls->waitFor(4));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 4; ++i) lines.push_back(allCalls->at(i));
  EXPECT_EQ(lines[0], "1 32 16 state 4097");
  EXPECT_EQ(lines[1], "1 1 88");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "0 32 16 state 0"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "1 32 16 state 0"), lines.end());
  // Its next hallo brings a full request and a hallo again.
  sender1.sendTo(hallo, "225.0.0.6", kPort);
  EXPECT_EQ(board1.receive().size(), 115u);

  // Remap was never answered: eight 0xFF and a zero time.
  s.call(
      [](auto& c) {
        auto req = c.getRemapInfoRequest();
        req.setBoardNum(1);
        return req;
      },
      [](auto& r) {
        EXPECT_EQ(r.getRemapInfo().size(), 8u);
        EXPECT_EQ(r.getRemapInfo()[0], 0xFF);
        EXPECT_EQ(r.getTimeStamp(), 0u);
      });
}

// What the server shows of a board follows the board: a query before any subscription is
// answered; a request the board dropped while starting is sent again each round; a board
// that started again between two rounds (its tick count went back) is asked again and its
// new configuration CRC reaches the subscribers; a set activated again after an edit is read
// again when its boards restart, with the boards it has now, without a new first component.
TEST_F(StatusServers, TheBoardStatusServerAsksAgainAfterARestartAndFollowsASetChange) {
  setting("Idle Delay", 5000);
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\CardWatch",
                  "Board Watch Period", 300);
  Endpoint board1("127.0.0.2", kInfoPort), board2("127.0.0.3", kInfoPort);
  ASSERT_TRUE(board1.bound());
  ASSERT_TRUE(board2.bound());
  auto s = CreateInstance<IBoardStat>(kBoardStatus);
  ASSERT_EQ(board1.receive().size(), 115u);  // the first component asks every board

  // The first call of the client: a board query before any subscription.
  ASSERT_EQ(s.call([](auto& c) {
    auto req = c.template castAs<IBoardStat2>().requestBoardInfoRequest();
    req.setBoardNum(1);
    return req;
  }),
            S_OK);
  ASSERT_EQ(board1.receive().size(), 115u);

  auto calls = std::make_shared<Calls>();
  ASSERT_EQ(s.call(
                [&](auto& c) {
                  auto req = c.adviseRequest();
                  req.setNotifyIface(
                      capnp::Capability::Client(kj::heap<BoardSink>(calls)).castAs<platform::com::schema::Unknown>());
                  req.setBoardNum(1);
                  req.setInfoTypeMask(0x04);
                  return req;
                },
                [](auto&) {}),
            S_OK);
  Endpoint sender1("127.0.0.2", 0);
  auto halloAt = [](std::uint32_t tick) {
    return Words({16, 121, 176, 1, 0x8006}) + Bytes{0x80, 0, 0, 0} +
           Words({0x1001, 6, static_cast<std::uint16_t>(tick >> 16), static_cast<std::uint16_t>(tick), 0, 0});
  };
  auto answer = [](const Bytes& request, std::uint16_t configCrc) {
    Bytes d = Bytes{0, 0, 0, 0, 0, 1} + Bytes(8, 0) + Bytes(request.begin() + 14, request.begin() + 18);
    const std::string name = "crcBoardInfo";
    d.insert(d.end(), name.begin(), name.end());
    return d +
           Bytes{0, 4, 0x12, 0x34, static_cast<std::uint8_t>(configCrc >> 8), static_cast<std::uint8_t>(configCrc)} +
           Bytes{0};
  };
  auto configCrc = [&] {
    std::uint16_t crc = 0;
    EXPECT_EQ(s.call(
                  [](auto& c) {
                    auto req = c.getCrcInfoRequest();
                    req.setBoardNum(1);
                    return req;
                  },
                  [&](auto& r) { std::memcpy(&crc, r.getCrcInfo().begin() + 2, 2); }),
              S_OK);
    return crc;
  };

  // The CRC reports the subscriber received (the board watch's silent-board reports aside).
  auto crcReports = [&] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < calls->size(); ++i) n += calls->at(i) == "1 4 4";
    return n;
  };

  // The board says hallo: asked; it drops the request while it starts, and is asked again.
  sender1.sendTo(halloAt(5000), "225.0.0.6", kPort);
  ASSERT_EQ(board1.receive().size(), 115u);
  sender1.sendTo(halloAt(5100), "225.0.0.6", kPort);  // the board stays: a hallo each round
  auto again = board1.receive();
  ASSERT_EQ(again.size(), 115u) << "an unanswered request is sent again";
  sender1.sendTo(answer(again, 0x0001), "127.0.0.1", kInfoPort);
  ASSERT_TRUE(eventually([&] { return crcReports() >= 1; }));
  EXPECT_EQ(configCrc(), 0x0001);

  // It reboots between two rounds on a new configuration: its tick count goes back.
  sender1.sendTo(halloAt(40), "225.0.0.6", kPort);
  auto asked = board1.receive();
  ASSERT_EQ(asked.size(), 115u);
  sender1.sendTo(answer(asked, 0x0002), "127.0.0.1", kInfoPort);
  ASSERT_TRUE(eventually([&] { return crcReports() >= 2; }));
  EXPECT_EQ(configCrc(), 0x0002);

  // The set is activated again, edited: board 1's set has another CRC and a third board came.
  store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set", "", "SAMPLE2");
  store.setNumber(platform::registry::Hive::LocalMachine,
                  "SOFTWARE\\Tarnwood\\Corvane\\Active Set\\Boards\\020000000002", "CRC", 2);
  const std::string third = "SOFTWARE\\Tarnwood\\Corvane\\Active Set\\Boards\\020000000003";
  store.setText(platform::registry::Hive::LocalMachine, third, "Address", "127.0.0.3");
  store.setNumber(platform::registry::Hive::LocalMachine, third, "CRC", 0);
  store.setText(platform::registry::Hive::LocalMachine, third, "Name", "STUDIO");
  store.setNumber(platform::registry::Hive::LocalMachine, third, "Number", 2);
  store.setText(platform::registry::Hive::LocalMachine, third, "Path", "NOPATH");
  store.setNumber(platform::registry::Hive::LocalMachine, third, "Size", 0);
  store.setText(platform::registry::Hive::LocalMachine, third, "Type", "W");
  // The activation reboots the board: the new set is read and every board of it is asked,
  // the new one too.
  sender1.sendTo(halloAt(20), "225.0.0.6", kPort);
  ASSERT_EQ(board2.receive().size(), 115u);
  std::int16_t boards = -1;
  EXPECT_EQ(s.call([](auto& c) { return c.getNumBoardsRequest(); }, [&](auto& r) { boards = r.getNumBoards(); }),
            S_OK);
  EXPECT_EQ(boards, 3);
  // The subscription to board 1 stays; the board's answer reaches it.
  auto last = board1.receive();
  while (last.size() == 115u && configCrc() != 0) last = board1.receive();
  ASSERT_EQ(last.size(), 115u);
  sender1.sendTo(answer(last, 0x0002), "127.0.0.1", kInfoPort);
  ASSERT_TRUE(eventually([&] { return crcReports() >= 3; }));
  EXPECT_EQ(configCrc(), 0x0002);
  EXPECT_NE(serverLog(ids::kBoardStatusConsole.capitals()).find("the active set changed (SAMPLE2, 3 boards)"),
            std::string::npos);
}

TEST_F(StatusServers, WithoutAnActiveSetTheBoardStatusServerServesZeroBoards) {
  platform::registry::SettingsStore store;
  store.deleteTree(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Active Set");
  auto s = CreateInstance<IBoardStat>(kBoardStatus);
  std::int16_t boards = -1;
  EXPECT_EQ(s.call([](auto& c) { return c.getNumBoardsRequest(); }, [&](auto& r) { boards = r.getNumBoards(); }),
            S_OK);
  EXPECT_EQ(boards, 0);
  EXPECT_EQ(s.call([](auto& c) {
    auto req = c.template castAs<IBoardStat2>().requestBoardInfoRequest();
    req.setBoardNum(-1);
    return req;
  }),
            S_OK);
}

TEST_F(StatusServers, TheMachineStatusServerKeepsEachMachinesStateAndTime) {
  auto s = CreateInstance<IMachStat>(kMachineStatus);
  std::int16_t machines = -1;
  ASSERT_EQ(s.call([](auto& c) { return c.getNumberOfMachinesRequest(); },
                   [&](auto& r) { machines = r.getNumMachines(); }),
            S_OK);
  auto calls = std::make_shared<Calls>();
  std::int32_t cookie = -1;
  auto adviseMachine = [&](std::int16_t machine) {
    return s.call(
        [&](auto& c) {
          auto req = c.adviseRequest();
          req.setNotifyIface(
              capnp::Capability::Client(kj::heap<MachSink>(calls)).castAs<platform::com::schema::Unknown>());
          req.setMachineNum(machine);
          return req;
        },
        [&](auto& r) { cookie = r.getCookie(); });
  };
  EXPECT_EQ(adviseMachine(static_cast<std::int16_t>(machines)), E_FAIL);
  EXPECT_EQ(adviseMachine(-5), S_OK);  // below -1: passes and matches no machine
  ASSERT_EQ(adviseMachine(-1), S_OK);
  // Machine 2 + 12288 reports off, twice, then a machine outside the table reports.
  auto report = [](int machine) {
    const auto code = static_cast<std::uint16_t>(12288 + machine);
    Bytes d = Words({24, code, 13, 1, 0x8052}) + Bytes{0x80, 0, 0x70, 2, 0x80, 0, 0, 0};
    d.resize(34, 0);
    return d;
  };
  send(report(machines + 2), 0x8052);
  ASSERT_TRUE(calls->waitFor(1));
  EXPECT_EQ(calls->at(0), std::to_string(machines + 2) + " 2");
  send(report(machines + 2), 0x8052);
  send(report(machines + 3), 0x8052);
  ASSERT_TRUE(calls->waitFor(2));
  EXPECT_EQ(calls->at(1), std::to_string(machines + 3) + " 2");
}

}  // namespace
}  // namespace suite::testing
