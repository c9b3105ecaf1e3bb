#pragma once

// The common row engine that every row class holds: the row's identity, its
// link to its table, its detaching on delete and the announcing of changes.

#include <cstdint>
#include <memory>

#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::model {

class Document;
class IRow;
class ITable;

class BaseRow {
 public:
  BaseRow();
  // The owning row; set once, by the row itself, right after construction.
  void SetRow(std::weak_ptr<IRow> row);
  std::shared_ptr<ITable> Table() const { return table_; }
  ITable* TableObject() const { return table_.get(); }
  void SetTable(std::shared_ptr<ITable> table) { table_ = std::move(table); }
  // The Document of the owning table; nullptr without a table or Document.
  std::shared_ptr<Document> GetDocument() const;
  // The row's identity number; 0 before SetRow and after OnDelete.
  int32_t Id() const { return held_ ? id_ : 0; }
  // Drops the table link, then the row.
  void OnDelete();
  // Has the Document announce a change of the row; without one, records the
  // assertion "Document is Nothing" and announces nothing.
  void Update(EventSources eventSource);

 private:
  int32_t id_;
  bool held_ = false;
  std::weak_ptr<IRow> row_;
  std::shared_ptr<ITable> table_;
};

}  // namespace orin::model
