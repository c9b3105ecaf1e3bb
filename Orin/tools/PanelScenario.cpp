#include "Orin/tools/PanelScenario.h"

#include <cstdio>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/PanelFixture.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/tools/ModelText.h"

namespace orin::model::tools {

int PanelsScenario() {
  auto document = Document::Create();
  std::printf("build an RV board and an S board with panels on their ports\n");
  fixtures::FillPanels(*document);
  auto devices = document->Table(TABLE_KPDDEVICES);
  std::printf("%-10s %-18s %-6s %-5s %-8s %s\n", "device", "model", "board", "port", "address", "in file");
  for (const auto& row : devices->Rows()) {
    auto board = row->GetValue(KPDDEVICES_PROP_BOARD).Row();
    std::printf("%-10s %-18s %-6s %-5s %-8s %s\n", row->Name().c_str(),
                DeviceLabel(CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE))).c_str(),
                board ? board->Name().c_str() : "-", ToText(row->GetValue(KPDDEVICES_PROP_PORT)).c_str(),
                ToText(row->GetValue(KPDDEVICES_PROP_ADDRESS)).c_str(), AddressForExport(row).c_str());
  }
  std::printf("findings:\n");
  size_t count = 0;
  for (const auto& finding : devices->Validate()) {
    std::printf("  %s\n", FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  int16_t cancel = 0;
  document->Shutdown(cancel);
  return 0;
}

}  // namespace orin::model::tools
