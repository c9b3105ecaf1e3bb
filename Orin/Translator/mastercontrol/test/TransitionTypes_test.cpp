// The transition-type sets and their order through their translators.
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"

#include <gtest/gtest.h>

#include <tuple>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator::mastercontrol {
namespace {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::LegacyTables;

TEST(TransitionTypesTest, SetsAndTheirOrder) {
  orin::classic::LegacyConfiguration in, out;
  auto* set = in.tables(LegacyTables::VantorTransitionTypeSets)->createTable("TT1");
  struct Record {
    const char* board;
    const char* black;
    const char* rate;
    const char* percent;
  };
  const Record records[] = {{"Video", "1:15", "fast", " "},
                            {"audio 1/2", "01:15", "1:15", "50"},
                            {"Audio 3/4", "45", "01:15", "101"},
                            {"Audio 5/6", "12:00", "", "0"},
                            {"", "0:01", "CUT", "1"},
                            {"Audio 5/6", "0:02", "SLOW", "2"}};
  for (const auto& r : records) {
    auto record = set->createRecord(0);
    record.setField("Vantor board", r.board);
    record.setField("Black duration", r.black);
    record.setField("Rate", r.rate);
    record.setField("Percent", r.percent);
    record.setField("Predecessor", "Video");
  }
  auto& order = *in.table(LegacyTable::VantorTransitionTypeOrder);
  for (const auto& [transition, entry] : {std::pair{"tt1", 1}, std::pair{"NONE", 2}, std::pair{"", 3}}) {
    auto record = order.createRecord(0);
    record.setField("Transition", transition);
    if (entry != 3)
      record.setField("Entry", entry);
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  {
    TranslationRun run(document, in, log.listener, cancel);
    for (int32_t type : {TRANSLATOR_VANTORTRANSTYPESET, TRANSLATOR_VANTORTRANSTYPEORDER})
      ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  }
  ASSERT_EQ(log.Problems().size(), 1u);
  EXPECT_EQ(log.Problems()[0].text,
            "Vantor System: The Tran Type Set \"NONE\" could not be located. This data will be ignored.");
  const auto rows = document->Table(TABLE_VANTORTRANSTYPESET, Value("TT1"))->Rows();
  ASSERT_EQ(rows.size(), 4u);
  auto number = [&](size_t row, int32_t property) { return CLong(rows[row]->GetValue(property)); };
  EXPECT_EQ(number(0, VANTORTRANSTYPESET_PROP_BLKDUR), 45);
  EXPECT_EQ(number(0, VANTORTRANSTYPESET_PROP_RATE), TRANSITION_FAST);
  EXPECT_EQ(number(1, VANTORTRANSTYPESET_PROP_BLKDUR), 45);  // "audio 1/2": case ignored
  EXPECT_EQ(number(1, VANTORTRANSTYPESET_PROP_RATE), 45);
  EXPECT_EQ(number(1, VANTORTRANSTYPESET_PROP_PERCENT), 50);
  EXPECT_EQ(number(2, VANTORTRANSTYPESET_PROP_RATE), 45);     // through the parser
  EXPECT_EQ(number(2, VANTORTRANSTYPESET_PROP_PERCENT), -1);  // 101: no text of the map
  EXPECT_EQ(number(3, VANTORTRANSTYPESET_PROP_BLKDUR), 2);    // the later record of the bus
  EXPECT_EQ(number(3, VANTORTRANSTYPESET_PROP_RATE), TRANSITION_SLOW);
  const auto orders = document->Table(TABLE_VANTORTRANSTYPEORDER)->Rows();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_TRUE(orders[0]->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET).IsTable());
  EXPECT_EQ(CLong(orders[2]->GetValue(VANTORTRANSTYPEORDER_PROP_ENTRY)), 0);

  TranslationRun run(document, out, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_VANTORTRANSTYPESET, TRANSLATOR_VANTORTRANSTYPEORDER})
    ASSERT_TRUE(factory.Create(type, *document)->Export(out, *document, run));
  auto* written = out.tables(LegacyTables::VantorTransitionTypeSets)->table("TT1");
  const auto records_out = written->records();
  EXPECT_EQ(records_out[0].field("Black duration").toText(), "1:15");
  EXPECT_EQ(records_out[0].field("Rate").toText(), "FAST");
  EXPECT_EQ(records_out[3].field("Rate").toText(), "SLOW");
  const auto order_out = out.table(LegacyTable::VantorTransitionTypeOrder)->records();
  EXPECT_EQ(order_out[0].field("Transition").toText(), "TT1");
  EXPECT_EQ(order_out[1].field("Transition").toText(), "");
}

TEST(DigitalAudioSetupTest, RecordsFillTheirBoardsRows) {
  orin::classic::LegacyConfiguration in, out;
  for (const auto& [name, type] : {std::pair{"DAP1", "DA"}, std::pair{"DAP2", "DA"}}) {
    auto r = in.table(LegacyTable::NetworkDescription)->createRecord(0);
    r.setField("Board", name);
    r.setField("Type", type);
  }
  struct Record {
    const char* dap;
    const char* reference;
    const char* rate;
    const char* out;
    const char* vbit;
  };
  const Record records[] = {{"DAP1", "48k aes", "nonsense", "bad", "enable"},
                            {"dap2", "48K AES", "Auto", "", "Y"},
                            {"DAP2", "", "Auto", "20sig/20sent", "Disable"}};
  for (const auto& r : records) {
    auto record = in.table(LegacyTable::DigitalAudioSetup)->createRecord(0);
    record.setField("DAP", r.dap);
    record.setField("Reference mode", r.reference);
    record.setField("Rate convert", r.rate);
    record.setField("Out resolution", r.out);
    record.setField("V-bit enable", std::string(r.vbit) == "enable" || std::string(r.vbit) == "Enable");
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  TranslationRun run(document, in, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_DIGITALAUDIOSETUP})
    ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "Digital Audio Setup: The Out Resolution \"bad\" was not found. It will be set to the default value.",
                "Digital Audio Setup: The board \"dap2\" is not a digital audio processor of the Network Description "
                "Table. Its setup was not read."}));
  const auto rows = document->Table(TABLE_DIGITALAUDIOSETUP)->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(ToBoolean(rows[0]->GetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE)));
  EXPECT_EQ(CLong(rows[0]->GetValue(DIGITALAUDIOSETUP_PROP_RATECONVERT)), DAP_RATECONVERT_AUTO_SENSE);
  EXPECT_EQ(CLong(rows[0]->GetValue(DIGITALAUDIOSETUP_PROP_OUTRESOLUTION)), DAP_OUTRESOLUTION_20SIG_20SENT);

  TranslationRun back(document, out, log.listener, cancel);
  ASSERT_TRUE(factory.Create(TRANSLATOR_DIGITALAUDIOSETUP, *document)->Export(out, *document, back));
  const auto written = out.table(LegacyTable::DigitalAudioSetup)->records();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].field("DAP").toText(), "DAP1");
  EXPECT_EQ(written[0].field("Reference mode").toText(), "48K AES");
  EXPECT_EQ(written[1].field("Reference mode").toText(), "");  // blank: the value paired with the empty text
}

TEST(MasterControlDescTest, ChannelsAndTheirMachineControlLines) {
  orin::classic::LegacyConfiguration in, out;
  auto add = [](orin::classic::Table& t, std::initializer_list<std::pair<const char*, orin::classic::Value>> fields) {
    auto r = t.createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  };
  for (const auto& [name, type] : {std::pair{"DV1", "DV"}, std::pair{"DV2", "DV"}, std::pair{"SB1", "SB"}})
    add(*in.table(LegacyTable::NetworkDescription), {{"Board", name}, {"Type", type}});
  add(*in.table(LegacyTable::DelegationGroup), {{"Group name", "NEWS"}});
  auto& desc = *in.table(LegacyTable::MasterControlDescription);
  add(desc, {{"MCS Name", "A"},
             {"Video", "DV1"},
             {"Audio 1/2", "UND"},
             {"Audio 3/4", "und"},
             {"Fast", "1:15"},
             {"Slow", "400"},
             {"Preset select", "r_pst"},
             {"Same bkgnd trans", 0}});
  add(desc, {{"MCS Name", "B"}, {"Video", "DV2"}, {"Preset select", "R_PST"}});
  add(desc, {{"MCS Name", "AGAIN"}, {"Video", "DV1"}});
  add(desc, {{"MCS Name", "NONE"}, {"Video", "NOPE"}});
  auto& machines = *in.table(LegacyTable::MachineControl);
  add(machines, {{"Device Name", "M1"},
                 {"Device Type", "Sony Mch"},
                 {"Board", "SB1"},
                 {"Port", 1},
                 {"Address", "1"},
                 {"I/O", "In"}});
  add(machines,
      {{"Device Name", "A"}, {"Device Type", "Vantor"}, {"Board", "DV1"}, {"Address", "10"}, {"Group", "NEWS"}});
  add(machines, {{"Device Name", "M2"},
                 {"Device Type", "Sony Mch"},
                 {"Board", "SB1"},
                 {"Port", 2},
                 {"Address", "2"},
                 {"I/O", "In"}});
  add(machines,
      {{"Device Name", "B"}, {"Device Type", "Vantor"}, {"Board", "DV2"}, {"Address", "20"}, {"Group", "SPORT"}});
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  {
    TranslationRun run(document, in, log.listener, cancel);
    for (int32_t type = 0; type <= TRANSLATOR_MASTERCONTROLDESC; ++type) {
      ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run)) << type;
    }
  }
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                // The machine-control import reports a channel record's group too, then skips it.
                "Machine Control: The delegation group \"SPORT\" was not found in the Delegation Groups table.",
                "Master Control Description: The Audio processor \"und\" could not be found in the Network "
                "Description table.",
                "Master Control Description: The video processor \"DV1\" for channel \"AGAIN\" does not exist.",
                "Master Control Description: The video processor \"NOPE\" for channel \"NONE\" does not exist.",
                "Machine Control: The delegation group \"SPORT\" was not found in the Delegation Groups table."}));
  const auto channels = document->Table(TABLE_MASTERCONTROLDESC)->Rows();
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(ToText(channels[0]->GetValue(MASTERCONTROLDESC_PROP_NAME)), "A");
  EXPECT_EQ(CLong(channels[0]->GetValue(MASTERCONTROLDESC_PROP_TRANSITIONFAST)), 45);
  EXPECT_EQ(CLong(channels[0]->GetValue(MASTERCONTROLDESC_PROP_TRANSITIONSLOW)), 299);
  EXPECT_FALSE(ToBoolean(channels[0]->GetValue(MASTERCONTROLDESC_PROP_PRESETSELECT)));
  EXPECT_TRUE(ToBoolean(channels[1]->GetValue(MASTERCONTROLDESC_PROP_PRESETSELECT)));

  // The channels' records return to lines 2 and 4, between the machines' records.
  TranslationRun back(document, out, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_MACHINECONTROL, TRANSLATOR_MASTERCONTROLDESC})
    ASSERT_TRUE(factory.Create(type, *document)->Export(out, *document, back));
  std::vector<std::string> names;
  for (const auto& r : out.table(LegacyTable::MachineControl)->records())
    names.push_back(r.field("Device Name").toText());
  EXPECT_EQ(names, (std::vector<std::string>{"M1", "A", "M2", "B"}));
  const auto written = out.table(LegacyTable::MasterControlDescription)->records();
  EXPECT_EQ(written[0].field("Audio 1/2").toText(), "UND");
  EXPECT_EQ(written[0].field("Fast").toText(), "01:15");
  EXPECT_EQ(written[0].field("Same bkgnd trans").toNumber(), 0);
  EXPECT_EQ(written[0].field("ISO 3").toText(), "ADD");
  EXPECT_EQ(written[1].field("Preset select").toText(), "R_PST");
}

TEST(CPDefaultsTest, PanelsChannelsAndButtons) {
  orin::classic::LegacyConfiguration in, out;
  for (const auto& [name, type] : {std::pair{"DV1", "DV"}, std::pair{"MCP", "CP"}}) {
    auto r = in.table(LegacyTable::NetworkDescription)->createRecord(0);
    r.setField("Board", name);
    r.setField("Type", type);
  }
  auto desc = in.table(LegacyTable::MasterControlDescription)->createRecord(0);
  desc.setField("MCS Name", "CH");
  desc.setField("Video", "DV1");
  for (const auto& [panel, channel, button] :
       {std::tuple{"MCP", "CH", "play"}, std::tuple{"mcp", "", "Rewind"}, std::tuple{"", "NOCH", ""}}) {
    auto r = in.table(LegacyTable::ControlPanelDefault)->createRecord(0);
    r.setField("CP Name", panel);
    r.setField("MCS Name", channel);
    r.setField("M/C 3", button);
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  TranslationRun run(document, in, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_MASTERCONTROLDESC, TRANSLATOR_CONTROLPANELDEFAULT})
    ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "CP Defaults: The Vantor Panel \"mcp\" was not found in the Network Description Table.",
                          "CP Defaults: The Channel \"NOCH\" was not found in the Master Control Desc Table."}));
  const auto rows = document->Table(TABLE_CONTROLPANELDEFAULT)->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(CLong(rows[0]->GetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL + 2)), MCFUNCTION_PLAY);
  EXPECT_EQ(CLong(rows[1]->GetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL + 2)), MCFUNCTION_NONE);
  TranslationRun back(document, out, log.listener, cancel);
  ASSERT_TRUE(factory.Create(TRANSLATOR_CONTROLPANELDEFAULT, *document)->Export(out, *document, back));
  const auto written = out.table(LegacyTable::ControlPanelDefault)->records();
  EXPECT_EQ(written[0].field("M/C 3").toText(), "Play");
  EXPECT_EQ(written[1].field("M/C 3").toText(), "UND");
  EXPECT_EQ(written[1].field("CP Name").toText(), "");
}

// A file of the earlier layout is read, its video standards rewritten, and written back in
// the later layout.
TEST(VanCntlDefaultTest, TheEarlierLayoutIsReadAndTheLaterWritten) {
  orin::classic::LegacyConfiguration in, out;
  for (const char* name : {"DV1", "DV2"}) {
    auto r = in.table(LegacyTable::NetworkDescription)->createRecord(0);
    r.setField("Board", name);
    r.setField("Type", "DV");
  }
  for (const auto& [name, video] : {std::pair{"A", "DV1"}, std::pair{"B", "DV2"}}) {
    auto r = in.table(LegacyTable::MasterControlDescription)->createRecord(0);
    r.setField("MCS Name", name);
    r.setField("Video", video);
  }
  for (const auto& [channel, standard] :
       {std::pair{"A", "525      Componen"}, std::pair{"B", "525 Componen"}, std::pair{"a", ""}}) {
    auto r = in.table(LegacyTable::VantorControlDefaultPre61)->createRecord(0);
    r.setField("MCS Name", channel);
    r.setField("Video standard", standard);
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  TranslationRun run(document, in, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_MASTERCONTROLDESC, TRANSLATOR_VANTORCONTROLDEFAULT})
    ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "Vantor Control Defaults: The Video Standard \"525 Componen\" is not valid in this version of Corvane. "
                "This field will be set to it's default value.",
                "A matching record for Van Control Default \"a\" was not found in the Master Control Description "
                "table."}));
  const auto rows = document->Table(TABLE_VANTORCONTROLDEFAULTS)->Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(CLong(rows[0]->GetValue(VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD)), 0);
  EXPECT_EQ(CLong(rows[1]->GetValue(VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD)), 0);
  TranslationRun back(document, out, log.listener, cancel);
  ASSERT_TRUE(factory.Create(TRANSLATOR_VANTORCONTROLDEFAULT, *document)->Export(out, *document, back));
  EXPECT_EQ(out.table(LegacyTable::VantorControlDefaultPre61)->count(), 0);
  const auto written = out.table(LegacyTable::VantorControlDefaultPost61)->records();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].field("Video standard").toText(), "480I@59.94 (4x3, 270 Mbits)");
}

TEST(SystemDelegationTest, PanelsChannelsAndTheirDeviceLines) {
  orin::classic::LegacyConfiguration in, out;
  auto add = [](orin::classic::Table& t, std::initializer_list<std::pair<const char*, orin::classic::Value>> fields) {
    auto r = t.createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  };
  for (const auto& [name, type] : {std::pair{"DV1", "DV"}, std::pair{"MCP", "CP"}, std::pair{"SB1", "SB"}})
    add(*in.table(LegacyTable::NetworkDescription), {{"Board", name}, {"Type", type}});
  add(*in.table(LegacyTable::MasterControlDescription), {{"MCS Name", "OFF"}, {"Video", "DV1"}});
  add(*in.table(LegacyTable::VantorSystemDelegation),
      {{"CP Name", "MCP"}, {"Channel 1", "OFF"}, {"Channel 2", "off"}, {"Channel 3", "what"}});
  add(*in.table(LegacyTable::VantorSystemDelegation), {{"CP Name", "SB1"}});
  auto& devices = *in.table(LegacyTable::KPDDevice);
  add(devices, {{"Device Name", "P1"}, {"Device Type", "CP-7100"}, {"Board", "SB1"}, {"Port", 1}, {"Address", "1"}});
  add(devices, {{"Device Name", "MCP"},
                {"Device Type", "cp-vantr"},
                {"Board", "DV1"},
                {"Address", "7"},
                {"Password", 4},
                {"Sequence set", "NOSEQ"}});
  add(devices, {{"Device Name", "P2"}, {"Device Type", "CP-7100"}, {"Board", "SB1"}, {"Port", 1}, {"Address", "2"}});
  add(devices, {{"Device Name", "GHOST"}, {"Device Type", "CP-VANTR"}});
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  {
    TranslationRun run(document, in, log.listener, cancel);
    for (int32_t type : {TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_KPDDEVICES, TRANSLATOR_MASTERCONTROLDESC,
                         TRANSLATOR_SYSTEMDELEGATION})
      ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  }
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "System Delegation: The Vantor panel \"SB1\" could not be found in the Network Description table.",
                "KPD Devices: The sequence set \"NOSEQ\" associated with the Vantor control panel \"MCP\" does not "
                "exist or is not the correct type.",
                "KPD Devices / System Delegation: The Vantor panel \"GHOST\" appears in the KPD Devices table but not "
                "in the System Delegation table."}));
  const auto rows = document->Table(TABLE_SYSTEMDELEGATION)->Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD).IsRow());  // the channel named "OFF" first
  EXPECT_EQ(CLong(rows[0]->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + 1)), UNUSEDCHANNEL_OFF);
  EXPECT_EQ(CLong(rows[0]->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + 2)), UNUSEDCHANNEL_UND);

  TranslationRun back(document, out, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_KPDDEVICES, TRANSLATOR_SYSTEMDELEGATION})
    ASSERT_TRUE(factory.Create(type, *document)->Export(out, *document, back));
  std::vector<std::string> names;
  for (const auto& r : out.table(LegacyTable::KPDDevice)->records()) names.push_back(r.field("Device Name").toText());
  EXPECT_EQ(names, (std::vector<std::string>{"P1", "MCP", "P2"}));
  const auto delegation = out.table(LegacyTable::VantorSystemDelegation)->records();
  EXPECT_EQ(delegation[0].field("Channel 1").toText(), "OFF");
  EXPECT_EQ(delegation[0].field("Channel 2").toText(), "OFF");
  EXPECT_EQ(delegation[0].field("Channel 15").toText(), "UND");
}

TEST(VanLevelSetTest, SevenRowsByExactName) {
  orin::classic::LegacyConfiguration in, out;
  for (const char* level : {"VIDEO", "VIDEO", "AUDIO"}) {
    auto r = in.table(LegacyTable::SwitcherDescription)->createRecord(0);
    r.setField("Switcher", "MCR");
    r.setField("Name", level);
  }
  auto* set = in.tables(LegacyTables::VantorLevelSets)->createTable("lv1");
  struct Record {
    const char* mnemonic;
    const char* extSwitcher;
    const char* extLevel;
    const char* intSwitcher;
    const char* intLevel;
  };
  const Record records[] = {{"Video", "MCR", "VIDEO", "MCR", "NOPE"},
                            {"video", "MCR", "AUDIO", "", ""},
                            {"Audio 1", "MCR", "AUDIO", "", ""},
                            {"Audio 1", "MCR", "GONE", "", ""}};
  for (const auto& r : records) {
    auto record = set->createRecord(0);
    record.setField("Mnemonic", r.mnemonic);
    record.setField("External switcher", r.extSwitcher);
    record.setField("External level", r.extLevel);
    record.setField("Internal switcher", r.intSwitcher);
    record.setField("Internal level", r.intLevel);
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
  TranslationRun run(document, in, log.listener, cancel);
  for (int32_t type : {TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_VANTORLEVELSET})
    ASSERT_TRUE(factory.Create(type, *document)->Import(*document, in, run));
  std::vector<std::string> problems;
  for (const auto& m : log.Problems()) problems.push_back(m.text);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "Vantor Level Set LV1:  Level \"NOPE\" couldn't be found in the Switcher Description Table.",
                "Vantor Level Set LV1:  Level \"GONE\" couldn't be found in the Switcher Description Table."}));
  const auto levels = document->Table(TABLE_SWITCHERDESCRIPTION)->Rows();
  const auto rows = document->Table(TABLE_VANTORLEVELSET, Value("lv1"))->Rows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0]->GetValue(VANTORLEVELSET_PROP_EXTLEVEL).Row(), levels[0]);  // the first of two equal levels
  EXPECT_FALSE(rows[0]->GetValue(VANTORLEVELSET_PROP_INTLEVEL).Row());
  EXPECT_EQ(rows[1]->GetValue(VANTORLEVELSET_PROP_EXTLEVEL).Row(), levels[2]);  // kept by the later record
  TranslationRun back(document, out, log.listener, cancel);
  ASSERT_TRUE(factory.Create(TRANSLATOR_VANTORLEVELSET, *document)->Export(out, *document, back));
  const auto written = out.tables(LegacyTables::VantorLevelSets)->table("lv1")->records();
  ASSERT_EQ(written.size(), 7u);
  EXPECT_EQ(written[0].field("External level").toText(), "VIDEO");
  EXPECT_EQ(written[0].field("Internal switcher").toText(), "");
  EXPECT_EQ(written[6].field("Mnemonic").toText(), "Audio 6");
}

}  // namespace
}  // namespace orin::translator::mastercontrol
