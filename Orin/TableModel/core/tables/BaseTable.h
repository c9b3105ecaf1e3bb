#pragma once

// The common table engine that every table class holds: the ordered, keyed row
// collection, the link to the owning Document, and the order in which adding,
// moving and deleting a row reach the row and the Document's listeners.
// Failures throw; the table class's boundary reports them.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/tables/SlabAllocator.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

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
  template <class F>
  void ForEachRow(F&& visit) const {
    for (const auto& row : rows_) visit(row);
  }
  // The row after `row` in table order; none for the last row or a row of another table.
  RowPtr After(const IRow& row) const;
  void MoveToBottom(const RowPtr& row);
  RowPtr InitializeRow(const RowPtr& row, const std::shared_ptr<ITable>& table);
  std::shared_ptr<Document> GetDocument() const { return document_.lock(); }
  void SetDocument(const std::shared_ptr<Document>& document) { document_ = document; }
  // The first row in table order whose Name() is `name`, or none. The rows by
  // name are filed on the first call and then kept in step by AddRow, DeleteRow
  // and Renamed, so that a lookup neither walks nor copies the rows.
  RowPtr Named(const std::string& name) const;
  // The same ignoring letter case: the first row whose Name() equals `name` once each byte of
  // both is made upper case by std::toupper. Its index is filed on its first call and kept in
  // step as the one above.
  RowPtr NamedIgnoringCase(const std::string& name) const;
  // Refiles a row whose name may have changed; nothing for a row of another table.
  void Renamed(const RowPtr& row);
  // Tells every row OnDelete in table order (no Document event), then releases
  // the rows and the Document.
  void Shutdown();

 private:
  // The rows by position, rebuilt on the first positional lookup after a change,
  // so that a walk by position over an unchanged table is linear.
  const std::vector<RowPtr>& Positions() const;
  void Invalidate();
  void File(const RowPtr& row) const;
  void Unfile(int32_t id) const;
  // Both name indexes are filed on their first use; each filed row's name is kept while either is.
  bool AnyNamesFiled() const { return namesFiled_ || foldedFiled_; }

  // Entries in slab blocks: a large table's entries lie together, and adding one needs no heap.
  using RowList = std::list<RowPtr, slab::Allocator<RowPtr>>;
  RowList rows_;
  std::unordered_map<int32_t, RowList::iterator, std::hash<int32_t>, std::equal_to<int32_t>,
                     slab::Allocator<std::pair<const int32_t, RowList::iterator>>>
      index_;
  mutable std::vector<RowPtr> positions_;
  mutable bool positionsValid_ = false;
  // The rows by name and by upper-case name (each in no particular order) and each filed row's name.
  mutable std::unordered_map<std::string, std::vector<RowPtr>> byName_;
  mutable std::unordered_map<std::string, std::vector<RowPtr>> byFolded_;
  mutable std::unordered_map<int32_t, std::string> nameOf_;
  mutable bool namesFiled_ = false;
  mutable bool foldedFiled_ = false;
  std::weak_ptr<Document> document_;
};

}  // namespace orin::model
