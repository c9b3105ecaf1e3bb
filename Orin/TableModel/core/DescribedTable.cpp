#include "Orin/TableModel/core/DescribedTable.h"

#include "Orin/TableModel/core/DescribedMultiTable.h"
#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/Identity.h"
#include "Orin/TableModel/core/Trace.h"

namespace orin::model {

DescribedTable::DescribedTable(const TableDescription& description)
    : description_(&description), counted_(description.tableClass), id_(NextIdentity()) {}

DescribedTable::~DescribedTable() = default;

std::shared_ptr<DescribedTable> DescribedTable::Create(const TableDescription& description) {
  if (description.namedSet) return DescribedMultiTable::CreateSet(description);
  return std::shared_ptr<DescribedTable>(new DescribedTable(description));
}

void DescribedTable::SetDocument(const std::shared_ptr<Document>& document) {
  trace::Guard(Module(), "Property (Let) ITable_Document", [&] { base_.SetDocument(document); });
}

std::vector<RowPtr> DescribedTable::Rows() const {
  return trace::Guard(Module(), "Property (Get) ITable_NewEnum", std::vector<RowPtr>(), [&] { return base_.Rows(); });
}

RowPtr DescribedTable::Item(const Value& key) const {
  return trace::Guard(Module(), "Property (Get) ITable_Item", RowPtr(), [&] { return base_.Item(key); });
}

int32_t DescribedTable::Count() const {
  return trace::Guard(Module(), "Property (Get) ITable_Count", 0, [&] { return base_.Count(); });
}

void DescribedTable::AddRow(const RowPtr& row, EventSources eventSource, const RowPtr& before, const RowPtr& after) {
  trace::Guard(Module(), "Sub ITable_AddRow",
               [&] { base_.AddRow(shared_from_this(), row, eventSource, before, after); });
}

RowPtr DescribedTable::CreateRow() {
  return trace::Guard(Module(), "Function ITable_CreateRow", RowPtr(), [&] {
    return base_.InitializeRow(DescribedRow::Create(*description_), shared_from_this());
  });
}

void DescribedTable::DeleteRow(const RowPtr& row, EventSources eventSource) {
  trace::Guard(Module(), "Sub ITable_DeleteRow", [&] { base_.DeleteRow(row, eventSource); });
}

RowPtr DescribedTable::GetRow(int32_t id) const {
  return trace::Guard(Module(), "Function ITable_GetRow", RowPtr(), [&] { return base_.GetRow(id); });
}

void DescribedTable::Shutdown() {
  trace::Guard(Module(), "Sub ITable_Shutdown", [&] {
    auto keep = shared_from_this();
    BeforeShutdown();
    base_.Shutdown();
  });
}

std::vector<ErrorInfo> DescribedTable::Validate() {
  return trace::Guard(Module(), "Function ITable_Validate", std::vector<ErrorInfo>(), [&] {
    std::vector<ErrorInfo> findings;
    auto self = shared_from_this();
    for (const auto& rule : description_->rules) rule(self, findings);
    if (description_->checks) description_->checks(self, findings);
    return findings;
  });
}

Value DescribedTable::GetValue(int32_t) const {
  return trace::Guard(Module(), "Property (Get) ITable_Value", Value(), [&] {
    trace::Assert(false, "Non-existent property");
    return Value();
  });
}

void DescribedTable::SetValue(int32_t, const Value&) {
  trace::Guard(Module(), "Property (Let) ITable_Value", [&] { trace::Assert(false, "Non-existent property"); });
}

void DescribedTable::MoveToBottom(const RowPtr& row) {
  trace::Guard(Module(), "Sub MoveToBottom", [&] { base_.MoveToBottom(row); });
}

}  // namespace orin::model
