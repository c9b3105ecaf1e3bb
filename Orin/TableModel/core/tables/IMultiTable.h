#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orin::model {

class ITable;

// The named-set face of the table kinds of which a Document holds one table per
// named set. Implemented beside ITable by those kinds only.
class IMultiTable {
 public:
  virtual ~IMultiTable() = default;
  // The same identity number as the table's ITable::Id.
  virtual int32_t Id() const = 0;
  virtual std::string Name() const = 0;
  // Whether anything refers to the set.
  virtual bool IsUsed() const = 0;
  // A new table of the same kind named `name` holding copies of every row, with the
  // source's Document but not added. `cpSetType` 0 keeps the source's set type.
  virtual std::shared_ptr<ITable> Copy(const std::string& name, int32_t cpSetType,
                                       const std::shared_ptr<ITable>& categorySet) = 0;
  virtual bool MeetsCriteria(int32_t criteriaId) const = 0;
};

// The table seen as a named set, or nullptr for a single table (or no table).
std::shared_ptr<IMultiTable> AsIMultiTable(const std::shared_ptr<ITable>& table);

}  // namespace orin::model
