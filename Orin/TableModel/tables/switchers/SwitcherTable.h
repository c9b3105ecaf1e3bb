#pragma once

// The switchers of a set, known by name, and each switcher's own input and
// output tables. The levels make the switchers: the first level that names a
// switcher creates it with its two tables, and Cleanup deletes the switchers
// that no level names any more.

#include <memory>
#include <string>
#include <vector>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum SwitcherRowProperties : int32_t { SWITCHER_PROP_NAME = 0 };

// The switcher an input or output table belongs to: a table-level property the
// library reads and writes (DescribedMultiTable::Property/SetProperty).
constexpr int32_t SWITCHERIO_HIDDEN_SWITCHER = 100;

const TableDescription& SwitcherTableDescription();
const TableDescription& SwitcherInputTableDescription();
const TableDescription& SwitcherOutputTableDescription();

// The first switcher whose name matches `name` (trimmed in place) ignoring case;
// with `create`, a new one with its input and output tables when none does. An
// empty name gives none.
RowPtr Switcher(const TablePtr& switchers, std::string& name, bool create = false);
// Deletes every switcher that no level names (ignoring case).
void Cleanup(const TablePtr& switchers);
// The levels whose switcher name equals the switcher's exactly, in table order.
std::vector<RowPtr> Levels(const IRow& switcher);
// Binds a switcher input or output table to its switcher.
void SetSwitcher(const TablePtr& table, const RowPtr& switcher);
RowPtr SwitcherOf(const TablePtr& table);

}  // namespace orin::model
