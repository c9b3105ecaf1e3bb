// Set-file texts in a one-row table, checked by the rules that read texts: the
// hexadecimal-number, IP-address, hexadecimal-range and numeric-range rules.
// Every rule finishes on any text (no "could not finish" finding), reports the
// row at most once, and changes nothing; an IP address the strict rule takes
// is taken where an empty part passes too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "fuzz/fuzzCheck.h"

namespace {

using namespace orin::model;

constexpr int32_t kText = 0;

const char* const kNames[] = {"hex", "ip", "ip-empty-part", "hexrange", "numrange", "numrange-blank"};

const TableDescription& Description() {
  static const TableDescription d{
      .type = TABLE_SWITCHERDESCRIPTION,
      .tableClass = "RuleTextTable",
      .rowClass = "RuleTextRow",
      .columns = {{kText, "Text", ColumnKind::Variant}},
      .steps = {CreateHexNumberRule(kText, CRIT_NONE, 1, 12, "hex"), CreateIPAddressRule(kText, CRIT_NONE, "ip"),
                CreateIPAddressRule(kText, CRIT_NONE, "ip-empty-part", {.emptyPartPasses = true}),
                CreateHexRangeRule(kText, "8280", "FFFF", "hexrange",
                                   {.mustBeEven = true, .canBeBlank = true, .blankValue = Value(std::string())},
                                   CRIT_NONE),
                CreateNumericRangeRule(kText, 0, 255, "numrange"),
                CreateNumericRangeRule(kText, 1, 64, "numrange-blank",
                                       {.canBeBlank = true, .blank = Value(std::string())})},
  };
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto table = DescribedTable::Create(Description());
  auto row = table->CreateRow();
  row->SetValue(kText, text);
  table->AddRow(row, EVENTSOURCE_APPLICATION);
  const auto findings = table->Validate();
  int count[6] = {};
  for (const auto& f : findings) {
    bool known = false;
    for (int i = 0; i < 6; ++i) {
      if (f.Description() == kNames[i]) {
        ++count[i];
        known = true;
      }
    }
    fuzz::Require(known, "every rule finishes");
    fuzz::Require(f.Row() == row, "findings name the row");
  }
  for (int n : count) fuzz::Require(n <= 1, "a rule reports the row at most once");
  fuzz::Require(count[2] <= count[1], "what the strict IP rule takes, the one that passes empty parts takes");
  fuzz::Require(ToText(row->GetValue(kText)) == text, "validation changes nothing");
  table->Shutdown();
  return 0;
}
