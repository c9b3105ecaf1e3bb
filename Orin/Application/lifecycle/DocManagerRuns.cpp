// The set manager's side of the compile and status-page runs: the question and
// save before a run, and the opening of the run's window.
#include "Orin/Application/lifecycle/DocManager.h"
#include "Orin/Application/lifecycle/frmCompile.h"
#include "Orin/Application/lifecycle/frmRuzAda.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kDocManagerRunsModule = "DocManager";
}  // namespace

void DocManager::DocQueryProcess(bool bCompile, bool& Cancel) {
  Member(kDocManagerRunsModule, "Sub DocQueryProcess", [&] {
    if (!CurrInfo() || CurrInfo()->Name.empty() || m_frmCompile)
      return;
    int32_t result = 0;
    if (main_)
      main_->TableManager().BeforeProcess(bCompile, result);
    if (result == 0) {
      if (!m_oDoc || !m_oDoc->IsDirty())
        return;
      const std::string p = bCompile ? "Compile" : "RuzAda";
      const int32_t answer = modGlobal::MsgBoxAndLog("Before performing a " + p +
                                                         ", you must save your\r\nchanges to disk.\r\n\r\nSave "
                                                         "changes and perform a " +
                                                         p + "?",
                                                     modGlobal::vbExclamation | modGlobal::vbYesNo);
      if (answer != modGlobal::vbYes) {
        Cancel = true;
        return;
      }
      result = modGlobal::vbYes;
    }
    if (result == modGlobal::vbYes) {
      // A save that failed or was stopped leaves the set on disk behind the edits: no run.
      if (!DocSave())
        Cancel = true;
    } else if (result == modGlobal::vbNo || result == modGlobal::vbCancel) {
      // Declined, or the view's checks stopped the commit the user agreed to.
      Cancel = true;
    }
  });
}

namespace {
// Shows a run window for the open set; the menus that could change the set stay off until it closes.
template <class Window>
void OpenRunWindow(DocManager& docs, std::shared_ptr<Window>& slot, bool details,
                   void (DocManager::*unloaded)(bool)) {
  auto window = std::make_shared<Window>();
  window->SetName(docs.CurrInfo() ? docs.CurrInfo()->Name : std::string());
  window->SetShowDetails(details);
  slot = window;
  window->OnUnload = [&docs, &slot, unloaded] {
    std::shared_ptr<Window> held = std::move(slot);
    if (!held)
      return;
    const bool shown = held->ShowDetails();
    // The window is inside its own unload: it is released afterwards.
    DeferredRelease::Hold(std::move(held));
    (docs.*unloaded)(shown);
  };
  window->Show();
  if (frmMain* main = docs.MainWindow()) {
    main->mnuFile().SetEnabled(false);
    main->mnuEdit().SetEnabled(false);
    main->mnuTools().SetEnabled(false);
  }
}
}  // namespace

void DocManager::DocCompile() {
  Member(kDocManagerRunsModule, "Sub DocCompile", [&] {
    if (m_frmCompile)
      return;
    OpenRunWindow(*this, m_frmCompile, main_ ? main_->ShowCompileDetails : true, &DocManager::CompileDlg_Unload);
  });
}

void DocManager::DocRuzAda() {
  Member(kDocManagerRunsModule, "Sub DocRuzAda", [&] {
    if (m_frmRuzAda)
      return;
    OpenRunWindow(*this, m_frmRuzAda, main_ ? main_->ShowRuzAdaDetails : true, &DocManager::RuzAdaDlg_Unload);
  });
}

}  // namespace orin::editor
