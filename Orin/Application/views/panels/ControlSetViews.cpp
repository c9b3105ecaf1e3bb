// The category, level, override and sequence sets of the control panels, one
// named set per view. A category set has a fixed number of rows (its type's
// category limit) that are renamed, never inserted or deleted; the mnemonic
// length of every kind follows the set's panel set type; the override and
// sequence sets warn before rows that number buttons move.
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/views/panels/PanelViews.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor::views {

using namespace orin::model;

std::string SetViewCaption(const std::string& sPrefix, const std::string& sName, int32_t eMap, int32_t nSetType,
                           const DocumentPtr& oDocument) {
  const std::string key = std::to_string(nSetType);
  std::string typeText = key;
  if (auto map = oDocument ? oDocument->EnumerationMap(eMap) : nullptr)
    if (auto item = map->Item(Value(key)))
      typeText = item->TableText;
  return sPrefix + sName + "  (" + typeText + ")";
}

namespace {

// The panel set type of a set (property 1 of every kind that has one); 0 for none.
int32_t SetTypeOf(const TablePtr& oTable) {
  return oTable ? static_cast<int32_t>(CLong(oTable->GetValue(1))) : 0;
}

// The caption of a set of the view's kind, the name taken from the set itself
// (or from the key the view was opened with, for a category set).
CaptionSpec Caption(std::string prefix, int32_t tableType, int32_t eMap, bool nameFromKey = false) {
  CaptionSpec c;
  c.text = prefix;
  c.withSetName = true;
  c.of = [prefix, tableType, eMap, nameFromKey](const DocumentPtr& doc, const std::string& vTable) {
    auto table = doc->Table(tableType, Value(vTable));
    auto multi = std::dynamic_pointer_cast<IMultiTable>(table);
    const std::string name = nameFromKey || !multi ? vTable : multi->Name();
    return SetViewCaption(prefix, name, eMap, SetTypeOf(table), doc);
  };
  return c;
}

FieldSpec RowListOf(int32_t type, bool sorted) {
  return FieldSpec::RowList(TableRef::Type(type), CRIT_NONE, sorted);
}

FieldSpec LevelsToggle() {
  FieldSpec f;
  f.kind = FieldSpec::Kind::CharacterToggle;
  f.table = TableRef::Type(TABLE_SWITCHERDESCRIPTION);
  return f;
}

const char* const kLevelsHelp =
    "The levels that will be switched.  Press the ellipsis (...) button to edit the list of levels that will be "
    "switched.";

ViewDescription MakeCategorySet() {
  ViewDescription d;
  d.className = "CategorySetView";
  d.tableType = TABLE_CATEGORYSET;
  d.caption = Caption("Category Set - ", TABLE_CATEGORYSET, ENUM_CATSET_CPTYPES, true);
  d.counted = true;
  d.canDeleteRows = false;
  d.canInsertRows = false;
  d.maximumRowsOf = [](const TablePtr& t) { return static_cast<int32_t>(GetCategoryLimit(SetTypeOf(t))); };
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    return std::vector<ColumnSpec>{{"Mnemonic", CATEGORYSET_PROP_NAME,
                                    FieldSpec::String(GetCategorySetMnemonicLength(SetTypeOf(t)), "", false), 16, false,
                                    true}};
  };
  d.help = {{CATEGORYSET_PROP_NAME,
             "The label assigned to a button on a control panel.  This label will also appear in the Category field "
             "of Input and Output sets."}};
  return d;
}

ViewDescription MakeLevelSet() {
  ViewDescription d;
  d.className = "LevelSetView";
  d.tableType = TABLE_LEVELSET;
  d.caption = Caption("Level Set - ", TABLE_LEVELSET, ENUM_LEVSET_CPTYPES);
  d.counted = true;
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    return std::vector<ColumnSpec>{
        {"Mnemonic", LEVELSET_PROP_NAME, FieldSpec::String(GetLevelSetMnemonicLength(SetTypeOf(t)), "", false), 15,
         false, true},
        {"Level", LEVELSET_PROP_SWITCHERDESCRIPTION, RowListOf(TABLE_SWITCHERDESCRIPTION, false), 29, false, false},
        {"Break", LEVELSET_PROP_BREAK, FieldSpec::Checked(true), 10, false, true},
        {"Switch", LEVELSET_PROP_SWITCH, FieldSpec::Checked(true), 11, false, true},
    };
  };
  d.help = {
      {LEVELSET_PROP_NAME, "The mnemonic will identify the level on the control panel's display."},
      {LEVELSET_PROP_SWITCHERDESCRIPTION,
       "The level associated with the chosen mnemonic.  The button assignment for the level is determined by the "
       "row's order in the table."},
      {LEVELSET_PROP_BREAK,
       "The break flag enables break away switching on a level-by-level basis.  The ability to do break away "
       "switching on a panel-by-panel basis can be done by assigning different level sets to different panels."},
      {LEVELSET_PROP_SWITCH,
       "The switch flag enables switching on a level-by-level basis.  The ability to switch levels on a "
       "panel-by-panel basis can be done by assigning different level sets to different panels."},
  };
  return d;
}

ViewDescription MakeOverrideSet() {
  ViewDescription d;
  d.className = "OverrideSetView";
  d.tableType = TABLE_OVERRIDESET;
  d.caption = Caption("Override Set - ", TABLE_OVERRIDESET, ENUM_OVERSET_CPTYPES);
  d.counted = true;
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    return std::vector<ColumnSpec>{
        {"Override", OVERRIDESET_PROP_NAME, FieldSpec::String(GetOverrideSetMnemonicLength(SetTypeOf(t))), 15, false,
         true},
        {"Logical Input", OVERRIDESET_PROP_LOGICALINPUT, RowListOf(TABLE_LOGICALINPUT, true), 14, false, true},
        {"Edit", OVERRIDESET_PROP_EDIT, FieldSpec::Checked(false), 8, false, true},
        {"Levels", OVERRIDESET_PROP_LEVELS, LevelsToggle(), 35, false, false},
    };
  };
  d.help = {
      {OVERRIDESET_PROP_NAME, "The mnemonic will identify the override on the control panel's display."},
      {OVERRIDESET_PROP_LOGICALINPUT, "The input that will be assigned to a button on the panel."},
      {OVERRIDESET_PROP_EDIT, "The edit flag allows the override to be changed from a control panel."},
      {OVERRIDESET_PROP_LEVELS, kLevelsHelp},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeSequenceSet() {
  ViewDescription d;
  d.className = "SequenceSetView";
  d.tableType = TABLE_SEQUENCESET;
  d.caption = Caption("Sequence Set - ", TABLE_SEQUENCESET, ENUM_SEQSET_CPTYPES);
  d.counted = true;
  d.columnsFrom = [](const DocumentPtr&, const TablePtr& t, const std::string&) {
    return std::vector<ColumnSpec>{
        {"Sequence", SEQUENCESET_PROP_NAME, FieldSpec::String(GetSequenceSetMnemonicLength(SetTypeOf(t))), 15, false,
         true},
        {"Logical Input", SEQUENCESET_PROP_LOGICALINPUT, RowListOf(TABLE_LOGICALINPUT, true), 15, false, true},
        {"Logical Output", SEQUENCESET_PROP_LOGICALOUTPUT, RowListOf(TABLE_LOGICALOUTPUT, true), 15, false, true},
        {"Levels", SEQUENCESET_PROP_LEVELS, LevelsToggle(), 35, false, false},
    };
  };
  d.help = {
      {SEQUENCESET_PROP_NAME,
       "The mnemonic will identify the sequence on a control panel's display.  To put multiple actions in the same "
       "sequence, use the same sequence name in each row that defines one of the actions."},
      {SEQUENCESET_PROP_LOGICALINPUT, "The input that will be switched in this action of the sequence."},
      {SEQUENCESET_PROP_LOGICALOUTPUT, "The output that will be switched in this action of the sequence."},
      {SEQUENCESET_PROP_LEVELS, kLevelsHelp},
  };
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

}  // namespace

const ViewDescription& CategorySetView() {
  static const ViewDescription d = MakeCategorySet();
  return d;
}
const ViewDescription& LevelSetView() {
  static const ViewDescription d = MakeLevelSet();
  return d;
}
const ViewDescription& OverrideSetView() {
  static const ViewDescription d = MakeOverrideSet();
  return d;
}
const ViewDescription& SequenceSetView() {
  static const ViewDescription d = MakeSequenceSet();
  return d;
}

}  // namespace orin::editor::views
