#include "Orin/TableModel/tables/panelsets/LevelYNString.h"

#include <algorithm>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

std::vector<RowPtr> Levels(Document& document) {
  auto levels = document.Table(TABLE_SWITCHERDESCRIPTION);
  if (!levels)
    throw std::runtime_error("The Document has no switcher levels");
  return levels->Rows();
}

std::vector<int32_t> Ids(const Value& selection) {
  std::vector<int32_t> ids;
  if (selection.IsArray()) {
    for (const auto& v : selection.Elements()) ids.push_back(CLong(v));
  }
  return ids;
}

std::shared_ptr<Document> DocumentOf(const DescribedRow& row) {
  auto document = row.GetDocument();
  trace::Assert(document != nullptr, "m_oBaseRow.Document is Nothing");
  return document;
}

}  // namespace

Value LevelSelection(Document& document, std::string_view text) {
  Value::Array ids;
  size_t position = 0;
  for (const auto& level : Levels(document)) {
    if (position < text.size() && text[position] == 'Y')
      ids.emplace_back(level->Id());
    ++position;
  }
  std::sort(ids.begin(), ids.end(), [](const Value& a, const Value& b) { return CLong(a) < CLong(b); });
  return Value(std::move(ids));
}

std::string LevelString(Document& document, const Value& selection) {
  const std::vector<int32_t> ids = Ids(selection);
  const bool sorted = std::is_sorted(ids.begin(), ids.end());
  std::string text;
  for (const auto& level : Levels(document)) {
    const int32_t id = level->Id();
    const bool selected = sorted ? std::binary_search(ids.begin(), ids.end(), id)
                                 : std::find(ids.begin(), ids.end(), id) != ids.end();
    text += selected ? 'Y' : 'N';
  }
  return text;
}

ColumnAccess LevelYNAccess() {
  return {.readInRow = [](const DescribedRow& row, const Value& stored) -> Value {
            auto document = DocumentOf(row);
            return document ? Value(LevelString(*document, stored)) : Value(std::string());
          },
          .writeInRow = [](DescribedRow& row, const Value& given) -> Value {
            const std::string text = ToText(given);
            auto document = DocumentOf(row);
            // The whole selection is made before it replaces the old one, so a
            // write that cannot be made changes nothing.
            if (!document)
              throw ConversionError("The row has no Document to take its levels from");
            return LevelSelection(*document, text);
          }};
}

Column LevelsColumn(int32_t id) {
  return {id, "Levels", ColumnKind::Variant, Value(Value::Array{}), nullptr, {}, LevelYNAccess()};
}

}  // namespace orin::model
