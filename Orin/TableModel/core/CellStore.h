#pragma once

// The described cells of one row (or of one named set's table properties):
// converts assigned values to their column's kind and follows the rows and
// tables that reference cells point at, according to each column's policy.

#include <memory>
#include <vector>

#include "Orin/TableModel/core/Signal.h"
#include "Orin/TableModel/core/TableDescription.h"

namespace orin::model {

// The owner of the cells, told when a referenced object is deleted or changed.
class ReferenceOwner {
 public:
  virtual ~ReferenceOwner() = default;
  virtual void ReferenceDeleted(const Column& column) = 0;
  virtual void ReferenceChanged(const Column& column) = 0;
  // Whether the owner is alive enough to claim a reference in use.
  virtual bool ClaimsReferences() const = 0;
};

class CellStore {
 public:
  explicit CellStore(const std::vector<Column>& columns);

  // nullptr for an id the columns do not have.
  const Column* Find(int32_t id) const;
  const Value& Get(const Column& column) const { return values_[Index(column)]; }
  // Converts and stores; throws ConversionError (the cell keeps its value).
  void Set(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // Drops one reference cell's reference without any announcement.
  void Clear(const Column& column);
  // Drops every reference the cells hold.
  void ReleaseReferences();

 private:
  size_t Index(const Column& column) const { return static_cast<size_t>(&column - columns_->data()); }
  void Follow(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);

  const std::vector<Column>* columns_;
  std::vector<Value> values_;
  std::vector<std::vector<ScopedConnection>> links_;
};

// The kind's conversion (after the column's own normaliser).
Value ConvertForColumn(const Column& column, const Value& value);

}  // namespace orin::model
