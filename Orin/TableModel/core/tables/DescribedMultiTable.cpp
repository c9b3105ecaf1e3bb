#include "Orin/TableModel/core/tables/DescribedMultiTable.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
DescribedMultiTable::DescribedMultiTable(const TableDescription& description)
    : DescribedTable(description), properties_(description.namedSet->properties) {}

std::shared_ptr<DescribedMultiTable> DescribedMultiTable::CreateSet(const TableDescription& description) {
  return std::shared_ptr<DescribedMultiTable>(new DescribedMultiTable(description));
}

std::weak_ptr<ReferenceOwner> DescribedMultiTable::Self() {
  return std::weak_ptr<ReferenceOwner>(std::static_pointer_cast<DescribedMultiTable>(shared_from_this()));
}

Value DescribedMultiTable::GetValue(int32_t property) const {
  return trace::Guard(Module(), "Property (Get) ITable_Value", Value(), [&] {
    // A read-only name of a set whose name is derived reads that name.
    const Column* column = properties_.FindVisible(property);
    if (column && column->facts.readOnly && property == 0 && Set().name)
      return Value(Name());
    return properties_.Read(property);
  });
}

void DescribedMultiTable::SetValue(int32_t property, const Value& value) {
  trace::Guard(Module(), "Property (Let) ITable_Value", [&] {
    if (const Column* column = properties_.FindVisible(property); column && column->facts.readOnly) {
      trace::Assert(false, "Read-only property");
      return;
    }
    if (Set().beforeWrite)
      Set().beforeWrite(*this, property, value);
    properties_.Write(property, value, Self());
  });
}

const Value& DescribedMultiTable::Property(int32_t property) const {
  return properties_.Stored(property);
}

void DescribedMultiTable::SetProperty(int32_t property, const Value& value) {
  properties_.Store(property, value, Self());
}

std::string DescribedMultiTable::Name() const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_Name", std::string(), [&] {
    if (Set().name)
      return Set().name(*this);
    const Column* column = properties_.Find(0);
    return column ? ToText(properties_.Get(*column)) : std::string();
  });
}

bool DescribedMultiTable::IsUsed() const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_IsUsed", false, [&] {
    if (Set().alwaysUsed)
      return true;
    bool used = false;
    const_cast<ReferableEvents&>(events_).OnIsUsed.Emit(used);
    return used;
  });
}

std::shared_ptr<ITable> DescribedMultiTable::Copy(const std::string& name, int32_t cpSetType,
                                                  const std::shared_ptr<ITable>& categorySet) {
  return trace::Guard(Module(), "Function IMultiTable_Copy", std::shared_ptr<ITable>(), [&]() -> TablePtr {
    const CopyRecipe& recipe = Set().copy;
    if (recipe.refuse) {
      if (std::string refusal = recipe.refuse(*this, cpSetType); !refusal.empty()) {
        trace::Assert(false, refusal);
        return nullptr;
      }
    }
    auto copy = CreateSet(*description_);
    // The copy has the source's Document before its first row, so every copied
    // row is announced, although the set joins the Document's collection later.
    copy->SetDocument(GetDocument());
    // Hidden properties belong to the set object itself (its companions) and stay behind.
    for (const auto& column : Set().properties) {
      if (!column.hidden)
        copy->properties_.Set(column, properties_.Get(column), copy->Self());
    }
    if (const Column* c = properties_.Find(0))
      copy->properties_.Set(*c, name, copy->Self());
    const Column* categoryColumn = properties_.Find(Set().categorySetProperty);
    if (categorySet) {
      if (categoryColumn)
        copy->properties_.Set(*categoryColumn, Value(categorySet), copy->Self());
      else if (!recipe.noCategorySet.empty())
        trace::Assert(false, recipe.noCategorySet);
    }
    int32_t setType = 0;
    if (const Column* c = properties_.Find(Set().setTypeProperty)) {
      if (cpSetType != 0)
        copy->properties_.Set(*c, cpSetType, copy->Self());
      setType = CLong(copy->properties_.Get(*c));
    }
    const TablePtr newCategorySet = categoryColumn ? copy->properties_.Get(*categoryColumn).Table() : nullptr;
    // A failure part way keeps the rows copied so far.
    trace::Guard(Module(), "Sub CopyRows", [&] { CopyRows(*copy, setType, newCategorySet); });
    return copy;
  });
}

void DescribedMultiTable::CopyRows(DescribedMultiTable& copy, int32_t setType, const TablePtr& categorySet) {
  const CopyRecipe& recipe = Set().copy;
  const int16_t length = recipe.mnemonicLength ? recipe.mnemonicLength(setType) : 0;
  const int16_t limit = recipe.rowLimit ? recipe.rowLimit(setType) : 0;
  const Column* categoryColumn = properties_.Find(Set().categorySetProperty);
  const TablePtr oldCategorySet = categoryColumn ? properties_.Get(*categoryColumn).Table() : nullptr;
  int32_t made = 0;
  auto add = [&](const std::shared_ptr<DescribedRow>& row) {
    copy.AddRow(row, EVENTSOURCE_TABLEMODEL);
    ++made;
  };
  for (const auto& row : Rows()) {
    if (limit > 0 && made >= limit)
      break;
    auto source = std::dynamic_pointer_cast<DescribedRow>(row);
    auto target = std::dynamic_pointer_cast<DescribedRow>(copy.MakeRow());
    if (!source || !target)
      continue;
    target->CopyCells(*source);
    const bool cut = length > 0 || (recipe.zeroLengthEmpties && length == 0);
    if (cut && recipe.mnemonicProperty != PROP_NONE && !(recipe.keepsMnemonic && recipe.keepsMnemonic(*source)))
      target->SetCell(recipe.mnemonicProperty, ToText(source->GetValue(recipe.mnemonicProperty)).substr(0, length));
    if (recipe.categoryProperty != PROP_NONE && recipe.moveCategory)
      target->SetCell(recipe.categoryProperty,
                      Value(recipe.moveCategory(source->RowRef(recipe.categoryProperty), oldCategorySet, categorySet)));
    add(target);
  }
  while (made < limit) {
    auto target = std::dynamic_pointer_cast<DescribedRow>(copy.MakeRow());
    target->SetCell(recipe.mnemonicProperty, std::string(recipe.fillMnemonic));
    add(target);
  }
}

bool DescribedMultiTable::MeetsCriteria(int32_t criteriaId) const {
  return trace::Guard(Module(), "Property (Get) IMultiTable_MeetsCriteria", false,
                      [&] { return Set().meetsCriteria ? Set().meetsCriteria(*this, criteriaId) : true; });
}

void DescribedMultiTable::Follow(const Column& column, RecheckOutcome outcome) {
  auto keep = shared_from_this();
  properties_.Clear(column);
  if (outcome != RecheckOutcome::DeleteSelf)
    return;  // a set has no change announcement of its own
  auto document = GetDocument();
  if (!document)
    return;
  if (auto* tables = document->MultiTableCollection(TableType());
      tables && document->GetMultiTableById(*tables, Id()) == keep)
    document->DeleteTable(TableType(), Value(Id()), EVENTSOURCE_TABLEMODEL);
}

void DescribedMultiTable::ReferenceDeleted(const Column& column) {
  trace::Guard(Module(), "Sub Reference_OnDelete", [&] {
    switch (column.reference.onDeleted) {
      case OnReferenceDeleted::Clear:
      case OnReferenceDeleted::ClearAndAnnounce:
        return Follow(column, RecheckOutcome::Clear);
      case OnReferenceDeleted::DeleteSelf:
        return Follow(column, RecheckOutcome::DeleteSelf);
      case OnReferenceDeleted::Keep:
        return;
      case OnReferenceDeleted::Custom:
        if (column.reference.deleted)
          column.reference.deleted(*this, column);
        return;
    }
  });
}

void DescribedMultiTable::ReferenceChanged(const Column& column) {
  trace::Guard(Module(), "Sub Reference_OnChanged", [&] {
    const auto& policy = column.reference;
    switch (policy.onChanged) {
      case OnReferenceChanged::Ignore:
      case OnReferenceChanged::Announce:
        return;
      case OnReferenceChanged::Recheck:
        if (properties_.StoppedMeeting(column))
          Follow(column, policy.recheck);
        return;
      case OnReferenceChanged::Custom:
        if (policy.changed)
          policy.changed(*this, column);
        return;
    }
  });
}

void DescribedMultiTable::BeforeShutdown() {
  events_.OnDelete.Emit();
  properties_.ReleaseReferences();
}

}  // namespace orin::model
