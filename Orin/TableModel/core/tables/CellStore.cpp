#include "Orin/TableModel/core/tables/CellStore.h"

#include <stdexcept>
#include <typeinfo>

#include "Orin/TableModel/core/document/ReferableEvents.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

Value EmptyOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
      return std::string();
    case ColumnKind::Integer:
      return int16_t{0};
    case ColumnKind::Long:
      return int32_t{0};
    case ColumnKind::Double:
      return 0.0;
    case ColumnKind::Boolean:
      return false;
    case ColumnKind::Row:
      return Value::RowRef();
    case ColumnKind::Table:
      return Value::TableRef();
    case ColumnKind::Variant:
      return Value();
  }
  return Value();
}

IReferable* Referable(const Value& v) {
  if (const auto* r = std::get_if<Value::RowRef>(&v.Raw())) {
    // Nearly every row is a described row: its cast needs no search of the class graph.
    if (*r && typeid(**r) == typeid(DescribedRow))
      return static_cast<DescribedRow*>(r->get());
    return dynamic_cast<IReferable*>(r->get());
  }
  if (const auto* t = std::get_if<Value::TableRef>(&v.Raw()))
    return dynamic_cast<IReferable*>(t->get());
  return nullptr;
}

}  // namespace

Value ConvertForColumn(const Column& column, const Value& in) {
  const Value value = column.normalise ? column.normalise(in) : in;
  switch (column.kind) {
    case ColumnKind::Text:
      return ToText(value);
    case ColumnKind::Integer:
      return ToInteger(value);
    case ColumnKind::Long:
      return ToLong(value);
    case ColumnKind::Double:
      return ToDouble(value);
    case ColumnKind::Boolean:
      return ToBoolean(value);
    case ColumnKind::Row:
      if (value.IsEmpty())
        return Value::RowRef();
      if (!value.IsRow())
        throw ConversionError("Type mismatch: a row is expected");
      return value;
    case ColumnKind::Table:
      if (value.IsEmpty())
        return Value::TableRef();
      if (!value.IsTable())
        throw ConversionError("Type mismatch: a table is expected");
      return value;
    case ColumnKind::Variant:
      return value;
  }
  return value;
}

bool TargetMeets(const Value& target, int32_t criterion) {
  if (auto row = target.Row())
    return row->MeetsCriteria(criterion);
  if (auto set = AsIMultiTable(target.Table()))
    return set->MeetsCriteria(criterion);
  return true;
}

bool FollowsReferences(const Column& column) {
  return column.kind == ColumnKind::Row || column.kind == ColumnKind::Table || column.kind == ColumnKind::Variant;
}

CellStore::CellStore(const std::vector<Column>& columns, const detail::DescriptionIndex* index)
    : columns_(&columns), index_(index) {
  // The links stay unallocated until a cell first follows an object: most rows never do, and
  // a row's own allocations are what a large import spends its time on.
  values_.reserve(columns.size());
  for (const auto& c : columns) values_.push_back(c.initial.IsEmpty() ? EmptyOf(c.kind) : c.initial);
}

const Column* CellStore::Find(int32_t id) const {
  if (index_) {
    const int32_t i = index_->Column(*columns_, id);
    return i < 0 ? nullptr : &(*columns_)[static_cast<size_t>(i)];
  }
  for (const auto& c : *columns_) {
    if (c.id == id)
      return &c;
  }
  return nullptr;
}

void CellStore::Set(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  Value stored = ConvertForColumn(column, value);
  if (FollowsReferences(column))
    Follow(column, stored, owner);
  values_[Index(column)] = std::move(stored);
}

const Value& CellStore::Stored(int32_t id) const {
  static const Value empty;
  const Column* column = Find(id);
  return column ? Get(*column) : empty;
}

void CellStore::Store(int32_t id, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  const Column* column = Find(id);
  if (!column)
    throw std::invalid_argument("Non-existent property " + std::to_string(id));
  Set(*column, value, owner);
}

Value CellStore::ReadOutside(const Column& column) const {
  const Value& stored = Get(column);
  return column.access.read ? column.access.read(stored) : stored;
}

void CellStore::WriteOutside(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  Set(column, column.access.write ? column.access.write(value) : value, owner);
}

Value CellStore::Read(int32_t id) const {
  const Column* column = FindVisible(id);
  if (!column) {
    trace::Assert(false, "Non-existent property");
    return Value();
  }
  return ReadOutside(*column);
}

void CellStore::Write(int32_t id, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  const Column* column = FindVisible(id);
  if (!column) {
    trace::Assert(false, "Non-existent property");
    return;
  }
  WriteOutside(*column, value, owner);
}

void CellStore::Follow(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  IReferable* target = Referable(value);
  if (links_.empty()) {
    if (!target)
      return;
    links_.resize(columns_->size());
  }
  auto& links = links_[Index(column)];
  links.clear();
  if (!target)
    return;
  const Column* col = &column;
  auto& events = target->Events();
  const bool changes = column.reference.onChanged != OnReferenceChanged::Ignore;
  links.reserve(1 + (changes ? 2 : 0) + (column.reference.claimsInUse ? 1 : 0));
  links.emplace_back(events.OnDelete.Connect([owner, col] {
    if (auto o = owner.lock())
      o->ReferenceDeleted(*col);
  }));
  if (changes) {
    auto changed = [owner, col] {
      if (auto o = owner.lock())
        o->ReferenceChanged(*col);
    };
    links.emplace_back(events.OnChanged.Connect(changed));
    links.emplace_back(events.OnUpdated.Connect(changed));
  }
  if (column.reference.claimsInUse) {
    links.emplace_back(events.OnIsUsed.Connect([owner](bool& used) {
      if (auto o = owner.lock(); o && o->ClaimsReferences())
        used = true;
    }));
  }
}

void CellStore::Clear(const Column& column) {
  if (!links_.empty())
    links_[Index(column)].clear();
  if (column.kind == ColumnKind::Variant && !Get(column).IsObject())
    return;  // a union cell holding a plain value keeps it
  values_[Index(column)] = EmptyOf(column.kind);
}

void CellStore::ReleaseReferences() {
  for (const auto& c : *columns_) {
    if (FollowsReferences(c))
      Clear(c);
  }
}

}  // namespace orin::model
