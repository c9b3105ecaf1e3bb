// The router, status, board and table controls of the client programs on a hidden form of the
// headless user-interface model, over the suite's real servers started by activation in the
// test's own installation root: their member tables, the tables of the sample facility's
// active set, the requests the router control sends (captured inside a network namespace in
// place of the boards), and the status events that the boards' reports bring.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Orin/crvtabs32/test/TableSet.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/clients/controls/cardwatch/CardWatchCtl.h"
#include "suite/clients/controls/deckstat/DeckStatCtl.h"
#include "suite/clients/controls/faultstat/FaultStatCtl.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixPhysStatusCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/clients/controls/setup/ActiveSetInfoCtl.h"
#include "suite/clients/controls/setup/CrvRegCtl.h"
#include "suite/clients/controls/setup/DeckTableCtl.h"
#include "suite/clients/controls/setup/KPDDevicesCtl.h"
#include "suite/clients/controls/setup/NetDescTableCtl.h"
#include "suite/clients/controls/setup/PanelSetKinds.h"
#include "suite/clients/controls/setup/PortProtocolCtl.h"
#include "suite/clients/controls/setup/SetupCtl.h"
#include "suite/clients/controls/setup/SwitcherDescTableCtl.h"
#include "suite/clients/controls/setup/SwitcherInTableCtl.h"
#include "suite/clients/controls/setup/SwitcherOutTableCtl.h"
#include "suite/clients/controls/setup/VantorDelegationCtl.h"
#include "suite/clients/controls/setup/VantorDescCtl.h"
#include "suite/clients/controls/setup/VantorSystemCtl.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

using clientkit::Dispatch;
using clientkit::Dispatchable;
using clientkit::MemberKind;
using clientkit::Variant;
using namespace suite::controls;

// "dispid kind arguments" per member, "event dispid arguments" per event.
std::string shape(const Dispatch& d) {
  std::string out;
  for (const auto& m : d.members())
    out += std::to_string(m.dispid) + " " + std::string(clientkit::kindName(m.kind)) + " " +
           std::to_string(m.params.size()) + "\n";
  for (const auto& e : d.events())
    out += "event " + std::to_string(e.dispid) + " " + std::to_string(e.params.size()) + "\n";
  return out;
}

TEST(SuiteControlTables, MembersAndEventsAsTheirCallersUseThem) {
  platform::registry::testing::TempRoot root;
  struct Case {
    std::function<Dispatch()> table;
    const char* expected;
  };
  auto of = [](auto control) { return [c = std::make_shared<decltype(control)>()] { return c->dispatch(); }; };
  const Case cases[] = {
      {of(MatrixControlCtl{}), "1 get 0\n1 put 1\n2 method 4\n3 method 4\n4 method 4\n6 method 6\n7 method 7\n"},
      {of(MatrixStatusCtl{}),
       "1 get 0\n2 get 0\n5 method 0\n6 method 1\n8 method 7\n10 method 2\n11 method 2\nevent 1 8\nevent 2 9\n"},
      {of(MatrixPhysStatusCtl{}), "1 method 2\nevent 1 8\n"},
      {of(CardWatchCtl{}),
       "1 get 0\n2 method 2\n3 method 2\n4 method 6\n5 method 5\n6 method 3\n7 method 4\n8 method 0\n12 method 3\n"
       "13 method 1\nevent 1 6\nevent 2 4\nevent 3 5\nevent 4 6\nevent 5 8\nevent 6 5\nevent 7 4\n"},
      {of(FaultStatCtl{}), "1 method 0\n2 method 1\nevent 1 6\n"},
      {of(DeckStatCtl{}), "2 method 1\n3 method 2\nevent 1 4\n"},
      {of(SwitcherDescTableCtl{}), "1 get 0\n5 method 1\n6 method 1\n7 method 1\n8 method 1\n20 method 1\n"},
      {of(SwitcherInTableCtl{}), "1 get 0\n4 method 1\n5 method 2\n"},
      {of(SwitcherOutTableCtl{}), "1 get 0\n5 method 1\n6 method 2\n"},
      {of(KPDDevicesCtl{}),
       "1 get 0\n2 get 0\n3 get 0\n4 get 0\n6 method 1\n7 method 1\n8 method 1\n9 method 1\n10 method 1\n"
       "11 method 1\n13 method 1\n"},
      {of(SourceSetTableCtl{}), "1 put 1\n2 get 0\n3 get 0\n6 method 1\n7 method 1\n8 method 2\n11 method 2\n"},
      {of(DestSetTableCtl{}),
       "1 put 1\n2 get 0\n3 get 0\n6 method 1\n7 method 1\n8 method 2\n11 method 2\n12 method 2\n"},
      {of(LevelSetTableCtl{}), "1 get 0\n1 put 1\n2 get 0\n5 method 1\n6 method 1\n8 method 1\n"},
      {of(NetDescTableCtl{}), "1 get 0\n3 method 1\n5 method 1\n6 method 1\n"},
      {of(SetupCtl{}), "1 get 0\n2 get 0\n"},
      {of(ActiveSetInfoCtl{}),
       "-550 method 0\n1 get 0\n2 get 0\n3 method 1\n5 method 1\n7 method 1\n9 method 1\n10 method 1\n"},
      {of(DeckTableCtl{}), "1 get 0\n3 method 1\n5 method 1\n6 method 1\n"},
      {of(PortProtocolCtl{}), "2 method 2\n"},
      {of(CrvRegCtl{}), "1 get 0\n6 get 0\n8 method 5\n"},
      {of(VantorSystemCtl{}), "1 get 0\n3 method 1\n7 method 1\n9 method 1\n"},
      {of(VantorDescCtl{}), "1 get 0\n3 method 1\n21 method 1\n"},
      {of(VantorDelegationCtl{}), "1 get 0\n3 method 1\n4 method 2\n"},
      {of(VantorLevelSetCtl{}), "1 put 1\n4 method 2\n"},
      {of(VantorInputSetCtl{}),
       "1 put 1\n2 get 0\n3 get 0\n5 method 1\n7 method 1\n9 method 1\n10 method 2\n11 method 2\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.table()), c.expected);
}

// One call through a control's member table, as a late-bound host makes it; the result as
// text, or "raised: <text>".
std::string Call(Dispatchable& control, const std::string& member, std::vector<Variant> args = {},
                 MemberKind kind = MemberKind::Method) {
  auto table = control.dispatch();
  if (kind == MemberKind::Method && !table.find(member, kind))
    kind = MemberKind::Get;
  try {
    return table.invokeByRef(member, kind, args).print();
  } catch (const clientkit::AutomationError& e) {
    return std::string("raised: ") + e.what();
  }
}
Variant I(std::int16_t v) {
  return Variant::integer(v);
}

class SuiteControls : public ControlFixture {
 protected:
  // Every control of the family placed on the form under its name.
  void placeAll() {
    host().place<MatrixControlCtl>("MatrixControlCtl");
    host().place<MatrixStatusCtl>("MatrixStatusCtl");
    host().place<MatrixPhysStatusCtl>("MatrixPhysStatusCtl");
    host().place<SwitcherDescTableCtl>("SwitcherDescTableCtl");
    host().place<SwitcherInTableCtl>("SwitcherInTableCtl");
    host().place<SwitcherOutTableCtl>("SwitcherOutTableCtl");
    host().place<KPDDevicesCtl>("KPDDevicesCtl");
    host().place<SourceSetTableCtl>("SourceSetTableCtl");
    host().place<DestSetTableCtl>("DestSetTableCtl");
    host().place<LevelSetTableCtl>("LevelSetTableCtl");
    host().place<NetDescTableCtl>("NetDescTableCtl");
    host().place<SetupCtl>("SetupCtl");
    host().place<ActiveSetInfoCtl>("ActiveSetInfoCtl");
    host().place<DeckTableCtl>("DeckTableCtl");
    host().place<CrvRegCtl>("CrvRegCtl");
  }
  Dispatchable& control(const char* name) { return *host().find(name); }
};

// The sample facility (examples/sample-facility/facility.txt) as its description gives it.
TEST_F(SuiteControls, TheTablesAnswerFromTheActiveSet) {
  installSampleActiveSet();
  placeAll();
  struct Case {
    const char* control;
    const char* member;
    std::vector<Variant> args;
    std::string expected;
  };
  const Case cases[] = {
      {"SwitcherDescTableCtl", "1", {}, "3"},
      {"SwitcherDescTableCtl", "5", {I(0)}, "VIDEO"},
      {"SwitcherDescTableCtl", "5", {I(1)}, "AUDIO"},
      {"SwitcherDescTableCtl", "6", {I(1)}, "MAIN"},
      {"SwitcherDescTableCtl", "6", {I(2)}, "EDIT"},
      {"SwitcherDescTableCtl", "7", {I(2)}, "8"},
      {"SwitcherDescTableCtl", "8", {I(0)}, "16"},
      {"SwitcherDescTableCtl", "20", {I(1)}, "A"},
      {"SwitcherDescTableCtl", "20", {I(0)}, ""},
      {"SwitcherInTableCtl", "1", {}, "6"},
      {"SwitcherInTableCtl", "4", {I(0)}, "CAM1"},
      {"SwitcherInTableCtl", "4", {I(5)}, "TIE2"},
      {"SwitcherInTableCtl", "5", {I(3), I(2)}, "7"},
      {"SwitcherInTableCtl", "5", {I(4), I(0)}, "-1"},
      {"SwitcherInTableCtl", "4", {I(6)}, "raised: Condition (index < num_ele) failed in file"},
      {"SwitcherOutTableCtl", "1", {}, "5"},
      {"SwitcherOutTableCtl", "5", {I(2)}, "EDITREC"},
      {"SwitcherOutTableCtl", "6", {I(3), I(0)}, "12"},
      {"SwitcherOutTableCtl", "6", {I(3), I(1)}, "-1"},
      {"KPDDevicesCtl", "1", {}, "1"},
      {"KPDDevicesCtl", "2", {}, "1"},
      {"KPDDevicesCtl", "3", {}, "1"},
      {"KPDDevicesCtl", "4", {}, "1"},
      {"KPDDevicesCtl", "6", {I(0)}, "INS"},
      {"KPDDevicesCtl", "7", {I(0)}, "OUTS"},
      {"KPDDevicesCtl", "8", {I(0)}, "KEYS"},
      {"KPDDevicesCtl", "13", {I(0)}, "DESK1"},
      {"NetDescTableCtl", "1", {}, "2"},
      {"NetDescTableCtl", "5", {I(1)}, "W"},
      {"NetDescTableCtl", "6", {I(0)}, "False"},
      {"NetDescTableCtl", "6", {I(1)}, "True"},
      {"SetupCtl", "1", {}, "True"},
      {"ActiveSetInfoCtl", "1", {}, "2"},
      {"ActiveSetInfoCtl", "2", {}, "SAMPLE"},
      {"ActiveSetInfoCtl", "5", {I(1)}, "020000000002"},
      {"ActiveSetInfoCtl", "9", {I(0)}, "STUDIO"},
      {"ActiveSetInfoCtl", "10", {I(0)}, "16777343"},                       // 127.0.0.1, network order
      {"ActiveSetInfoCtl", "3", {Variant::long_(16777343)}, "2130706433"},  // and back: 0x7F000001
      {"ActiveSetInfoCtl", "3", {Variant::long_(2130706433)}, "16777343"},
      {"DeckTableCtl", "1", {}, "1"},
      {"DeckTableCtl", "5", {I(0)}, "True"},
      {"DeckTableCtl", "6", {I(0)}, "-1"},
      {"CrvRegCtl", "1", {}, root_.string()},
      {"CrvRegCtl", "6", {}, "0"},
  };
  for (const auto& c : cases) {
    const std::string got = Call(control(c.control), c.member, c.args);
    const std::string what = std::string(c.control) + " " + c.member;
    if (c.expected.rfind("raised: ", 0) == 0)
      EXPECT_EQ(got.rfind(c.expected, 0), 0u) << what << ": " << got;
    else
      EXPECT_EQ(got, c.expected) << what;
  }
  // Names are the set's fixed-width texts, which callers trim.
  EXPECT_EQ(Call(control("NetDescTableCtl"), "3", {I(0)}).rfind("STUDIO", 0), 0u);
  EXPECT_EQ(Call(control("DeckTableCtl"), "3", {I(0)}).rfind("VTR1", 0), 0u);
}

// Trims the blanks that fixed-width names carry.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The counts and names of the levels, inputs, outputs and boards are cfgdump's for the same
// compiled set.
TEST_F(SuiteControls, TheTablesAgreeWithCfgdump) {
  installSampleActiveSet();
  placeAll();
  auto dump = platform::sys::Process::start(
      binary("Orin/crvtabs32/cfgdump"),
      {(root_ / "active" / "COMPLETE.CFG").string(), "--boards", "--switchers", "--inputs", "--outputs"},
      {.outputFile = root_ / "cfgdump.txt"});
  ASSERT_EQ(dump.wait().code, 0) << readFile(root_ / "cfgdump.txt");
  // Each section: "<title>: N", then N rows of blank-separated fields.
  std::map<std::string, std::vector<std::vector<std::string>>> sections;
  std::istringstream lines(readFile(root_ / "cfgdump.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(": ");
    if (line.empty() || line[0] == ' ' || colon == std::string::npos)
      continue;
    auto& rows = sections[line.substr(0, colon)];
    for (int n = std::stoi(line.substr(colon + 2)); n > 0 && std::getline(lines, line); --n) {
      std::istringstream fields(line);
      rows.emplace_back(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>());
    }
  }
  struct Column {
    const char* section;
    const char* control;
    const char* count;
    const char* name;
    std::size_t field;  // of the dump's row
  };
  const Column columns[] = {
      {"switcher levels", "SwitcherDescTableCtl", "1", "5", 2},
      {"switcher levels", "SwitcherDescTableCtl", "1", "6", 1},
      {"inputs", "SwitcherInTableCtl", "1", "4", 1},
      {"outputs", "SwitcherOutTableCtl", "1", "5", 1},
      {"boards", "NetDescTableCtl", "1", "3", 1},
  };
  for (const auto& c : columns) {
    const auto& rows = sections[c.section];
    ASSERT_FALSE(rows.empty()) << c.section << "\n" << readFile(root_ / "cfgdump.txt");
    EXPECT_EQ(Call(control(c.control), c.count), std::to_string(rows.size())) << c.control;
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(Trimmed(Call(control(c.control), c.name, {I(static_cast<std::int16_t>(i))})), rows[i].at(c.field))
          << c.control << " " << c.name << " " << i;
  }
}

// The configuration server's table set fixture, which holds panel sets with pages and the
// master-control sets.
TEST_F(SuiteControls, ASetControlLoadsASetByNameAndKeepsItWhenANameIsUnknown) {
  const std::string info = crvtabs::test::kTableSetCpInfo;
  crvtabs::test::writeFile(root_ / "Config" / "common" / "cp_info", crvtabs::test::Bytes(info.begin(), info.end()));
  crvtabs::test::writeFile(root_ / "active" / "COMPLETE.CFG", crvtabs::test::tableSet());
  auto& inputs = host().place<SourceSetTableCtl>("SourceSetTableCtl");
  auto& levels = host().place<LevelSetTableCtl>("LevelSetTableCtl");
  auto& master = host().place<VantorInputSetCtl>("VantorInputSetCtl");
  // Nothing loaded yet: a member raises the server's text.
  EXPECT_EQ(Call(inputs, "2").rfind("raised: Condition (tinputset)", 0), 0u);

  struct Case {
    Dispatchable& control;
    const char* member;
    std::vector<Variant> args;
    std::string expected;
  };
  const Case loaded[] = {
      {inputs, "2", {}, "3"},
      {inputs, "3", {}, "2"},
      {inputs, "6", {I(0)}, "2"},
      {inputs, "7", {I(0)}, "CAMERAS "},
      {inputs, "8", {I(0), I(0)}, "Cam-One "},
      {inputs, "11", {I(0), I(1)}, "34"},
      {levels, "1", {}, "LEVS"},
      {levels, "2", {}, "2"},
      {levels, "5", {I(1)}, "AUDIO   "},
      {levels, "6", {I(1)}, "258"},
      {master, "2", {}, "20"},
      {master, "3", {}, "3"},
      {master, "5", {I(0)}, "2"},
      {master, "5", {I(1)}, "0"},  // an empty page
      {master, "7", {I(2)}, "2"},
  };
  auto check = [&](const char* when) {
    for (const auto& c : loaded) EXPECT_EQ(Call(c.control, c.member, c.args), c.expected) << when << " " << c.member;
  };
  EXPECT_EQ(Call(inputs, "1", {Variant::text("CAMS")}, MemberKind::Put), "");
  EXPECT_EQ(Call(levels, "1", {Variant::text("LEVS")}, MemberKind::Put), "");
  EXPECT_EQ(Call(master, "1", {Variant::text("MCIN")}, MemberKind::Put), "");
  check("loaded");

  // Names the set lacks (or a set no panel uses as an input set) raise the server's text.
  EXPECT_EQ(Call(inputs, "1", {Variant::text("MONS")}, MemberKind::Put)
                .rfind("raised: There were no panels using set MONS.", 0),
            0u);
  EXPECT_EQ(Call(levels, "1", {Variant::text("NONE")}, MemberKind::Put).rfind("raised: Couldn't find set NONE", 0), 0u);
  EXPECT_EQ(Call(master, "1", {Variant::text("MISSING")}, MemberKind::Put).rfind("raised: Offset is larger", 0), 0u);
  check("after the refused names");
}

// A set without input, output or level set names offers the soft panels none.
TEST_F(SuiteControls, ASetWithoutPanelSetsCountsNone) {
  std::string facility = readFile(sourceFile("examples/sample-facility/facility.txt")), bare;
  for (std::size_t at = 0; at < facility.size();) {
    const auto end = facility.find('\n', at);
    const std::string line = facility.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    if (line.rfind("panel ", 0) != 0 && line.rfind("set-list ", 0) != 0 && line.rfind("level-set ", 0) != 0)
      bare += line;
    at = end == std::string::npos ? facility.size() : end + 1;
  }
  std::ofstream(root_ / "bare.txt") << bare;
  auto p = platform::sys::Process::start(
      binary("RouterControl/tools/cfgbuild"),
      {"--compiled", (root_ / "bare.txt").string(), (root_ / "active" / "COMPLETE.CFG").string()},
      {.outputFile = root_ / "cfgbuild.log"});
  ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  auto& panels = host().place<KPDDevicesCtl>("KPDDevicesCtl");
  EXPECT_EQ(panels.NumInputSets(), 0);
  EXPECT_EQ(panels.NumOutputSets(), 0);
  EXPECT_EQ(panels.NumLevelSets(), 0);
}

class SuiteControlsOnTheNetwork : public SuiteControls {
 protected:
  void SetUp() override {
    network_ = true;
    SuiteControls::SetUp();
  }
};

using Words16 = std::vector<std::int16_t>;

// The router control's requests on the request group, with the panel and password level of
// the server's settings; a refused request sends nothing.
TEST_F(SuiteControlsOnTheNetwork, TheRouterControlSendsEachRequestOnce) {
  installSampleActiveSet();
  platform::registry::SettingsStore store;
  const char* key = "SOFTWARE\\Tarnwood\\Corvane\\MatrixControlServer";
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Panel", 4);
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Password Level", 7);
  Endpoint boards("0.0.0.0", kPort, "225.0.0.32");
  ASSERT_TRUE(boards.bound());
  auto& router = host().place<MatrixControlCtl>("MatrixControlCtl");
  using formats::legacy::LockEntry;
  using formats::legacy::SwitchEntry;

  router.Take(2, Words16{0, 1}, Words16{2, 3}, Words16{1, 0});
  Request r = Read(boards.receive());
  EXPECT_EQ(r.destination, 0x8020);
  EXPECT_EQ(r.header.kind, '1');
  EXPECT_EQ(r.header.subkind, 1);
  EXPECT_EQ(r.switches, (std::vector<SwitchEntry>{{0, 1, 0, 2, 1, 4, 7}, {0, 1, 1, 3, 0, 4, 7}}));

  router.TakeWithModes(3, Words16{0, 1, 1}, Words16{0, 1, 2}, Words16{4, 4, 1}, Words16{1, 5, 6}, Words16{99, 99, 99});
  r = Read(boards.receive());
  EXPECT_EQ(r.switches,
            (std::vector<SwitchEntry>{{0, 1, 0, 0, 4, 4, 7}, {0, 5, 1, 1, 4, 4, 7}, {0, 6, 1, 2, 1, 4, 7}}));

  Words16 codes(21, 5), levels(21, 0), outputs(21, 1);
  router.Security(20, codes, levels, outputs);
  r = Read(boards.receive());
  EXPECT_EQ(r.header.kind, '6');
  ASSERT_EQ(r.locks.size(), 20u);
  EXPECT_EQ(r.locks[19], (LockEntry{0, 5, 0, 1, 4, 7}));

  router.PhysicalTake(1, 2, 7, 6);
  r = Read(boards.receive());
  EXPECT_EQ(r.header.subkind, formats::legacy::kSubPhysicalSwitch);
  EXPECT_EQ(r.switches, (std::vector<SwitchEntry>{{0, 1, 2, 7, 6, 4, 7}}));

  // A restore list of three entries: the takes with their panels, then the security of the
  // two entries that have some, held for their panels.
  router.Restore(3, Words16{0, 0, 1}, Words16{1, 2, 3}, Words16{0, 1, 4}, Words16{0, 1, 3}, Words16{10, 11, 12}, 99);
  r = Read(boards.receive());
  EXPECT_EQ(r.switches,
            (std::vector<SwitchEntry>{{0, 1, 0, 1, 0, 10, 7}, {0, 1, 0, 2, 1, 11, 7}, {0, 1, 1, 3, 4, 12, 7}}));
  r = Read(boards.receive());
  EXPECT_EQ(r.locks, (std::vector<LockEntry>{{0, 1, 0, 1, 11, 7}, {0, 3, 1, 4, 12, 7}}));

  // Refused before anything is sent: the next datagram is the take that follows them.
  struct Refusal {
    std::function<void()> call;
    const char* text;
  };
  const Words16 one{0}, two{0, 0};
  const Refusal refusals[] = {
      {[&] { router.Security(21, codes, levels, outputs); }, "A security request has at most 20 entries."},
      {[&] { router.Take(0, one, one, one); }, "Invalid count 0."},
      {[&] { router.Take(-1, one, one, one); }, "Invalid count -1."},
      {[&] { router.Take(19, codes, codes, codes); }, "Too many switches in LogicalSwitch::LogicalSwitch"},
      {[&] { router.Take(2, two, one, two); }, "An array holds fewer entries than the count (1 of 2)."},
      {[&] { router.Take(1, Words16{3}, one, one); }, "Level 3 is outside 0 to 2."},
      {[&] { router.Take(1, one, Words16{6}, one); }, "Input 6 is outside 0 to 5."},
      {[&] { router.Take(1, one, one, Words16{5}); }, "Output 5 is outside 0 to 4."},
      {[&] { router.Security(1, Words16{6}, one, one); }, "Invalid request code 6."},
      {[&] { router.Restore(1, one, one, one, Words16{2}, one, 99); }, "Invalid request code 2."},
      {[&] { router.PhysicalTake(1, 2, 8, 0); }, "Physical input 8 is outside 0 to 7."},
      {[&] { router.PhysicalTake(2, 0, 0, 0); }, "A physical take has one entry."},
  };
  for (const auto& refusal : refusals) {
    const auto [code, text] = Raised(refusal.call);
    EXPECT_EQ(code, clientkit::kInvalidPropertyValue) << refusal.text;
    EXPECT_EQ(text, refusal.text);
  }
  router.Take(1, Words16{2}, Words16{0}, Words16{2});
  r = Read(boards.receive());
  EXPECT_EQ(r.switches, (std::vector<SwitchEntry>{{0, 1, 2, 0, 2, 4, 7}}));
  EXPECT_FALSE(boards.pending());

  // The property is the server's and changes nothing else.
  router.SetRestoreGuard(-3);
  EXPECT_EQ(router.GetRestoreGuard(), -3);
  EXPECT_FALSE(boards.pending());
}

// The command-line tools where the installation lacks what they need: one plain line and exit
// code 1, nothing sent. Without an active set and with only STUDIO compiled.
TEST_F(SuiteControls, ToolsSayInOneLineWhatTheInstallationLacks) {
  auto compiled =
      platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                    {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(),
                                     (root_ / "Comp" / "STUDIO.cfg").string()},
                                    {.outputFile = root_ / "cfgbuild.log"});
  ASSERT_EQ(compiled.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {"suite/tools/suitectl/suitectl",
       {"call", "CommandDeckCtl", "SelectSet", "NOSUCH", "--events", "1"},
       "suitectl: no compiled set NOSUCH in " + (root_ / "Comp").string() + "\n"},
      {"suite/programs/VantorMonitorFollow/follow-road", {"1", "MON3"}, "follow-road: no active set\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const auto out = root_ / "tool.out";
    std::filesystem::remove(out, ec_);
    auto p = platform::sys::Process::start(binary(c.program), c.args, {.outputFile = out});
    EXPECT_EQ(p.wait().code, 1);
    EXPECT_EQ(readFile(out), c.said);
  }
  // Nothing was selected: no set became active.
  EXPECT_FALSE(std::filesystem::exists(root_ / "active" / "ACTSET"));
}

// A call with too few or too many arguments is refused before it is made, naming what the
// member takes: exit code 2, the usage after the line.
TEST_F(SuiteControls, SuitectlNamesTheArgumentsAMemberTakesWhenTheCountDiffers) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"call", "MatrixControlCtl", "Take", "1", "0", "2"},
       "suitectl: Take takes 4 arguments (count, levels, inputs, outputs), 3 given\n"},
      {{"call", "MatrixControlCtl", "2", "1", "0", "2", "1", "7"},
       "suitectl: Take takes 4 arguments (count, levels, inputs, outputs), 5 given\n"},
      {{"call", "MatrixControlCtl", "RestoreGuard", "--put"},
       "suitectl: RestoreGuard takes 1 argument (newValue), 0 given\n"},
      {{"call", "MatrixControlCtl", "RestoreGuard", "1"}, "suitectl: RestoreGuard takes no arguments, 1 given\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const auto out = root_ / "suitectl.out";
    std::filesystem::remove(out, ec_);
    auto p = platform::sys::Process::start(binary("suite/tools/suitectl/suitectl"), c.args, {.outputFile = out});
    EXPECT_EQ(p.wait().code, 2);
    const std::string said = readFile(out);
    EXPECT_EQ(said.substr(0, said.find('\n') + 1), c.said) << said;
    EXPECT_NE(said.find("\nusage: suitectl"), std::string::npos) << said;
  }
}

// A control released as soon as its request is answered (a client program that sends one
// request and ends) releases the server's last component and with it the server's socket: the
// request, answered as sent, still reaches the boards, however late the socket's thread runs.
// A take from the command line, as the README gives it: it goes out once, and suitectl says that
// it was sent, where a take has no answer of its own to print.
TEST_F(SuiteControlsOnTheNetwork, SuitectlSaysATakeWasSent) {
  installSampleActiveSet();
  Endpoint boards("0.0.0.0", kPort, "225.0.0.32");
  ASSERT_TRUE(boards.bound());
  const auto out = root_ / "suitectl.out";
  auto p = platform::sys::Process::start(binary("suite/tools/suitectl/suitectl"),
                                         {"call", "MatrixControlCtl", "2", "1", "0", "2", "1"}, {.outputFile = out});
  ASSERT_EQ(p.wait().code, 0) << readFile(out);
  const Request r = Read(boards.receive());
  EXPECT_EQ(r.switches.size(), 1u);
  EXPECT_EQ(readFile(out),
            "MatrixControlCtl Take: sent; it returns nothing (the boards' answers show in: suitectl events "
            "MatrixStatusCtl --start-notify-all)\n");
}

TEST_F(SuiteControlsOnTheNetwork, ARequestOfAControlReleasedAtOnceReachesTheBoards) {
  installSampleActiveSet();
  Endpoint boards("0.0.0.0", kPort, "225.0.0.32");
  ASSERT_TRUE(boards.bound());
  for (std::int16_t round = 0; round < 40; ++round) {
    const std::int16_t output = round % 5;
    host().place<MatrixControlCtl>("MatrixControlCtl").Security(1, Words16{1}, Words16{0}, Words16{output});
    host().remove("MatrixControlCtl");
    const Request r = Read(boards.receive());
    ASSERT_EQ(r.locks.size(), 1u) << "round " << round;
    EXPECT_EQ(r.locks[0].output, static_cast<std::uint16_t>(output)) << "round " << round;
  }
}

// The boards' reports reach the router status control as events on the form's loop, and the
// physical status control raises the answer to its latest request only.
TEST_F(SuiteControlsOnTheNetwork, StatusReportsBecomeEvents) {
  installSampleActiveSet();
  auto& status = host().place<MatrixStatusCtl>("MatrixStatusCtl");
  auto& other = host().place<MatrixStatusCtl>("Other");
  auto& physical = host().place<MatrixPhysStatusCtl>("MatrixPhysStatusCtl");
  std::vector<std::string> events, others, answers;
  auto line = [](std::int32_t dispid, const std::vector<Variant>& args) {
    std::string text = std::to_string(dispid);
    for (std::size_t i = 1; i + 1 < args.size(); ++i) text += " " + args[i].print();  // no cookie, no time
    return text;
  };
  status.raised.connect([&](std::int32_t d, const std::vector<Variant>& a) { events.push_back(line(d, a)); });
  other.raised.connect([&](std::int32_t d, const std::vector<Variant>& a) { others.push_back(line(d, a)); });
  physical.raised.connect(
      [&](std::int32_t d, const std::vector<Variant>& a) { answers.push_back(a[0].print() + " " + line(d, a)); });
  EXPECT_EQ(status.NumOutputs(), 5);
  EXPECT_EQ(status.NumLevels(), 3);
  EXPECT_EQ(status.RoutedInput(3, 0), -1);
  const std::int32_t cookie = status.StartNotifyAll();
  other.StartNotifyAll();

  // Input 2 by panel 5 on output 3, level 0 (flags 1); an entry outside the set reaches nobody.
  send(StatusReport({0, 1, 0, 3, 2, 5, 0, 1, 0, 9, 1, 5}), 0x8050);
  ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"1 3 2 0 1 5 0"}));
  EXPECT_EQ(status.RoutedInput(3, 0), 2);
  EXPECT_EQ(status.StatusFlags(3, 0), 1);
  const auto now = status.GetStatus(3, 0);
  EXPECT_EQ((std::vector<int>{now.input, now.flags, now.panel, now.rsp}), (std::vector<int>{2, 1, 5, 0}));
  EXPECT_GT(now.time, 46000.0);  // an OLE date of this century
  // A switch the board refused with code 7: event 2.
  send(SwitchResponses({7, 9, 0, 1, 3, 6, 8}), 0x8051);
  ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
  EXPECT_EQ(events[1], "2 3 1 0 9 6 7 8");

  // Stopped: no more events for it; the other control still hears the next report.
  status.StopNotifyAll(cookie);
  send(StatusReport({0, 1, 1, 2, 4, 5}), 0x8050);
  ASSERT_TRUE(runUntil([&] { return others.size() == 3; }));
  EXPECT_EQ(others[2], "1 2 4 1 1 5 0");
  EXPECT_EQ(events.size(), 2u);

  // Two queries: the answer raises one event, with the latest query's id.
  EXPECT_EQ(physical.RequestStatus(3, 0), 1);
  EXPECT_EQ(physical.RequestStatus(3, 0), 2);
  send(PhysicalAnswer(), 0x8050);
  send(StatusReport({0, 1, 0, 4, 1, 1}), 0x8050);  // after the answer: once here, the answer was handled
  ASSERT_TRUE(runUntil([&] { return others.size() == 4; }));
  ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, (std::vector<std::string>{"2 1 3 2 0 4 5 0"}));
  EXPECT_EQ(Raised([&] { physical.RequestStatus(3, 3); }).first, clientkit::kInvalidPropertyValue);
}

}  // namespace
}  // namespace suite::testing
