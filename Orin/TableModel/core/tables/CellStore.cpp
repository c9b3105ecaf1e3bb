#include "Orin/TableModel/core/tables/CellStore.h"

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

#include "Orin/TableModel/core/document/ReferableEvents.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ContentGeneration.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/SlabAllocator.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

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
  Value normalised;
  if (column.normalise)
    normalised = column.normalise(in);
  const Value& value = column.normalise ? normalised : in;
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

Value ConvertOutside(const Column& column, const Value& value) {
  return column.access.write ? ConvertForColumn(column, column.access.write(value)) : ConvertForColumn(column, value);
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

namespace {

// Constructs the initial cells in `room`, or in storage of their own when there is none.
Value* InitialCells(const std::vector<Column>& columns, const detail::DescriptionIndex* index, Value* room) {
  Value* cells = room ? room : static_cast<Value*>(::operator new(columns.size() * sizeof(Value)));
  try {
    if (index) {
      std::uninitialized_copy_n(index->InitialCells(columns).begin(), columns.size(), cells);
    } else {
      std::vector<Value> initial;
      initial.reserve(columns.size());
      for (const auto& c : columns) initial.push_back(InitialValue(c));
      std::uninitialized_move(initial.begin(), initial.end(), cells);
    }
  } catch (...) {
    if (!room)
      ::operator delete(cells);
    throw;
  }
  return cells;
}

}  // namespace

// The links stay unallocated until a cell first follows an object: most rows never do, and a
// row's own allocations are what a large import spends its time on. With an index the cells
// are a copy of the ones it has prepared.
CellStore::CellStore(const std::vector<Column>& columns, const detail::DescriptionIndex* index, Value* room)
    : columns_(&columns), index_(index), values_(InitialCells(columns, index, room)), ownRoom_(room == nullptr) {}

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
  Place(column, ConvertForColumn(column, value), owner);
}

void CellStore::Place(const Column& column, Value converted, const std::weak_ptr<ReferenceOwner>& owner) {
  if (FollowsReferences(column))
    Follow(column, converted, owner);
  values_[Index(column)] = std::move(converted);
  ContentChanged();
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
  Place(column, ConvertOutside(column, value), owner);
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

// The slots of one followed object, in one allocation: each event the column follows gets one
// entry, and the object's signals share the link through aliasing pointers. The entries are bases
// of the link, so that a call finds its link without a pointer of its own.
namespace {

struct DeletedSlot : Signal<>::Entry {
  void Call() override;
};
template <int Event>  // OnChanged and OnUpdated
struct ChangedSlot : Signal<>::Entry {
  void Call() override;
};
struct UsedSlot : Signal<bool&>::Entry {
  void Call(bool& used) override;
};

}  // namespace

struct CellStore::Link final : DeletedSlot, ChangedSlot<0>, ChangedSlot<1>, UsedSlot {
  Link(const Column& c, const std::weak_ptr<ReferenceOwner>& o) : column(&c), owner(o) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  void Disconnect() { DeletedSlot::alive = ChangedSlot<0>::alive = ChangedSlot<1>::alive = UsedSlot::alive = false; }
  // The entry of one event, as its signal holds it: shares the ownership of the link.
  template <class Slot>
  static auto Entry(const std::shared_ptr<Link>& link) {
    using Base = std::conditional_t<std::is_same_v<Slot, UsedSlot>, Signal<bool&>::Entry, Signal<>::Entry>;
    return std::shared_ptr<Base>(link, static_cast<Base*>(static_cast<Slot*>(link.get())));
  }

  const Column* column;
  std::weak_ptr<ReferenceOwner> owner;
  bool met = true;             // a Recheck column: the object met its criterion when last looked at
  std::shared_ptr<Link> next;  // the cell store's next link
};

namespace {

void DeletedSlot::Call() {
  const auto& link = static_cast<const CellStore::Link&>(*this);
  if (auto o = link.owner.lock())
    o->ReferenceDeleted(*link.column);
}

template <int Event>
void ChangedSlot<Event>::Call() {
  const auto& link = static_cast<const CellStore::Link&>(*this);
  if (auto o = link.owner.lock())
    o->ReferenceChanged(*link.column);
}

void UsedSlot::Call(bool& used) {
  const auto& link = static_cast<const CellStore::Link&>(*this);
  if (auto o = link.owner.lock(); o && o->ClaimsReferences())
    used = true;
}

}  // namespace

CellStore::~CellStore() {
  for (Link* link = links_.get(); link; link = link->next.get()) link->Disconnect();
  links_.reset();
  std::destroy_n(values_, columns_->size());
  if (ownRoom_)
    ::operator delete(values_);
}

void CellStore::Unlink(const Column& column) {
  for (std::shared_ptr<Link>* at = &links_; *at; at = &(*at)->next) {
    if ((*at)->column != &column)
      continue;
    (*at)->Disconnect();
    *at = std::move((*at)->next);
    return;
  }
}

void CellStore::Follow(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner) {
  Unlink(column);
  IReferable* target = Referable(value);
  if (!target)
    return;
  auto link = std::allocate_shared<Link>(slab::Allocator<Link>(), column, owner);
  if (column.reference.onChanged == OnReferenceChanged::Recheck)
    link->met = TargetMeets(value, column.reference.criterion);
  auto& events = target->Events();
  events.OnDelete.Attach(Link::Entry<DeletedSlot>(link));
  if (column.reference.onChanged != OnReferenceChanged::Ignore) {
    events.OnChanged.Attach(Link::Entry<ChangedSlot<0>>(link));
    events.OnUpdated.Attach(Link::Entry<ChangedSlot<1>>(link));
  }
  if (column.reference.claimsInUse)
    events.OnIsUsed.Attach(Link::Entry<UsedSlot>(link));
  link->next = std::move(links_);
  links_ = std::move(link);
}

bool CellStore::StoppedMeeting(const Column& column) {
  const bool meets = TargetMeets(Get(column), column.reference.criterion);
  for (Link* link = links_.get(); link; link = link->next.get()) {
    if (link->column != &column)
      continue;
    const bool stopped = link->met && !meets;
    link->met = meets;
    return stopped;
  }
  return !meets;
}

void CellStore::Clear(const Column& column) {
  Unlink(column);
  if (column.kind == ColumnKind::Variant && !Get(column).IsObject())
    return;  // a union cell holding a plain value keeps it
  values_[Index(column)] = EmptyOf(column.kind);
  ContentChanged();
}

void CellStore::ReleaseReferences() {
  for (const auto& c : *columns_) {
    if (FollowsReferences(c))
      Clear(c);
  }
}

}  // namespace orin::model
