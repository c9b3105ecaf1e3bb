#include "Orin/Application/tableview/BaseView.h"

#include <algorithm>
#include <string>

#include "Orin/Application/fields/ColumnEditorSlots.h"
#include "Orin/Application/fields/FieldBase.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/PointerScope.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;
using orin::model::Global;

namespace {
constexpr std::string_view kModule = "BaseView";
using detail::kHourglass;
using detail::PointerScope;

// The secret fact of a property of the table's type, from the catalog's description.
bool IsSecretColumn(const orin::model::Document* document, const orin::model::TablePtr& table, int32_t property) {
  if (!document || !table)
    return false;
  const auto* description = document->Catalog().Description(table->TableType());
  if (!description)
    return false;
  const auto* column = description->FindColumn(property);
  return column && column->facts.secret;
}
}  // namespace

std::shared_ptr<BaseView> BaseView::Create() {
  auto view = std::shared_ptr<BaseView>(new BaseView());
  view->connectForm();
  return view;
}

BaseView::BaseView() {
  TraceFilter().IncrementCount("BaseView");
  Form = frmView::Create();
}

BaseView::~BaseView() {
  disconnectForm();
  // A window that never closed (a view whose start failed) goes with its engine.
  if (Form)
    DeferredRelease::Hold(std::move(Form));
  TraceFilter().DecrementCount("BaseView");
}

BaseView::Grid& BaseView::grid() {
  if (!FlexGrid)
    Fail("The view has no grid");
  return *FlexGrid;
}

void BaseView::connectForm() {
  std::weak_ptr<BaseView> weak = weak_from_this();
  auto& ev = Form->events;
  formConnections_.emplace_back(0, ev.Resize.connect([weak] {
    if (auto self = weak.lock())
      self->Form_Resize();
  }));
  formConnections_.emplace_back(1, ev.OnShutdown.connect([weak](bool& bForce, int32_t& Result) {
    if (auto self = weak.lock())
      self->Form_OnShutdown(bForce, Result);
  }));
  formConnections_.emplace_back(2, ev.BeforeProcess.connect([weak](bool& bCompile, int32_t& Result) {
    if (auto self = weak.lock())
      self->Form_BeforeProcess(bCompile, Result);
  }));
  formConnections_.emplace_back(3, ev.BeforeDocSave.connect([weak](int32_t& Result) {
    if (auto self = weak.lock())
      self->Form_BeforeDocSave(Result);
  }));
}

void BaseView::disconnectForm() {
  if (!Form)
    return;
  auto& ev = Form->events;
  for (auto [which, id] : formConnections_) {
    switch (which) {
      case 0:
        ev.Resize.disconnect(id);
        break;
      case 1:
        ev.OnShutdown.disconnect(id);
        break;
      case 2:
        ev.BeforeProcess.disconnect(id);
        break;
      default:
        ev.BeforeDocSave.disconnect(id);
        break;
    }
  }
  formConnections_.clear();
}

void BaseView::connectDocument() {
  documentConnections_.clear();
  if (!Document)
    return;
  std::weak_ptr<BaseView> weak = weak_from_this();
  auto& ev = Document->Events();
  documentConnections_.push_back(ev.OnEndChanges.Connect([weak] {
    if (auto self = weak.lock())
      self->Document_OnEndChanges();
  }));
  for (int kind = 0; kind < 3; ++kind) {
    auto slot = [weak, kind](const RowPtr& oRow, orin::model::EventSources source) {
      if (auto self = weak.lock())
        self->Document_OnRowEvent(oRow, source, kind);
    };
    auto& signal = kind == 0 ? ev.OnRowAdded : kind == 1 ? ev.OnRowChanged : ev.OnRowDeleted;
    documentConnections_.push_back(signal.Connect(slot));
  }
  documentConnections_.push_back(
      ev.OnTableDeleted.Connect([weak](const TablePtr& oTable, orin::model::EventSources source) {
        if (auto self = weak.lock())
          self->Document_OnTableDeleted(oTable, source);
      }));
}

void BaseView::Initialize(const std::string& sCaption, Manager& oTableManager, const DocumentPtr& oDocument,
                          const TablePtr& oTable, const std::string& vTable, const UserEditPtr& oUserEdit) {
  Member(kModule, "Sub Initialize", [&] {
    PointerScope busy(kHourglass);
    TableManager = &oTableManager;
    m_vTable = vTable;
    Document = oDocument;
    connectDocument();
    m_oTable = oTable;
    if (!m_oTable)
      Fail("No table to show for \"" + sCaption + "\"");
    oTableManager.mainWindow().MdiFrame().addChild(*Form);
    Form->Load();
    SetIsTableDirty(false);
    Caption = sCaption;
    FlexGrid = &Form->ctlTable;
    UserEdit = oUserEdit;
    PopulateTable();
    Form->OnScreen();
  });
}

void BaseView::PopulateTable() {
  Member(kModule, "Sub PopulateTable", [&] {
    TraceFilter().AddMessage("Populate Table " + Global::TableInfoString(m_oTable), orin::logger::Icon_None, 256);
    if (UserEdit)
      UserEdit->ClearReferences();
    // The editor-wide flag, the grid's enabled state and the engine's binding are
    // given back on every way out, a failed fill included.
    bool bound = false;
    struct Restore {
      BaseView& view;
      bool& bound;
      ~Restore() {
        if (view.FlexGrid)
          view.FlexGrid->SetEnabled(true);
        modGlobal::EndOMUpdate();
        if (!bound && view.UserEdit && view.Form)
          view.UserEdit->Initialize(view, *view.Form);
      }
    } restore{*this, bound};
    modGlobal::BeginOMUpdate(Caption);

    events.DoCreateFields(Document, m_oTable, m_vTable);

    Grid& g = grid();
    TraceFilter().Assert(g.Enabled(), "FlexGrid.Enabled=False");
    g.SetEnabled(false);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRows(1);
    g.SetCols(static_cast<int>(m_dColumnFields.size()) + 1);
    g.SetFrozenCols(m_nFrozenColumns);
    g.SetColWidth(0, 360);
    for (int32_t c = 1; c <= LastColumn(); ++c)
      if (auto field = FieldByColumn(c))
        field->InitializeColumn(Document, g);
    g.SetWordWrap(true);
    AutoSizeRows(1, LastColumn());
    AlignHeading(4);

    InsertRows(m_nInitialRows, 1);
    if (m_nInitialRows > 0)
      m_nFirstEmptyRow = 1;
    for (const auto& row : m_oTable->Rows()) AddRow(row);
    FitColumnsToTexts();

    TraceFilter().Assert(FlexGrid != nullptr, "FlexGrid is Nothing");
    TraceFilter().Assert(Form != nullptr, "Form is Nothing");
    Form->Initialize();
    if (UserEdit)
      UserEdit->Initialize(*this, *Form);
    bound = true;
    m_bResizePending = true;
    Form_Resize();
    Validate();
    Form->SetCaption(Caption);
    TraceFilter().Assert(FlexGrid != nullptr, "FlexGrid is Nothing");
    TraceFilter().Assert(Form != nullptr, "Form is Nothing");
    g.Select(0, 0, 0, 0);
    const int first = std::min<int32_t>(1, LastRow());
    g.Select(first, 1, first, 1);
  });
}

void BaseView::ReInitialize() {
  Member(kModule, "Sub ReInitialize", [&] {
    Grid& g = grid();
    struct Redraw {
      Grid& g;
      ~Redraw() { g.SetRedraw(true); }
    } redraw{g};
    g.SetRedraw(false);
    for (int32_t c = 1; c <= LastColumn(); ++c)
      if (auto it = m_dColumnFields.find(static_cast<int16_t>(c)); it != m_dColumnFields.end())
        it->second->Shutdown();
    m_dColumnFields.clear();
    m_dPropertyFields.clear();
    dropRecordsFrom(1);
    g.SetRows(1);
    // The refill shows the table as it stands: the row bookkeeping starts afresh,
    // and edits not yet committed are given up openly rather than left to a
    // commit that would no longer match the grid.
    m_nDeletedRows = 0;
    m_nFirstEmptyRow = 1;
    m_dRowOfIRow.clear();
    if (m_bDirty) {
      TraceFilter().AddMessage("ReInitialize dropped pending changes", orin::logger::Icon_Warning, 0);
      SetIsTableDirty(false);
      WritePermissionFree();
    }
    PopulateTable();
  });
}

void BaseView::SetFocus() {
  Member(kModule, "Sub SetFocus", [&] {
    if (Form)
      Form->BringToFront();
  });
}

void BaseView::ActivateButton(int16_t nButton, const std::string& sCaption) {
  Member(kModule, "Sub ActivateButton", [&] {
    if (!Form || nButton < 0 || nButton > 5)
      Fail("No command button " + std::to_string(nButton));
    Form->btnCmd[nButton].SetCaption(sCaption);
    Form->btnCmd[nButton].SetVisible(true);
  });
}

void BaseView::AddField(const std::string& sName, int32_t nPropertyId, const FieldPtr& oField, int16_t nCharacterWidths,
                        bool bReadOnly, bool bIncrementable) {
  Member(kModule, "Sub AddField", [&] {
    if (!oField)
      Fail("AddField without a field for \"" + sName + "\"");
    oField->SetName(sName);
    oField->SetPropertyId(nPropertyId);
    oField->SetIsReadOnly(bReadOnly);
    oField->SetIsIncrementable(bIncrementable && !bReadOnly);
    const auto column = static_cast<int16_t>(m_dColumnFields.size() + 1);
    oField->SetColumn(column);
    m_dColumnFields[column] = oField;
    auto same = std::find_if(m_dPropertyFields.begin(), m_dPropertyFields.end(),
                             [&](const auto& entry) { return entry.first == nPropertyId; });
    if (same != m_dPropertyFields.end())
      same->second = oField;
    else
      m_dPropertyFields.emplace_back(nPropertyId, oField);
    oField->SetWidthInCharacters(nCharacterWidths);
    // A password column keeps a refused value masked in the refused-value window.
    if (auto* base = dynamic_cast<FieldBase*>(oField.get()))
      base->SetSecret(orin::editor::IsSecretColumn(Document.get(), m_oTable, nPropertyId));
  });
}

BaseView::FieldPtr BaseView::FieldByColumn(int32_t nColumn) {
  return Member(kModule, "Property Get FieldByColumn", FieldPtr{}, [&] {
    TraceFilter().Assert(nColumn > 0, "nColumn=" + std::to_string(nColumn));
    auto it = m_dColumnFields.find(static_cast<int16_t>(nColumn));
    if (nColumn <= 0 || nColumn > INT16_MAX || it == m_dColumnFields.end())
      Fail("No field in column " + std::to_string(nColumn));
    return it->second;
  });
}

BaseView::FieldPtr BaseView::FieldByProperty(int32_t nProperty) {
  return Member(kModule, "Property Get FieldByProperty", FieldPtr{}, [&] {
    for (const auto& [id, field] : m_dPropertyFields)
      if (id == nProperty)
        return field;
    Fail("No field for property " + std::to_string(nProperty));
  });
}

int32_t BaseView::ColumnOfPropertyId(int32_t nPropertyId) {
  return Member(kModule, "Function ColumnOfPropertyId", int32_t{0}, [&] {
    auto field = FieldByProperty(nPropertyId);
    if (!field)
      Fail("No column for property " + std::to_string(nPropertyId));
    return static_cast<int32_t>(field->Column());
  });
}

int32_t BaseView::PropertyIdOfColumn(int32_t nCol) {
  return Member(kModule, "Function PropertyIdOfColumn", int32_t{0}, [&] {
    auto field = FieldByColumn(nCol);
    if (!field)
      Fail("No property for column " + std::to_string(nCol));
    return field->PropertyId();
  });
}

bool BaseView::IsSecretColumn(int32_t nCol) {
  return Member(kModule, "Function IsSecretColumn", false, [&] {
    auto it = m_dColumnFields.find(static_cast<int16_t>(nCol));
    return it != m_dColumnFields.end() &&
           orin::editor::IsSecretColumn(Document.get(), m_oTable, it->second->PropertyId());
  });
}

void BaseView::SetColumnEditor(int32_t nCol, const std::shared_ptr<ColumnEditorDialog>& oDialog) {
  if (oDialog)
    m_dColumnEditors[nCol] = oDialog;
  else
    m_dColumnEditors.erase(nCol);
}

std::shared_ptr<ColumnEditorDialog> BaseView::ColumnEditor(int32_t nCol) const {
  auto it = m_dColumnEditors.find(nCol);
  if (it != m_dColumnEditors.end())
    return it->second;
  // A field that gives its column a dialog puts it in the column's data slot.
  return FlexGrid ? ColumnEditorSlots::Get(*FlexGrid, nCol) : nullptr;
}

bool BaseView::IsIncrementable(int32_t nCol) {
  return Member(kModule, "Function IsIncrementable", false, [&] {
    auto field = FieldByColumn(nCol);
    if (!field)
      Fail("No field in column " + std::to_string(nCol));
    return field->IsIncrementable();
  });
}

void BaseView::PopulateRowWithDefaults(int32_t nRow, int32_t nCol) {
  Member(kModule, "Sub PopulateRowWithDefaults", [&] {
    Grid& g = grid();
    for (int32_t c = 1; c < g.Cols(); ++c) {
      if (c == nCol)
        continue;
      if (auto field = FieldByColumn(c))
        field->SetValue(g, nRow, VALUE_TYPE_DATA, field->DefaultValue());
    }
    events.OnNewRowPopulatedWithDefaults(Document, nRow);
  });
}

void BaseView::SetIsTableDirty(bool bDirty) {
  Member(kModule, "Property Let IsTableDirty", [&] {
    if (bDirty == m_bDirty)
      return;
    if (Form) {
      Form->btnCmd[frmView::btnOK].SetEnabled(bDirty);
      Form->btnCmd[frmView::btnApply].SetEnabled(bDirty);
      Form->btnCmd[frmView::btnCancel].SetCaption(bDirty ? "Cancel" : "Close");
    }
    if (bDirty)
      ValidationDim();
    if (TableManager)
      TableManager->SetIsViewDirty(Form.get(), m_oTable ? m_oTable->TableType() : 0, m_vTable, bDirty);
    m_bDirty = bDirty;
  });
}

int32_t BaseView::LastColumn() {
  return Member(kModule, "Property Get LastColumn", int32_t{0}, [&] { return grid().Cols() - 1; });
}

int32_t BaseView::LastRow() {
  return Member(kModule, "Property Get LastRow", int32_t{0}, [&] { return grid().Rows() - m_nDeletedRows - 1; });
}

int32_t BaseView::LastNonEmptyRow() {
  return Member(kModule, "Property Get LastNonEmptyRow", int32_t{0}, [&] {
    for (int32_t r = LastRow(); r >= 1; --r)
      if (auto* record = GetRowData(r); record && record->RowState() != ROWSTATE_EMPTY)
        return r;
    return int32_t{0};
  });
}

void BaseView::Display() {
  Member(kModule, "Sub Display", [&] {
    if (!Form)
      Fail("The view has no window");
    if (Form->GetWindowState() == platform::ui::WindowState::Minimized)
      Form->SetWindowState(platform::ui::WindowState::Normal);
    Form->BringToFront();
    if (TableManager) {
      auto& frame = TableManager->mainWindow().MdiFrame();
      if (frame.ActiveForm() != Form.get())
        frame.activate(*Form);
    }
  });
}

int32_t BaseView::MsgBox(const std::string& sPrompt, int32_t nButtons, const std::optional<std::string>& sTitle,
                         const std::string& sHelpFile, int32_t nContext) {
  int32_t answer = 0;
  {
    PointerScope normal(0);
    answer = modGlobal::MsgBoxAndLog(sPrompt, nButtons, sTitle, sHelpFile, nContext);
  }
  return answer;
}

}  // namespace orin::editor
