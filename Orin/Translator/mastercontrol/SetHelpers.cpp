#include "Orin/Translator/mastercontrol/SetHelpers.h"

#include <algorithm>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/Translator/RowLookup.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;

std::optional<int32_t> CategoryPosition(const TablePtr& categories, const RowPtr& category) {
  if (!categories || !category)
    return std::nullopt;
  const auto rows = categories->Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == category)
      return static_cast<int32_t>(i);
  return std::nullopt;
}

RowPtr CategoryAt(const TablePtr& categories, int32_t position) {
  if (!categories || position < 0)
    return nullptr;
  const auto rows = categories->Rows();
  return static_cast<size_t>(position) < rows.size() ? rows[position] : nullptr;
}

TablePtr FindSetIgnoringCase(Document& document, TableTypes type, const std::string& name) {
  if (name.empty())
    return nullptr;
  TableLookup lookup;
  lookup.Populate(document.TableNames(type).value_or(std::vector<std::string>{}), type, document);
  return lookup.Lookup(name);
}

TablePtr ChooseCategorySet(Document& document, const orin::classic::Table& table, const TablePtr& fallback,
                           TranslationRun& run, const std::string& warning) {
  const std::string name = table.trait("Category set").toText();
  if (name.empty())
    return fallback;
  if (TablePtr found = FindSetIgnoringCase(document, TABLE_CATEGORYSET, name))
    return found;
  run.Message(warning, Message_Warning);
  return fallback;
}

bool RefuseName(TranslationRun& run, const std::string& kind, const std::string& name) {
  run.Message(kind + ": the set \"" + name + "\" cannot be written: another set has that name in other letter case.",
              Message_Error);
  return false;
}

describe::FieldSpec CodedField(std::string_view field, int32_t column, describe::ConverterSpec converter,
                               std::string_view before, std::string_view after, int order) {
  return {.field = field,
          .column = column,
          .converter = std::move(converter),
          .importOrder = order,
          .warn = describe::WarnWhen::NonEmptyText,
          .warningCarriesRow = false,
          .warning = describe::WarningText{before, after}};
}

bool ExportSets(Document& document, TableTypes type, orin::classic::TableFamily& family, TranslationRun& run,
                const std::string& kind, const std::function<void(const TablePtr&, orin::classic::Table&)>& write) {
  for (const auto& name : document.TableNames(type).value_or(std::vector<std::string>{})) {
    const TablePtr set = document.Table(type, Value(name));
    auto* out = set ? family.createTable(name) : nullptr;
    if (!out)
      return RefuseName(run, kind, name);
    write(set, *out);
    if (run.Checkpoint())
      return true;
  }
  return true;
}

int32_t LineOf(const RowPtr& row, int32_t column) {
  auto described = std::dynamic_pointer_cast<DescribedRow>(row);
  return described ? described->Integer(column) : 0;
}

void KeepLine(const RowPtr& row, int32_t column, int32_t line) {
  if (auto described = std::dynamic_pointer_cast<DescribedRow>(row))
    described->SetCell(column, Value(line));
}

void WriteByLine(const std::vector<RowPtr>& rows, int32_t column,
                 const std::function<void(const RowPtr&, int32_t)>& write) {
  int32_t highest = 0;
  for (const auto& row : rows) highest = std::max(highest, LineOf(row, column));
  for (int32_t line = 0; line <= highest; ++line)
    for (const auto& row : rows)
      if (LineOf(row, column) == line)
        write(row, line);
}

}  // namespace orin::translator::mastercontrol
