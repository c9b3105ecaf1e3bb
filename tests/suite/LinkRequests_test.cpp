// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// Each server interface is spoken one way: the request a server's link sends for a call and
// the request every program control of the interface sends for it are the same, as a server
// registered in place of the real ones records them ("<interface>.<method> <parameters>").
#include <functional>
#include <vector>

#include "platform/com/server/ServerLoop.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/deckstat/DeckStatCtl.h"
#include "suite/clients/controls/faultstat/FaultStatCtl.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/DeckTableCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/lib/links/ActiveIniClient.h"
#include "suite/lib/links/BoardStatClient.h"
#include "suite/lib/links/CommandDeckClient.h"
#include "suite/lib/links/CorvaneRegistryClient.h"
#include "suite/lib/links/ErrStatClient.h"
#include "suite/lib/links/KpdDevicesClient.h"
#include "suite/lib/links/MachStatClient.h"
#include "suite/lib/links/MachineControlTableClient.h"
#include "suite/lib/links/NetDescTableClient.h"
#include "suite/lib/links/RouterStatusClient.h"
#include "suite/lib/links/SwitcherDescriptionClient.h"
#include "suite/lib/links/SwitcherInputClient.h"
#include "suite/lib/links/SwitcherOutputClient.h"
#include "tests/suite/ControlFixture.h"

namespace suite::testing {
namespace {

using namespace suite::controls;
using Unknown = platform::com::schema::Unknown;

// A notify object of the link's own, which answers nothing beyond Unknown.
class NoSink final : public Unknown::Server {
 public:
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    platform::com::setStatus(c.getResults().initStatus(), E_NOINTERFACE, "no such interface");
    return kj::READY_NOW;
  }
};

class LinkRequests : public ControlFixture {
 protected:
  ~LinkRequests() noexcept override = default;
  void SetUp() override {
    ControlFixture::SetUp();
    if (IsSkipped())
      return;
    // The recorder takes the classes over whole: their keys go first, with the AppIDs that
    // name the real servers.
    platform::registry::SettingsStore store;
    for (const ids::Guid* clsid :
         {&ids::kActiveIniTable, &ids::kBoardStatusServer, &ids::kControlCenterServer, &ids::kRegistry,
          &ids::kErrorStatusServer, &ids::kKPDDevicesTable, &ids::kMachineStatusServer, &ids::kMachineControlTable,
          &ids::kNetworkDescriptionTable, &ids::kRouterStatusServer, &ids::kSwitcherDescriptionTable,
          &ids::kSwitcherInputTable, &ids::kSwitcherOutputTable})
      store.deleteTree(platform::registry::Hive::ClassesRoot, std::string("CLSID\\") + clsid->capitals());
    // One process serves every class here, where each has a server of its own in the suite: this
    // process's controls keep a connection each to it (14), beside a link's and the router
    // control's of the moment, which is the default limit of a peer's open connections; one the
    // recorder has not yet seen closed would turn the next away.
    setting("Peer Connection Limit", 64);
    ASSERT_EQ(runProgram("tests/suite/request-recorder", {"-RegServer"}), 0) << readFile(root_ / "program.log");
  }
  // The requests recorded since the last call.
  std::vector<std::string> recorded() {
    std::vector<std::string> lines;
    std::istringstream in(readFile(root_ / "requests.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(root_ / "requests.log");
    return lines;
  }
  // Creates the link's component and waits for the request `send(link)` sends to be answered.
  template <typename Link, typename Send>
  void sendBy(const ids::Guid& clsid, Send&& send) {
    Link link(clsid.capitals());
    ASSERT_TRUE(link.Create().wait(io.waitScope).Succeeded());
    send(link).ignoreResult().wait(io.waitScope);
  }
  Unknown::Client sink() { return kj::heap<NoSink>(); }

  kj::AsyncIoContext io = kj::setupAsyncIo();
  platform::com::ServerLoop loop{io, platform::com::ComSettings::read()};
};

TEST_F(LinkRequests, EveryControlOfAnInterfaceSendsTheRequestsItsLinkSends) {
  // A call: the link's request, and the control members that send it (a member that goes on to
  // refuse what it was answered has sent the request first).
  struct Case {
    const char* call;
    std::function<void()> link;
    std::vector<std::function<void()>> controls;
  };
  auto& activeSet = host().place<ActiveSetInfoCtl>("ActiveSetInfoCtl");
  auto& boards = host().place<CardWatchCtl>("CardWatchCtl");
  auto& deck = host().place<commanddeckctl::CommandDeckCtl>("CommandDeckCtl");
  auto& registry = host().place<CrvRegCtl>("CrvRegCtl");
  auto& errors = host().place<FaultStatCtl>("FaultStatCtl");
  auto& panels = host().place<KPDDevicesCtl>("KPDDevicesCtl");
  auto& machines = host().place<DeckStatCtl>("DeckStatCtl");
  auto& machineTable = host().place<DeckTableCtl>("DeckTableCtl");
  auto& network = host().place<NetDescTableCtl>("NetDescTableCtl");
  auto& remote = host().place<remotesetup::CRemoteSetupCtlCtrl>("RemoteSetupCtl");
  auto& status = host().place<MatrixStatusCtl>("MatrixStatusCtl");
  auto& levels = host().place<SwitcherDescTableCtl>("SwitcherDescTableCtl");
  auto& inputs = host().place<SwitcherInTableCtl>("SwitcherInTableCtl");
  auto& outputs = host().place<SwitcherOutTableCtl>("SwitcherOutTableCtl");
  // The router control's take asks for the three counts before it checks the numbers (a new
  // control each time: it keeps the counts once it has them).
  auto take = [&] {
    auto& router = host().place<MatrixControlCtl>("MatrixControlCtl");
    const std::int16_t one[] = {1};
    Raised([&] { router.Take(1, one, one, one); });
    host().remove("MatrixControlCtl");
  };
  using namespace links;
  const Case cases[] = {
      {"IActiveIni.getNumBoards",
       [&] { sendBy<ActiveIniClient>(ids::kActiveIniTable, [](auto& l) { return l.NumBoards(); }); },
       {[&] { activeSet.NumBoards(); }}},
      {"IActiveIni.getIPAddress",
       [&] { sendBy<ActiveIniClient>(ids::kActiveIniTable, [](auto& l) { return l.IPAddress(2); }); },
       {[&] { activeSet.BoardAddress(2); }}},
      {"IActiveIni.getEthernetAddress",
       [&] { sendBy<ActiveIniClient>(ids::kActiveIniTable, [](auto& l) { return l.EthernetAddress(2); }); },
       {[&] { activeSet.EthernetAddress(2); }}},
      {"IActiveIni.getCRC",
       [&] { sendBy<ActiveIniClient>(ids::kActiveIniTable, [](auto& l) { return l.Crc(2); }); },
       {[&] { activeSet.BoardCRC(2); }}},
      {"IActiveIni.getActiveSetName",
       [&] { sendBy<ActiveIniClient>(ids::kActiveIniTable, [](auto& l) { return l.ActiveSetName(); }); },
       {[&] { activeSet.ActiveSetName(); }}},
      {"IBoardStat.advise",
       [&] { sendBy<BoardStatClient>(ids::kBoardStatusServer, [&](auto& l) { return l.Advise(sink(), 3, 39); }); },
       {[&] { boards.StartNotify(3, 39); }}},
      {"IBoardStat.unadvise",
       [&] { sendBy<BoardStatClient>(ids::kBoardStatusServer, [](auto& l) { return l.Unadvise(3, 7); }); },
       {[&] { boards.StopNotify(3, 7); }}},
      {"ICommandDeck.startNotify",
       [&] {
         sendBy<CommandDeckClient>(ids::kControlCenterServer,
                                   [&](auto& l) { return l.StartNotify(sink(), "Request Test"); });
       },
       {[&] { deck.StartNotify("Request Test"); }}},
      {"ICommandDeck.stopNotify",
       [&] { sendBy<CommandDeckClient>(ids::kControlCenterServer, [](auto& l) { return l.StopNotify(7); }); },
       {[&] { deck.StopNotify(7); }}},
      {"ICommandDeck.readyForConfigChange",
       [&] { sendBy<CommandDeckClient>(ids::kControlCenterServer, [](auto& l) { return l.ReadyForConfigChange(7); }); },
       {[&] { deck.ReadyForConfigChange(7); }}},
      {"ICorvaneRegistry.getRootPath",
       [&] { sendBy<CorvaneRegistryClient>(ids::kRegistry, [](auto& l) { return l.RootPath(); }); },
       {[&] { registry.Path(); }}},
      {"IErrStat.advise",
       [&] { sendBy<ErrStatClient>(ids::kErrorStatusServer, [&](auto& l) { return l.Advise(sink()); }); },
       {[&] { errors.StartNotify(); }}},
      {"IErrStat.unadvise",
       [&] { sendBy<ErrStatClient>(ids::kErrorStatusServer, [](auto& l) { return l.Unadvise(7); }); },
       {[&] { errors.StopNotify(7); }}},
      {"IKPDDevices.getNumPanels",
       [&] { sendBy<KpdDevicesClient>(ids::kKPDDevicesTable, [](auto& l) { return l.NumPanels(); }); },
       {[&] { panels.NumPanels(); }}},
      {"IKPDDevices.getPanelName",
       [&] { sendBy<KpdDevicesClient>(ids::kKPDDevicesTable, [](auto& l) { return l.PanelName(4); }); },
       {[&] { panels.PanelName(4); }}},
      {"IMachStat.advise",
       [&] { sendBy<MachStatClient>(ids::kMachineStatusServer, [&](auto& l) { return l.Advise(sink(), 2); }); },
       {[&] { machines.StartNotify(2); }}},
      {"IMachStat.unadvise",
       [&] { sendBy<MachStatClient>(ids::kMachineStatusServer, [](auto& l) { return l.Unadvise(2, 7); }); },
       {[&] { machines.StopNotify(2, 7); }}},
      {"IMachineControlTable.getNumMachines",
       [&] { sendBy<MachineControlTableClient>(ids::kMachineControlTable, [](auto& l) { return l.NumMachines(); }); },
       {[&] { machineTable.NumEntries(); }}},
      {"IMachineControlTable.getDeviceName",
       [&] { sendBy<MachineControlTableClient>(ids::kMachineControlTable, [](auto& l) { return l.DeviceName(3); }); },
       {[&] { machineTable.EntryName(3); }}},
      {"INetDescTable.getNumBoards",
       [&] { sendBy<NetDescTableClient>(ids::kNetworkDescriptionTable, [](auto& l) { return l.NumBoards(); }); },
       {[&] { network.NumBoards(); }, [&] { remote.TestConfig(); }}},
      {"INetDescTable.getBoardName",
       [&] { sendBy<NetDescTableClient>(ids::kNetworkDescriptionTable, [](auto& l) { return l.BoardName(1); }); },
       {[&] { network.BoardName(1); }}},
      {"INetDescTable.isRedundant",
       [&] { sendBy<NetDescTableClient>(ids::kNetworkDescriptionTable, [](auto& l) { return l.IsRedundant(1); }); },
       {[&] { network.IsRedundant(1); }}},
      {"IRouterStatus.adviseAll",
       [&] { sendBy<RouterStatusClient>(ids::kRouterStatusServer, [&](auto& l) { return l.AdviseAll(sink()); }); },
       {[&] { status.StartNotifyAll(); }}},
      {"IRouterStatus.unadviseAll",
       [&] { sendBy<RouterStatusClient>(ids::kRouterStatusServer, [](auto& l) { return l.UnadviseAll(7); }); },
       {[&] { status.StopNotifyAll(7); }}},
      {"ISwitcherDescription.getTotalLevels",
       [&] {
         sendBy<SwitcherDescriptionClient>(ids::kSwitcherDescriptionTable, [](auto& l) { return l.TotalLevels(); });
       },
       {[&] { levels.NumLevels(); }, take}},
      {"ISwitcherDescription.getLevelName",
       [&] {
         sendBy<SwitcherDescriptionClient>(ids::kSwitcherDescriptionTable, [](auto& l) { return l.LevelName(2); });
       },
       {[&] { levels.LevelName(2); }}},
      {"ISwitcherDescription.getSwitcherName",
       [&] {
         sendBy<SwitcherDescriptionClient>(ids::kSwitcherDescriptionTable, [](auto& l) { return l.SwitcherName(2); });
       },
       {[&] { levels.SwitcherName(2); }}},
      {"ISwitcherInput.getNumInputs",
       [&] { sendBy<SwitcherInputClient>(ids::kSwitcherInputTable, [](auto& l) { return l.NumInputs(); }); },
       {[&] { inputs.NumInputs(); }, take}},
      {"ISwitcherInput.getInputName",
       [&] { sendBy<SwitcherInputClient>(ids::kSwitcherInputTable, [](auto& l) { return l.InputName(5); }); },
       {[&] { inputs.InputName(5); }}},
      {"ISwitcherOutput.getNumOutputs",
       [&] { sendBy<SwitcherOutputClient>(ids::kSwitcherOutputTable, [](auto& l) { return l.NumOutputs(); }); },
       {[&] { outputs.NumOutputs(); }, take}},
      {"ISwitcherOutput.getOutputName",
       [&] { sendBy<SwitcherOutputClient>(ids::kSwitcherOutputTable, [](auto& l) { return l.OutputName(5); }); },
       {[&] { outputs.OutputName(5); }}},
  };
  for (const auto& c : cases) {
    recorded();
    c.link();
    const auto byLink = recorded();
    ASSERT_EQ(byLink.size(), 1u) << c.call << ": " << ::testing::PrintToString(byLink);
    const std::string request = byLink[0];
    EXPECT_EQ(request.rfind(std::string(c.call) + " (", 0), 0u) << request;
    for (std::size_t i = 0; i < c.controls.size(); ++i) {
      c.controls[i]();
      const auto byControl = recorded();
      EXPECT_TRUE(std::find(byControl.begin(), byControl.end(), request) != byControl.end())
          << c.call << ", control " << i << ": the link sent\n  " << request << "\nthe control sent\n  "
          << ::testing::PrintToString(byControl);
    }
  }
}

}  // namespace
}  // namespace suite::testing
