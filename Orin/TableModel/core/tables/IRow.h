#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

class ITable;

// A row of any table. Cells are addressed by the property ids of the row class's
// property enumeration. Used on the thread that holds the Document.
class IRow {
 public:
  virtual ~IRow() = default;
  // Identity number: non-zero while the row lives, 0 once it has been deleted.
  virtual int32_t Id() const = 0;
  // True when the row meets that criteria id; CRIT_NONE is met by every row.
  virtual bool MeetsCriteria(int32_t criteriaId) const = 0;
  // The text by which the row is shown to the user.
  virtual std::string Name() const = 0;
  // Called once by AddRow, after the row is in its table, before the announcement.
  virtual void OnAdd() = 0;
  // Called by DeleteRow after the announcement and by the table's Shutdown:
  // referring rows follow, then the row drops its links.
  virtual void OnDelete() = 0;
  virtual std::shared_ptr<ITable> GetTable() const = 0;
  virtual void SetTable(const std::shared_ptr<ITable>& table) = 0;
  // Announces that the row's values changed.
  virtual void Update(EventSources eventSource) = 0;
  // An unknown property id reads Empty and writes nothing.
  virtual Value GetValue(int32_t property) const = 0;
  // Does not announce: whoever edits calls Update when the edit is complete.
  virtual void SetValue(int32_t property, const Value& value) = 0;
};

}  // namespace orin::model
