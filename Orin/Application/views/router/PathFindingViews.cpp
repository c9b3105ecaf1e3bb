// The path-finding tables: the sequential groups of tie lines between two levels,
// their exceptions (one tie line's own output and input), the Y-lines and the
// exclusions. The sequential view keeps an applied group's destination level
// unless whole rows are edited, since the switcher input tables name the group on
// that level, and warns every time such a group is to be deleted.
#include <algorithm>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

constexpr int32_t kCancel = 2;

void LockDestination(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  if (nPropertyId != PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL)
    return;
  const auto* record = ctx.view.GetRowData(nRow);
  if (!record || record->RowState() == ROWSTATE_EMPTY || record->RowState() == ROWSTATE_NEW)
    return;
  if (Shown(ctx.view, nRow, PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL).empty())
    return;
  bReadOnly = !WholeRowsSelected(ctx.view);
}

void Answer(HookContext& ctx, int32_t warning, const std::string& extra, int16_t& Cancel) {
  if (ctx.userEdit.WarnUser(warning, extra) == kCancel)
    Cancel = -1;
  else
    ctx.warned = true;
}

// Warning 5 before an insertion within the rows; before a deletion, warning 8
// every time the first row is a group with a destination level, else warning 2.
void GroupRows(HookContext& ctx, bool insert, int32_t& nRow, int32_t&, bool& bLastRow, int16_t& Cancel) {
  RowPtr level;
  if (!insert) {
    const Value v = ctx.view.Cell(nRow, PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, VALUE_TYPE_OM);
    level = v.IsRow() ? v.Row() : nullptr;
  }
  if (level) {
    const std::string extra = "Check the " + ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) +
                              " Switcher Input table's " + ToText(level->GetValue(SWITDESC_PROP_LEVEL)) +
                              " column\r\nfor any references to " +
                              Shown(ctx.view, nRow, PATHFINDINGSEQ_PROP_GROUPNAME) + " before deleting this row!";
    Answer(ctx, WARN_DELETE_PATH_FINDING_GROUP, extra, Cancel);
    return;
  }
  if (bLastRow || ctx.warned)
    return;
  Answer(ctx, insert ? WARN_INSERT_ROWS_RENUMBER : WARN_DELETE_ROWS_RENUMBER, {}, Cancel);
}

ViewDescription MakeSequential() {
  ViewDescription d;
  d.className = "PathFindingSequentialView";
  d.tableType = TABLE_PATHFINDINGSEQ;
  d.caption.text = "Sequential Path Finding";
  d.counted = true;
  const auto levels = FieldSpec::RowList(TableRef::Type(TABLE_SWITCHERDESCRIPTION), SWITDESC_CRIT_NONE, false);
  d.columns = {
      {"Path Finding Group Name", PATHFINDINGSEQ_PROP_GROUPNAME, FieldSpec::String(8), 18, false, true},
      {"Level/Source Switcher", PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL, levels, 31, false, false},
      {"Physical Output", PATHFINDINGSEQ_PROP_PHYSICALOUTPUT, FieldSpec::Numeric(4), 12, false, true},
      {"Level/Destination Switcher", PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, levels, 31, false, false},
      {"Physical Input", PATHFINDINGSEQ_PROP_PHYSICALINPUT, FieldSpec::Numeric(4), 12, false, true},
      {"Count", PATHFINDINGSEQ_PROP_COUNT, FieldSpec::Numeric(3), 10, false, false},
  };
  using F = CheckSpec::Factory;
  d.checks = {
      {F::IllegalValue,
       {PATHFINDINGSEQ_PROP_GROUPNAME},
       "",
       0,
       "The group's name cannot be left blank.  Please enter a name for the group.",
       false,
       nullptr},
      {F::UseCount,
       {PATHFINDINGSEQ_PROP_GROUPNAME},
       "",
       1,
       "That name is already being used by another group.  Each group's name must be unique.",
       false,
       nullptr},
  };
  d.help = {
      {PATHFINDINGSEQ_PROP_GROUPNAME,
       "The group name identifies the path finding group in Switcher Input tables and the Non-Sequential Path "
       "Finding table.  Path Finding configuration sets usually require editing of the following tables: Sequential "
       "Path Finding, Control Panel Input/Output/Level sets, one or more Switcher Input tables, zero or more Switcher "
       "Output tables, and perhaps the Non-Sequential Path Finding table."},
      {PATHFINDINGSEQ_PROP_SOURCESWITCHERLEVEL,
       "The source level specifies the level that contains the path finding group's physical outputs."},
      {PATHFINDINGSEQ_PROP_PHYSICALOUTPUT,
       "The physical output is the first physical output in the path finding group.  If no exceptions are entered in "
       "the Non-Sequential Path Finding table, the outputs are assumed to be in a contiguous block."},
      {PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL,
       "The destination level specifies the level that contains the path finding group's physical inputs. To avoid "
       "inadvertently invalidating entries in the Switcher Input tables, this value cannot be changed once entered "
       "and applied."},
      {PATHFINDINGSEQ_PROP_PHYSICALINPUT,
       "The physical input is the first physical input in the path finding group.  If no exceptions are entered in "
       "the Non-Sequential Path Finding table, the inputs are assumed to be in a contiguous block."},
      {PATHFINDINGSEQ_PROP_COUNT, "The count specifies the number of tie lines in the path finding group."},
  };
  d.hooks.beforeEdit = LockDestination;
  d.hooks.beforeRows = GroupRows;
  return d;
}

ViewDescription MakeNonSequential() {
  ViewDescription d;
  d.className = "PathFindingNonSequentialView";
  d.tableType = TABLE_PATHFINDINGNONSEQ;
  d.caption.text = "Non-Sequential Path Finding";
  d.counted = true;
  d.columns = {
      {"Path Finding Group", PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP,
       FieldSpec::RowList(TableRef::Type(TABLE_PATHFINDINGSEQ), PATHFINDINGSEQ_CRIT_NONE, true), 16, false, true},
      {"Line Number", PATHFINDINGNONSEQ_PROP_LINENUMBER, FieldSpec::Numeric(3), 12, false, true},
      {"Physical Output", PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, FieldSpec::Numeric(4), 12, false, true},
      {"Physical Input", PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, FieldSpec::Numeric(4), 12, false, true},
  };
  d.help = {
      {PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP,
       "The group specifies the path finding group to which this exception belongs."},
      {PATHFINDINGNONSEQ_PROP_LINENUMBER,
       "The line number specifies the tie line to which this exception applies.  The line number is zero-based and "
       "must be between zero and one less than the total number of tie lines in the path finding group."},
      {PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, "The physical output that this tie line will use."},
      {PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, "The physical input that this tie line will use."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeYLine() {
  ViewDescription d;
  d.className = "YLineView";
  d.tableType = TABLE_YLINE;
  d.caption.text = "YLine";
  d.counted = true;
  d.columns = {
      {"Level", YLINE_PROP_SWITCHERANDLEVEL,
       FieldSpec::RowList(TableRef::Type(TABLE_SWITCHERDESCRIPTION), SWITDESC_CRIT_NONE, false), 22, false, false},
      {"Logical Input", YLINE_PROP_SWITCHERINPUT, FieldSpec::RowList(TableRef::Type(TABLE_LOGICALINPUT), 0, true), 16,
       false, true},
      {"Logical Output", YLINE_PROP_SWITCHEROUTPUT, FieldSpec::RowList(TableRef::Type(TABLE_LOGICALOUTPUT), 0, true),
       16, false, true},
  };
  d.help = {
      {YLINE_PROP_SWITCHERANDLEVEL, "The level specifies a QL-700 or QL-700A data matrix board."},
      {YLINE_PROP_SWITCHERINPUT, "The input connected to the y-line cable."},
      {YLINE_PROP_SWITCHEROUTPUT, "The output connected to the y-line cable."},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeExclusion() {
  ViewDescription d;
  d.className = "ExclusionView";
  d.tableType = TABLE_EXCLUSION;
  d.caption.text = "Exclusion";
  d.counted = true;
  d.columns = {
      {"Logical Input", EXCLUSION_PROP_SWITCHERINPUT, FieldSpec::RowList(TableRef::Type(TABLE_LOGICALINPUT), 0, true),
       20, false, true},
      {"Logical Output", EXCLUSION_PROP_SWITCHEROUTPUT,
       FieldSpec::RowList(TableRef::Type(TABLE_LOGICALOUTPUT), 0, true), 20, false, true},
  };
  d.help = {
      {EXCLUSION_PROP_SWITCHERINPUT, "The input cannot be switched to the specified output."},
      {EXCLUSION_PROP_SWITCHEROUTPUT, "The output cannot have the specified input switched to it."},
  };
  return d;
}

}  // namespace

const ViewDescription& PathFindingSequentialView() {
  static const ViewDescription d = MakeSequential();
  return d;
}
const ViewDescription& PathFindingNonSequentialView() {
  static const ViewDescription d = MakeNonSequential();
  return d;
}
const ViewDescription& YLineView() {
  static const ViewDescription d = MakeYLine();
  return d;
}
const ViewDescription& ExclusionView() {
  static const ViewDescription d = MakeExclusion();
  return d;
}

}  // namespace orin::editor::views
