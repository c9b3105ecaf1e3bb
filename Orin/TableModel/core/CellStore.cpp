#include "Orin/TableModel/core/CellStore.h"

#include "Orin/TableModel/core/IRow.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/ReferableEvents.h"
#include "Orin/TableModel/core/ValueHelpers.h"

namespace orin::model {
namespace {

Value EmptyOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text: return std::string();
    case ColumnKind::Integer: return int16_t{0};
    case ColumnKind::Long: return int32_t{0};
    case ColumnKind::Double: return 0.0;
    case ColumnKind::Boolean: return false;
    case ColumnKind::Row: return Value::RowRef();
    case ColumnKind::Table: return Value::TableRef();
    case ColumnKind::Variant: return Value();
  }
  return Value();
}

IReferable* Referable(const Value& v) {
  if (auto r = v.Row()) return dynamic_cast<IReferable*>(r.get());
  if (auto t = v.Table()) return dynamic_cast<IReferable*>(t.get());
  return nullptr;
}

}  // namespace

Value ConvertForColumn(const Column& column, const Value& in) {
  const Value value = column.normalise ? column.normalise(in) : in;
  switch (column.kind) {
    case ColumnKind::Text: return ToText(value);
    case ColumnKind::Integer: return ToInteger(value);
    case ColumnKind::Long: return ToLong(value);
    case ColumnKind::Double: return ToDouble(value);
    case ColumnKind::Boolean: return ToBoolean(value);
    case ColumnKind::Row:
      if (value.IsEmpty()) return Value::RowRef();
      if (!value.IsRow()) throw ConversionError("Type mismatch: a row is expected");
      return value;
    case ColumnKind::Table:
      if (value.IsEmpty()) return Value::TableRef();
      if (!value.IsTable()) throw ConversionError("Type mismatch: a table is expected");
      return value;
    case ColumnKind::Variant: return value;
  }
  return value;
}

CellStore::CellStore(const std::vector<Column>& columns)
    : columns_(&columns), values_(columns.size()), links_(columns.size()) {
  for (size_t i = 0; i < columns.size(); ++i) {
    values_[i] = columns[i].initial.IsEmpty() ? EmptyOf(columns[i].kind) : columns[i].initial;
  }
}

const Column* CellStore::Find(int32_t id) const {
  for (const auto& c : *columns_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void CellStore::Set(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  Value stored = ConvertForColumn(column, value);
  const size_t i = Index(column);
  if (column.kind == ColumnKind::Row || column.kind == ColumnKind::Table) Follow(column, stored, owner);
  values_[i] = std::move(stored);
}

void CellStore::Follow(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  auto& links = links_[Index(column)];
  links.clear();
  IReferable* target = Referable(value);
  if (!target) return;
  const Column* col = &column;
  auto& events = target->Events();
  links.emplace_back(events.OnDelete.Connect([owner, col] {
    if (auto o = owner.lock()) o->ReferenceDeleted(*col);
  }));
  if (column.reference.onChanged == OnReferenceChanged::Announce) {
    links.emplace_back(events.OnChanged.Connect([owner, col] {
      if (auto o = owner.lock()) o->ReferenceChanged(*col);
    }));
  }
  if (column.reference.claimsInUse) {
    links.emplace_back(events.OnIsUsed.Connect([owner](bool& used) {
      if (auto o = owner.lock(); o && o->ClaimsReferences()) used = true;
    }));
  }
}

void CellStore::Clear(const Column& column) {
  links_[Index(column)].clear();
  values_[Index(column)] = EmptyOf(column.kind);
}

void CellStore::ReleaseReferences() {
  for (const auto& c : *columns_) {
    if (c.kind == ColumnKind::Row || c.kind == ColumnKind::Table) Clear(c);
  }
}

}  // namespace orin::model
