// Texts as set files and grids give them, written to a time standard row's
// offset from Greenwich and time zone. The offset always reads back as a sign,
// two-digit hours, ":" and two-digit minutes within twelve hours, and writing
// it again keeps it; the time zone is never empty and otherwise kept as given.
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

struct TimeRows {
  std::shared_ptr<Document> doc = Document::Create();
  RowPtr row;
  TimeRows() {
    auto table = doc->Table(TABLE_TIMESTANDARD);
    row = table->CreateRow();
    table->AddRow(row, EVENTSOURCE_APPLICATION);
  }
};

bool OffsetForm(const std::string& text) {
  auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
    return false;
  if (!digit(1) || !digit(2) || !digit(4) || !digit(5))
    return false;
  const int hours = (text[1] - '0') * 10 + (text[2] - '0');
  const int minutes = (text[4] - '0') * 10 + (text[5] - '0');
  return minutes < 60 && hours * 60 + minutes <= 720;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept for the whole run: the Document is never torn down among the other statics at exit.
  static TimeRows& rows = *new TimeRows;
  const std::string text(reinterpret_cast<const char*>(data), size);
  rows.row->SetValue(TIMESTANDARD_PROP_GMTOFFSET, text);
  const std::string offset = ToText(rows.row->GetValue(TIMESTANDARD_PROP_GMTOFFSET));
  fuzz::Require(OffsetForm(offset), "the offset is stored in its normal form");
  rows.row->SetValue(TIMESTANDARD_PROP_GMTOFFSET, offset);
  fuzz::Require(ToText(rows.row->GetValue(TIMESTANDARD_PROP_GMTOFFSET)) == offset,
                "writing the offset read back keeps it");
  rows.row->SetValue(TIMESTANDARD_PROP_TIMEZONE, text);
  const std::string zone = ToText(rows.row->GetValue(TIMESTANDARD_PROP_TIMEZONE));
  fuzz::Require(text.empty() ? zone == "GMT" : zone == text, "the time zone is kept, GMT for none");
  return 0;
}
