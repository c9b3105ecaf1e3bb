// The grid editing engine: binding to the view, its grid and its window, the
// window's and the view's events, write permission and the undo manager.

#include "Orin/Application/useredit/BaseUserEdit.h"

#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using detail::kEngineModule;
using detail::Member;

namespace {

// Subscribes handler to ev and returns what undoes it while owner lives.
template <class Owner, class Ev, class Handler>
std::function<void()> subscribe(const std::shared_ptr<Owner>& owner, Ev& ev, Handler handler) {
  const int id = ev.connect(std::move(handler));
  std::weak_ptr<Owner> weak = owner;
  return [weak, &ev, id] {
    if (weak.lock())
      ev.disconnect(id);
  };
}

}  // namespace

BaseUserEdit::BaseUserEdit() {
  TraceFilter().IncrementCount("BaseUserEdit");
}

BaseUserEdit::~BaseUserEdit() {
  disconnect();
  // An open action goes before the manager; both refer back to the engine.
  m_oUserAction.reset();
  m_oUndoMan.reset();
  TraceFilter().DecrementCount("BaseUserEdit");
}

BaseUserEdit::ReplayScope::ReplayScope(BaseUserEdit* engine)
    : engine_(engine), previous_(engine->replaying_), quiet_(engine->m_bSelectionQuiet) {
  engine_->replaying_ = true;
  // The selection's follow-up runs once, when the whole action has been played.
  engine_->m_bSelectionQuiet = true;
}

BaseUserEdit::ReplayScope::~ReplayScope() {
  engine_->replaying_ = previous_;
  engine_->m_bSelectionQuiet = quiet_;
  if (!quiet_ && engine_->IsBound())
    engine_->SelectionChanged();
}

BaseView* BaseUserEdit::view() const {
  auto v = view_.lock();
  if (!v)
    detail::Fail("BaseView is Nothing");
  return v.get();
}

BaseUserEdit::Grid* BaseUserEdit::grid() const {
  if (!grid_ || form_.expired())
    detail::Fail("FlexGrid is Nothing");
  return grid_;
}

std::string BaseUserEdit::traced(int32_t nCol, const std::string& text) const {
  return IsSecretColumn(nCol) && !text.empty() ? "********" : text;
}

std::array<int32_t, 9> BaseUserEdit::SelectionRecord() const {
  return {m_nSelLeftCol, m_nSelRightCol, m_nSelTopRow,    m_nSelBottomRow, m_nSelCells,
          m_nSelCols,    m_nSelRows,     m_nSelWholeCols, m_nSelWholeRows};
}

void BaseUserEdit::Initialize(BaseView& oBaseView, frmView& frm) {
  Member(kEngineModule, "Sub Initialize", [&] {
    disconnect();
    view_ = oBaseView.weak_from_this();
    grid_ = oBaseView.FlexGrid;
    form_ = frm.weak_from_this();
    // The user edits in the cells; a list cell opens its list at a click.
    if (grid_)
      grid_->SetEditable(platform::ui::gridCodes::EditableKeyboardMouse);
    secretColumns_.clear();
    for (int32_t c = 1; c <= oBaseView.LastColumn(); ++c)
      if (oBaseView.IsSecretColumn(c))
        secretColumns_.insert(c);
    connectSources(oBaseView, frm);
  });
}

void BaseUserEdit::connectSources(BaseView& oBaseView, frmView& frm) {
  auto form = frm.shared_from_this();
  auto base = oBaseView.shared_from_this();
  auto& fe = frm.events;
  auto& d = disconnectors_;
  d.push_back(subscribe(form, fe.OnActivate, [this] { Form_OnActivate(); }));
  d.push_back(
      subscribe(form, fe.OnShutdown, [this](bool& bForce, int32_t& Result) { Form_OnShutdown(bForce, Result); }));
  d.push_back(subscribe(form, fe.OnCanDoCommand, [this](UserCommand& eCmd, bool& bCan) {
    Member(kEngineModule, "Sub Form_OnCanDoCommand", [&] { bCan = CanDoCommand(eCmd); });
  }));
  d.push_back(subscribe(form, fe.OnCommand, [this](UserCommand& eCmd, bool& bSuccess) {
    Member(kEngineModule, "Sub Form_OnCommand", [&] { bSuccess = DoCommand(eCmd); });
  }));
  d.push_back(subscribe(form, fe.OnExtraButton, [this](int& nButton) { Form_OnExtraButton(nButton); }));
  d.push_back(subscribe(form, fe.KeyDown, [this](int& KeyCode, int& Shift) { Form_KeyDown(KeyCode, Shift); }));
  if (grid_) {
    auto& g = grid_->on;
    d.push_back(subscribe(form, g.AfterEdit, [this](int Row, int Col) { FlexGrid_AfterEdit(Row, Col); }));
    d.push_back(subscribe(form, g.BeforeUserResize,
                          [this](int Row, int Col, bool& Cancel) { FlexGrid_BeforeUserResize(Row, Col, Cancel); }));
    d.push_back(subscribe(form, g.AfterUserResize, [this](int Row, int Col) { FlexGrid_AfterUserResize(Row, Col); }));
    d.push_back(subscribe(form, g.KeyDown, [this](int& KeyCode, int Shift) { FlexGrid_KeyDown(KeyCode, Shift); }));
    d.push_back(subscribe(form, g.KeyDownEdit, [this](int Row, int Col, int& KeyCode, int Shift) {
      FlexGrid_KeyDownEdit(Row, Col, KeyCode, Shift);
    }));
    d.push_back(subscribe(form, g.KeyPressEdit,
                          [this](int Row, int Col, int& KeyAscii) { FlexGrid_KeyPressEdit(Row, Col, KeyAscii); }));
    d.push_back(
        subscribe(form, g.StartEdit, [this](int Row, int Col, bool& Cancel) { FlexGrid_StartEdit(Row, Col, Cancel); }));
    d.push_back(subscribe(form, g.CellButtonClick, [this](int Row, int Col) { FlexGrid_CellButtonClick(Row, Col); }));
    d.push_back(subscribe(form, g.ValidateEdit,
                          [this](int Row, int Col, bool& Cancel) { FlexGrid_ValidateEdit(Row, Col, Cancel); }));
    d.push_back(subscribe(form, g.SelChange, [this] { FlexGrid_SelChange(); }));
    d.push_back(subscribe(form, g.MouseDown, [this](int b, int s, int x, int y) { FlexGrid_MouseDown(b, s, x, y); }));
    d.push_back(subscribe(form, g.MouseMove, [this](int b, int s, int x, int y) { FlexGrid_MouseMove(b, s, x, y); }));
    d.push_back(subscribe(form, g.MouseUp, [this](int b, int s, int x, int y) { FlexGrid_MouseUp(b, s, x, y); }));
  }
  auto& be = oBaseView.events;
  d.push_back(subscribe(base, be.GridRowsAdded, [this](int32_t n, int32_t f) { BaseView_GridRowsAdded(n, f); }));
  d.push_back(subscribe(base, be.GridRowsDeleted, [this](int32_t n, int32_t f) { BaseView_GridRowsDeleted(n, f); }));
  d.push_back(subscribe(base, be.OnCellColorChanged, [this](bool b, int32_t r, int32_t c, int32_t o, int32_t n) {
    BaseView_OnCellColorChanged(b, r, c, o, n);
  }));
  d.push_back(subscribe(base, be.OnRowDataAttach, [this](int32_t nRow) { BaseView_OnRowDataAttach(nRow); }));
  d.push_back(subscribe(base, be.OnWritePermissionReleased, [this] { BaseView_OnWritePermissionReleased(); }));
}

void BaseUserEdit::disconnect() {
  for (auto& undo : disconnectors_) undo();
  disconnectors_.clear();
  view_.reset();
  grid_ = nullptr;
  form_.reset();
}

void BaseUserEdit::ClearReferences() {
  Member(kEngineModule, "Sub ClearReferences", [&] { disconnect(); });
}

// --- The window ---

void BaseUserEdit::Form_OnActivate() {
  Member(kEngineModule, "Sub Form_OnActivate", [&] {
    BaseView* v = view();
    SelectionRestore();
    if (!v->TableManager)
      return;
    v->TableManager->OnActivateView(v->m_oTable ? v->m_oTable->TableType() : 0, v->m_vTable);
    auto& main = v->TableManager->mainWindow();
    main.OnCommandStatusChange(UserCommand::UNDO, CanDoCommand(UserCommand::UNDO));
    main.OnCommandStatusChange(UserCommand::REDO, CanDoCommand(UserCommand::REDO));
  });
}

void BaseUserEdit::Form_OnExtraButton(int nButton) {
  Member(kEngineModule, "Sub Form_OnExtraButton", [&] {
    int16_t button = static_cast<int16_t>(nButton);
    events.OnButton(button);
  });
}

void BaseUserEdit::Form_OnShutdown(bool, int32_t& Result) {
  Member(kEngineModule, "Sub Form_OnShutdown", [&] {
    TraceFilter().Assert(Result == 6 || Result == 7 || Result == 2, "vbResult=" + std::to_string(Result));
    if (Result == 2)
      return;
    disconnect();
    dropUndoManager();
  });
}

// --- The view ---

void BaseUserEdit::BaseView_GridRowsAdded(int32_t, int32_t) {
  Member(kEngineModule, "Sub BaseView_GridRowsAdded", [&] { SelectionChanged(); });
}

void BaseUserEdit::BaseView_GridRowsDeleted(int32_t, int32_t) {
  Member(kEngineModule, "Sub BaseView_GridRowsDeleted", [&] { SelectionChanged(); });
}

void BaseUserEdit::BaseView_OnCellColorChanged(bool bBackColor, int32_t nRow, int32_t nCol, int32_t nOldColor,
                                               int32_t nNewColor) {
  Member(kEngineModule, "Sub BaseView_OnCellColorChanged", [&] {
    if (m_bRecording)
      RecordUserItem(bBackColor ? UserItemType::BackColorChg : UserItemType::ForeColorChg, nRow, nCol,
                     EditValue(nOldColor), EditValue(nNewColor));
  });
}

void BaseUserEdit::BaseView_OnRowDataAttach(int32_t nRow) {
  Member(kEngineModule, "Sub BaseView_OnRowDataAttach", [&] {
    if (auto* record = RowData(nRow))
      record->SetRowState(ROWSTATE_EMPTY);
    OnRowStatusChanged(nRow, 0, ROWSTATE_EMPTY);
  });
}

void BaseUserEdit::BaseView_OnWritePermissionReleased() {
  Member(kEngineModule, "Sub BaseView_OnWritePermissionReleased", [&] {
    dropUndoManager();
    BaseView* v = view();
    if (v->TableManager) {
      auto& main = v->TableManager->mainWindow();
      main.OnCommandStatusChange(UserCommand::REDO, false);
      main.OnCommandStatusChange(UserCommand::UNDO, false);
    }
  });
}

// --- Write permission and the undo manager ---

bool BaseUserEdit::WritePermission() {
  return Member(kEngineModule, "Function WritePermission", false, [&] {
    const bool granted = view()->WritePermission();
    if (granted && !m_oUndoMan)
      createUndoManager();
    return granted;
  });
}

void BaseUserEdit::createUndoManager() {
  m_oUndoMan = std::make_unique<UndoManager>();
  m_oUndoMan->events.AfterUndoStackChange.connect([this] { m_oUndoMan_AfterUndoStackChange(); });
  m_oUndoMan->events.AfterRedoStackChange.connect([this] { m_oUndoMan_AfterRedoStackChange(); });
}

void BaseUserEdit::dropUndoManager() {
  m_oUndoMan.reset();
}

void BaseUserEdit::m_oUndoMan_AfterUndoStackChange() {
  Member(kEngineModule, "Sub m_oUndoMan_AfterUndoStackChange", [&] {
    BaseView* v = view();
    if (v->TableManager)
      v->TableManager->mainWindow().OnCommandStatusChange(UserCommand::UNDO, CanDoCommand(UserCommand::UNDO));
  });
}

void BaseUserEdit::m_oUndoMan_AfterRedoStackChange() {
  Member(kEngineModule, "Sub m_oUndoMan_AfterRedoStackChange", [&] {
    BaseView* v = view();
    if (v->TableManager)
      v->TableManager->mainWindow().OnCommandStatusChange(UserCommand::REDO, CanDoCommand(UserCommand::REDO));
  });
}

}  // namespace orin::editor
