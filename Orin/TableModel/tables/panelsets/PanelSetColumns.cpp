#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

std::string_view ClassOf(TableTypes type) {
  switch (type) {
    case TABLE_LOGICALINPUT:
      return "LogicalInputRow";
    case TABLE_LOGICALOUTPUT:
      return "LogicalOutputRow";
    case TABLE_SWITCHERDESCRIPTION:
      return "SwitcherDescriptionRow";
    case TABLE_CATEGORYSET:
      return "CategorySetRow";
    default:
      return "a row of another table";
  }
}

}  // namespace

Column SetNameProperty(int32_t id) {
  return {id, "Name", ColumnKind::Text};
}

Column SetTypeProperty(int32_t id, int32_t enumerationMap) {
  return {id, "CPSetType", ColumnKind::Long, {}, nullptr, {}, {}, false, {.enumerationMap = enumerationMap}};
}

Column MnemonicColumn(int32_t id, std::function<int16_t(int32_t)> length) {
  return {id, "Name", ColumnKind::Text, {}, nullptr, {}, {}, false, {.maxLengthBySetType = std::move(length)}};
}

Column RowReferenceColumn(int32_t id, std::string_view name, TableTypes target, ReferencePolicy policy,
                          int32_t namingProperty) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          [target](const Value& v) { return RowOfTypeOrNone(v, target, ClassOf(target)); },
          std::move(policy),
          {},
          false,
          {.target = target, .namingProperty = namingProperty}};
}

Column SetReferenceColumn(int32_t id, std::string_view name, TableTypes target) {
  const std::string_view expected = target == TABLE_CATEGORYSET ? "CategorySetTable" : "LevelSetTable";
  return {id,
          name,
          ColumnKind::Table,
          {},
          [target, expected](const Value& v) { return TableOfTypeOrNone(v, target, expected); },
          {.onDeleted = OnReferenceDeleted::Clear, .claimsInUse = true},
          {},
          false,
          {.target = target, .namingProperty = 0}};
}

Value SetPropertyOf(const DescribedRow& row, int32_t property) {
  auto set = std::dynamic_pointer_cast<DescribedMultiTable>(row.GetTable());
  return set ? set->Property(property) : Value();
}

Column AutoMnemonicNameColumn(int32_t id, int32_t logicalProperty, int32_t setTypeProperty,
                              std::function<int16_t(int32_t)> length) {
  Column c = MnemonicColumn(id, length);
  c.access.readInRow = [logicalProperty, setTypeProperty, length](const DescribedRow& row,
                                                                  const Value& stored) -> Value {
    std::string name = ToText(stored);
    if (name != kAutoMnemonic)
      return Value(std::move(name));
    auto logical = row.RowRef(logicalProperty);
    if (!logical)
      return Value(std::string());
    const int16_t width = length(CLong(SetPropertyOf(row, setTypeProperty)));
    std::string derived = logical->Name();
    return Value(derived.substr(0, static_cast<size_t>(std::max<int16_t>(width, 0))));
  };
  c.access.writeInRow = [id](DescribedRow& row, const Value& given) -> Value {
    const Value& stored = row.Cell(id);
    if (ToText(stored) == kAutoMnemonic)
      return stored;  // ignored while the mnemonic is automatic
    return Value(ToText(given));
  };
  return c;
}

ExtraProperties AutoMnemonicFlag(int32_t flagId, int32_t nameId) {
  return {.read = [flagId, nameId](const DescribedRow& row, int32_t id) -> std::optional<Value> {
            if (id != flagId)
              return std::nullopt;
            return Value(row.Text(nameId) == kAutoMnemonic);
          },
          .write = [flagId, nameId](DescribedRow& row, int32_t id, const Value& given) {
            if (id != flagId)
              return false;
            if (ToBoolean(given))
              row.SetCell(nameId, std::string(kAutoMnemonic));
            else if (row.Text(nameId) == kAutoMnemonic)
              row.SetCell(nameId, std::string());
            return true;
          }};
}

std::function<void(DescribedRow&)> SerialSetTakesFirstCategory(int32_t setTypeProperty, int32_t serialType,
                                                               int32_t categorySetProperty, int32_t categoryProperty) {
  return [=](DescribedRow& row) {
    if (CLong(SetPropertyOf(row, setTypeProperty)) != serialType)
      return;
    auto categories = SetPropertyOf(row, categorySetProperty).Table();
    if (!categories)
      throw std::runtime_error("Object variable not set: the serial set has no category set");
    auto first = categories->Count() > 0 ? categories->Item(Value(int32_t{1})) : RowPtr();
    row.SetCell(categoryProperty, Value(first));
  };
}

ValidationStep WhenSetType(ValidationStep step, int32_t setTypeProperty, int32_t setType, bool is) {
  step.when = [setTypeProperty, setType, is](const ITable& table) {
    return (CLong(table.GetValue(setTypeProperty)) == setType) == is;
  };
  return step;
}

}  // namespace orin::model
