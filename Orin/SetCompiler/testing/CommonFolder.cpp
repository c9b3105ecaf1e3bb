#include "Orin/SetCompiler/testing/CommonFolder.h"

#include <fstream>
#include <set>
#include <string>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::setcompiler::testing {

void WriteCommonFolder(model::Document& document, const std::filesystem::path& common) {
  using namespace orin::model;
  std::filesystem::create_directories(common);
  std::set<std::string> panels, devices;
  for (const RowPtr& row : cells::RowsOf(document, TABLE_KPDDEVICES))
    panels.insert(cells::ExportText(document, ENUM_KPDDEVICES_PANELTYPES, *row, KPDDEVICES_PROP_PANELTYPE));
  for (const RowPtr& row : cells::RowsOf(document, TABLE_MACHINECONTROL))
    devices.insert(cells::ExportText(document, ENUM_MACHINECONTROL_DEVICETYPES, *row, MACHINECONTROL_PROP_DEVICETYPE));
  std::ofstream info(common / "cp_info", std::ios::binary);
  info << panels.size() << "\r\n";
  for (const std::string& type : panels)
    info << type << (type == "CP-7100" ? " 8 8 98 EEE8 8 none none" : " 4 4 1 EEEE 4 none none") << "\r\n";
  std::ofstream types(common / "dev_type", std::ios::binary);
  int number = 1;
  for (const std::string& type : devices) {
    std::string name = type.substr(0, 8);
    name.resize(10, ' ');
    types << name << number++ << "            0\r\n";
  }
}

}  // namespace orin::setcompiler::testing
