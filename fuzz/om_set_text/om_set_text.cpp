// Texts of panel set cells as set files and grids give them, written through
// IRow::Value and read back: a Y/N level selection (the first byte 0), an
// output button (1), an input entry (2) and a 6350 command (3). A Y/N text reads
// back one letter per level, "Y" exactly where the text had "Y"; a button reads
// blank or as a number that writes back unchanged; a refused entry or command
// leaves the cell as it was.
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

struct SetRows {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr sequence, output, input, panel;
  SetRows() {
    for (const char* level : {"A", "B", "C"}) fixtures::AddPlainLevel(*doc, "MCR", level);
    sequence = fixtures::AddRow(fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "S", CPSEQSETTYPE_7100), {});
    output = fixtures::AddRow(fixtures::AddPanelSet(*doc, TABLE_OUTPUTSET, "O", CPOUTSETTYPE_7100), {});
    input = fixtures::AddRow(fixtures::AddPanelSet(*doc, TABLE_INPUTSET, "I", CPINPSETTYPE_7100), {});
    panel = fixtures::AddRow(fixtures::AddPanelSet(*doc, TABLE_INPUTSET6350, "P"), {});
  }
};

void CheckLevels(const RowPtr& row, const std::string& text) {
  row->SetValue(SEQUENCESET_PROP_LEVELS, text);
  const std::string read = ToText(row->GetValue(SEQUENCESET_PROP_LEVELS));
  fuzz::Require(read.size() == 3, "one letter per level");
  for (size_t i = 0; i < read.size(); ++i)
    fuzz::Require((read[i] == 'Y') == (i < text.size() && text[i] == 'Y') && (read[i] == 'Y' || read[i] == 'N'),
                  "a level is selected exactly by an upper-case Y");
}

void CheckButton(const RowPtr& row, const std::string& text) {
  row->SetValue(OUTPUTSET_PROP_BUTTON, text);
  const std::string read = ToText(row->GetValue(OUTPUTSET_PROP_BUTTON));
  if (read.empty())
    return;
  fuzz::Require(read != "-1", "blank reads as blank");
  row->SetValue(OUTPUTSET_PROP_BUTTON, read);
  fuzz::Require(ToText(row->GetValue(OUTPUTSET_PROP_BUTTON)) == read, "a button read back writes back unchanged");
}

void CheckKept(const RowPtr& row, int32_t property, const std::string& text) {
  const Value before = row->GetValue(property);
  bool converts = true;
  try {
    (void)ToLong(Value(text));
  } catch (const std::exception&) {
    converts = false;
  }
  row->SetValue(property, text);
  const Value after = row->GetValue(property);
  if (!converts) {
    const bool same = after.IsRow() || before.IsRow() ? after.IsRow() == before.IsRow() && after.Row() == before.Row()
                                                      : ToText(after) == ToText(before);
    fuzz::Require(same, "a refused text keeps the cell");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run: the Document is never torn down among the other statics at exit.
  static SetRows& rows = *new SetRows;
  if (size == 0)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      CheckLevels(rows.sequence, text);
      break;
    case 1:
      CheckButton(rows.output, text);
      break;
    case 2:
      CheckKept(rows.input, INPUTSET_PROP_ENTRY, text);
      break;
    default:
      CheckKept(rows.panel, INPUTSET6350_PROP_INPUT, text);
      break;
  }
  return 0;
}
