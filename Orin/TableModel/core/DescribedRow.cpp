#include "Orin/TableModel/core/DescribedRow.h"

#include "Orin/TableModel/core/Document.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/Trace.h"
#include "Orin/TableModel/core/ValueHelpers.h"

namespace orin::model {

DescribedRow::DescribedRow(const TableDescription& description)
    : description_(&description), counted_(description.rowClass), cells_(description.columns) {}

std::shared_ptr<DescribedRow> DescribedRow::Create(const TableDescription& description) {
  std::shared_ptr<DescribedRow> row(new DescribedRow(description));
  row->base_.SetRow(std::static_pointer_cast<IRow>(row));
  return row;
}

bool DescribedRow::MeetsCriteria(int32_t criteriaId) const {
  return trace::Guard(Module(), "Property (Get) IRow_MeetsCriteria", true, [&] {
    if (criteriaId == CRIT_NONE) return true;
    for (const auto& c : description_->criteria) {
      if (c.id == criteriaId) return c.test(*this);
    }
    trace::Assert(false, "Unidentified CriteriaId");
    return true;
  });
}

std::string DescribedRow::Name() const {
  return trace::Guard(Module(), "Property (Get) IRow_Name", std::string(), [&] {
    if (description_->hooks.name) return description_->hooks.name(*this);
    return description_->columns.empty() ? std::string() : ToText(cells_.Get(description_->columns.front()));
  });
}

void DescribedRow::OnAdd() {
  trace::Guard(Module(), "Sub IRow_OnAdd", [&] {
    if (description_->hooks.onAdd) description_->hooks.onAdd(*this);
  });
}

void DescribedRow::OnDelete() {
  trace::Guard(Module(), "Sub IRow_OnDelete", [&] {
    if (deleted_) return;  // a row is detached once, also when reached twice during a shutdown
    deleted_ = true;
    auto keep = shared_from_this();
    events_.OnDelete.Emit();
    base_.OnDelete();
    if (description_->hooks.afterDelete) description_->hooks.afterDelete(*this);
    cells_.ReleaseReferences();
  });
}

void DescribedRow::Update(EventSources eventSource) {
  trace::Guard(Module(), "Sub IRow_Update", [&] {
    if (description_->hooks.beforeUpdate) description_->hooks.beforeUpdate(*this, eventSource);
    events_.OnChanged.Emit();
    base_.Update(eventSource);
  });
}

Value DescribedRow::GetValue(int32_t property) const {
  return trace::Guard(Module(), "Property (Get) IRow_Value", Value(), [&] {
    const Column* column = cells_.Find(property);
    if (!column) {
      trace::Assert(false, "Non-existent property");
      return Value();
    }
    return cells_.Get(*column);
  });
}

void DescribedRow::SetValue(int32_t property, const Value& value) {
  trace::Guard(Module(), "Property (Let) IRow_Value", [&] {
    const Column* column = cells_.Find(property);
    if (!column) {
      trace::Assert(false, "Non-existent property");
      return;
    }
    cells_.Set(*column, value, std::weak_ptr<ReferenceOwner>(shared_from_this()));
  });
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
  events_.OnIsUsed.Emit(used);
  return used;
}

void DescribedRow::CopyCells(const DescribedRow& source) {
  auto self = std::weak_ptr<ReferenceOwner>(shared_from_this());
  for (const auto& column : description_->columns) {
    if (const Column* from = source.cells_.Find(column.id)) cells_.Set(column, source.cells_.Get(*from), self);
  }
}

void DescribedRow::ReferenceDeleted(const Column& column) {
  trace::Guard(Module(), "Sub Reference_OnDelete", [&] {
    auto keep = shared_from_this();
    cells_.Clear(column);
    switch (column.reference.onDeleted) {
      case OnReferenceDeleted::Clear: break;
      case OnReferenceDeleted::ClearAndAnnounce:
        if (GetDocument()) Update(EVENTSOURCE_TABLEMODEL);
        break;
      case OnReferenceDeleted::DeleteSelf:
        if (auto table = GetTable(); table && table->GetRow(Id()) == keep) table->DeleteRow(keep, EVENTSOURCE_TABLEMODEL);
        break;
    }
  });
}

void DescribedRow::ReferenceChanged(const Column&) {
  trace::Guard(Module(), "Sub Reference_OnChanged", [&] {
    auto document = GetDocument();
    if (document && Id() != 0) document->OnRowChanged(shared_from_this(), EVENTSOURCE_TABLEMODEL);
  });
}

}  // namespace orin::model
