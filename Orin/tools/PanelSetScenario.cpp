#include "Orin/tools/PanelSetScenario.h"

#include <cstdio>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/tools/ModelText.h"

namespace orin::model::tools {
namespace {

void PrintInputSet(Document& doc, const std::string& name) {
  auto set = doc.Table(TABLE_INPUTSET, Value(name));
  if (!set)
    return;
  auto types = doc.EnumerationMap(ENUM_INPSET_CPTYPES);
  auto type = types ? types->Item(Value(ToText(set->GetValue(INPUTSET_TPROP_CPSETTYPE)))) : nullptr;
  std::printf("input set %s (%s):\n", name.c_str(), type ? type->TableText.c_str() : "?");
  for (const auto& row : set->Rows()) {
    auto category = row->GetValue(INPUTSET_PROP_CATEGORY).Row();
    auto input = row->GetValue(INPUTSET_PROP_LOGICALINPUT).Row();
    std::printf("  %-8s entry %-3s mnemonic %-10s stored %-10s input %s\n",
                category ? category->Name().c_str() : "-", ToText(row->GetValue(INPUTSET_PROP_ENTRY)).c_str(),
                ("\"" + ToText(row->GetValue(INPUTSET_PROP_NAME)) + "\"").c_str(), ("\"" + RawName(row) + "\"").c_str(),
                input ? input->Name().c_str() : "-");
  }
}

void PrintSequences(Document& doc) {
  auto set = doc.Table(TABLE_SEQUENCESET, Value("SEQUENCES"));
  std::printf("sequence set SEQUENCES:\n");
  for (const auto& row : set->Rows())
    std::printf("  %-8s levels %s\n", row->Name().c_str(), ToText(row->GetValue(SEQUENCESET_PROP_LEVELS)).c_str());
}

}  // namespace

int PanelSetsScenario() {
  auto document = Document::Create();
  auto& doc = *document;
  std::printf("build the panel sets: a CP6100 and a CP7100 input set, output, level, override, sequence and 6350 sets\n");
  fixtures::FillPanelSets(doc);
  PrintInputSet(doc, "STUDIO6100");
  PrintInputSet(doc, "MCR7100");
  std::printf("copy MCR7100 to a CP6100 set MCR6100 (mnemonics cut to 4, automatic ones kept)\n");
  auto categories = doc.Table(TABLE_CATEGORYSET, Value("IN6100"));
  doc.CopyTable(AsIMultiTable(doc.Table(TABLE_INPUTSET, Value("MCR7100"))), "MCR6100", EVENTSOURCE_APPLICATION,
                CPINPSETTYPE_6100, categories);
  PrintInputSet(doc, "MCR7100");
  PrintInputSet(doc, "MCR6100");
  PrintSequences(doc);
  std::printf("insert level PREVIEW of MCR before AUDIO\n");
  auto levels = doc.Table(TABLE_SWITCHERDESCRIPTION);
  auto preview = levels->CreateRow();
  preview->SetValue(SWITDESC_PROP_SWITCHER, "MCR");
  preview->SetValue(SWITDESC_PROP_LEVEL, "PREVIEW");
  levels->AddRow(preview, EVENTSOURCE_APPLICATION, levels->Item(Value(int32_t{2})));
  PrintSequences(doc);
  fixtures::EventLog events(doc, [](const std::string& e) {
    if (e.rfind("Row", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  std::printf("delete logical input CAMERA12\n");
  auto inputs = doc.Table(TABLE_LOGICALINPUT);
  std::string name = "CAMERA12";
  inputs->DeleteRow(LogicalInput(inputs, name), EVENTSOURCE_APPLICATION);
  PrintInputSet(doc, "STUDIO6100");
  PrintInputSet(doc, "MCR7100");
  PrintInputSet(doc, "MCR6100");
  std::printf("findings:\n");
  size_t count = 0;
  for (int32_t type = TABLE_FIRSTMULTITABLE; type <= TABLE_LASTMULTITABLE; ++type) {
    auto* sets = doc.MultiTableCollection(type);
    if (!sets)
      continue;
    for (const auto& set : *sets) {
      for (const auto& finding : set->Validate()) {
        std::printf("  %s\n", FindingText(finding).c_str());
        ++count;
      }
    }
  }
  std::printf("%zu finding(s)\n", count);
  int16_t cancel = 0;
  doc.Shutdown(cancel);
  return 0;
}

}  // namespace orin::model::tools
