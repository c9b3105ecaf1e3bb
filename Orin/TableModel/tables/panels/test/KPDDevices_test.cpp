#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"

namespace orin::model {
namespace {

using Texts = std::vector<std::string>;
using fixtures::AddRow;

class Devices : public ::testing::Test {
 protected:
  Devices() : doc(Document::Create()), events(*doc) {}
  ~Devices() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Table() { return doc->Table(TABLE_KPDDEVICES); }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  // The board's serial row, with `protocol` on port pair `pair`.
  void SetProtocol(const RowPtr& board, int16_t pair, int32_t protocol) {
    auto serial = SerialRow(*board);
    ASSERT_NE(serial, nullptr);
    serial->SetValue(SERPROT_PROP_PROTOCOL1 + pair - 1, protocol);
  }
  RowPtr Device(const std::string& name, int32_t model, std::vector<std::pair<int32_t, Value>> more = {}) {
    std::vector<std::pair<int32_t, Value>> cells{{KPDDEVICES_PROP_NAME, name}, {KPDDEVICES_PROP_PANELTYPE, model}};
    cells.insert(cells.end(), more.begin(), more.end());
    return AddRow(Table(), cells);
  }
  static std::string Text(const RowPtr& row, int32_t property) { return ToText(row->GetValue(property)); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(Devices, AddressesCrossBetweenTheModelAndTheFileForms) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  SetProtocol(rv, 2, SERPROT_PROTOCOL_ECP);
  auto eslan = Device("ESLAN", KPDDEVICES_TYPE_ESLAN);
  auto escp = Device("ESCP", KPDDEVICES_TYPE_CP6100, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_PORT, "2"}});
  auto plain = Device("PLAIN", KPDDEVICES_TYPE_CP6100, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_PORT, "3"}});
  EXPECT_TRUE(escp->MeetsCriteria(KPDDEVICES_CRIT_USING_ESCP_PROTOCOL));
  EXPECT_FALSE(plain->MeetsCriteria(KPDDEVICES_CRIT_USING_ESCP_PROTOCOL));
  struct Case {
    RowPtr device;
    std::string file, stored, exported;
  };
  for (const auto& c : std::vector<Case>{{eslan, "1F", "31", "1F"},
                                         {eslan, "a", "10", "A"},
                                         {eslan, "5", "05", "5"},
                                         {eslan, " 4A ", "74", "4A"},
                                         {eslan, "1FF", "511", "1FF"},  // kept whole, so the range rule reports it
                                         {eslan, "64", "100", "64"},
                                         {eslan, "8000", "32768", "8000"},
                                         {eslan, "zz", "00", "0"},
                                         {eslan, "", "", ""},
                                         {escp, "1F", "31", "1F"},
                                         {plain, "1F", "1F", "1F"}}) {
    AddressFromImport(c.device, c.file);
    EXPECT_EQ(Text(c.device, KPDDEVICES_PROP_ADDRESS), c.stored) << c.file;
    EXPECT_EQ(AddressForExport(c.device), c.exported) << c.file;
  }
}

TEST_F(Devices, PasswordAndPortAreTextsOverNumbers) {
  auto device = Device("D", KPDDEVICES_TYPE_CP6100);
  for (const auto& [written, password, port] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"  ", "", ""}, {" 12 ", "12", "12"}, {"007", "7", "7"}, {"ab", "", ""}, {"-1", "", ""},
           {"70000", "70000", ""}, {"2.5", "2", "2"}}) {
    device->SetValue(KPDDEVICES_PROP_PASSWORD, written);
    device->SetValue(KPDDEVICES_PROP_PORT, written);
    EXPECT_EQ(Text(device, KPDDEVICES_PROP_PASSWORD), password) << written;
    EXPECT_EQ(Text(device, KPDDEVICES_PROP_PORT), port) << written;
  }
  EXPECT_TRUE(trace.errors.empty());  // silently blank
  EXPECT_TRUE(KPDDevicesTableDescription().FindColumn(KPDDEVICES_PROP_PASSWORD)->facts.secret);
}

TEST_F(Devices, ModelsMeetTheirCriteria) {
  struct Case {
    int32_t model;
    bool expansion;
    std::vector<int32_t> met, notMet;
  };
  for (const auto& c : std::vector<Case>{
           {KPDDEVICES_TYPE_NONE, false,
            {KPDDEVICES_CRIT_REQUIRES_KPD, KPDDEVICES_CRIT_ADDRESS_REQUIRED, KPDDEVICES_CRIT_PORT_REQUIRED,
             KPDDEVICES_CRIT_BOARD_REQUIRED},
            {KPDDEVICES_CRIT_EXPANSION_FALSE, KPDDEVICES_CRIT_ISMACHINECONTROL}},
           {KPDDEVICES_TYPE_CP6100, false, {}, {KPDDEVICES_CRIT_ISMACHINECONTROL}},
           {KPDDEVICES_TYPE_CP6100, true, {KPDDEVICES_CRIT_ISMACHINECONTROL},
            {KPDDEVICES_CRIT_ISMACHINECONTROLENTRYREQUIRED}},
           {KPDDEVICES_TYPE_MC6100, false,
            {KPDDEVICES_CRIT_ISMACHINECONTROL, KPDDEVICES_CRIT_ISMACHINECONTROLENTRYREQUIRED}, {}},
           {KPDDEVICES_TYPE_CP6300, false,
            {KPDDEVICES_CRIT_BOARD_BLANK, KPDDEVICES_CRIT_PORT_BLANK, KPDDEVICES_CRIT_ADDRESS_BLANK},
            {KPDDEVICES_CRIT_BOARD_REQUIRED, KPDDEVICES_CRIT_PORT_REQUIRED, KPDDEVICES_CRIT_REQUIRES_KPD}},
           {KPDDEVICES_TYPE_MI6140T, false, {KPDDEVICES_CRIT_ISMI6140T, KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SB_SI_LX},
            {KPDDEVICES_CRIT_IS_TALLY_EX}},
           {KPDDEVICES_TYPE_CPES_SER, false, {KPDDEVICES_CRIT_IS_CPES_SER, KPDDEVICES_CRIT_IS_CPESSERIAL}, {}},
           {KPDDEVICES_TYPE_UMD7C, false, {KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS, KPDDEVICES_CRIT_IS_UMD7C}, {}},
           {KPDDEVICES_TYPE_WPE, false, {KPDDEVICES_CRIT_EXPANSION_FALSE, KPDDEVICES_CRIT_OTHERS_VALIDATION_RULE_7_6}, {}},
           {200, false, {KPDDEVICES_CRIT_REQUIRES_KPD, KPDDEVICES_CRIT_BOARD_REQUIRED}, {KPDDEVICES_CRIT_EXPANSION_FALSE}},
       }) {
    auto device = Device("D", c.model, {{KPDDEVICES_PROP_EXPANSION, c.expansion}});
    for (int32_t id : c.met) EXPECT_TRUE(device->MeetsCriteria(id)) << c.model << " criterion " << id;
    for (int32_t id : c.notMet) EXPECT_FALSE(device->MeetsCriteria(id)) << c.model << " criterion " << id;
  }
  EXPECT_TRUE(trace.Asserted("Invalid eType"));
  EXPECT_EQ(DeviceLabel(KPDDEVICES_TYPE_ESRMTR), "ES-Remote Router");
  EXPECT_EQ(DeviceLabel(KPDDEVICES_TYPE_ESLAN), "device of this type");
  EXPECT_EQ(DeviceLabel(KPDDEVICES_TYPE_CP7100), "CP-7100 panel");
  EXPECT_EQ(DeviceLabel(-1), "device of this type");
}

TEST_F(Devices, EachSideHoldsOneReference) {
  auto cats = fixtures::AddPanelSet(*doc, TABLE_CATEGORYSET, "C");
  auto inputs = fixtures::AddPanelSet(*doc, TABLE_INPUTSET, "IN", CPINPSETTYPE_6100, cats);
  auto in6350 = fixtures::AddPanelSet(*doc, TABLE_INPUTSET6350, "P");
  auto levels = fixtures::AddPanelSet(*doc, TABLE_LEVELSET, "L", CPLEVSETTYPE_6100);
  auto other = Device("OTHER", KPDDEVICES_TYPE_CP6100);
  auto device = Device("D", KPDDEVICES_TYPE_CP6100);
  auto held = [&](int32_t id) { return device->GetValue(id); };

  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELD, Value(inputs));
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSET).Table(), inputs);
  EXPECT_TRUE(AsIMultiTable(inputs)->IsUsed());
  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELDPART2, Value(other));  // an in panel replaces the set
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSET).Table(), nullptr);
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSETFIELD).Row(), other);
  EXPECT_FALSE(AsIMultiTable(inputs)->IsUsed());
  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELDPART1, Value());  // clears the set part only
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTKPDDEVICE).Row(), other);
  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELDPART1, Value(other));  // a panel is no set: cleared, panel kept
  EXPECT_TRUE(trace.Asserted("Unrecognized Object Type"));
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTKPDDEVICE).Row(), other);
  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELD, Value(in6350));  // and back
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSET6350).Table(), in6350);
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTKPDDEVICE).Row(), nullptr);
  device->SetValue(KPDDEVICES_PROP_INPUTSETFIELD, Value(levels));  // another class clears the side
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSETFIELD).Table(), nullptr);
  device->SetValue(KPDDEVICES_PROP_INPUTSET, Value(levels));  // a typed field refuses another class, keeps its cell
  EXPECT_EQ(held(KPDDEVICES_PROP_INPUTSET).Table(), nullptr);

  auto mon = fixtures::Output(*doc, "MON1");
  device->SetValue(KPDDEVICES_PROP_OUTPUTSETFIELD, Value(mon));
  EXPECT_EQ(held(KPDDEVICES_PROP_OUTPUTSETFIELDPART1).Row(), mon);
  EXPECT_EQ(held(KPDDEVICES_PROP_OUTPUTSETFIELDPART2).Row(), nullptr);
  device->SetValue(KPDDEVICES_PROP_OUTPUTSETFIELDPART1, Value(other));
  EXPECT_TRUE(trace.Asserted("Unexpected object type"));
  EXPECT_EQ(held(KPDDEVICES_PROP_LOGICALOUTPUT).Row(), nullptr);

  device->SetValue(KPDDEVICES_PROP_LEVELSET, Value(levels));
  device->SetValue(KPDDEVICES_PROP_OUTPUTSETFIELD, Value(other));
  EXPECT_EQ(held(KPDDEVICES_PROP_LEVELSET).Table(), levels);  // independent of the sides
  // Deleting what is held empties that one reference, without an announcement.
  events.Take({"Row"});
  Table()->DeleteRow(other, EVENTSOURCE_APPLICATION);
  doc->DeleteTable(TABLE_LEVELSET, Value("L"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(held(KPDDEVICES_PROP_OUTPUTKPDDEVICE).Row(), nullptr);
  EXPECT_EQ(held(KPDDEVICES_PROP_LEVELSET).Table(), nullptr);
  EXPECT_EQ(events.Take({"Row"}), (Texts{"RowDeleted OTHER"}));
}

TEST_F(Devices, ABoardThatCannotHostDevicesIsDropped) {
  auto board = Board("B1", NETDESC_TYPE_S);
  auto device = Device("D", KPDDEVICES_TYPE_CP6100, {{KPDDEVICES_PROP_BOARD, Value(board)}});
  events.Take({"Row"});
  board->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_SI});
  board->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(device->GetValue(KPDDEVICES_PROP_BOARD).Row(), board);
  board->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_CP});
  board->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(device->GetValue(KPDDEVICES_PROP_BOARD).Row(), nullptr);
  const Texts log = events.Take({"RowChanged D"});
  EXPECT_EQ(log, (Texts{"RowChanged D TableModel"}));
  // A deleted board is dropped silently.
  auto other = Board("B2", NETDESC_TYPE_S);
  device->SetValue(KPDDEVICES_PROP_BOARD, Value(other));
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(other, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(device->GetValue(KPDDEVICES_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(events.Take({"RowChanged D"}), Texts{});
}

TEST_F(Devices, TheTableChecksEachDeviceAgainstItsModel) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto s1 = Board("S1", NETDESC_TYPE_S);
  auto seq = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ", CPSEQSETTYPE_7100);
  Device("", KPDDEVICES_TYPE_CP6100, {{KPDDEVICES_PROP_BOARD, Value(s1)}, {KPDDEVICES_PROP_PORT, "1"},
                                      {KPDDEVICES_PROP_ADDRESS, "01"}, {KPDDEVICES_PROP_EXPANSION, true}});
  Device("LAN", KPDDEVICES_TYPE_ESLAN, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_ADDRESS, "70"},
                                        {KPDDEVICES_PROP_SEQUENCESET, Value(seq)}});
  Device("WPE", KPDDEVICES_TYPE_WPE, {{KPDDEVICES_PROP_BOARD, Value(s1)}, {KPDDEVICES_PROP_PORT, "1"},
                                      {KPDDEVICES_PROP_ADDRESS, "01"}, {KPDDEVICES_PROP_EXPANSION, true},
                                      {KPDDEVICES_PROP_SEQUENCESET, Value(seq)}});
  // The S board's ports default to the KPD protocol; the RV board's do not.
  Device("NOTYPE", KPDDEVICES_TYPE_NONE, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_PORT, "2"},
                                          {KPDDEVICES_PROP_ADDRESS, "2"}});
  Texts findings;
  for (const auto& f : Table()->Validate())
    findings.push_back(f.Row()->Name() + " " + std::to_string(f.PropertyId()) + " " + f.Description());
  EXPECT_EQ(findings,
            (Texts{" 0 The device's name cannot be left blank.",
                   "WPE 2 The expansion flag must be left unchecked for this type of device.",
                   "WPE 25 A Sequence used on an RV or MX boad cannot be used on any other board type.",
                   "NOTYPE 4 This type of device requires KPD protocol on the port to which it is connected.",
                   "NOTYPE 5 This type of device requires KPD protocol on the port to which it is connected.",
                   "LAN 6 The address for an ES-LAN device must be a decimal value of 1 to 64.",
                   " 6 There is another device connected to the same board that has the same address.",
                   " 4 There is another device connected to the same board that has the same address.",
                   "WPE 6 There is another device connected to the same board that has the same address.",
                   "WPE 4 There is another device connected to the same board that has the same address.",
                   " 8 A CP-6100 panel requires a 4-character mnemonic input set such as CP6100 and a category set "
                   "which has a capacity of up to 20 categories.",
                   "LAN 8 A device of this type requires a serial input set. The input set should have a <default> "
                   "or serial category set.",
                   "WPE 8 A WPE device requires a CP-6350 input set.",
                   " 15 A CP-6100 panel requires either a single output or an output set with 4 character mnemonics "
                   "such as CP6100, whose category set has a capacity of up to 20 categories.",
                   "LAN 15 A device of this type requires a serial output set. The output set should have a <default> "
                   "or serial category set.",
                   "WPE 15 A WPE device requires a CP-6350 output set.",
                   " 23 A CP-6100 panel requires a level set with 4 character mnemonics such as CP6100.",
                   "LAN 23 A device of this type requires a level set with 4 character mnemonics such as CP6100.",
                   "WPE 23 A WPE device requires a level set with 4 character mnemonics such as CP6100.",
                   "WPE 25 A WPE device does not use a sequence set.",
                   "NOTYPE 1 You must choose a panel type."}));
}

TEST_F(Devices, TheInputSideSuitsTheModel) {
  auto set = [&](const std::string& name, int32_t type, int32_t categoryType) {
    auto cats = fixtures::AddPanelSet(*doc, TABLE_CATEGORYSET, name + "C", categoryType);
    return fixtures::AddPanelSet(*doc, TABLE_INPUTSET, name, type, categoryType < 0 ? nullptr : cats);
  };
  auto s560 = set("S560", CPINPSETTYPE_560, CPCATSETTYPE_560_IN);
  auto s560wide = set("S560W", CPINPSETTYPE_560, CPCATSETTYPE_ESXTND_IN);
  auto noCats = set("NOCATS", CPINPSETTYPE_6100, -1);
  auto esx20 = set("ESX20", CPINPSETTYPE_ESXTND, CPCATSETTYPE_7100_IN);
  auto s7100 = set("S7100", CPINPSETTYPE_7100, CPCATSETTYPE_7100_IN);
  auto serial20 = set("SER20", CPINPSETTYPE_SERIAL, CPCATSETTYPE_7100_IN);
  auto serial1 = set("SER1", CPINPSETTYPE_SERIAL, CPCATSETTYPE_SERIAL_IN);
  auto s7100wide = set("S7100W", CPINPSETTYPE_7100, CPCATSETTYPE_ESXTND_IN);
  auto p6350 = fixtures::AddPanelSet(*doc, TABLE_INPUTSET6350, "P");
  auto c7132 = Device("C7132", KPDDEVICES_TYPE_CP7132);
  struct Case {
    int32_t model;
    Value input, inPanel;
    std::string finding;  // empty: none
  };
  const std::string none;
  for (const auto& c : std::vector<Case>{
           {KPDDEVICES_TYPE_CP6100, Value(), Value(), "8 A CP-6100 panel requires a 4-character mnemonic input set"},
           {KPDDEVICES_TYPE_CP6100, Value(s560), Value(), none},
           {KPDDEVICES_TYPE_CP6100, Value(s560wide), Value(), "8 A CP-6100 panel requires"},
           {KPDDEVICES_TYPE_CP6100, Value(noCats), Value(), "8 A CP-6100 panel requires"},
           {KPDDEVICES_TYPE_CP63505, Value(p6350), Value(), none},
           {KPDDEVICES_TYPE_CP63505, Value(s7100), Value(), "8 A CP-6350/5 panel requires a CP-6350 input set."},
           {KPDDEVICES_TYPE_CPESXTND, Value(esx20), Value(), "8 A CPESXTND panel can either use no set"},
           {KPDDEVICES_TYPE_CP5206B, Value(s7100), Value(), none},
           {KPDDEVICES_TYPE_TKSUMD, Value(serial1), Value(), "8 A device of this type cannot use a serial or MC-6120L"},
           {KPDDEVICES_TYPE_TKSUMD, Value(p6350), Value(), "8 A device of this type cannot use a serial or MC-6120L"},
           {KPDDEVICES_TYPE_UMD7C, Value(s7100), Value(), "8 A UMD7C device can either have no set or a UMD7C input set."},
           {KPDDEVICES_TYPE_UMD7C, Value(s7100wide), Value(), "8 A UMD7C device can either have no set or a UMD7C input "
                                                              "set and a category set"},
           {KPDDEVICES_TYPE_OSD, Value(), Value(), none},
           {KPDDEVICES_TYPE_Serial, Value(serial20), Value(), "8 A Serial device requires a serial input set."},
           {KPDDEVICES_TYPE_Serial, Value(serial1), Value(), none},
           {KPDDEVICES_TYPE_CP570, Value(s7100), Value(), "8 A CP-570 panel does not use an input set."},
           {KPDDEVICES_TYPE_CP7110, Value(), Value(), "12 A CP-7110 panel requires a CP-7108 panel"},
           {KPDDEVICES_TYPE_CP7110L, Value(), Value(), none},
           {KPDDEVICES_TYPE_CP7130, Value(), Value(c7132), "12 A CP-7130 panel can only use a CP-7130 panel."},
           {KPDDEVICES_TYPE_CPESXTND, Value(), Value(c7132), "12 A CPESXTND panel can only use a CPESXTND panel."},
           {KPDDEVICES_TYPE_CP6340X, Value(), Value(c7132), "12 A CP-6340/X panel does not use an In Panel."},
       }) {
    auto device = Device("D", c.model);
    device->SetValue(KPDDEVICES_PROP_INPUTSETFIELD, c.input.IsEmpty() ? c.inPanel : c.input);
    Texts found;
    for (const auto& f : Table()->Validate()) {
      if (f.Row() == device && (f.PropertyId() == KPDDEVICES_PROP_INPUTSETFIELDPART1 ||
                                f.PropertyId() == KPDDEVICES_PROP_INPUTSETFIELDPART2))
        found.push_back(std::to_string(f.PropertyId()) + " " + f.Description());
    }
    if (c.finding.empty()) {
      EXPECT_EQ(found, Texts{}) << c.model;
    } else {
      ASSERT_FALSE(found.empty()) << c.model << " " << c.finding;
      EXPECT_EQ(found.back().rfind(c.finding, 0), 0u) << found.back();
    }
    Table()->DeleteRow(device, EVENTSOURCE_APPLICATION);
  }
}

TEST_F(Devices, TheOutputSideSuitsTheModelAndItsBoard) {
  auto sb = Board("SB1", NETDESC_TYPE_SB);
  auto s1 = Board("S1", NETDESC_TYPE_S);
  auto mon = fixtures::Output(*doc, "MON1");
  auto c6100 = fixtures::AddPanelSet(*doc, TABLE_CATEGORYSET, "C", CPCATSETTYPE_6100_OUT);
  auto two = fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET, "TWO", CPOUTSETTYPE_6100, c6100);
  AddRow(two, {{OUTPUTSET_PROP_NAME, "A"}});
  AddRow(two, {{OUTPUTSET_PROP_NAME, "B"}});
  auto one = fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET, "ONE", CPOUTSETTYPE_6100, c6100);
  AddRow(one, {{OUTPUTSET_PROP_NAME, "A"}});
  auto noCats = fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET, "NOCATS", CPOUTSETTYPE_6100);
  auto c7132 = Device("C7132", KPDDEVICES_TYPE_CP7132);
  auto c7130 = Device("C7130", KPDDEVICES_TYPE_CP7130);
  struct Case {
    int32_t model;
    RowPtr board;
    Value output;
    bool expansion;
    std::string finding;
  };
  const std::string none;
  for (const auto& c : std::vector<Case>{
           {KPDDEVICES_TYPE_CP6100, s1, Value(mon), false, none},
           {KPDDEVICES_TYPE_CP6100, sb, Value(mon), false,
            "15 A CP-6100 panel requires an output set with 4 character mnemonics such as CP6100, whose category set "
            "has a capacity of up to 20 categories."},
           {KPDDEVICES_TYPE_CP6100, s1, Value(noCats), false, "15 A CP-6100 panel requires either a single output"},
           {KPDDEVICES_TYPE_CP500, s1, Value(two), false,
            "15 A CP-500 panel requires either a single output or an output set with only one entry.  The output set "
            "must have a 4-character mnemonic output set such as CP6100 and a category set with a capacity of up to "
            "20 categories."},
           {KPDDEVICES_TYPE_CP500, s1, Value(one), false, none},
           {KPDDEVICES_TYPE_CP570, s1, Value(mon), true, "15 A CP-570 panel with expansion requires"},
           {KPDDEVICES_TYPE_CP570, s1, Value(mon), false, none},
           {KPDDEVICES_TYPE_CP7108, s1, Value(), false, "15 A CP-7108 panel can use either a single output"},
           {KPDDEVICES_TYPE_CP7132, s1, Value(), false, none},
           {KPDDEVICES_TYPE_TKSUMD, s1, Value(mon), false, "15 A device of this type can only use an output set"},
           {KPDDEVICES_TYPE_UMD7C, s1, Value(two), false,
            "15 A UMD7C device can use either a single output or an output set of type UMD7C, whose category set"},
           {KPDDEVICES_TYPE_CP7109, s1, Value(mon), false,
            "15 A CP-7109 panel does not use a single output or an output set."},
           {KPDDEVICES_TYPE_CP7132, s1, Value(c7130), false,
            "21 A CP-7132 panel can only use a CP-7132 panel or a CP-7164 panel."},
           {KPDDEVICES_TYPE_CP7132, s1, Value(c7132), false, none},
           {KPDDEVICES_TYPE_CP7109, s1, Value(c7132), false, "21 A CP-7109 panel does not use an Out Panel."},
       }) {
    auto device = Device("D", c.model, {{KPDDEVICES_PROP_BOARD, Value(c.board)}, {KPDDEVICES_PROP_EXPANSION, c.expansion},
                                        {KPDDEVICES_PROP_OUTPUTSETFIELD, c.output}});
    Texts found;
    for (const auto& f : Table()->Validate()) {
      if (f.Row() == device && (f.PropertyId() == KPDDEVICES_PROP_OUTPUTSETFIELDPART1 ||
                                f.PropertyId() == KPDDEVICES_PROP_OUTPUTSETFIELDPART2))
        found.push_back(std::to_string(f.PropertyId()) + " " + f.Description());
    }
    if (c.finding.empty()) {
      EXPECT_EQ(found, Texts{}) << c.model;
    } else {
      ASSERT_FALSE(found.empty()) << c.model << " " << c.finding;
      EXPECT_EQ(found.back().rfind(c.finding, 0), 0u) << found.back();
    }
    Table()->DeleteRow(device, EVENTSOURCE_APPLICATION);
  }
}

TEST_F(Devices, SetTypesAndPortsSuitTheModel) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto s1 = Board("S1", NETDESC_TYPE_S);
  SetProtocol(rv, 1, SERPROT_PROTOCOL_ASC);
  SetProtocol(rv, 2, SERPROT_PROTOCOL_CET);
  SetProtocol(rv, 3, SERPROT_PROTOCOL_ECP);
  auto seq4 = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ4", CPSEQSETTYPE_6100);
  auto lev8 = fixtures::AddPanelSet(*doc, TABLE_LEVELSET, "LEV8", CPLEVSETTYPE_7100);
  Device("SER1", KPDDEVICES_TYPE_Serial, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_PORT, "1"},
                                          {KPDDEVICES_PROP_SEQUENCESET, Value(seq4)}});
  Device("PANEL", KPDDEVICES_TYPE_CP6100, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_PORT, "2"},
                                           {KPDDEVICES_PROP_LEVELSET, Value(lev8)}});
  auto expansion = Device("EXP", KPDDEVICES_TYPE_CP7130, {{KPDDEVICES_PROP_BOARD, Value(s1)}});
  Device("MAIN", KPDDEVICES_TYPE_CP7110, {{KPDDEVICES_PROP_BOARD, Value(rv)}, {KPDDEVICES_PROP_INPUTKPDDEVICE, Value(expansion)}});
  Texts found;
  for (const auto& f : Table()->Validate()) {
    const bool kept = f.ErrorType() == ERROR_TYPE_KPD_LEVELSET || f.ErrorType() == ERROR_TYPE_KPD_SEQUENCESET ||
                      f.ErrorType() == ERROR_TYPE_MISSINGENTRY || f.ErrorType() == ERROR_TYPE_CUSTOM ||
                      f.ErrorType() == ERROR_TYPE_KPD_PANELS_BOARDS_DIFFER;
    if (kept)
      found.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + f.Description());
  }
  EXPECT_EQ(found, (Texts{"SER1 A Serial device requires a level set with 4 character mnemonics such as CP6100.",
                          "PANEL A CP-6100 panel requires a level set with 4 character mnemonics such as CP6100.",
                          "EXP A CP-7130 panel requires a level set with 8 character mnemonics such as CP7100.",
                          "SER1 ASCII and RPX protocols do not use a sequence set.",
                          "- The Ravelin board \"RV1\" needs a Serial, CPES-SER, or ES-TRIB device entry for port 2.",
                          "- The Ravelin board \"RV1\" needs a Serial, CPES-SER, or ES-TRIB device entry for port 3.",
                          "PANEL Device Type must be ES-TRIB if connected to Ravelin port which has CET protocol",
                          "MAIN MAIN and EXP must both be connected to the same board."}));
}

// A sequence set named by a device on an RV or MX board and by one on a board of another
// type: the other device is marked, once for each RV or MX device, whatever the addresses.
TEST_F(Devices, ASequenceSetOfAnRvOrMxDeviceIsMarkedOnTheDevicesOfOtherBoards) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto rv2 = Board("RV2", NETDESC_TYPE_RV);
  auto mx = Board("MX1", NETDESC_TYPE_MX);
  auto sb = Board("SB1", NETDESC_TYPE_SB);
  auto s = Board("S1", NETDESC_TYPE_S);
  auto seq1 = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ1", CPSEQSETTYPE_7100);
  auto seq2 = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ2", CPSEQSETTYPE_7100);
  struct Panel {
    const char* name;
    RowPtr board;
    const char* address;
    TablePtr set;
  };
  const struct Case {
    const char* what;
    std::vector<Panel> panels;
    Texts marked;  // rows of the findings, in order
  } cases[] = {
      {"an SB device at the RV device's address", {{"R", rv, "1", seq1}, {"B", sb, "1", seq1}}, {"B"}},
      {"the SB device first, empty addresses", {{"B", sb, "", seq1}, {"R", rv, "", seq1}}, {"B"}},
      {"two RV devices, an MX device", {{"R", rv, "1", seq1}, {"B", s, "2", seq1}, {"R2", rv2, "3", seq1},
                                         {"M", mx, "4", seq1}},
       {"B", "B", "B"}},
      {"a device on no board", {{"R", rv, "1", seq1}, {"LOOSE", nullptr, "2", seq1}}, {}},
      {"another set", {{"R", rv, "1", seq1}, {"B", sb, "2", seq2}}, {}},
      {"no RV or MX device", {{"B", sb, "1", seq1}, {"S", s, "2", seq1}}, {}},
      {"RV and MX devices only", {{"R", rv, "1", seq1}, {"M", mx, "2", seq1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& row : Table()->Rows()) Table()->DeleteRow(row, EVENTSOURCE_APPLICATION);
    for (const Panel& p : c.panels)
      Device(p.name, KPDDEVICES_TYPE_CP_ESLAN,
             {{KPDDEVICES_PROP_BOARD, Value(p.board)},
              {KPDDEVICES_PROP_ADDRESS, p.address},
              {KPDDEVICES_PROP_SEQUENCESET, Value(p.set)}});
    Texts marked;
    for (const auto& f : Table()->Validate())
      if (f.Description() == "A Sequence used on an RV or MX boad cannot be used on any other board type.") {
        EXPECT_EQ(f.PropertyId(), KPDDEVICES_PROP_SEQUENCESET);
        EXPECT_EQ(f.ErrorType(), ERROR_TYPE_KPD_SEQUENCESET);
        marked.push_back(f.Row()->Name());
      }
    EXPECT_EQ(marked, c.marked);
    Texts clashes;
    for (const auto& clash : SequenceSetClashes(*Table()))
      clashes.push_back(clash.device->Name() + " " + clash.remote->Name() + " " + clash.set);
    EXPECT_EQ(clashes.size(), c.marked.size()) << ::testing::PrintToString(clashes);
  }
}

}  // namespace
}  // namespace orin::model
