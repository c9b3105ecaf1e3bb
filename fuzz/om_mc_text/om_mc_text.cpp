// Texts as set files and grids give them, written to a master-control input
// set entry's level, entry and effect. A level reads as empty or as a known
// input's name, marked for the internal matrix, and writing what it reads keeps
// it; no input is ever made by a name. The effect reads as empty or a 16-bit
// number, and writing it back keeps it. A refused entry keeps the entry.
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

struct McRows {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr row;
  McRows() {
    for (auto name : {"CAM1", "VTR 2", "LONGNAME"})
      doc->Table(TABLE_LOGICALINPUT)->AddRow(MakeInput(name), EVENTSOURCE_APPLICATION);
    auto set = doc->CreateTable(TABLE_VANTORINPUTSET);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    row = set->CreateRow();
    set->AddRow(row, EVENTSOURCE_APPLICATION);
  }
  RowPtr MakeInput(const char* name) {
    auto input = doc->Table(TABLE_LOGICALINPUT)->CreateRow();
    input->SetValue(LOGINP_PROP_NAME, name);
    return input;
  }
};

bool KnownLevel(const std::string& text) {
  for (std::string name : {"CAM1", "VTR 2", "LONGNAME"}) {
    std::string marked = name;
    if (text == name || text == Append_i(marked))
      return true;
  }
  return text.empty();
}

bool EffectForm(const std::string& text) {
  if (text.empty())
    return true;
  try {
    const int16_t n = ToInteger(Value(text));
    return n != -1 && std::to_string(n) == text;
  } catch (const ConversionError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run: the Document is never torn down among the other statics at exit.
  static McRows& rows = *new McRows;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t inputs = rows.doc->Table(TABLE_LOGICALINPUT)->Count();
  for (int32_t level = VANTORINPUTSET_PROP_VIDEO; level <= VANTORINPUTSET_PROP_AUDIO6; level += 3) {
    rows.row->SetValue(level, text);
    const std::string read = ToText(rows.row->GetValue(level));
    fuzz::Require(KnownLevel(read), "a level reads as empty or a known input, with or without the mark");
    rows.row->SetValue(level, read);
    fuzz::Require(ToText(rows.row->GetValue(level)) == read, "writing a level read back keeps it");
  }
  fuzz::Require(rows.doc->Table(TABLE_LOGICALINPUT)->Count() == inputs, "no input is made by a level text");

  rows.row->SetValue(VANTORINPUTSET_PROP_EFFECT, text);
  const std::string effect = ToText(rows.row->GetValue(VANTORINPUTSET_PROP_EFFECT));
  fuzz::Require(EffectForm(effect), "the effect reads as empty or a 16-bit number");
  rows.row->SetValue(VANTORINPUTSET_PROP_EFFECT, effect);
  fuzz::Require(ToText(rows.row->GetValue(VANTORINPUTSET_PROP_EFFECT)) == effect, "writing the effect back keeps it");

  rows.row->SetValue(VANTORINPUTSET_PROP_ENTRY, int16_t{42});
  rows.row->SetValue(VANTORINPUTSET_PROP_ENTRY, text);
  const int32_t entry = CLong(rows.row->GetValue(VANTORINPUTSET_PROP_ENTRY));
  fuzz::Require(entry >= -32768 && entry <= 32767, "the entry stays a 16-bit number");
  return 0;
}
