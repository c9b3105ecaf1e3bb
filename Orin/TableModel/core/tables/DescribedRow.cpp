#include "Orin/TableModel/core/tables/DescribedRow.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/SlabAllocator.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

// Allocates a row together with the room for its cells, in one slab block, and tells where the room
// begins (before the row is constructed, which then takes it).
template <class T>
struct WithCells {
  using value_type = T;
  WithCells(size_t cells, Value** room) : cells(cells), room(room) {}
  template <class U>
  WithCells(const WithCells<U>& other) : cells(other.cells), room(other.room) {}
  static constexpr size_t kHead = (sizeof(T) + alignof(Value) - 1) / alignof(Value) * alignof(Value);
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  T* allocate(size_t n) {
    char* block = static_cast<char*>(slab::Allocate(Bytes(n)));
    *room = reinterpret_cast<Value*>(block + kHead * n);
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* block, size_t n) { slab::Release(block, Bytes(n)); }
  size_t Bytes(size_t n) const { return kHead * n + cells * sizeof(Value); }
  template <class U>
  bool operator==(const WithCells<U>& other) const {
    return cells == other.cells;
  }

  size_t cells;
  Value** room;
};

}  // namespace

DescribedRow::DescribedRow(Key, const TableDescription& description, Value* room)
    : description_(&description), cells_(description.columns, &description.index, room) {
  InstanceCounts::Increment(description.rowClass);
}

DescribedRow::~DescribedRow() {
  InstanceCounts::Decrement(description_->rowClass);
}

ReferableEvents& DescribedRow::Events() {
  if (!events_)
    events_ = std::make_unique<ReferableEvents>();
  return *events_;
}

std::shared_ptr<DescribedRow> DescribedRow::Create(const TableDescription& description) {
  // `room` is passed by reference: the allocation sets it before the row is constructed.
  Value* room = nullptr;
  auto row = std::allocate_shared<DescribedRow>(WithCells<DescribedRow>(description.columns.size(), &room), Key{},
                                                description, room);
  row->base_.Attach();
  return row;
}

bool DescribedRow::MeetsCriteria(int32_t criteriaId) const {
  return trace::Guard(Module(), "Property (Get) IRow_MeetsCriteria", true, [&] {
    if (criteriaId == CRIT_NONE)
      return true;
    if (const Criterion* c = description_->FindCriterion(criteriaId))
      return c->test(*this);
    if (description_->otherCriteria)
      return description_->otherCriteria(*this, criteriaId);
    trace::Assert(false, "Unidentified CriteriaId");
    return true;
  });
}

std::string DescribedRow::Name() const {
  return trace::Guard(Module(), "Property (Get) IRow_Name", std::string(), [&] {
    if (description_->hooks.name)
      return description_->hooks.name(*this);
    return description_->columns.empty() ? std::string() : ToText(cells_.Get(description_->columns.front()));
  });
}

void DescribedRow::OnAdd() {
  trace::Guard(Module(), "Sub IRow_OnAdd", [&] {
    if (description_->hooks.onAdd)
      description_->hooks.onAdd(*this);
  });
}

void DescribedRow::OnDelete() {
  trace::Guard(Module(), "Sub IRow_OnDelete", [&] {
    if (deleted_)
      return;  // a row is detached once, also when reached twice during a shutdown
    deleted_ = true;
    auto keep = shared_from_this();
    if (events_)
      events_->OnDelete.Emit();
    if (description_->hooks.deleting)
      description_->hooks.deleting(*this);
    base_.OnDelete();
    if (description_->hooks.afterDelete)
      description_->hooks.afterDelete(*this);
    cells_.ReleaseReferences();
  });
}

void DescribedRow::Update(EventSources eventSource) {
  trace::Guard(Module(), "Sub IRow_Update", [&] {
    auto keep = shared_from_this();
    ++updating_;
    struct Done {
      int& n;
      ~Done() { --n; }
    } done{updating_};
    if (description_->hooks.beforeUpdate)
      description_->hooks.beforeUpdate(*this, eventSource);
    const bool after = description_->hooks.updateRaises == UpdateRaises::OnUpdated;
    if (!after && events_)
      events_->OnChanged.Emit();
    base_.Update(keep, eventSource);
    if (after && events_)
      events_->OnUpdated.Emit();
    if (description_->hooks.afterUpdate)
      description_->hooks.afterUpdate(*this, eventSource);
  });
}

Value DescribedRow::GetValue(int32_t property) const {
  return trace::Guard(Module(), "Property (Get) IRow_Value", Value(), [&] {
    if (const Column* column = cells_.FindVisible(property))
      return column->access.readInRow ? column->access.readInRow(*this, cells_.Get(*column))
                                      : cells_.ReadOutside(*column);
    if (description_->extra.read) {
      if (auto v = description_->extra.read(*this, property))
        return *v;
    }
    trace::Assert(false, "Non-existent property");
    return Value();
  });
}

void DescribedRow::SetValue(int32_t property, const Value& value) {
  trace::Guard(Module(), "Property (Let) IRow_Value", [&] {
    if (const Column* column = cells_.FindVisible(property)) {
      if (column->access.writeInRow)
        cells_.Set(*column, column->access.writeInRow(*this, value), Self());
      else
        cells_.WriteOutside(*column, value, Self());
      return Written(*column);
    }
    if (description_->extra.write && description_->extra.write(*this, property, value))
      return;
    trace::Assert(false, "Non-existent property");
  });
}

void DescribedRow::SetConverted(const Column& column, Value stored) {
  trace::Guard(Module(), "Property (Let) IRow_Value", [&] {
    cells_.Place(column, std::move(stored), Self());
    Written(column);
  });
}

const Value& DescribedRow::Cell(int32_t property) const {
  return cells_.Stored(property);
}

void DescribedRow::SetCell(int32_t property, const Value& value) {
  cells_.Store(property, value, Self());
  if (const Column* column = cells_.Find(property))
    Written(*column);
}

std::string DescribedRow::Text(int32_t property) const {
  const Column* column = cells_.Find(property);
  return column ? ToText(cells_.Get(*column)) : std::string();
}

int32_t DescribedRow::Integer(int32_t property) const {
  const Column* column = cells_.Find(property);
  return column ? CLong(cells_.Get(*column)) : 0;
}

std::shared_ptr<IRow> DescribedRow::RowRef(int32_t property) const {
  const Column* column = cells_.Find(property);
  return column ? cells_.Get(*column).Row() : nullptr;
}

bool DescribedRow::IsUsed() {
  bool used = false;
  if (events_)
    events_->OnIsUsed.Emit(used);
  return used;
}

void DescribedRow::CopyCells(const DescribedRow& source) {
  for (const auto& column : description_->columns) {
    if (const Column* from = source.cells_.Find(column.id))
      cells_.Set(column, source.cells_.Get(*from), Self());
  }
  if (!description_->columns.empty())
    Written(description_->columns.front());
}

void DescribedRow::Written(const Column& column) {
  if (description_->hooks.name || description_->columns.empty() || &column != &description_->columns.front())
    return;
  if (auto table = std::dynamic_pointer_cast<DescribedTable>(GetTable()))
    table->NameWritten(shared_from_this());
}

void DescribedRow::Follow(const Column& column, RecheckOutcome outcome) {
  auto keep = shared_from_this();
  cells_.Clear(column);
  Written(column);
  switch (outcome) {
    case RecheckOutcome::Clear:
      break;
    case RecheckOutcome::ClearAndAnnounce:
      if (GetDocument())
        Update(EVENTSOURCE_TABLEMODEL);
      break;
    case RecheckOutcome::DeleteSelf:
      if (auto table = GetTable(); table && table->GetRow(Id()) == keep)
        table->DeleteRow(keep, EVENTSOURCE_TABLEMODEL);
      break;
  }
}

void DescribedRow::ReferenceDeleted(const Column& column) {
  trace::Guard(Module(), "Sub Reference_OnDelete", [&] {
    auto keep = shared_from_this();
    switch (column.reference.onDeleted) {
      case OnReferenceDeleted::Clear:
        return Follow(column, RecheckOutcome::Clear);
      case OnReferenceDeleted::ClearAndAnnounce:
        return Follow(column, RecheckOutcome::ClearAndAnnounce);
      case OnReferenceDeleted::DeleteSelf:
        return Follow(column, RecheckOutcome::DeleteSelf);
      case OnReferenceDeleted::Keep:
        return;  // the link stays; the deleted object's Id reads 0
      case OnReferenceDeleted::Custom:
        if (column.reference.deleted)
          column.reference.deleted(*this, column);
        return;
    }
  });
}

void DescribedRow::ReferenceChanged(const Column& column) {
  trace::Guard(Module(), "Sub Reference_OnChanged", [&] {
    auto keep = shared_from_this();
    const auto& policy = column.reference;
    if (Id() == 0 || (policy.ignoresEcho && Updating()))
      return;
    switch (policy.onChanged) {
      case OnReferenceChanged::Ignore:
        return;
      case OnReferenceChanged::Announce:
        // Through the row's own Update, so that its referrers follow in turn.
        if (GetDocument())
          Update(EVENTSOURCE_TABLEMODEL);
        return;
      case OnReferenceChanged::Recheck:
        if (cells_.StoppedMeeting(column))
          Follow(column, policy.recheck);
        return;
      case OnReferenceChanged::Custom:
        if (policy.changed)
          policy.changed(*this, column);
        return;
    }
  });
}

}  // namespace orin::model
