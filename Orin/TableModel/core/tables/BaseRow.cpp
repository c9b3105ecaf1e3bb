#include "Orin/TableModel/core/tables/BaseRow.h"

#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Identity.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::model {

BaseRow::BaseRow() : id_(NextIdentity()) {}

std::shared_ptr<Document> BaseRow::GetDocument() const {
  return table_ ? table_->GetDocument() : nullptr;
}

void BaseRow::OnDelete() {
  table_.reset();
  held_ = false;
}

void BaseRow::Update(const std::shared_ptr<IRow>& row, EventSources eventSource) {
  auto document = GetDocument();
  if (!document || !held_) {
    trace::Assert(false, "Document is Nothing");
    return;
  }
  trace::AddMessage("Update Row " + TableInfoString(table_) + " Row.Id=" + std::to_string(Id()), trace::Icon_Object, 2);
  document->OnRowChanged(row, eventSource);
}

}  // namespace orin::model
