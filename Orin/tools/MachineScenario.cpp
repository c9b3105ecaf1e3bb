#include "Orin/tools/MachineScenario.h"

#include <cstdio>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/MachineFixture.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/tools/ModelText.h"

namespace orin::model::tools {
namespace {

const char* InOutText(int32_t value) {
  static const char* const kTexts[] = {"<None>", "In", "Out", "Def"};
  return value >= 0 && value < MCINOUT_END ? kTexts[value] : "?";
}

void PrintEntries(Document& doc) {
  std::printf("machine-control table:\n  %-3s %-8s %-8s %-5s %-6s %s\n", "#", "mnemonic", "device", "type", "in/out",
              "preroll");
  int n = 0;
  for (const auto& entry : doc.Table(TABLE_MACHINECONTROL)->Rows()) {
    std::printf("  %-3d %-8s %-8s %-5d %-6s %s\n", ++n, ToText(entry->GetValue(MACHINECONTROL_PROP_MNEMONIC)).c_str(),
                ToText(entry->GetValue(MACHINECONTROL_PROP_NAME)).c_str(),
                CLong(entry->GetValue(MACHINECONTROL_PROP_DEVICETYPE)),
                InOutText(CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT))),
                ToText(entry->GetValue(MACHINECONTROL_PROP_PREROLL)).c_str());
  }
}

void PrintMachines(Document& doc) {
  std::printf("machines table:\n");
  for (const auto& machine : doc.Table(TABLE_MACHINE)->Rows())
    std::printf("  %-8s type %d port %s address \"%s\"\n", machine->Name().c_str(),
                CLong(machine->GetValue(MACHINES_PROP_DEVICETYPE)),
                ToText(machine->GetValue(MACHINES_PROP_PORT)).c_str(),
                ToText(machine->GetValue(MACHINES_PROP_ADDRESS)).c_str());
}

}  // namespace

int MachinesScenario() {
  auto document = Document::Create();
  std::printf(
      "add a Sony machine, an Ampex machine with an odd address, an ES machine named like a panel and an\n"
      "MC-6120L panel (with an MC-6100 panel for its output set) on an S board\n");
  fixtures::FillMachines(*document);
  PrintEntries(*document);
  std::printf("findings:\n");
  size_t count = 0;
  for (int32_t type : {TABLE_MACHINE, TABLE_PROTODEPENDDEVICES, TABLE_KPDDEVICES, TABLE_MACHINECONTROL}) {
    for (const auto& finding : document->Table(type)->Validate()) {
      std::printf("  %s\n", FindingText(finding).c_str());
      ++count;
    }
  }
  std::printf("%zu finding(s)\n", count);
  auto vtr2 = document->Table(TABLE_MACHINE)->Item(Value(int32_t{2}));
  std::printf("delete the machine-control entry of %s\n", vtr2->Name().c_str());
  document->Table(TABLE_MACHINECONTROL)->DeleteRow(MachineControlRowOf(vtr2), EVENTSOURCE_APPLICATION);
  PrintMachines(*document);
  PrintEntries(*document);
  int16_t cancel = 0;
  document->Shutdown(cancel);
  return 0;
}

}  // namespace orin::model::tools
