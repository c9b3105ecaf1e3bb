#pragma once

// The generic named-set table: a DescribedTable that is also an IMultiTable,
// with table-level properties (property 0 is the set's name).

#include <memory>

#include "Orin/TableModel/core/CellStore.h"
#include "Orin/TableModel/core/DescribedTable.h"
#include "Orin/TableModel/core/IMultiTable.h"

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
  std::shared_ptr<ITable> Copy(const std::string& name, int32_t cpSetType,
                               const std::shared_ptr<ITable>& categorySet) override;
  bool MeetsCriteria(int32_t criteriaId) const override;

  // ReferenceOwner: a set follows the category set it refers to.
  void ReferenceDeleted(const Column& column) override { properties_.Clear(column); }
  void ReferenceChanged(const Column&) override {}
  bool ClaimsReferences() const override { return GetDocument() != nullptr; }

 protected:
  void BeforeShutdown() override;

 private:
  explicit DescribedMultiTable(const TableDescription& description);
  const NamedSetDescription& Set() const { return *description_->namedSet; }

  CellStore properties_;
};

}  // namespace orin::model
