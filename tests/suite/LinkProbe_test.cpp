// LinkProbe over the suite's real servers: the control-center, configuration, table,
// router-status and file-access servers started by activation in the test's own
// installation root on the sample facility's active set, the boards' part played inside a
// network namespace of the test's own (their answers sent to the status group).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/programs/LinkProbe/App.h"
#include "suite/programs/LinkProbe/ComServers.h"
#include "suite/programs/LinkProbe/LpuFile.h"
#include "suite/programs/LinkProbe/Mapping.h"
#include "suite/programs/LinkProbe/PhysicalWalk.h"
#include "suite/programs/LinkProbe/Windows.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

using clientkit::Variant;
using linkprobe::ComServers;
using linkprobe::ServerError;

class LinkProbeServers : public ControlFixture {
 protected:
  void SetUp() override {
    network_ = true;
    ControlFixture::SetUp();
  }
  // The error a connection raises: its string number and result; {0, 0} when none.
  static std::pair<int, std::int32_t> Connect(ComServers& servers) {
    bool crcFailed = false;
    try {
      servers.ConnectServers(crcFailed);
    } catch (const ServerError& e) {
      return {e.component, e.result};
    }
    return {0, 0};
  }
  // The sample facility as the active set: compiled into Comp/ and active/, its registry
  // entries, and the control-center server's record of the selection.
  void activeSet() {
    installSampleActiveSet();
    compile("SAMPLE");
    std::ofstream((root_ / "active" / "ACTSET").string()) << (root_ / "Comp" / "SAMPLE.cfg").string() << "\r\n";
  }
  linkprobe::ReplySlot slot_;
};

TEST_F(LinkProbeServers, StartsOnlyOnAnActiveSetAndReadsItsTables) {
  ComServers none(slot_);
  EXPECT_EQ(Connect(none), std::make_pair(7017, 0));  // no active set: message 7017, code 0x0
  none.ReleaseServers();

  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  EXPECT_FALSE(servers.IsSetChanging());
  EXPECT_TRUE(servers.FileAccess());
  // The switcher map: every level of the description under its switcher, in level order.
  std::int16_t levels = 0;
  const auto map = linkprobe::BuildSwitcherMap(servers, levels);
  ASSERT_GT(levels, 0);
  int mapped = 0;
  for (const auto& [name, entry] : map) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(std::is_sorted(entry.levelNumbers.begin(), entry.levelNumbers.end())) << name;
    mapped += entry.LevelCount();
  }
  EXPECT_EQ(mapped, levels);
  // The panels with their sets, as the new-log dialog and the strip read them.
  ASSERT_GT(servers.NumPanels(), 0);
  EXPECT_FALSE(servers.PanelName(0).empty());
  const std::string folder = linkprobe::LogDataFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_EQ(folder.rfind(root_.string(), 0), 0u) << folder;
  servers.ReleaseServers();
  servers.ReleaseServers();  // twice is harmless
}

// A set selected while LinkProbe runs: its registration hears the change and the program
// ends; a LinkProbe started during the change is told the set is changing.
TEST_F(LinkProbeServers, ASetChangeEndsTheProgramAndRefusesANewStart) {
  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  bool ended = false;
  std::optional<bool> changingSeenByNewStart;
  servers.onSetChange = [&] {
    ComServers late(slot_);
    if (Connect(late) == std::make_pair(0, 0))
      changingSeenByNewStart = late.IsSetChanging();
    else
      changingSeenByNewStart = true;  // the server refuses a start during the change (7017)
    late.ReleaseServers();
    servers.ReleaseServers();  // the orderly end: the change goes on without LinkProbe
    ended = true;
  };
  auto& requester = host().place<commanddeckctl::CommandDeckCtl>("Requester");
  requester.SetClientTimeout(600);
  bool completed = false;
  requester.raised.connect([&](std::int32_t id, const std::vector<Variant>& args) {
    if (requester.dispatch().event(id)->name == "SelectSetComplete" && !args.empty())
      completed = true;
  });
  requester.SelectSet("SAMPLE");
  ASSERT_TRUE(runUntil([&] { return ended && completed; }));
  EXPECT_EQ(changingSeenByNewStart, std::optional<bool>(true));
}

// What a component of the class answers to one request by itself: the result code and its
// own text.
template <typename I, typename Send>
std::pair<std::int32_t, std::optional<std::string>> AnswerOf(const char* progId, Send send) {
  auto component = platform::com::CreateInstance<I>(progId);
  const auto hr = component.call(send, [](auto&) {});
  return {hr, component.GetErrorInfo()};
}

// A failed call is reported as the component it asked, with the result code and the text
// the server answered.
TEST_F(LinkProbeServers, AFailedCallIsReportedWithItsComponentAndTheServersAnswer) {
  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  using namespace suite::schema;
  const std::string kNoSet = "NO SUCH SET";
  const auto openNoSet = [&](auto& c) {
    auto r = c.openSetRequest();
    r.setNameLength(static_cast<std::uint16_t>(kNoSet.size() + 1));
    r.setSetName(kNoSet);
    return r;
  };
  const struct {
    int component;
    std::function<void()> call;
    std::pair<std::int32_t, std::optional<std::string>> answer;
  } cases[] = {
      {7000, [&] { servers.SwitcherName(999); },
       AnswerOf<ISwitcherDescription>("Corvane.Switcher.Description.Table",
                                      [](auto& c) {
                                        auto r = c.getSwitcherNameRequest();
                                        r.setLevel(999);
                                        return r;
                                      })},
      {7003, [&] { servers.InputName(9999); },
       AnswerOf<ISwitcherInput>("Corvane.Switcher.Input.Table",
                                [](auto& c) {
                                  auto r = c.getInputNameRequest();
                                  r.setInput(9999);
                                  return r;
                                })},
      {7002, [&] { servers.GetStatus(9999, 0); },
       AnswerOf<IRouterStatus>("Corvane.Router.Status.Server",
                               [](auto& c) {
                                 auto r = c.getStatusRequest();
                                 r.setOutput(9999);
                                 return r;
                               })},
      {7006, [&] { servers.InputSet(kNoSet); }, AnswerOf<ITInputSet>("Corvane.Input.Set", openNoSet)},
      {7007, [&] { servers.LevelSet(kNoSet); }, AnswerOf<ITLevelSet>("Corvane.Level.Set", openNoSet)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::com::FAILED(c.answer.first)) << c.component;
    ASSERT_TRUE(c.answer.second && !c.answer.second->empty()) << c.component;
    try {
      c.call();
      ADD_FAILURE() << c.component << " did not fail";
    } catch (const ServerError& e) {
      EXPECT_EQ(e.component, c.component);
      EXPECT_EQ(e.result, c.answer.first) << c.component;
      EXPECT_EQ(e.componentText, c.answer.second) << c.component;
    }
  }
  // Once the servers are released, a call fails at once with E_FAIL and no text.
  servers.ReleaseServers();
  try {
    servers.NumPanels();
    ADD_FAILURE() << "a released server answered";
  } catch (const ServerError& e) {
    EXPECT_EQ(std::make_pair(e.component, e.result), std::make_pair(7005, platform::com::E_FAIL));
    EXPECT_EQ(e.componentText, std::nullopt);
  }
}

// One update's walk through the real router-status server: the physical-status request
// goes to the boards, the board's answer comes back through the program's router sink.
TEST_F(LinkProbeServers, AnUpdateWalksThePhysicalPathThroughTheRouterStatusServer) {
  if (IsSkipped())
    return;
  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  // The boards' socket, bound after the status server's own: of two sockets sharing the
  // port, the one bound last hears the datagrams sent to the board's address.
  Endpoint boards("0.0.0.0", kPort, "225.0.0.32");
  ASSERT_TRUE(boards.bound());
  linkprobe::CLinkProbeApp app(servers, slot_);
  app.showErrorBoxes = false;
  ASSERT_TRUE(app.Start());
  // Logical output 0 on level 0; the board answers that its physical output has input 2.
  const std::uint16_t physicalOutput = static_cast<std::uint16_t>(servers.OutputPhysicalNumber(0, 0));
  std::vector<std::uint16_t> asked;
  linkprobe::CSelection selection;
  selection.SetChoice(linkprobe::CSelection::kOutput, 0, "OUT");
  selection.SetChoice(linkprobe::CSelection::kLevel, 0, "L0");
  selection.SetChoice(linkprobe::CSelection::kInput, 0, "IN");
  bool noAnswer = false;
  std::vector<std::string> errors;
  linkprobe::WalkContext context{
      servers,
      slot_,
      app.levelCount,
      [&] {
        // The board answers each physical-status query the status server sends.
        for (;;) {
          const Bytes d = boards.receive();
          if (d.empty())
            break;
          const auto request = formats::legacy::PhysicalStatusRequest::decode(
              std::span<const std::uint8_t>(d).subspan(formats::kLanEnvelopeSize));
          if (Read(d).header.kind != '2' || !request)
            continue;
          asked.push_back(request->output);
          // Response code 0, flags 4, the level, the output, input 2, panel 5.
          send(Report('2', 4, 0x8050, request->level,
                      Bytes{0, 0, 0, 1} + Words({0, 4, request->level, 0, request->output, 2, 5, 0xFFFF})),
               0x8050);
          break;
        }
        return app.WaitForReply();
      },
      [&](const ServerError& e, const char*, int) { errors.push_back(std::to_string(e.component)); },
      [&] { noAnswer = true; }};
  linkprobe::CStatusRecord record;
  ASSERT_EQ(linkprobe::QueryStatus(context, selection, record), linkprobe::WalkResult::Done);
  EXPECT_FALSE(noAnswer);
  EXPECT_TRUE(errors.empty());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), physicalOutput);
  EXPECT_EQ(record.physicalOutput, static_cast<std::int16_t>(physicalOutput));
  EXPECT_EQ(record.physicalInput, 2);
  EXPECT_EQ(record.levelNumber, 0);
  EXPECT_FALSE(record.routerName.empty());
}

// The input mapping search over the real router-status server's table, filled by a board's
// status report: output 3 of level 0 carries input 2.
TEST_F(LinkProbeServers, TheMappingSearchFindsTheOutputTheRouterReports) {
  if (IsSkipped())
    return;
  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  // The server tells a status only when it changes, so sending it again costs nothing once
  // it has come.
  ASSERT_TRUE(delivery_.runUntil(
      [&] {
        if (servers.GetStatus(3, 0).first == 2)
          return true;
        send(StatusReport({0, 0x0001, 0, 3, 2, 5}), 0x8050);
        return false;
      },
      kHangGuard, std::chrono::milliseconds(100)));
  std::vector<linkprobe::MappingRow> rows;
  int steps = 0;
  const auto end = linkprobe::FindOutputsUsingInput(
      servers, 2, [&](int) { return ++steps, false; }, [](const ServerError& e) { ADD_FAILURE() << e.component; },
      rows);
  EXPECT_EQ(end, linkprobe::SearchEnd::Done);
  EXPECT_EQ(steps, servers.NumOutputs());
  const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
    return r.outputName == servers.OutputName(3) && r.levelName == servers.LevelName(0);
  });
  ASSERT_NE(found, rows.end());
  EXPECT_EQ(found->physicalOutput, servers.OutputPhysicalNumber(3, 0));
}

// The remap tables' server-side file: lines through windows of reads from the real
// file-access server, in its PMap folder.
TEST_F(LinkProbeServers, TheServerSideFileReadsLinesThroughItsWindow) {
  const auto pmap = root_ / "AppData" / "PMap";
  std::filesystem::create_directories(pmap);
  const std::string longLine(1000, 'a');
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } files[] = {{"three.txt", "one\ntwo\r\nthree\n", {"one\n", "two\r\n", "three\n"}},
               {"last.txt", "one\nlast", {"one\n", "last"}},
               {"empty.txt", "", {}},
               {"across.txt",
                longLine + "\n" + std::string(100, 'b') + "\n" + std::string(2000, 'c'),
                {longLine + "\n", std::string(100, 'b') + "\n", std::string(2000, 'c')}}};
  for (const auto& f : files) std::ofstream((pmap / f.name).string(), std::ios::binary) << f.content;
  auto access = platform::com::CreateInstance<suite::schema::IFileAccess>(ids::kFileAccessServer.capitals());
  std::vector<int> reported;
  const auto report = [&](const ServerError& e) { reported.push_back(e.component); };
  for (const auto& f : files) {
    linkprobe::CLpuFile file(access, f.name, linkprobe::CLpuFile::kReadOnly, report);
    ASSERT_EQ(file.ErrorCode(), 0) << f.name;
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, f.lines) << f.name;
  }
  // Names the server refuses, and a missing file: an error number, nothing shown.
  for (const char* name : {"a\\b.txt", "c:x.txt", "../three.txt", "missing.txt"}) {
    linkprobe::CLpuFile file(access, name, linkprobe::CLpuFile::kReadOnly, report);
    EXPECT_NE(file.ErrorCode(), 0) << name;
    std::string line;
    EXPECT_FALSE(file.ReadLine(line)) << name;
  }
  linkprobe::CLpuFile missing(access, linkprobe::kInputRemapFile, linkprobe::CLpuFile::kReadOnly, report);
  EXPECT_EQ(missing.ErrorCode(), 518);
  EXPECT_TRUE(reported.empty());
}

// The remap window over the real file-access server: the input table written through the
// server into its PMap folder is shown one row per remapped number; the output table, which
// no one wrote, is the server's error 518 and its message, then an empty list.
TEST_F(LinkProbeServers, TheRemapWindowReadsItsTablesThroughTheFileAccessServer) {
  if (IsSkipped())
    return;
  activeSet();
  ComServers servers(slot_);
  ASSERT_EQ(Connect(servers), std::make_pair(0, 0));
  std::vector<int> reported;
  {
    linkprobe::CLpuFile table(servers.FileAccess(), linkprobe::kInputRemapFile, 0,
                              [&](const ServerError& e) { reported.push_back(e.component); });
    ASSERT_EQ(table.ErrorCode(), 0);
    table.WriteText("CONFIGCRC(" + std::to_string(servers.ActiveSetCrc()) + ")");
    table.WriteText("RT,1,MAIN,VIDEO,0,5,7,21,0,camera block");
    table.WriteText("RT,1,EDIT,VIDEO,2,3,3,6,0,single");
  }
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  linkprobe::CLinkProbeApp app(servers, slot_);
  app.showErrorBoxes = false;
  ASSERT_TRUE(app.Start());
  app.activeSetCrc = servers.ActiveSetCrc();
  app.openRemapTable = linkprobe::ServerRemapTables(servers.FileAccess(),
                                                    [&](const ServerError& e) { reported.push_back(e.component); });
  linkprobe::CRemapTableDlg input(app, false);
  input.Load();  // the set's own CRC: no warning
  ASSERT_EQ(input.RowCount(), 4);
  std::vector<std::string> rows;
  for (int r = 1; r <= input.RowCount(); ++r)
    rows.push_back(input.grid.TextMatrix(r, 1) + " " + input.grid.TextMatrix(r, 2) + " " + input.grid.TextMatrix(r, 3) +
                   ">" + input.grid.TextMatrix(r, 4));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"MAIN VIDEO 5>21", "MAIN VIDEO 6>22", "MAIN VIDEO 7>23", "EDIT VIDEO 3>6"}));
  EXPECT_TRUE(input.printButton.Enabled());
  ui.expectMessageBox("Default Output Remap Table is not defined in the system.", platform::ui::Answer::Ok);
  linkprobe::CRemapTableDlg output(app, true);
  output.Load();
  EXPECT_EQ(output.RowCount(), 0);
  EXPECT_EQ(output.grid.Rows(), 1);
  EXPECT_FALSE(output.printButton.Enabled());
  EXPECT_EQ(ui.verify(), "");
  EXPECT_TRUE(reported.empty());
  servers.ReleaseServers();
}

}  // namespace
}  // namespace suite::testing
