#pragma once

// The generic table class: an ITable over the common table engine whose row
// class, validation steps, fixed rows and Document hooks come from a
// TableDescription. Every ITable member is a component boundary: failures are
// reported through the trace and the member returns its empty result.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/TableModel/core/document/InstanceCounts.h"
#include "Orin/TableModel/core/document/ReferableEvents.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/BaseTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

class DescribedTable : public ITable, public IReferable, public std::enable_shared_from_this<DescribedTable> {
 public:
  // A table of the described kind: a named set when the description has one.
  static std::shared_ptr<DescribedTable> Create(const TableDescription& description);
  ~DescribedTable() override;

  // ITable
  std::shared_ptr<Document> GetDocument() const override { return base_.GetDocument(); }
  void SetDocument(const std::shared_ptr<Document>& document) override;
  std::vector<RowPtr> Rows() const override;
  void ForEachRow(const std::function<void(const RowPtr&)>& visit) const override;
  RowPtr Item(const Value& key) const override;
  int32_t Count() const override;
  void AddRow(const RowPtr& row, EventSources eventSource, const RowPtr& before = nullptr,
              const RowPtr& after = nullptr) override;
  RowPtr CreateRow() override;
  void DeleteRow(const RowPtr& row, EventSources eventSource) override;
  RowPtr GetRow(int32_t id) const override;
  void Shutdown() override;
  TableTypes TableType() const override { return description_->type; }
  std::vector<ErrorInfo> Validate() override;
  Value GetValue(int32_t property) const override;
  void SetValue(int32_t property, const Value& value) override;
  int32_t Id() const override { return id_; }

  ReferableEvents& Events() override { return events_; }

  // The first row in table order whose name is `name`, or none; found by an
  // index when the name is the text of the row's first cell.
  RowPtr NamedRow(const std::string& name) const;
  // The same ignoring letter case (each byte made upper case by std::toupper), by the index of
  // upper-case names when the name is the text of the row's first cell.
  RowPtr NamedRowIgnoringCase(const std::string& name) const;
  // A row tells its table that its naming cell was written.
  void NameWritten(const RowPtr& row);
  // The row after `row` in table order, found by the row's id; none for the last row or a row
  // of another table.
  RowPtr NextRow(const IRow& row) const { return base_.After(row); }
  // Moves a row to the end of the table order; no announcement.
  void MoveToBottom(const RowPtr& row);
  const TableDescription& Description() const { return *description_; }
  // Keeps a connection the table's Document hook made until the table leaves its
  // Document or shuts down.
  void Hold(ScopedConnection connection) { held_.push_back(std::move(connection)); }

 protected:
  explicit DescribedTable(const TableDescription& description);
  std::string_view Module() const { return description_->tableClass; }
  // Adds a row without the fixed-row refusals (the fixed rows themselves).
  RowPtr MakeRow();
  // Whether a row's name is its first cell's own text (no hook, no reference).
  bool NamesFromText() const;
  // Called by Shutdown before the rows are detached.
  virtual void BeforeShutdown() {}

  const TableDescription* description_;
  ReferableEvents events_;

 private:
  void Leave();
  void RunRowSteps(const std::shared_ptr<DescribedTable>& self, const std::vector<const ValidationStep*>& steps,
                   std::vector<ErrorInfo>& findings);

  CountedInstance counted_;
  int32_t id_;
  BaseTable base_;
  std::vector<ScopedConnection> held_;
};

}  // namespace orin::model
