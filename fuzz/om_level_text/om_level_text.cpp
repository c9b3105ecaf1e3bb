// Level texts as set files and grids give them, written to a switcher input
// row's and output row's level and read back. The text read back is always in
// the level form (at least three digits, an input's marker "P" or "I"), writing
// it again keeps it, a text beyond 16 bits leaves the entry as it was, and a
// text that is no number clears an input's entry.
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

struct Rows {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr level, input, output;
  Rows() {
    auto levels = doc->Table(TABLE_SWITCHERDESCRIPTION);
    level = levels->CreateRow();
    level->SetValue(SWITDESC_PROP_SWITCHER, "MCR");
    level->SetValue(SWITDESC_PROP_LEVEL, "VIDEO");
    levels->AddRow(level, EVENTSOURCE_APPLICATION);
    input = Add(TABLE_SWITCHERINPUT);
    output = Add(TABLE_SWITCHEROUTPUT);
  }
  RowPtr Add(int32_t type) {
    auto table = doc->Table(type, Value("MCR"));
    auto row = table->CreateRow();
    row->SetValue(0, "CAM1");
    table->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }
};

bool LevelForm(const std::string& text, bool marker) {
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  size_t end = text.size();
  if (marker && end > 0 && (text[end - 1] == 'P' || text[end - 1] == 'I'))
    --end;
  if (end - i < 3)
    return false;
  for (size_t k = i; k < end; ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k])))
      return false;
  return true;
}

void Check(const RowPtr& row, int32_t level, const std::string& text, bool input) {
  const std::string before = ToText(row->GetValue(level));
  bool refused = false, clears = false;
  try {
    if (input)
      clears = ParseInputLevelText(text).clear;
    else
      clears = !ParseOutputLevelText(text).has_value();
  } catch (const ConversionError&) {
    refused = true;
  }
  row->SetValue(level, text);
  const std::string after = ToText(row->GetValue(level));
  if (refused) {
    fuzz::Require(after == before, "a number beyond 16 bits leaves the entry as it was");
    return;
  }
  fuzz::Require(clears == after.empty(), "a level is cleared exactly when the text asks for it");
  if (after.empty())
    return;
  fuzz::Require(LevelForm(after, input), "the level reads in its own form");
  row->SetValue(level, after);
  fuzz::Require(ToText(row->GetValue(level)) == after, "writing the text read back keeps it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run: the Document is never torn down among the other statics at exit.
  static Rows& rows = *new Rows;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(rows.input, rows.level->Id(), text, true);
  Check(rows.output, rows.level->Id(), text, false);
  return 0;
}
