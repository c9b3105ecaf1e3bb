#pragma once

// The generic row class: an IRow whose columns, criteria and hooks come from a
// TableDescription. Every IRow member is a component boundary: failures are
// reported through the trace and the member returns its empty result.

#include <memory>
#include <string>
#include <string_view>

#include "Orin/TableModel/core/document/InstanceCounts.h"
#include "Orin/TableModel/core/document/ReferableEvents.h"
#include "Orin/TableModel/core/tables/BaseRow.h"
#include "Orin/TableModel/core/tables/CellStore.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

class DescribedRow final : public IRow,
                           public IReferable,
                           public ReferenceOwner,
                           public std::enable_shared_from_this<DescribedRow> {
 public:
  static std::shared_ptr<DescribedRow> Create(const TableDescription& description);

  // IRow
  int32_t Id() const override { return base_.Id(); }
  bool MeetsCriteria(int32_t criteriaId) const override;
  std::string Name() const override;
  void OnAdd() override;
  void OnDelete() override;
  std::shared_ptr<ITable> GetTable() const override { return base_.Table(); }
  void SetTable(const std::shared_ptr<ITable>& table) override { base_.SetTable(table); }
  void Update(EventSources eventSource) override;
  // Visible columns through their accessors, then the description's extra
  // properties; anything else records "Non-existent property".
  Value GetValue(int32_t property) const override;
  void SetValue(int32_t property, const Value& value) override;

  // Made on first use: most rows are never followed by another.
  ReferableEvents& Events() override;

  // The table the row is in (nullptr for none), without taking a share of it.
  const ITable* TableObject() const { return base_.TableObject(); }
  // SetValue of a visible column of the row's own, with the value that ConvertOutside
  // made of the given one (a column with writeInRow converts in SetValue).
  void SetConverted(const Column& column, Value stored);

  // Library access to the stored cells, hidden columns included, without the
  // accessors; an unknown id reads Empty (Cell) or throws (SetCell).
  const Value& Cell(int32_t property) const;
  void SetCell(int32_t property, const Value& value);
  // Typed reads for hooks, criteria and rules; an unknown id reads the empty value.
  std::string Text(int32_t property) const;
  int32_t Integer(int32_t property) const;
  std::shared_ptr<IRow> RowRef(int32_t property) const;
  // Whether any row refers to this one with a column that claims it in use.
  bool IsUsed();
  // Copies every cell of `source` (references are shared and followed).
  void CopyCells(const DescribedRow& source);
  const TableDescription& Description() const { return *description_; }
  std::shared_ptr<Document> GetDocument() const { return base_.GetDocument(); }
  // True while the row's own Update runs (its referrers' echoes arrive then).
  bool Updating() const { return updating_ > 0; }

  // ReferenceOwner
  void ReferenceDeleted(const Column& column) override;
  void ReferenceChanged(const Column& column) override;
  bool ClaimsReferences() const override { return Id() != 0; }

 private:
  // Only Create makes rows; the key lets it make the row and its count in one allocation.
  struct Key {
    explicit Key() = default;
  };

 public:
  // The cells live in `room`, which the row's own allocation holds.
  DescribedRow(Key, const TableDescription& description, Value* room);
  ~DescribedRow() override;
  DescribedRow(const DescribedRow&) = delete;
  DescribedRow& operator=(const DescribedRow&) = delete;

 private:
  std::string_view Module() const { return description_->rowClass; }
  std::weak_ptr<ReferenceOwner> Self() { return weak_from_this(); }
  // Tells the row's table when `column` is the one its name reads.
  void Written(const Column& column);
  // Clears, announces or deletes the row as a reference policy asks.
  void Follow(const Column& column, RecheckOutcome outcome);

  // The row's class is counted from construction to destruction (InstanceCounts).
  const TableDescription* description_;
  BaseRow base_;
  CellStore cells_;
  std::unique_ptr<ReferableEvents> events_;
  bool deleted_ = false;
  int updating_ = 0;
};

}  // namespace orin::model
