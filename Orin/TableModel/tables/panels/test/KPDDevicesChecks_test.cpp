// The device table's checks one by one: a set of devices that breaks every check at
// least once, and the first finding of each check in the order the table runs them.
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

using Cells = std::vector<std::pair<int32_t, Value>>;
using fixtures::AddRow;

class DeviceChecks : public ::testing::Test {
 protected:
  DeviceChecks() : doc(Document::Create()) {}
  ~DeviceChecks() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  void SetProtocol(const RowPtr& board, int16_t pair, int32_t protocol) {
    auto serial = SerialRow(*board);
    ASSERT_NE(serial, nullptr);
    serial->SetValue(SERPROT_PROP_PROTOCOL1 + pair - 1, protocol);
  }
  RowPtr Device(const std::string& name, int32_t model, const RowPtr& board = nullptr, const char* port = "",
                const char* address = "", Cells more = {}) {
    auto row = doc->Table(TABLE_KPDDEVICES)->CreateRow();
    row->SetValue(KPDDEVICES_PROP_NAME, Value(name));
    row->SetValue(KPDDEVICES_PROP_PANELTYPE, Value(model));
    row->SetValue(KPDDEVICES_PROP_PORT, Value(std::string(port)));
    row->SetValue(KPDDEVICES_PROP_ADDRESS, Value(std::string(address)));
    if (board)
      row->SetValue(KPDDEVICES_PROP_BOARD, Value(board));
    for (const auto& [id, v] : more) row->SetValue(id, v);
    doc->Table(TABLE_KPDDEVICES)->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
};

TEST_F(DeviceChecks, EveryCheckFindsItsFault) {
  auto s = Board("S1", NETDESC_TYPE_S);  // its ports speak KPD
  auto m = Board("M1", NETDESC_TYPE_M);
  auto hd = Board("HD1", NETDESC_TYPE_HD);
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  SetProtocol(rv, 1, SERPROT_PROTOCOL_ASC);  // needs a serial device entry, and has none
  SetProtocol(rv, 2, SERPROT_PROTOCOL_CET);  // only an ES-TRIB may sit there
  SetProtocol(rv, 3, SERPROT_PROTOCOL_ECP);  // the ES control panel protocol
  auto seq = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ", CPSEQSETTYPE_6100);
  auto overrides = fixtures::AddPanelSet(*doc, TABLE_OVERRIDESET, "OVR", CPOVERSETTYPE_6100);

  Device("", KPDDEVICES_TYPE_CP6100, s, "1", "01");      // a blank name
  Device("TWIN", KPDDEVICES_TYPE_CP6100, s, "1", "02");  // a name twice
  Device("TWIN", KPDDEVICES_TYPE_CP6100, s, "1", "03");
  Device("XP", KPDDEVICES_TYPE_CP7110, s, "2", "01", {{KPDDEVICES_PROP_EXPANSION, true}});  // no expansion
  Device("SEQRV", KPDDEVICES_TYPE_CP6100, rv, "4", "1", {{KPDDEVICES_PROP_SEQUENCESET, Value(seq)}});
  Device("SEQS", KPDDEVICES_TYPE_CP6100, s, "3", "2", {{KPDDEVICES_PROP_SEQUENCESET, Value(seq)}});
  Device("PWD", KPDDEVICES_TYPE_CP7110, s, "2", "02", {{KPDDEVICES_PROP_PASSWORD, "5"}});
  Device("NOBOARD", KPDDEVICES_TYPE_CP6100);
  Device("CP6300", KPDDEVICES_TYPE_CP6300, s, "1", "1");  // no board, port or address
  // A model on a board its check does not list.
  for (int32_t model :
       {KPDDEVICES_TYPE_MCSTALY,  KPDDEVICES_TYPE_MI6140T,  KPDDEVICES_TYPE_MI61402,  KPDDEVICES_TYPE_SD3x,
        KPDDEVICES_TYPE_UMD7C,    KPDDEVICES_TYPE_VCP6100,  KPDDEVICES_TYPE_VC6120,   KPDDEVICES_TYPE_MI6140IO,
        KPDDEVICES_TYPE_CP5206B,  KPDDEVICES_TYPE_MESSUMD,  KPDDEVICES_TYPE_ESLAN,    KPDDEVICES_TYPE_CP_ESLAN,
        KPDDEVICES_TYPE_CPESXTND, KPDDEVICES_TYPE_TALLY_EX, KPDDEVICES_TYPE_CPES_SER, KPDDEVICES_TYPE_MNF,
        KPDDEVICES_TYPE_NPL,      KPDDEVICES_TYPE_OSD,      KPDDEVICES_TYPE_ESRMTR,   KPDDEVICES_TYPE_CP570_6})
    Device("ON-M-" + std::to_string(model), model, m, "5", "70");
  for (int32_t model : {KPDDEVICES_TYPE_Serial, KPDDEVICES_TYPE_CP6100, KPDDEVICES_TYPE_CP6108})
    Device("ON-HD-" + std::to_string(model), model, hd, "1", "01");
  // A model on a port without its protocol, or with an address it cannot have.
  for (int32_t model :
       {KPDDEVICES_TYPE_REZIDED, KPDDEVICES_TYPE_Serial, KPDDEVICES_TYPE_ESTRIB, KPDDEVICES_TYPE_MCSTALY,
        KPDDEVICES_TYPE_TWG740, KPDDEVICES_TYPE_TSLUMD, KPDDEVICES_TYPE_CPES_SER})
    Device("PORT-" + std::to_string(model), model, s, "6", "XYZ");
  SetProtocol(hd, 2, SERPROT_PROTOCOL_ASC);
  Device("TALLYHD", KPDDEVICES_TYPE_MCSTALY, hd, "3");  // on a video processor it needs KPD
  Device("RMTR", KPDDEVICES_TYPE_ESRMTR, rv, "", "1");
  Device("TWG1", KPDDEVICES_TYPE_TWG740, s, "7", "30");
  Device("TWG2", KPDDEVICES_TYPE_TWG740, s, "7", "123");
  Device("TRIB1", KPDDEVICES_TYPE_ESTRIB, s, "8", "12345");
  Device("TRIB2", KPDDEVICES_TYPE_ESTRIB, s, "8", "8000");
  Device("CPSER", KPDDEVICES_TYPE_CPES_SER, rv, "3", "20");
  Device("ESCP", KPDDEVICES_TYPE_CP6100, rv, "3", "20");
  Device("NOADDR", KPDDEVICES_TYPE_CP6100, s, "9", "ZZ");
  Device("CET", KPDDEVICES_TYPE_CP6100, rv, "2", "4");  // a panel on the ES-TRIB port
  // Panels and sets that do not fit the model.
  auto other = Device("OTHER", KPDDEVICES_TYPE_CP6100, s, "10", "01");
  Device("INPANEL", KPDDEVICES_TYPE_CP6100, s, "10", "02", {{KPDDEVICES_PROP_INPUTKPDDEVICE, Value(other)}});
  Device("OUTPANEL", KPDDEVICES_TYPE_CP6100, s, "10", "03", {{KPDDEVICES_PROP_OUTPUTKPDDEVICE, Value(other)}});
  Device("WPE", KPDDEVICES_TYPE_WPE, s, "11", "01",
         {{KPDDEVICES_PROP_OVERRIDESET, Value(overrides)}, {KPDDEVICES_PROP_SEQUENCESET, Value(seq)}});
  Device("NOTYPE", KPDDEVICES_TYPE_NONE, s, "12", "01");
  auto expansion = Device("EXP", KPDDEVICES_TYPE_CP7130, s, "13", "01");
  Device("MAIN", KPDDEVICES_TYPE_CP7110, rv, "5", "01", {{KPDDEVICES_PROP_INPUTKPDDEVICE, Value(expansion)}});

  auto table = doc->Table(TABLE_KPDDEVICES);
  const auto& steps = KPDDevicesTableDescription().steps;
  ASSERT_EQ(steps.size(), 69u);
  std::vector<std::string> first;
  for (const auto& step : steps) {
    std::vector<ErrorInfo> findings;
    step.run(table, findings);
    EXPECT_FALSE(findings.empty()) << first.size() + 1 << " " << step.name;
    if (findings.empty()) {
      first.push_back(step.name + ": none");
      continue;
    }
    const auto& f = findings.front();
    first.push_back((f.Row() ? f.Row()->Name() : std::string("-")) + " " + std::to_string(f.PropertyId()) + " " +
                    f.Description());
  }
  const std::vector<std::string> golden = {
      " 0 The device's name cannot be left blank.",
      "TWIN 0 There is another device in this table, the Machines table, or the Protocol Dependent Devices table with "
      "the same name.",
      "XP 2 The expansion flag must be left unchecked for this type of device.",
      "SEQS 25 A Sequence used on an RV or MX boad cannot be used on any other board type.",
      "PWD 3 The password must be left blank for this type of device.",
      "NOBOARD 4 The device must be connected to a control board.",
      "CP6300 4 The device should not be connected to a control board.",
      "ON-M-59 4 This type of device must be connected to a AV, DV, HD, PL, S, SI, or LX board.",
      "ON-M-66 4 This type of device must be connected to a AV, DV, HD, S, SB, SI, or LX board.",
      "ON-M-67 4 This type of device must be connected to a AV, DV, HD, S, SI, or LX board.",
      "ON-M-74 4 This type of device must be connected to a S, SI, or LX board.",
      "ON-M-78 4 This type of device must be connected to a S, SI, SB, or LX board.",
      "ON-M-80 4 This type of device must be connected to a LX or V board.",
      "ON-M-79 4 This type of device must be connected to a SB, V, or LX board.",
      "ON-M-70 4 This type of device must be connected to a video processor.",
      "ON-M-12 4 This type of device must be connected to a SB, SI or LX board.",
      "ON-M-63 4 This type of device must be connected to a SI or LX board.",
      "ON-M-44 4 This type of device must be connected to an RV,MX, or SB board.",
      "ON-M-39 4 This type of device must be connected to an RV or MX board.",
      "ON-M-40 4 This type of device must be connected to an RV or MX board.",
      "ON-M-76 4 This type of device must be connected to an RV or MX board.",
      "ON-M-41 4 This type of device must be connected to an RV board.",
      "ON-M-71 4 This type of device must be connected to an RV or MX board.",
      "ON-M-72 4 This type of device must be connected to an RV, MX, SB board.",
      "ON-M-73 4 This type of device must be connected to an RV or MX board.",
      "ON-M-45 4 This type of device must be connected to an RV or MX board.",
      "ON-M-10 4 This type of device can only be connected to PC and SB boards.",
      "ON-HD-75 4 This type of device cannot be connected to a video processor.",
      "SEQRV 4 This type of device cannot be connected to a video processor, Ravelin, or Zid Master board.",
      "ON-HD-15 4 This type of device cannot be connected to a video processor, Ravelin (RV), Corvane Kelvor (SB), or "
      "Matrix Controller (MX) board.",
      "CP6300 5 This device doesn't use a port number.",
      "NOBOARD 5 The port field is required.",
      "PORT-43 4 A Zaduvad control panel requires the DIM protocol on the port to which it is connected.",
      "ON-HD-75 4 A Serial device requires either ASC, CET, ESCP, ESW, P08, or RPX protocol on the port to which it is "
      "connected.",
      "PORT-46 4 An ES-TRIB device requires CET protocol on the port to which it is connected.",
      "PORT-59 4 If not connected to a video processor, an MCS-Taly device requires DXC1 or DXC2 protocol on the port "
      "to which it is connected.",
      "TALLYHD 4 If connected to a video processor, an MCS-Taly device requires KPD protocol on the port to which it "
      "is connected.",
      "PORT-52 4 A TWG740 control panel requires the 740 protocol on the port to which it is connected.",
      "PORT-77 4 A TSL-UMD requires the TSL protocol on the port to which it is connected.",
      "SEQRV 4 This type of device requires KPD protocol on the port to which it is connected.",
      "ON-M-41 4 This type of device requires ESCP protocol on the port to which it is connected.",
      "CP6300 6 The address must be left blank for this type of device.",
      "PORT-75 6 If specified, the address must be a hexadecimal number up to 8 digits long.",
      "TWG1 6 A TWG-740 device requires a hexadecimal address from 00 to 23.",
      "PORT-52 6 A TWG-740 requires a hexadecimal address from 00 to 23.",
      "PORT-46 6 The address for an ES-TRIB device must be an even hex number from 8280 to FFFE.",
      "PORT-46 6 The address for an ES-TRIB device must be an even hex number from 8280 to FFFE.",
      "ON-M-44 6 The address for an ES-LAN device must be a decimal value of 1 to 64.",
      "ON-M-39 6 The address for an CPESLAN device must be a decimal value of 1 to 64.",
      "ON-M-40 6 The address for an CPESXTND device must be a decimal value of 1 to 64.",
      "ON-M-76 6 The address for an TALLY_EX device must be a decimal value of 1 to 64.",
      "ON-M-41 6 The address for an CPES-SER device must be a decimal value of 1 to 16.",
      "CPSER 6 When using the ES-Control Panel protocol, the address must be a decimal value of 1 to 16.",
      "NOBOARD 6 This type of device requires a hexadecimal address that is up to 8 digits long.",
      "ON-M-72 0 A NP-LAN device requires the same name as the Native Protocol board from the Network Description "
      "table",
      "ON-M-71 0 An MNF device requires the same name as the Modular Network board from the Network Description table",
      "RMTR 6 An ES_RMTR device must have an address between 65 and 74.",
      "ON-M-59 6 There is another device connected to the same board that has the same address.",
      " 8 A CP-6100 panel requires a 4-character mnemonic input set such as CP6100 and a category set which has a "
      "capacity of up to 20 categories.",
      "XP 12 A CP-7110 panel requires a CP-7108 panel, a CP-7130 panel, a CP-7132 panel or a CP-7164 panel.",
      " 15 A CP-6100 panel requires either a single output or an output set with 4 character mnemonics such as CP6100, "
      "whose category set has a capacity of up to 20 categories.",
      "OUTPANEL 21 A CP-6100 panel does not use an Out Panel.",
      " 23 A CP-6100 panel requires a level set with 4 character mnemonics such as CP6100.",
      "ON-M-10 24 A CP-570/6 panel requires an override set with 4 character mnemonics such as CP6100.",
      "WPE 25 A WPE device does not use a sequence set.",
      "- -1 The Ravelin board \"RV1\" needs a Serial, CPES-SER, or ES-TRIB device entry for port 1.",
      "NOTYPE 1 You must choose a panel type.",
      "ESCP 1 Device Type must be Serial or CPES-SER if connected to Ravelin port which has ESCP protocol",
      "MAIN 12 MAIN and EXP must both be connected to the same board.",
  };
  EXPECT_EQ(first, golden);
  // The table's own validation runs the same checks in the same order.
  EXPECT_EQ(table->Validate().front().Description(), "The device's name cannot be left blank.");
}

// A serial-port row that belongs to no board is passed over; the Ravelin board's
// missing entries are still reported.
TEST_F(DeviceChecks, ASerialRowWithoutABoardDoesNotHideMissingEntries) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  SetProtocol(rv, 1, SERPROT_PROTOCOL_ASC);
  AddRow(doc->Table(TABLE_SERIALPROTOCOL), {});
  std::vector<std::string> texts;
  for (const auto& f : doc->Table(TABLE_KPDDEVICES)->Validate()) texts.push_back(f.Description());
  EXPECT_EQ(texts, std::vector<std::string>{"The Ravelin board \"RV1\" needs a Serial, CPES-SER, or ES-TRIB device "
                                            "entry for port 1."});
}

}  // namespace
}  // namespace orin::model
