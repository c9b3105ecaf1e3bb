// The router, status, board and table controls of the client programs on a hidden form of the
// headless user-interface model, over the suite's real servers started by activation in the
// test's own installation root: their member tables, the tables of the sample facility's
// active set, the requests the router control sends (captured inside a network namespace in
// place of the boards), and the status events that the boards' reports bring.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/controls/ActiveSetInfoCtl.h"
#include "suite/controls/CardWatchCtl.h"
#include "suite/controls/CrvRegCtl.h"
#include "suite/controls/DeckStatCtl.h"
#include "suite/controls/DeckTableCtl.h"
#include "suite/controls/DestSetTableCtl.h"
#include "suite/controls/FaultStatCtl.h"
#include "suite/controls/KPDDevicesCtl.h"
#include "suite/controls/LevelSetTableCtl.h"
#include "suite/controls/MatrixControlCtl.h"
#include "suite/controls/MatrixPhysStatusCtl.h"
#include "suite/controls/MatrixStatusCtl.h"
#include "suite/controls/NetDescTableCtl.h"
#include "suite/controls/PortProtocolCtl.h"
#include "suite/controls/SetupCtl.h"
#include "suite/controls/SourceSetTableCtl.h"
#include "suite/controls/SwitcherDescTableCtl.h"
#include "suite/controls/SwitcherInTableCtl.h"
#include "suite/controls/SwitcherOutTableCtl.h"
#include "suite/controls/VantorDelegationCtl.h"
#include "suite/controls/VantorDescCtl.h"
#include "suite/controls/VantorInputSetCtl.h"
#include "suite/controls/VantorLevelSetCtl.h"
#include "suite/controls/VantorSystemCtl.h"
#include "suite/crvtabs32/test/TableSet.h"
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
  for (const auto& e : d.events()) out += "event " + std::to_string(e.dispid) + " " + std::to_string(e.params.size()) + "\n";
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
      {of(SwitcherDescTableCtl{}), "1 get 0\n5 method 1\n6 method 1\n7 method 1\n8 method 1\n"},
      {of(SwitcherInTableCtl{}), "1 get 0\n4 method 1\n5 method 2\n"},
      {of(SwitcherOutTableCtl{}), "1 get 0\n5 method 1\n6 method 2\n"},
      {of(KPDDevicesCtl{}),
       "1 get 0\n2 get 0\n3 get 0\n4 get 0\n6 method 1\n7 method 1\n8 method 1\n9 method 1\n10 method 1\n"
       "11 method 1\n13 method 1\n"},
      {of(SourceSetTableCtl{}), "1 put 1\n2 get 0\n3 get 0\n6 method 1\n7 method 1\n8 method 2\n11 method 2\n"},
      {of(DestSetTableCtl{}),
       "1 put 1\n2 get 0\n3 get 0\n6 method 1\n7 method 1\n8 method 2\n11 method 2\n12 method 2\n"},
      {of(LevelSetTableCtl{}), "1 get 0\n1 put 1\n2 get 0\n5 method 1\n6 method 1\n"},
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
      {"SwitcherInTableCtl", "1", {}, "6"},
      {"SwitcherInTableCtl", "4", {I(0)}, "CAM1"},
      {"SwitcherInTableCtl", "4", {I(5)}, "TIE2"},
      {"SwitcherInTableCtl", "5", {I(3), I(2)}, "7"},
      {"SwitcherInTableCtl", "5", {I(0), I(2)}, "-1"},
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
      {"ActiveSetInfoCtl", "10", {I(0)}, "16777343"},                        // 127.0.0.1, network order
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
  EXPECT_EQ(Call(inputs, "1", {Variant::text("MONS")}, MemberKind::Put).rfind("raised: There were no panels using set MONS.", 0),
            0u);
  EXPECT_EQ(Call(levels, "1", {Variant::text("NONE")}, MemberKind::Put).rfind("raised: Couldn't find set NONE", 0),
            0u);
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
  auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                         {"--compiled", (root_ / "bare.txt").string(),
                                          (root_ / "active" / "COMPLETE.CFG").string()},
                                         {.outputFile = root_ / "cfgbuild.log"});
  ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  auto& panels = host().place<KPDDevicesCtl>("KPDDevicesCtl");
  EXPECT_EQ(panels.NumInputSets(), 0);
  EXPECT_EQ(panels.NumOutputSets(), 0);
  EXPECT_EQ(panels.NumLevelSets(), 0);
}

}  // namespace
}  // namespace suite::testing
