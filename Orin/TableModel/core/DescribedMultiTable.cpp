#include "Orin/TableModel/core/DescribedMultiTable.h"

#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/Trace.h"
#include "Orin/TableModel/core/ValueHelpers.h"

namespace orin::model {

DescribedMultiTable::DescribedMultiTable(const TableDescription& description)
    : DescribedTable(description), properties_(description.namedSet->properties) {}

std::shared_ptr<DescribedMultiTable> DescribedMultiTable::CreateSet(const TableDescription& description) {
  return std::shared_ptr<DescribedMultiTable>(new DescribedMultiTable(description));
}

Value DescribedMultiTable::GetValue(int32_t property) const {
  return trace::Guard(Module(), "Property (Get) ITable_Value", Value(), [&] {
    const Column* column = properties_.Find(property);
    if (!column) {
      trace::Assert(false, "Non-existent property");
      return Value();
    }
    return properties_.Get(*column);
  });
}

void DescribedMultiTable::SetValue(int32_t property, const Value& value) {
  trace::Guard(Module(), "Property (Let) ITable_Value", [&] {
    const Column* column = properties_.Find(property);
    if (!column) {
      trace::Assert(false, "Non-existent property");
      return;
    }
    auto self = std::static_pointer_cast<DescribedMultiTable>(shared_from_this());
    properties_.Set(*column, value, std::weak_ptr<ReferenceOwner>(self));
  });
}

std::string DescribedMultiTable::Name() const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_Name", std::string(), [&] {
    const Column* column = properties_.Find(0);
    return column ? ToText(properties_.Get(*column)) : std::string();
  });
}

bool DescribedMultiTable::IsUsed() const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_IsUsed", false, [&] {
    if (Set().alwaysUsed) return true;
    bool used = false;
    const_cast<ReferableEvents&>(events_).OnIsUsed.Emit(used);
    return used;
  });
}

std::shared_ptr<ITable> DescribedMultiTable::Copy(const std::string& name, int32_t cpSetType,
                                                  const std::shared_ptr<ITable>& categorySet) {
  return trace::Guard(Module(), "Function IMultiTable_Copy", std::shared_ptr<ITable>(), [&] {
    auto copy = CreateSet(*description_);
    auto owner = std::weak_ptr<ReferenceOwner>(std::static_pointer_cast<ReferenceOwner>(copy));
    for (const auto& column : Set().properties) copy->properties_.Set(column, properties_.Get(column), owner);
    if (const Column* c = properties_.Find(0)) copy->properties_.Set(*c, name, owner);
    if (const Column* c = properties_.Find(Set().setTypeProperty); c && cpSetType != 0) {
      copy->properties_.Set(*c, cpSetType, owner);
    }
    if (const Column* c = properties_.Find(Set().categorySetProperty)) {
      copy->properties_.Set(*c, Value(categorySet), owner);
    }
    for (const auto& row : Rows()) {
      auto source = std::dynamic_pointer_cast<DescribedRow>(row);
      auto target = std::dynamic_pointer_cast<DescribedRow>(copy->CreateRow());
      if (!source || !target) continue;
      target->CopyCells(*source);
      copy->AddRow(target, EVENTSOURCE_TABLEMODEL);
    }
    // The copy joins the source's Document only now, so filling it announced nothing.
    copy->SetDocument(GetDocument());
    return std::static_pointer_cast<ITable>(copy);
  });
}

bool DescribedMultiTable::MeetsCriteria(int32_t criteriaId) const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_MeetsCriteria", false, [&] {
    return Set().meetsCriteria ? Set().meetsCriteria(*this, criteriaId) : true;
  });
}

void DescribedMultiTable::BeforeShutdown() {
  events_.OnDelete.Emit();
  properties_.ReleaseReferences();
}

}  // namespace orin::model
