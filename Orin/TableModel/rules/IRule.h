#pragma once

// A validation rule: configured once by its factory, executed into the findings
// of the table being validated. It only appends findings, in row order, and
// changes nothing.

#include <memory>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

class IRule {
 public:
  virtual ~IRule() = default;
  // `table` is the table being validated; rules over other tables find them
  // through its Document. A failure throws; the step runner reports it.
  virtual void Execute(const TablePtr& table, std::vector<ErrorInfo>& errors) = 0;
};

// Where a rule finds a table: the table being validated, or its Document's
// table of a type (a single table).
struct TableSource {
  TableTypes type = TABLE_NONE;  // TABLE_NONE: the table being validated
  TablePtr Resolve(const TablePtr& validated) const;
};
inline TableSource ThisTable() {
  return {};
}
inline TableSource TableOf(TableTypes type) {
  return {type};
}

// A validation step named `name` that runs `rule`.
ValidationStep RuleStep(std::string name, std::shared_ptr<IRule> rule);

}  // namespace orin::model
