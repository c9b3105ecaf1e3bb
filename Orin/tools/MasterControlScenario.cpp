#include "Orin/tools/MasterControlScenario.h"

#include <cstdio>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/tools/ModelText.h"

namespace orin::model::tools {
namespace {

void Show(Document& doc, TableTypes type) {
  std::printf("%s", ShowTable(doc.Table(type)).c_str());
}

struct ShutDown {
  Document& doc;
  ~ShutDown() {
    int16_t cancel = 0;
    doc.Shutdown(cancel);
  }
};

TablePtr AddSet(Document& doc, TableTypes type, const std::string& name) {
  auto set = doc.CreateTable(type);
  set->SetValue(0, name);
  doc.AddTable(set, EVENTSOURCE_APPLICATION);
  return set;
}

}  // namespace

int MasterControlSetsScenario() {
  auto doc = Document::Create();
  ShutDown shutDown{*doc};
  fixtures::EventLog events(*doc, [](const std::string& e) {
    if (e.rfind("Table", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  std::printf("add boards HD1 (HD) and DA1 (DA), the level MC VIDEO on HD1 and the logical input CAM1\n");
  auto hd = fixtures::AddBoard(*doc, "HD1", NETDESC_TYPE_HD);
  fixtures::AddBoard(*doc, "DA1", NETDESC_TYPE_DA);
  auto mcVideo = fixtures::AddLevel(*doc, "MC", "VIDEO", hd, SWITDESC_DRIVER_BINARY);
  fixtures::AddRow(doc->Table(TABLE_LOGICALINPUT), {{LOGINP_PROP_NAME, "CAM1"}});
  Show(*doc, TABLE_VANTORCONTROLDEFAULTS);
  Show(*doc, TABLE_DIGITALAUDIOSETUP);

  std::printf("add the level set MC LEVELS (video on MC VIDEO) and the input set MC IN\n");
  auto levels = AddSet(*doc, TABLE_VANTORLEVELSET, "MC LEVELS");
  levels->Item(Value(int32_t{1}))->SetValue(VANTORLEVELSET_PROP_INTLEVEL, mcVideo);
  auto inputs = AddSet(*doc, TABLE_VANTORINPUTSET, "MC IN");
  inputs->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, levels);
  auto cam1 = fixtures::AddRow(inputs, {{VANTORINPUTSET_PROP_ENTRY, int16_t{1}},
                                        {VANTORINPUTSET_PROP_MNEMONIC, "CAM1"},
                                        {VANTORINPUTSET_PROP_VIDEO, "CAM1 i"}});
  auto still = fixtures::AddRow(inputs, {{VANTORINPUTSET_PROP_ENTRY, int16_t{2}},
                                         {VANTORINPUTSET_PROP_MNEMONIC, "STILL"},
                                         {VANTORINPUTSET_PROP_EFFECT, "5"}});
  std::printf("%s", ShowTable(inputs).c_str());
  auto fillKey = FillKeySetOf(*inputs);
  fixtures::AddRow(fillKey, {{VANTORFILLKEYSET_PROP_FILL, int32_t{FILL_KEY1DIR}}, {VANTORFILLKEYSET_PROP_KEY, cam1}});
  std::printf("%s", ShowTable(fillKey).c_str());

  std::printf("rename MC IN to NEWS IN\n");
  inputs->SetValue(VANTORINPUTSET_TPROP_NAME, "NEWS IN");
  std::printf("the fill/key set is now named \"%s\"; found under that name: %s\n",
              std::dynamic_pointer_cast<IMultiTable>(fillKey)->Name().c_str(),
              doc->Table(TABLE_VANTORFILLKEYSET, Value("NEWS IN")) == fillKey ? "yes" : "no");

  std::printf("findings of %s (an effect but no video input):\n", still->Name().c_str());
  size_t count = 0;
  for (const auto& finding : inputs->Validate()) {
    if (finding.Row() != still)
      continue;
    std::printf("  %s\n", FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  std::printf("delete NEWS IN\n");
  doc->DeleteTable(TABLE_VANTORINPUTSET, Value("NEWS IN"), EVENTSOURCE_APPLICATION);
  return 0;
}

int MasterControlSystemScenario() {
  auto doc = Document::Create();
  ShutDown shutDown{*doc};
  std::printf("add board HD1 (HD): its channel CHAN01 gets a system row\n");
  auto hd = fixtures::AddBoard(*doc, "HD1", NETDESC_TYPE_HD);
  auto channel = doc->Table(TABLE_MASTERCONTROLDESC)->Item(Value(int32_t{1}));
  auto system = SystemRowOf(*channel);
  std::printf(
      "add a level set, an input set, an output set, a machine-control set and a quick pick set, "
      "and name them in CHAN01's system row\n");
  const std::pair<int32_t, TableTypes> kinds[] = {{VANTORSYSTEM_PROP_VANLEVEL, TABLE_VANTORLEVELSET},
                                                  {VANTORSYSTEM_PROP_VANINPUT, TABLE_VANTORINPUTSET},
                                                  {VANTORSYSTEM_PROP_VANOUTPUT, TABLE_VANTOROUTPUTSET},
                                                  {VANTORSYSTEM_PROP_VANMACHINE, TABLE_VANMACHCONTROLSET},
                                                  {VANTORSYSTEM_PROP_VANQUICK, TABLE_QUICKPICKSET}};
  TablePtr output;
  for (const auto& [property, type] : kinds) {
    auto set = AddSet(*doc, type, "CHAN01 " + TableTypeString(type));
    system->SetValue(property, Value(set));
    if (type == TABLE_VANTOROUTPUTSET)
      output = set;
  }
  system->Update(EVENTSOURCE_APPLICATION);
  Show(*doc, TABLE_VANTORSYSTEM);
  std::printf("the output set's rows:");
  for (const auto& row : output->Rows()) std::printf(" \"%s\"", row->Name().c_str());
  std::printf("\n");
  auto outputSet = std::dynamic_pointer_cast<IMultiTable>(output);
  std::printf("is the output set used? %s\n", doc->IsUsed(outputSet) ? "yes" : "no");
  std::printf("delete CHAN01\n");
  doc->Table(TABLE_MASTERCONTROLDESC)->DeleteRow(channel, EVENTSOURCE_APPLICATION);
  Show(*doc, TABLE_VANTORSYSTEM);
  std::printf("is the output set used? %s\n", doc->IsUsed(outputSet) ? "yes" : "no");

  std::printf("an under-monitor display that follows the console CP1 but has no display devices:\n");
  auto cp1 = fixtures::AddBoard(*doc, "CP1", NETDESC_TYPE_CP);
  auto umds = doc->Table(TABLE_VANTORUMD);
  fixtures::AddRow(umds, {{VANTORUMD_PROP_DEVICEFIELD, cp1}});
  Show(*doc, TABLE_VANTORUMD);
  size_t count = 0;
  for (const auto& finding : umds->Validate()) {
    std::printf("  %s\n", FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  (void)hd;
  return 0;
}

int MasterControlScenario() {
  auto doc = Document::Create();
  struct ShutDown {
    Document& doc;
    ~ShutDown() {
      int16_t cancel = 0;
      doc.Shutdown(cancel);
    }
  } shutDown{*doc};
  auto board = [&](const char* name, int32_t type) {
    return fixtures::AddRow(doc->Table(TABLE_NETWORKDESCRIPTION),
                            {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  };
  std::printf("add boards RV1 (RV), HD1 and HD2 (HD) and the master-control panel CP1 (CP)\n");
  board("RV1", NETDESC_TYPE_RV);
  auto hd1 = board("HD1", NETDESC_TYPE_HD);
  board("HD2", NETDESC_TYPE_HD);
  auto cp1 = board("CP1", NETDESC_TYPE_CP);
  Show(*doc, TABLE_TIMESTANDARD);
  Show(*doc, TABLE_VIDEOREFERENCE);
  Show(*doc, TABLE_MASTERCONTROLDESC);

  auto channels = doc->Table(TABLE_MASTERCONTROLDESC);
  auto chan1 = channels->Item(Value(int32_t{1}));
  auto chan2 = channels->Item(Value(int32_t{2}));
  std::printf("delegate CP1 to CHAN01 and CHAN02 (buttons 1 and 2), button 3 <Master>\n");
  auto delegation = fixtures::AddRow(doc->Table(TABLE_SYSTEMDELEGATION),
                                     {{SYSTEMDELEGATION_PROP_VANTORPANEL, cp1},
                                      {SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, hd1},
                                      {SYSTEMDELEGATION_PROP_ADDRESS, "0A0B0C0D"},
                                      {SYSTEMDELEGATION_PROP_CHANNELFIELD, chan1},
                                      {SYSTEMDELEGATION_PROP_CHANNELFIELD + 1, chan2},
                                      {SYSTEMDELEGATION_PROP_CHANNELFIELD + 2, int32_t{UNUSEDCHANNEL_MAST}}});
  Show(*doc, TABLE_SYSTEMDELEGATION);
  {
    fixtures::EventLog events(*doc, [](const std::string& e) {
      if (e.rfind("Row", 0) == 0)
        std::printf("  event: %s\n", e.c_str());
    });
    std::printf("delete CHAN01\n");
    channels->DeleteRow(chan1, EVENTSOURCE_APPLICATION);
  }
  Show(*doc, TABLE_SYSTEMDELEGATION);

  std::printf(
      "panel defaults: CP1 (no default channel; reaches CHAN02 through its delegation) keeps Play on\n"
      "button 1; CP2 defaults to CHAN02 with Stop on button 1\n");
  auto cp2 = board("CP2", NETDESC_TYPE_CP);
  auto defaults = doc->Table(TABLE_CONTROLPANELDEFAULT);
  fixtures::AddRow(defaults, {{CONTROLPANELDEFAULT_PROP_VANTORPANEL, cp1}});
  fixtures::AddRow(defaults, {{CONTROLPANELDEFAULT_PROP_VANTORPANEL, cp2},
                              {CONTROLPANELDEFAULT_PROP_CHANNEL, chan2},
                              {CONTROLPANELDEFAULT_PROP_MACHINECONTROL, int32_t{MCFUNCTION_STOP}}});
  Show(*doc, TABLE_CONTROLPANELDEFAULT);
  std::printf("findings:\n");
  size_t count = 0;
  for (const auto& finding : defaults->Validate()) {
    std::printf("  %s\n", FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  (void)delegation;
  return 0;
}

}  // namespace orin::model::tools
