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
  // The owning row holds the engine from now on; called once, by the row itself, right after
  // construction.
  void Attach() { held_ = true; }
  std::shared_ptr<ITable> Table() const { return table_; }
  ITable* TableObject() const { return table_.get(); }
  void SetTable(std::shared_ptr<ITable> table) { table_ = std::move(table); }
  // The Document of the owning table; nullptr without a table or Document.
  std::shared_ptr<Document> GetDocument() const;
  // The row's identity number; 0 before SetRow and after OnDelete.
  int32_t Id() const { return held_ ? id_ : 0; }
  // Drops the table link and the identity.
  void OnDelete();
  // Has the Document announce a change of `row`, the owning row; without a Document,
  // records the assertion "Document is Nothing" and announces nothing.
  void Update(const std::shared_ptr<IRow>& row, EventSources eventSource);

 private:
  int32_t id_;
  bool held_ = false;
  std::shared_ptr<ITable> table_;
};

}  // namespace orin::model
