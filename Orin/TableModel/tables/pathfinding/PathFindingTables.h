#pragma once

// Tie-line groups between switcher levels. A group (a row of the sequential
// table) is Count tie lines: line n leaves its source level on physical output
// PhysicalOutput + n and arrives on its destination level on physical input
// PhysicalInput + n, unless a row of the non-sequential table moves that line to
// other numbers (the first such row in table order decides, for both ends).
//
// Both tables check their lines against the named switcher inputs and outputs of
// the levels; the switcher tables check theirs against the groups' use maps.

#include <cstdint>
#include <vector>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"

namespace orin::model {

enum PathFindingSeqRowProperties : int32_t {
  PATHFINDINGSEQ_PROP_GROUPNAME = 0,
  PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL = 1,
  PATHFINDINGSEQ_PROP_PHYSICALOUTPUT = 2,
  PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL = 3,
  PATHFINDINGSEQ_PROP_PHYSICALINPUT = 4,
  PATHFINDINGSEQ_PROP_COUNT = 5,
};
// Any other criterion is the Id of a level: met by the groups that arrive on it.
enum PathFindingSeqRowCriteria : int32_t { PATHFINDINGSEQ_CRIT_NONE = 0 };

enum PathFindingNonSeqRowProperties : int32_t {
  PATHFINDINGNONSEQ_PROP_NAME = 0,  // the group's name, read-only
  PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP = 1,
  PATHFINDINGNONSEQ_PROP_LINENUMBER = 2,
  PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT = 3,
  PATHFINDINGNONSEQ_PROP_PHYSICALINPUT = 4,
};

const TableDescription& PathFindingSeqTableDescription();
const TableDescription& PathFindingNonSeqTableDescription();

// One group's lines resolved to physical numbers, in line order. A group whose
// lines leave the 16-bit range has none (and `outOfRange`).
struct GroupLines {
  RowPtr group;
  RowPtr source, destination;  // the levels; none when unset
  std::vector<int16_t> inputs, outputs;
  bool outOfRange = false;
};

// Every group of a Document with its resolved lines, in table order; read once.
class TieLines {
 public:
  // From the Document's sequential and non-sequential tables (none: no groups).
  explicit TieLines(Document& doc);
  const std::vector<GroupLines>& Groups() const { return groups_; }
  // Physical inputs of the groups arriving on `level` (outputs of those leaving
  // it): each number with one entry per line that lands there, groups in table
  // order, lines in ascending order; numbers in the order first met.
  LevelUse InputUse(const IRow& level) const { return Use(level, true); }
  LevelUse OutputUse(const IRow& level) const { return Use(level, false); }

 private:
  LevelUse Use(const IRow& level, bool inputs) const;
  std::vector<GroupLines> groups_;
};

// The use maps of the sequential table `groups` on one level, as the switcher
// input and output tables read them.
LevelUse GroupInputUseForLevel(const ITable& groups, const IRow& level);
LevelUse GroupOutputUseForLevel(const ITable& groups, const IRow& level);

}  // namespace orin::model
