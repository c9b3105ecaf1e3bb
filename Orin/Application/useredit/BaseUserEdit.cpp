#include "Orin/Application/useredit/BaseUserEdit.h"

#include <string>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/tableview/frmView.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kModule = "BaseUserEdit";
}  // namespace

BaseUserEdit::BaseUserEdit() {
  TraceFilter().IncrementCount("BaseUserEdit");
}

BaseUserEdit::~BaseUserEdit() {
  disconnect();
  TraceFilter().DecrementCount("BaseUserEdit");
}

void BaseUserEdit::Initialize(BaseView& oBaseView, frmView& frm) {
  Member(kModule, "Sub Initialize", [&] {
    disconnect();
    view_ = oBaseView.weak_from_this();
    form_ = frm.weak_from_this();
    auto& ev = frm.events;
    onActivate_ = ev.OnActivate.connect([this] {
      Member(kModule, "Sub Form_OnActivate", [&] {
        auto view = view_.lock();
        if (!view || !view->TableManager)
          return;
        view->TableManager->OnActivateView(view->m_oTable ? view->m_oTable->TableType() : 0, view->m_vTable);
        // No undo manager yet: nothing to undo or redo.
        view->TableManager->mainWindow().OnCommandStatusChange(UserCommand::UNDO, false);
        view->TableManager->mainWindow().OnCommandStatusChange(UserCommand::REDO, false);
      });
    });
    onShutdown_ = ev.OnShutdown.connect([this](bool&, int32_t& Result) {
      Member(kModule, "Sub Form_OnShutdown", [&] {
        TraceFilter().Assert(Result == 6 || Result == 7 || Result == 2, "vbResult=" + std::to_string(Result));
        if (Result != 2)
          ClearReferences();
      });
    });
    onCanDo_ = ev.OnCanDoCommand.connect([this](UserCommand& eCmd, bool& bCan) { bCan = CanDoCommand(eCmd); });
    onCommand_ = ev.OnCommand.connect([this](UserCommand& eCmd, bool& bSuccess) { bSuccess = DoCommand(eCmd); });
    onExtra_ = ev.OnExtraButton.connect([this](int& nButton) { events.OnExtraButton(nButton); });
  });
}

void BaseUserEdit::disconnect() {
  if (auto form = form_.lock()) {
    auto& ev = form->events;
    ev.OnActivate.disconnect(onActivate_);
    ev.OnShutdown.disconnect(onShutdown_);
    ev.OnCanDoCommand.disconnect(onCanDo_);
    ev.OnCommand.disconnect(onCommand_);
    ev.OnExtraButton.disconnect(onExtra_);
  }
  form_.reset();
  view_.reset();
}

void BaseUserEdit::ClearReferences() {
  Member(kModule, "Sub ClearReferences", [&] { disconnect(); });
}

void BaseUserEdit::UndoAllChanges() {
  Member(kModule, "Sub UndoAllChanges", [] {});
}

bool BaseUserEdit::CanDoCommand(UserCommand eCmd) {
  return Member(kModule, "Function CanDoCommand", false, [&] {
    auto view = view_.lock();
    if (!view)
      return false;
    switch (eCmd) {
      case UserCommand::APPLY:
        return view->IsTableDirty();
      case UserCommand::PRINT:
      case UserCommand::CTX_AUTOWIDTH:
        return true;
      default:
        return false;
    }
  });
}

bool BaseUserEdit::DoCommand(UserCommand eCmd) {
  return Member(kModule, "Function DoCommand", false, [&] {
    if (!CanDoCommand(eCmd)) {
      TraceFilter().AddMessage("Cannot execute " + modGlobal::UserCommandString(eCmd), orin::logger::Icon_Information,
                               16);
      return false;
    }
    auto view = view_.lock();
    switch (eCmd) {
      case UserCommand::APPLY:
        return view->OnCommit();
      case UserCommand::PRINT: {
        if (view->FlexGrid && view->Form && platform::ui::services().printerDialog({}))
          view->FlexGrid->PrintGrid(view->Form->Caption());
        return true;
      }
      case UserCommand::CTX_AUTOWIDTH: {
        int r1, c1, r2, c2;
        view->FlexGrid->GetSelection(r1, c1, r2, c2);
        view->AutoSizeCols(c1, c2);
        return true;
      }
      default:
        return false;
    }
  });
}

}  // namespace orin::editor
