#pragma once

// The generic named-set table: a DescribedTable that is also an IMultiTable,
// with table-level properties (property 0 is the set's name) that follow the
// objects they refer to by the same policies as row cells.

#include <memory>

#include "Orin/TableModel/core/tables/CellStore.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"

namespace orin::model {

class DescribedMultiTable final : public DescribedTable, public IMultiTable, public ReferenceOwner {
 public:
  static std::shared_ptr<DescribedMultiTable> CreateSet(const TableDescription& description);

  // ITable table-level properties
  Value GetValue(int32_t property) const override;
  void SetValue(int32_t property, const Value& value) override;

  // IMultiTable
  int32_t Id() const override { return DescribedTable::Id(); }
  std::string Name() const override;
  bool IsUsed() const override;
  // Follows the kind's copy recipe; a refused copy records the recipe's text and gives none.
  std::shared_ptr<ITable> Copy(const std::string& name, int32_t cpSetType,
                               const std::shared_ptr<ITable>& categorySet) override;
  bool MeetsCriteria(int32_t criteriaId) const override;

  // Library access to the stored table properties, hidden ones included.
  const Value& Property(int32_t property) const;
  void SetProperty(int32_t property, const Value& value);

  // ReferenceOwner: a set follows what its table properties refer to.
  void ReferenceDeleted(const Column& column) override;
  void ReferenceChanged(const Column& column) override;
  bool ClaimsReferences() const override { return GetDocument() != nullptr; }

 protected:
  void BeforeShutdown() override;

 private:
  explicit DescribedMultiTable(const TableDescription& description);
  const NamedSetDescription& Set() const { return *description_->namedSet; }
  std::weak_ptr<ReferenceOwner> Self();
  // Clears the property, announces nothing, or takes the set out of its Document.
  void Follow(const Column& column, RecheckOutcome outcome);
  void CopyRows(DescribedMultiTable& copy, int32_t setType, const std::shared_ptr<ITable>& categorySet);

  CellStore properties_;
};

}  // namespace orin::model
