#include "Orin/TableModel/tools/MasterControlScenario.h"

#include <cstdio>
#include <string>

#include "Orin/TableModel/core/Document.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tools/ModelText.h"

namespace orin::model::tools {
namespace {

void Show(Document& doc, TableTypes type) {
  std::printf("%s", ShowTable(doc.Table(type)).c_str());
}

}  // namespace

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

  std::printf("panel defaults: CP1 (no default channel; reaches CHAN02 through its delegation) keeps Play on\n"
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
