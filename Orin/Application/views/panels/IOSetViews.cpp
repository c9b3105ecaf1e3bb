// The input and output sets of the control panels. A general set shows one of
// two layouts, chosen once from its panel set type: a serial set numbers its
// logical inputs (outputs), each used once; every other set places them on
// category buttons, with a mnemonic that an "Auto Mnem" row copies from the
// logical input's (output's) name. The panel-model sets (6350, MC-6120L,
// MC-6120D) have fixed columns, the MC-6120 ones a row limit.
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/panels/PanelViews.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

// What tells the input family from the output family.
struct Family {
  int32_t tableType;  // the general set's
  std::string kind;   // "Input" or "Output"
  std::string lower;  // "input" or "output"
  int32_t map;        // the panel set types
  int32_t serialType;
  int32_t categorySetProperty;
  int32_t category, entry, name, logical, autoMnemonic;
  int32_t logicalTable;
  int16_t (*mnemonicLength)(int32_t);
};

const Family& InputFamily() {
  static const Family f{TABLE_INPUTSET,
                        "Input",
                        "input",
                        ENUM_INPSET_CPTYPES,
                        CPINPSETTYPE_SERIAL,
                        INPUTSET_TPROP_CATEGORYSET,
                        INPUTSET_PROP_CATEGORY,
                        INPUTSET_PROP_ENTRY,
                        INPUTSET_PROP_NAME,
                        INPUTSET_PROP_LOGICALINPUT,
                        INPUTSET_PROP_AUTOMNEMONIC,
                        TABLE_LOGICALINPUT,
                        &GetInputSetMnemonicLength};
  return f;
}

const Family& OutputFamily() {
  static const Family f{TABLE_OUTPUTSET,
                        "Output",
                        "output",
                        ENUM_OUTSET_CPTYPES,
                        CPOUTSETTYPE_SERIAL,
                        OutputSET_TPROP_CATEGORYSET,
                        OUTPUTSET_PROP_CATEGORY,
                        OUTPUTSET_PROP_ENTRY,
                        OUTPUTSET_PROP_NAME,
                        OUTPUTSET_PROP_LOGICALOUTPUT,
                        OUTPUTSET_PROP_AUTOMNEMONIC,
                        TABLE_LOGICALOUTPUT,
                        &GetOutputSetMnemonicLength};
  return f;
}

const Family& FamilyOf(const BaseView& view) {
  return view.m_oTable && view.m_oTable->TableType() == TABLE_OUTPUTSET ? OutputFamily() : InputFamily();
}

int32_t IOSetSetTypeOf(const TablePtr& oTable) {
  return oTable ? static_cast<int32_t>(CLong(oTable->GetValue(1))) : 0;
}

bool IsSerial(const Family& f, const TablePtr& oTable) {
  return IOSetSetTypeOf(oTable) == f.serialType;
}

std::string IOSetShown(BaseView& view, int32_t nRow, int32_t nPropertyId) {
  const Value v = view.Cell(nRow, nPropertyId, VALUE_TYPE_TEXT);
  return v.IsText() ? v.Text() : (v.IsEmpty() || v.IsNull() ? std::string() : ToText(v));
}

bool IsAutomatic(const Family& f, BaseView& view, int32_t nRow) {
  return IOSetShown(view, nRow, f.autoMnemonic) == "TRUE";
}

// The caption of a set of the family: its own set type for a general set, the
// panel model's for the others.
CaptionSpec Caption(const Family& f, int32_t tableType, std::optional<int32_t> fixedType) {
  CaptionSpec c;
  c.text = f.kind + " Set - ";
  c.withSetName = true;
  c.of = [prefix = c.text, map = f.map, tableType, fixedType](const DocumentPtr& doc, const std::string& vTable) {
    auto table = doc->Table(tableType, Value(vTable));
    auto multi = std::dynamic_pointer_cast<IMultiTable>(table);
    return SetViewCaption(prefix, multi ? multi->Name() : vTable, map, fixedType ? *fixedType : IOSetSetTypeOf(table), doc);
  };
  return c;
}

// The mnemonic of an automatic row cannot be typed.
void BeforeEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  const Family& f = FamilyOf(ctx.view);
  if (nPropertyId == f.name && !IsSerial(f, ctx.view.m_oTable) && IsAutomatic(f, ctx.view, nRow))
    bReadOnly = true;
}

// An automatic row's mnemonic is its logical input's (output's) name, cut to the
// mnemonic's length, written as the user's own edit.
void IOSetAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value&, Value&, int16_t&) {
  const Family& f = FamilyOf(ctx.view);
  if ((nPropertyId != f.logical && nPropertyId != f.autoMnemonic) || IsSerial(f, ctx.view.m_oTable) ||
      !IsAutomatic(f, ctx.view, nRow))
    return;
  auto field = ctx.view.FieldByProperty(f.name);
  const size_t length = field ? static_cast<size_t>(std::max<int16_t>(field->MaxLength(), 0)) : 0;
  std::string text = IOSetShown(ctx.view, nRow, f.logical);
  if (text.size() > length)
    text.resize(length);
  // The mnemonic's field drops trailing blanks; a cut ending in one is written
  // without it, so that the engine finds the cell holding what it was given.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  ctx.userEdit.SetCell(nRow, f.name, VALUE_TYPE_TEXT, Value(text));
}

ViewDescription MakeGeneral(const Family& f) {
  ViewDescription d;
  d.className = f.kind + "SetView";
  d.tableType = f.tableType;
  d.caption = Caption(f, f.tableType, std::nullopt);
  d.counted = true;
  const bool output = &f == &OutputFamily();
  d.columnsFrom = [&f, output](const DocumentPtr&, const TablePtr& t, const std::string&) {
    const std::string logicalHeading = "Logical " + f.kind;
    auto logical = FieldSpec::RowList(TableRef::Type(f.logicalTable), CRIT_NONE, true);
    if (IsSerial(f, t))
      return std::vector<ColumnSpec>{
          {"Entry", f.entry, FieldSpec::Numeric(4), 9, false, true},
          {logicalHeading, f.logical, logical, 20, false, true},
      };
    TableRef categories{TABLE_CATEGORYSET, [&f](const DocumentPtr&, const TablePtr& own) {
                          return own ? own->GetValue(f.categorySetProperty).Table() : nullptr;
                        }};
    std::vector<ColumnSpec> columns = {
        {"Category", f.category, FieldSpec::RowList(categories, CRIT_NONE, false), 16, false, true},
        {"Entry", f.entry, FieldSpec::Numeric(4), 9, false, true},
        {"Auto Mnem", f.autoMnemonic, FieldSpec::Checked(false), 10, false, false},
        {"Mnemonic", f.name, FieldSpec::String(f.mnemonicLength(IOSetSetTypeOf(t)), "", false), 15, false, true},
        {logicalHeading, f.logical, logical, output ? int16_t{13} : int16_t{20}, false, true},
    };
    if (output) {
      columns.push_back({"Level Set", OUTPUTSET_PROP_LEVELSET, FieldSpec::TableList(TABLE_LEVELSET, CRIT_NONE, true),
                         18, false, true});
      columns.push_back({"Button", OUTPUTSET_PROP_BUTTON, FieldSpec::String(3, "999"), 10, false, true});
    }
    return columns;
  };
  // The frozen columns follow the layout: the framework's default for a serial
  // set; category and entry (and, for outputs, auto mnemonic) otherwise.
  d.frozenColumnsOf = [&f, output](const TablePtr& t) { return IsSerial(f, t) ? 1 : output ? 3 : 2; };
  using F = CheckSpec::Factory;
  d.checks = {{F::UseCount,
               {f.logical},
               "",
               1,
               "That Logical " + f.kind + " is already being used.  Each " + f.kind + " must be unique.",
               false,
               [&f](const TablePtr& t) { return IsSerial(f, t); }}};
  d.helpOf = [&f, output](BaseView& view, int32_t id, int32_t) -> std::optional<std::string> {
    const bool serial = IsSerial(f, view.m_oTable);
    const std::string& k = f.lower;
    if (id == f.category)
      return "The category is used to group " + k + "s.  Each category is assigned to a button on the control panel.";
    if (id == f.entry)
      return serial ? "The entry assigns a number to the chosen " + k + ".  The entry number must be unique for all " +
                          k + "s."
                    : "The entry assigns the " + k +
                          " to a button on a control panel for the chosen category.  The entry number must be unique "
                          "for all rows that use the same category.";
    if (id == f.name)
      return "The mnemonic will identify the " + k + " on the control panel's display. " + "If " + "\"Auto Mnem\"" +
             " is set, this field is automatically set to the name of the logical " + k + ". " +
             "Panel mnemonic length limit is enforced.";
    if (id == f.logical)
      return serial
                 ? "The " + k + " refers to the logical " + k + " that will be associated with the chosen entry number."
                 : "The " + k + " refers to the logical " + k +
                       " that will be associated with the chosen category, entry number and mnemonic.";
    if (id == f.autoMnemonic)
      return "Check this box to automatically set the mnemonic to the name of the logical " + k + ". " +
             std::string("Mnemonic may be truncated for 4-character panels.");
    if (output && id == OUTPUTSET_PROP_LEVELSET)
      return std::string("A level set allows a control panel to control and status more than one switcher.");
    if (output && id == OUTPUTSET_PROP_BUTTON)
      return std::string(
          "The button number can be used to permanently assign an output to a button on an expansion panel.");
    return std::nullopt;
  };
  d.hooks.beforeEdit = BeforeEdit;
  d.hooks.afterEdit = IOSetAfterEdit;
  return d;
}

ViewDescription Make6350(const Family& f, int32_t tableType, int32_t setType, int32_t input, int32_t group,
                         int32_t alias, int16_t textWidth, std::string groupHelp) {
  ViewDescription d;
  d.className = f.kind + "Set6350View";
  d.tableType = tableType;
  d.caption = Caption(f, tableType, setType);
  d.counted = true;
  FieldSpec logical;
  logical.kind = FieldSpec::Kind::RowAndEnumeration;
  logical.map = ENUM_CP6350_COMMANDS;
  logical.table = TableRef::Type(f.logicalTable);
  logical.criteria = CRIT_NONE;
  d.columns = {
      {"Logical " + f.kind, input, logical, 20, false, true},
      {"Group", group, FieldSpec::String(8, "", true), textWidth, false, true},
      {"Alias", alias, FieldSpec::String(8, "", false), textWidth, false, true},
  };
  d.help = {
      {group, std::move(groupHelp)},
      {alias, "Mnemonic which is displayed.  May be upto 8 characters."},
      {input, "Logical " + f.kind},
  };
  return d;
}

// A panel-model set of machine-control entries, limited to `rows` rows once the view is up.
ViewDescription Make6120(const Family& f, std::string className, int32_t tableType, int32_t setType,
                         std::string heading, int32_t property, int32_t criteria, int16_t width, int32_t rows,
                         std::string help) {
  ViewDescription d;
  d.className = std::move(className);
  d.tableType = tableType;
  d.caption = Caption(f, tableType, setType);
  d.counted = true;
  d.columns = {{std::move(heading), property, FieldSpec::RowList(TableRef::Type(TABLE_MACHINECONTROL), criteria, true),
                width, false, true}};
  d.help = {{property, std::move(help)}};
  d.hooks.initialize = [rows](HookContext& ctx) { ctx.view.SetMaximumRows(rows); };
  return d;
}

}  // namespace

const ViewDescription& InputSetView() {
  static const ViewDescription d = MakeGeneral(InputFamily());
  return d;
}

const ViewDescription& OutputSetView() {
  static const ViewDescription d = MakeGeneral(OutputFamily());
  return d;
}

const ViewDescription& InputSet6350View() {
  static const ViewDescription d =
      Make6350(InputFamily(), TABLE_INPUTSET6350, CPINPSETTYPE_6350, INPUTSET6350_PROP_INPUT,
               INPUTSET6350_PROP_GROUPNAME, INPUTSET6350_PROP_ALIASNAME, 20,
               "Category.  The Group is required if the set is assigned to a CP-6340 or CP-6350 panel.  The Group is "
               "ignored for all other panels.");
  return d;
}

const ViewDescription& OutputSet6350View() {
  static const ViewDescription d =
      Make6350(OutputFamily(), TABLE_OUTPUTSET6350, CPOUTSETTYPE_6350, OUTPUTSET6350_PROP_OUTPUT,
               OUTPUTSET6350_PROP_GROUPNAME, OUTPUTSET6350_PROP_ALIASNAME, 18,
               "Category.  The Group is required if the set is assigned to a CP-6340 panel.  The Group is ignored for "
               "all other panels.");
  return d;
}

const ViewDescription& InputSet6120LView() {
  static const ViewDescription d =
      Make6120(InputFamily(), "InputSet6120LView", TABLE_INPUTSET6120L, CPINPSETTYPE_MC6120L, "Machine Name",
               INPUTSET6120L_PROP_MACHINECONTROL, MACHINECONTROL_CRIT_INDEVICE, 21, 20,
               "The machine assigned to a specific button on the main MC-6120L panel.  The button assignment is "
               "determined by the row's order in the table.");
  return d;
}

const ViewDescription& OutputSet6120LView() {
  static const ViewDescription d =
      Make6120(OutputFamily(), "OutputSet6120LView", TABLE_OUTPUTSET6120L, CPOUTSETTYPE_MC6120L, "Control Panel",
               OUTPUTSET6120L_PROP_MACHINECONTROL, MACHINECONTROL_CRIT_OUTDEVICE, 17, 80,
               "The machine control panel to which a machine control link will be made.  A button of a CP-6121 "
               "expansion panel will be assigned to the corresponding button on the machine control panel.");
  return d;
}

const ViewDescription& OutputSet6120DView() {
  static const ViewDescription d =
      Make6120(OutputFamily(), "OutputSet6120DView", TABLE_OUTPUTSET6120D, CPOUTSETTYPE_MC6120D, "Machine Name",
               OUTPUTSET6120D_PROP_MACHINECONTROL, MACHINECONTROL_CRIT_INDEVICE, 17, 80,
               "The machine that can have control delegated to a control panel that is part of a delegation group.  "
               "If a single machine per control panel is desired, enter only one machine in the table.  Up to 80 "
               "machines can be assigned to delegation groups by using CP-6121 expansion panels.");
  return d;
}

}  // namespace orin::editor::views
