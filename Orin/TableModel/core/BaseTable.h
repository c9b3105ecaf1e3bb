#pragma once

// The common table engine that every table class holds: the ordered, keyed row
// collection, the link to the owning Document, and the order in which adding,
// moving and deleting a row reach the row and the Document's listeners.
// Failures throw; the table class's boundary reports them.

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/TableTypes.h"
#include "Orin/TableModel/core/Value.h"

namespace orin::model {

class Document;
class IRow;
class ITable;

class BaseTable {
 public:
  using RowPtr = std::shared_ptr<IRow>;

  void AddRow(const std::shared_ptr<ITable>& table, const RowPtr& row, EventSources eventSource, const RowPtr& before,
              const RowPtr& after);
  void DeleteRow(const RowPtr& row, EventSources eventSource);
  RowPtr GetRow(int32_t id) const;
  RowPtr Item(const Value& key) const;
  int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
  std::vector<RowPtr> Rows() const { return {rows_.begin(), rows_.end()}; }
  void MoveToBottom(const RowPtr& row);
  RowPtr InitializeRow(const RowPtr& row, const std::shared_ptr<ITable>& table);
  std::shared_ptr<Document> GetDocument() const { return document_.lock(); }
  void SetDocument(const std::shared_ptr<Document>& document) { document_ = document; }
  // Tells every row OnDelete in table order (no Document event), then releases
  // the rows and the Document.
  void Shutdown();

 private:
  // The rows by position, rebuilt on the first positional lookup after a change,
  // so that a walk by position over an unchanged table is linear.
  const std::vector<RowPtr>& Positions() const;
  void Invalidate();

  std::list<RowPtr> rows_;
  std::unordered_map<int32_t, std::list<RowPtr>::iterator> index_;
  mutable std::vector<RowPtr> positions_;
  mutable bool positionsValid_ = false;
  std::weak_ptr<Document> document_;
};

}  // namespace orin::model
