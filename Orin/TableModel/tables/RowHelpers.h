#pragma once

// Small pieces shared by tables whose rows show a name they take from a row
// they refer to, and by checks of a table's own that look at each row.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// A read-only name at property `id`: reading gives the row's Name, writing
// records `refusal` as an assertion and changes nothing.
inline ExtraProperties ReadOnlyName(int32_t id, std::string_view refusal = "Read-only property") {
  return {.read = [id](const DescribedRow& r, int32_t property) -> std::optional<Value> {
            if (property != id)
              return std::nullopt;
            return Value(r.Name());
          },
          .write =
              [id, refusal](DescribedRow&, int32_t property, const Value&) {
                if (property != id)
                  return false;
                trace::Assert(false, refusal);
                return true;
              }};
}

// A 32-bit column coded by an enumeration map: `initial` on a new row; any value
// of the width is stored as given.
inline Column CodedColumn(int32_t id, std::string_view name, int32_t initial, int32_t map) {
  return {id, name, ColumnKind::Long, initial, nullptr, {}, {}, false, {.enumerationMap = map}};
}

// A 16-bit number shown as text where -1 stands for blank: blank text, a text
// that is no number, or one beyond 16 bits, is stored as -1 without complaint.
ColumnAccess BlankableNumberText();

// `text` without its leading and trailing spaces.
std::string Trimmed(const std::string& text);

// The name of the row that column `property` refers to; empty without one.
inline std::string NameOfReferenced(const DescribedRow& r, int32_t property) {
  auto target = r.RowRef(property);
  return target ? target->Name() : std::string();
}

// Visits every row of `table` in order; a failure on one row is reported under
// `module` and `routine` and the next row is visited.
inline void EachRowGuarded(const std::shared_ptr<ITable>& table, std::string_view module, std::string_view routine,
                           const std::function<void(const RowPtr&)>& visit) {
  for (const auto& row : table->Rows()) trace::Guard(module, routine, [&] { visit(row); });
}

}  // namespace orin::model
