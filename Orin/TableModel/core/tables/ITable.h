#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class Document;
class IRow;

using RowPtr = std::shared_ptr<IRow>;
using TablePtr = std::shared_ptr<ITable>;

// A table of a configuration set. Lookups that find nothing give nullptr, never
// an exception. Used on the thread that holds the Document.
class ITable {
 public:
  virtual ~ITable() = default;
  // The owning Document; nullptr before it is set and after Shutdown.
  virtual std::shared_ptr<Document> GetDocument() const = 0;
  virtual void SetDocument(const std::shared_ptr<Document>& document) = 0;
  // The rows in table order (a snapshot: safe to change the table while walking it).
  virtual std::vector<RowPtr> Rows() const = 0;
  // Calls `visit` with each row in table order, without a snapshot: for a walk that only reads
  // (a validation rule's); `visit` must not add, delete or move this table's rows.
  virtual void ForEachRow(const std::function<void(const RowPtr&)>& visit) const = 0;
  // A number selects a 1-based position, a text the row whose Id has that decimal text.
  virtual RowPtr Item(const Value& key) const = 0;
  virtual int32_t Count() const = 0;
  // Inserts before `before`, else after `after`, else at the end; then the row's
  // OnAdd, then the Document's announcement.
  virtual void AddRow(const RowPtr& row, EventSources eventSource, const RowPtr& before = nullptr,
                      const RowPtr& after = nullptr) = 0;
  // A new row of the table's row class, bound to the table but not added.
  virtual RowPtr CreateRow() = 0;
  // Removes, announces, then the row's OnDelete.
  virtual void DeleteRow(const RowPtr& row, EventSources eventSource) = 0;
  virtual RowPtr GetRow(int32_t id) const = 0;
  // Detaches every row (no Document event) and drops the Document.
  virtual void Shutdown() = 0;
  virtual TableTypes TableType() const = 0;
  // The findings of the table's rules and checks; empty when the table is valid.
  virtual std::vector<ErrorInfo> Validate() = 0;
  // Table-level properties (named sets only); an unknown id reads Empty.
  virtual Value GetValue(int32_t property) const = 0;
  virtual void SetValue(int32_t property, const Value& value) = 0;
  // The table's identity number, fixed for its life.
  virtual int32_t Id() const = 0;
};

}  // namespace orin::model
