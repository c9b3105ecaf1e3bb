#include "Orin/TableModel/core/tables/DescribedTable.h"

#include <algorithm>
#include <cctype>

#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/document/Identity.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"

namespace orin::model {

DescribedTable::DescribedTable(const TableDescription& description)
    : description_(&description), counted_(description.tableClass), id_(NextIdentity()) {}

DescribedTable::~DescribedTable() = default;

std::shared_ptr<DescribedTable> DescribedTable::Create(const TableDescription& description) {
  std::shared_ptr<DescribedTable> table = description.namedSet
                                              ? DescribedMultiTable::CreateSet(description)
                                              : std::shared_ptr<DescribedTable>(new DescribedTable(description));
  // Fixed rows are made before the table has a Document, so nothing is announced.
  if (description.fixedRows) {
    for (const auto& cells : description.fixedRows->rows) {
      auto row = table->MakeRow();
      for (const auto& [property, value] : cells) std::static_pointer_cast<DescribedRow>(row)->SetCell(property, value);
      table->base_.AddRow(table, row, EVENTSOURCE_TABLEMODEL, nullptr, nullptr);
    }
  }
  return table;
}

void DescribedTable::SetDocument(const std::shared_ptr<Document>& document) {
  trace::Guard(Module(), "Property (Let) ITable_Document", [&] {
    auto keep = shared_from_this();
    if (base_.GetDocument() == document)
      return;
    Leave();
    base_.SetDocument(document);
    if (document && description_->tableHooks.joined)
      description_->tableHooks.joined(*this, document);
  });
}

void DescribedTable::Leave() {
  if (base_.GetDocument() && description_->tableHooks.leaving)
    description_->tableHooks.leaving(*this);
  held_.clear();
}

std::vector<RowPtr> DescribedTable::Rows() const {
  return trace::Guard(Module(), "Property (Get) ITable_NewEnum", std::vector<RowPtr>(), [&] { return base_.Rows(); });
}

// Not a guarded boundary: what `visit` throws reaches the caller (a validation step reports
// that it could not finish).
void DescribedTable::ForEachRow(const std::function<void(const RowPtr&)>& visit) const {
  base_.ForEachRow(visit);
}

RowPtr DescribedTable::Item(const Value& key) const {
  return trace::Guard(Module(), "Property (Get) ITable_Item", RowPtr(), [&] { return base_.Item(key); });
}

int32_t DescribedTable::Count() const {
  return trace::Guard(Module(), "Property (Get) ITable_Count", 0, [&] {
    const int32_t count = base_.Count();
    if (description_->fixedRows && description_->fixedRows->expectedCount > 0)
      trace::Assert(count <= description_->fixedRows->expectedCount, "Count=" + std::to_string(count));
    return count;
  });
}

void DescribedTable::AddRow(const RowPtr& row, EventSources eventSource, const RowPtr& before, const RowPtr& after) {
  trace::Guard(Module(), "Sub ITable_AddRow",
               [&] { base_.AddRow(shared_from_this(), row, eventSource, before, after); });
}

RowPtr DescribedTable::MakeRow() {
  return base_.InitializeRow(DescribedRow::Create(*description_), shared_from_this());
}

RowPtr DescribedTable::CreateRow() {
  return trace::Guard(Module(), "Function ITable_CreateRow", RowPtr(), [&]() -> RowPtr {
    if (description_->fixedRows && !description_->fixedRows->createRefusal.empty()) {
      trace::Assert(false, description_->fixedRows->createRefusal);
      return nullptr;
    }
    return MakeRow();
  });
}

void DescribedTable::DeleteRow(const RowPtr& row, EventSources eventSource) {
  trace::Guard(Module(), "Sub ITable_DeleteRow", [&] {
    if (description_->fixedRows && !description_->fixedRows->deleteRefusal.empty()) {
      trace::Assert(false, description_->fixedRows->deleteRefusal);
      return;
    }
    base_.DeleteRow(row, eventSource);
  });
}

RowPtr DescribedTable::GetRow(int32_t id) const {
  return trace::Guard(Module(), "Function ITable_GetRow", RowPtr(), [&] { return base_.GetRow(id); });
}

void DescribedTable::Shutdown() {
  trace::Guard(Module(), "Sub ITable_Shutdown", [&] {
    auto keep = shared_from_this();
    Leave();
    BeforeShutdown();
    base_.Shutdown();
  });
}

std::vector<ErrorInfo> DescribedTable::Validate() {
  return trace::Guard(Module(), "Function ITable_Validate", std::vector<ErrorInfo>(), [&] {
    std::vector<ErrorInfo> findings;
    auto self = shared_from_this();
    std::vector<const ValidationStep*> steps;
    for (const auto& step : description_->steps) {
      if (!step.when || step.when(*self))
        steps.push_back(&step);
    }
    // With step tracing on, every step runs by itself, each traced as its own boundary.
    const bool together = !trace::Filter().m_bEnableStepInStepOut.load(std::memory_order_relaxed);
    for (size_t first = 0; first < steps.size();) {
      size_t end = first + 1;
      while (together && steps[first]->perRow && end < steps.size() && steps[end]->perRow) ++end;
      if (end - first > 1) {
        RunRowSteps(self, {steps.begin() + first, steps.begin() + end}, findings);
      } else {
        const ValidationStep& step = *steps[first];
        // Each step is a boundary of its own: one that fails keeps what it found
        // so far, says that it could not finish, and the next step still runs.
        const bool finished = trace::Guard(Module(), step.name, false, [&] {
          step.run(self, findings);
          return true;
        });
        if (!finished)
          findings.push_back(CreateErrorInfo("Validation step " + step.name + " could not finish", self));
      }
      first = end;
    }
    return findings;
  });
}

// Steps that test each row by itself, in one walk of the rows instead of one walk each (a
// large table is read from memory once, not once per step). Each step keeps its own findings,
// appended afterwards in step order; a step whose test throws is reported as its boundary
// would report it, tests no further row, and says that it could not finish.
void DescribedTable::RunRowSteps(const std::shared_ptr<DescribedTable>& self,
                                 const std::vector<const ValidationStep*>& steps, std::vector<ErrorInfo>& findings) {
  std::vector<std::vector<ErrorInfo>> found(steps.size());
  std::vector<char> failed(steps.size(), 0);
  const TablePtr table = self;
  base_.ForEachRow([&](const RowPtr& row) {
    for (size_t k = 0; k < steps.size(); ++k) {
      if (failed[k])
        continue;
      try {
        steps[k]->perRow(table, row, found[k]);
      } catch (const std::exception& e) {
        trace::detail::TapError(Module(), steps[k]->name, e);
        trace::detail::Report(Module(), steps[k]->name, std::current_exception());
        failed[k] = 1;
      } catch (...) {
        trace::detail::Report(Module(), steps[k]->name, std::current_exception());
        failed[k] = 1;
      }
    }
  });
  for (size_t k = 0; k < steps.size(); ++k) {
    findings.insert(findings.end(), std::make_move_iterator(found[k].begin()), std::make_move_iterator(found[k].end()));
    if (failed[k])
      findings.push_back(CreateErrorInfo("Validation step " + steps[k]->name + " could not finish", self));
  }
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

RowPtr DescribedTable::NamedRow(const std::string& name) const {
  return trace::Guard(Module(), "Function NamedRow", RowPtr(), [&]() -> RowPtr {
    if (NamesFromText())
      return base_.Named(name);
    // A name made by a hook or read through a reference may follow anything: ask each row.
    for (const auto& row : base_.Rows()) {
      if (row->Name() == name)
        return row;
    }
    return nullptr;
  });
}

RowPtr DescribedTable::NamedRowIgnoringCase(const std::string& name) const {
  return trace::Guard(Module(), "Function NamedRowIgnoringCase", RowPtr(), [&]() -> RowPtr {
    if (NamesFromText())
      return base_.NamedIgnoringCase(name);
    const auto same = [&](const std::string& other) {
      return other.size() == name.size() &&
             std::equal(other.begin(), other.end(), name.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
             });
    };
    for (const auto& row : base_.Rows()) {
      if (same(row->Name()))
        return row;
    }
    return nullptr;
  });
}

void DescribedTable::NameWritten(const RowPtr& row) {
  if (NamesFromText())
    base_.Renamed(row);
}

bool DescribedTable::NamesFromText() const {
  const auto& columns = description_->columns;
  return !description_->hooks.name && !columns.empty() && columns.front().kind == ColumnKind::Text;
}

void DescribedTable::MoveToBottom(const RowPtr& row) {
  trace::Guard(Module(), "Sub MoveToBottom", [&] { base_.MoveToBottom(row); });
}

}  // namespace orin::model
