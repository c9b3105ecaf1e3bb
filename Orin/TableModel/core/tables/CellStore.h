#pragma once

// The described cells of one row (or of one named set's table properties):
// converts assigned values to their column's kind and follows the rows and
// tables that reference and union cells point at, according to each column's
// policy.

#include <memory>
#include <vector>

#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

class CellStore {
 public:
  // `index` (may be none) finds columns by id without a scan. The cells live in `room`, which
  // the caller keeps for as long as the store and which has space for one value per column;
  // without it the store allocates its own.
  explicit CellStore(const std::vector<Column>& columns, const detail::DescriptionIndex* index = nullptr,
                     Value* room = nullptr);
  ~CellStore();
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  // nullptr for an id the columns do not have (hidden columns included).
  const Column* Find(int32_t id) const;
  // As Find, but a hidden column is not found: what IRow::Value may reach.
  const Column* FindVisible(int32_t id) const {
    const Column* c = Find(id);
    return c && !c->hidden ? c : nullptr;
  }
  const Value& Get(const Column& column) const { return values_[Index(column)]; }
  // Converts and stores; throws ConversionError (the cell keeps its value).
  void Set(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // Stores a value already converted for the column (ConvertForColumn, ConvertOutside).
  void Place(const Column& column, Value converted, const std::weak_ptr<ReferenceOwner>& owner);
  // The stored value by id, hidden columns included; Empty for an unknown id.
  const Value& Stored(int32_t id) const;
  // Stores by id without the accessors; an unknown id throws.
  void Store(int32_t id, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // The outside form through the column's accessor, as IRow::Value shows it.
  Value ReadOutside(const Column& column) const;
  // Converts and checks the outside form, then stores; a refused value throws and
  // leaves the cell as it was.
  void WriteOutside(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // By property id, through the accessors: an id the visible columns do not
  // have records "Non-existent property" and reads Empty or writes nothing.
  Value Read(int32_t id) const;
  void Write(int32_t id, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // A Recheck column's object announced a change: whether the cell must let it go, that is
  // whether the object met the column's criterion when the cell last looked and fails it now.
  // An object that already failed it when the cell took it (a set read with it so) stays: only
  // a change that makes it fail lets it go, never a change of something else, such as its name.
  bool StoppedMeeting(const Column& column);
  // Drops one cell's reference (or the object a union cell holds) without any announcement.
  void Clear(const Column& column);
  // Drops every reference the cells hold.
  void ReleaseReferences();

  // One cell's slots on the events of the object it follows (known to the source only).
  struct Link;

 private:
  size_t Index(const Column& column) const { return static_cast<size_t>(&column - columns_->data()); }
  void Follow(const Column& column, const Value& value, const std::weak_ptr<ReferenceOwner>& owner);
  // Disconnects and drops the cell's link, if it has one.
  void Unlink(const Column& column);

  const std::vector<Column>* columns_;
  const detail::DescriptionIndex* index_;
  Value* values_;  // one per column
  bool ownRoom_;
  std::shared_ptr<Link> links_;  // one per cell that follows an object, chained by the links
};

// The kind's conversion (after the column's own normaliser).
Value ConvertForColumn(const Column& column, const Value& value);
// What WriteOutside stores for an outside value: the column's write accessor, then
// ConvertForColumn. Throws ConversionError for a value the column refuses.
Value ConvertOutside(const Column& column, const Value& value);
// Whether the row or set a cell refers to meets the criterion (no object: true).
bool TargetMeets(const Value& target, int32_t criterion);
// Whether the column's cells can hold a row or a set that they follow.
bool FollowsReferences(const Column& column);

}  // namespace orin::model
