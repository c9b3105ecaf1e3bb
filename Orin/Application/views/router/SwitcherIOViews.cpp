// The inputs and the outputs of one switcher, one grid row per logical input or
// output. Both views follow the switcher's levels: one column per level row of the
// switcher description whose switcher is the view's instance, exactly, rebuilt at
// the end of every change bracket that touched that table. Both refuse to rename
// an applied row to the name of another logical one (which would merge the two),
// and ask once before the first insertion or deletion of the view's life; an
// insertion asked for while a cell is being edited is told of after the edit.
// The input view normalises a typed physical input to three digits with its p or
// i; a path-finding group picked from the level's list stands. The output view
// fills a new row's security settings from an existing logical output of its name.
#include <cstdio>
#include <memory>

#include "Orin/Application/fields/SwitcherInputTextAndComboField.h"
#include "Orin/Application/fields/modFields.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

constexpr int32_t kSwitcherIOViewsCancel = 2;
constexpr int32_t kExclamationOk = 48;

// The editing flag (between the grid's StartEdit and the next EnterCell or the end
// of the edit) and an insertion asked for meanwhile.
struct EditState {
  bool editing = false;
  bool rowAddedDuringEdit = false;
  platform::ui::Grid* grid = nullptr;
  int startEdit = -1;
  int enterCell = -1;
};

EditState& State(HookContext& ctx) {
  return *std::any_cast<std::shared_ptr<EditState>&>(ctx.state);
}

std::any MakeState() {
  return std::make_shared<EditState>();
}

void FollowGrid(HookContext& ctx) {
  auto& s = State(ctx);
  s.grid = ctx.view.FlexGrid;
  if (!s.grid)
    return;
  s.startEdit = s.grid->on.StartEdit.connect([&s](int, int, bool&) { s.editing = true; });
  s.enterCell = s.grid->on.EnterCell.connect([&s] { s.editing = false; });
}

void LeaveGrid(HookContext& ctx) {
  auto& s = State(ctx);
  if (s.grid) {
    s.grid->on.StartEdit.disconnect(s.startEdit);
    s.grid->on.EnterCell.disconnect(s.enterCell);
  }
  s.grid = nullptr;
}

// Warning 1 before the first deletion, 3 before the first insertion; an insertion
// during an edit only marks itself for warning 4 at the end of the edit.
void BeforeRows(HookContext& ctx, bool insert, int32_t&, int32_t&, bool&, int16_t& Cancel) {
  auto& s = State(ctx);
  if (insert && s.editing) {
    s.rowAddedDuringEdit = true;
    return;
  }
  if (ctx.warned)
    return;
  if (ctx.userEdit.WarnUser(insert ? WARN_INSERT_ROWS_RESET : WARN_DELETE_ROWS_RESET) == kSwitcherIOViewsCancel)
    Cancel = -1;
  else
    ctx.warned = true;
}

// The end of every AfterEdit: the deferred warning, then the flags cleared.
void EndOfEdit(HookContext& ctx) {
  auto& s = State(ctx);
  if (s.rowAddedDuringEdit && !ctx.warned) {
    ctx.userEdit.WarnUser(WARN_ROWS_RESET_NOTICE);
    ctx.warned = true;
  }
  s.editing = false;
  s.rowAddedDuringEdit = false;
}

// Input or output: the words of the rename message and the logical table.
struct Kind {
  const char* word;  // "Input" or "Output"
  int32_t logicalTable;
  RowPtr (*find)(const TablePtr&, std::string&, bool);
};
const Kind kInput{"Input", TABLE_LOGICALINPUT, &LogicalInput};
const Kind kOutput{"Output", TABLE_LOGICALOUTPUT, &LogicalOutput};

// An applied row may not take the name of another existing logical input or output.
void CheckLogicalValue(HookContext& ctx, const Kind& kind, int32_t nRow, const std::string& sOld,
                       const std::string& sNew, bool& Cancel) {
  if (sOld == sNew)
    return;
  const auto* record = ctx.view.GetRowData(nRow);
  if (!record || record->RowState() == ROWSTATE_NEW || record->RowState() == ROWSTATE_EMPTY)
    return;
  if (!ctx.view.Document)
    return;
  std::string name = sNew;
  if (!kind.find(ctx.view.Document->Table(kind.logicalTable), name, false))
    return;
  const std::string w = kind.word;
  const std::string prompt = "Renaming a Logical " + w + " is not allowed if the name of the new\r\nLogical " + w +
                             " already exists. Logical " + w + " \"" + sNew +
                             "\" already exists.\r\n\r\nIt is possible, however, to add a new Switcher " + w +
                             " and give it the name\r\nof an existing Logical " + w + ".";
  ctx.view.MsgBox(prompt, kExclamationOk, ctx.view.Caption);
  Cancel = true;
}

template <const Kind& K>
void OnValidateEdit(HookContext& ctx, std::string& sEditText, int32_t& nRow, int32_t& nPropertyId, bool& Cancel) {
  if (nPropertyId != 0)
    return;
  const std::string old = TextOf(ctx.view.Cell(nRow, 0, VALUE_TYPE_OM));
  CheckLogicalValue(ctx, K, nRow, old, sEditText, Cancel);
}

// The rename rule after an edit: a refusal writes the old name back.
template <const Kind& K>
void RenameAfterEdit(HookContext& ctx, int32_t nRow, const Value& vOldValue, const Value& vNewValue,
                     int16_t& Cancel) {
  bool refused = false;
  CheckLogicalValue(ctx, K, nRow, TextOf(vOldValue), TextOf(vNewValue), refused);
  if (refused) {
    Cancel = -1;
    ctx.view.SetCell(nRow, 0, VALUE_TYPE_OM, vOldValue);
  }
}

// A typed level value: three digits at least and the suffix p or i; false when it
// is refused (too long, outside the mask, or above 9999).
bool NormaliseLevel(SwitcherInputTextAndComboField& field, const std::string& text, std::string& normalised) {
  std::string reason;
  if (!modGlobal::IsValidLengthAndMask(text, field.MaxLength(), field.InputMask(), reason))
    return false;
  if (text.empty()) {
    normalised.clear();
    return true;
  }
  auto at = [&](char lower) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == lower || text[i] == lower - 'a' + 'A')
        return i;
    return std::string::npos;
  };
  std::size_t letter = at('p');
  std::string suffix = "p";
  if (letter == std::string::npos) {
    letter = at('i');
    suffix = "i";
  }
  if (letter == std::string::npos)
    suffix.clear();
  const int32_t number = Global::CLong(Value(text.substr(0, letter)));
  if (number > 9999)
    return false;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
  normalised = digits + suffix;
  return true;
}

void InputAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value& vOldValue, Value& vNewValue,
                    int16_t& Cancel) {
  if (nPropertyId == SWITINP_PROP_NAME) {
    RenameAfterEdit<kInput>(ctx, nRow, vOldValue, vNewValue, Cancel);
  } else if (auto field = std::dynamic_pointer_cast<SwitcherInputTextAndComboField>(
                 ctx.view.FieldByProperty(nPropertyId))) {
    if (!field->IsInComboList(vNewValue)) {
      std::string normalised;
      if (!NormaliseLevel(*field, TextOf(vNewValue), normalised)) {
        Cancel = -1;
        ctx.view.SetCell(nRow, nPropertyId, field->IsInComboList(vOldValue) ? VALUE_TYPE_DATA : VALUE_TYPE_TEXT,
                         vOldValue);
      } else if (!normalised.empty()) {
        vNewValue = Value(normalised);
        ctx.view.SetCell(nRow, nPropertyId, VALUE_TYPE_TEXT, vNewValue);
      }
    }
  }
  EndOfEdit(ctx);
}

void OutputAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value& vOldValue, Value& vNewValue,
                     int16_t& Cancel) {
  if (nPropertyId == SWITOUT_PROP_NAME)
    RenameAfterEdit<kOutput>(ctx, nRow, vOldValue, vNewValue, Cancel);
  EndOfEdit(ctx);
}

// A new row named after an existing logical output takes its security settings.
void OutputNewRow(HookContext& ctx, const DocumentPtr& oDocument, int32_t nRow) {
  if (!oDocument)
    return;
  std::string name = TextOf(ctx.view.Cell(nRow, SWITOUT_PROP_NAME, VALUE_TYPE_OM));
  auto logical = LogicalOutput(oDocument->Table(TABLE_LOGICALOUTPUT), name, false);
  if (!logical)
    return;
  ctx.view.SetCell(nRow, SWITOUT_PROP_BOARD, VALUE_TYPE_OM, logical->GetValue(LOGOUT_PROP_BOARD));
  ctx.view.SetCell(nRow, SWITOUT_PROP_SECURITYTYPE, VALUE_TYPE_OM, logical->GetValue(LOGOUT_PROP_SECURITYTYPE));
  ctx.view.SetCell(nRow, SWITOUT_PROP_PASSWORD, VALUE_TYPE_OM, logical->GetValue(LOGOUT_PROP_PASSWORD));
}

// The level rows of the switcher named vTable, exactly, in table order.
std::vector<RowPtr> LevelsOf(const DocumentPtr& oDocument, const std::string& vTable) {
  std::vector<RowPtr> levels;
  if (!oDocument)
    return levels;
  if (auto table = oDocument->Table(TABLE_SWITCHERDESCRIPTION))
    for (const auto& row : table->Rows())
      if (ToText(row->GetValue(SWITDESC_PROP_SWITCHER)) == vTable)
        levels.push_back(row);
  return levels;
}

std::vector<ColumnSpec> InputLevels(const DocumentPtr& oDocument, const TablePtr&, const std::string& vTable) {
  std::vector<ColumnSpec> columns;
  for (const auto& level : LevelsOf(oDocument, vTable)) {
    FieldSpec f;
    f.kind = FieldSpec::Kind::Custom;
    f.customName = "SwitcherInputTextAndComboField";
    f.length = 5;
    f.mask = "9pppp";
    f.table = TableRef::Type(TABLE_PATHFINDINGSEQ);
    f.criteria = level->Id();
    const int32_t criteria = level->Id();
    f.custom = [criteria](const DocumentPtr& doc, const TablePtr&) -> FieldPtr {
      return modFields::CreateSwitcherInputTextAndComboField(doc ? doc->Table(TABLE_PATHFINDINGSEQ) : nullptr,
                                                             criteria, 5, "9pppp");
    };
    columns.push_back({ToText(level->GetValue(SWITDESC_PROP_LEVEL)), level->Id(), f, 15, false, true});
  }
  return columns;
}

std::vector<ColumnSpec> OutputLevels(const DocumentPtr& oDocument, const TablePtr&, const std::string& vTable) {
  std::vector<ColumnSpec> columns;
  for (const auto& level : LevelsOf(oDocument, vTable))
    columns.push_back(
        {ToText(level->GetValue(SWITDESC_PROP_LEVEL)), level->Id(), FieldSpec::String(4, "9999"), 16, false, true});
  return columns;
}

// The help of a level column names its level; a level no longer there gets none
// (and the engine's assertion).
std::optional<std::string> LevelHelp(BaseView& view, int32_t nPropertyId, const char* prefix, const char* suffix) {
  if (!view.Document)
    return std::nullopt;
  auto levels = view.Document->Table(TABLE_SWITCHERDESCRIPTION);
  auto row = levels ? levels->GetRow(nPropertyId) : nullptr;
  if (!row)
    return std::nullopt;
  return std::string(prefix) + "\"" + ToText(row->GetValue(SWITDESC_PROP_LEVEL)) + "\"" + suffix;
}

CheckSpec NameCheck(CheckSpec::Factory factory, int32_t count, std::string message) {
  return {factory, {0}, "", count, std::move(message), false, nullptr};
}

void CommonHooks(ViewDescription& d) {
  d.counted = true;
  d.hooks.makeState = MakeState;
  d.hooks.initialize = FollowGrid;
  d.hooks.shutdown = LeaveGrid;
  d.hooks.beforeRows = BeforeRows;
  d.hooks.followDocument = {TABLE_SWITCHERDESCRIPTION};
}

ViewDescription MakeInput() {
  ViewDescription d;
  d.className = "SwitcherInputView";
  d.tableType = TABLE_SWITCHERINPUT;
  d.caption.text = "Switcher Input - ";
  d.caption.withSetName = true;
  d.columns = {{"Logical Input Name", SWITINP_PROP_NAME, FieldSpec::String(8), 20, false, true}};
  d.columnsFrom = InputLevels;
  using F = CheckSpec::Factory;
  d.checks = {
      NameCheck(F::IllegalValue, 0, "The input's name cannot be left blank.  Please enter a name for the input."),
      NameCheck(F::UseCount, 1, "That name is already being used by another input.  Each input's name must be unique."),
  };
  d.help = {{SWITINP_PROP_NAME,
             "The name of a logical input.  Changing the name will affect inputs in other Switcher Input tables that "
             "share the same name. To rename a logical input in this table only, delete the row and insert a new row "
             "with the desired name."}};
  d.helpOf = [](BaseView& view, int32_t nPropertyId, int32_t) -> std::optional<std::string> {
    if (nPropertyId == SWITINP_PROP_NAME)
      return std::nullopt;
    return LevelHelp(view, nPropertyId, "The physical input or path finding group on the ",
                     " level that is used by the logical input.");
  };
  CommonHooks(d);
  d.hooks.onValidateEdit = OnValidateEdit<kInput>;
  d.hooks.afterEdit = InputAfterEdit;
  return d;
}

ViewDescription MakeOutput() {
  ViewDescription d;
  d.className = "SwitcherOutputView";
  d.tableType = TABLE_SWITCHEROUTPUT;
  d.caption.text = "Switcher Output - ";
  d.caption.withSetName = true;
  d.columns = {
      {"Logical Output Name", SWITOUT_PROP_NAME, FieldSpec::String(8), 20, false, true},
      {"Security\r\nBoard", SWITOUT_PROP_BOARD,
       FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_NONE, true), 16, false, true},
      {"S-T", SWITOUT_PROP_SECURITYTYPE, FieldSpec::Enumeration(ENUM_SWITOUT_SECURITYTYPE, false), 6, false, false},
      {"Pass word", SWITOUT_PROP_PASSWORD, FieldSpec::String(2, "99"), 9, false, true},
  };
  d.columnsFrom = OutputLevels;
  using F = CheckSpec::Factory;
  d.checks = {
      NameCheck(F::IllegalValue, 0, "The output's name cannot be left blank.  Please enter a name for the output."),
      NameCheck(F::UseCount, 1,
                "That name is already being used by another output.  Each output's name must be unique."),
  };
  d.help = {
      {SWITOUT_PROP_NAME,
       "The name of a logical output.  Changing the name will affect outputs in other Switcher Output tables that "
       "share the same name. To rename a logical output in this table only, delete the row and insert a new row with "
       "the desired name."},
      {SWITOUT_PROP_BOARD,
       "The board that is used to control the logical output.  A board cannot be used in conjunction with the "
       "Security Type field.  Changing the board will affect outputs in other Switcher Output tables that share the "
       "same name."},
      {SWITOUT_PROP_SECURITYTYPE,
       "The type of board that can be used to control the logical output.  A type cannot be used in conjunction with "
       "the Security Board field.  Changing the type will affect outputs in other Switcher Output tables that share "
       "the same name."},
      {SWITOUT_PROP_PASSWORD,
       "The password level necessary to control the logical output.  Changing the password will affect outputs in "
       "other Switcher Output tables that share the same name."},
  };
  d.helpOf = [](BaseView& view, int32_t nPropertyId, int32_t) -> std::optional<std::string> {
    if (nPropertyId >= SWITOUT_PROP_NAME && nPropertyId <= SWITOUT_PROP_PASSWORD)
      return std::nullopt;
    return LevelHelp(view, nPropertyId, "The physical output on the ", " level that is used by the logical output.");
  };
  CommonHooks(d);
  d.hooks.onValidateEdit = OnValidateEdit<kOutput>;
  d.hooks.afterEdit = OutputAfterEdit;
  d.hooks.onNewRowPopulatedWithDefaults = OutputNewRow;
  // The two-line heading of the board column, two text lines high whenever the grid is filled.
  d.hooks.afterFill = [](HookContext& ctx) {
    if (auto* grid = ctx.view.FlexGrid) {
      grid->SetWordWrap(true);
      grid->SetRowHeight(0, 2 * grid->RowHeight(1 < grid->Rows() ? 1 : 0));
    }
  };
  return d;
}

}  // namespace

const ViewDescription& SwitcherInputView() {
  static const ViewDescription d = MakeInput();
  return d;
}

const ViewDescription& SwitcherOutputView() {
  static const ViewDescription d = MakeOutput();
  return d;
}

}  // namespace orin::editor::views
