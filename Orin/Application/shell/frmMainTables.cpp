// The main window's table menus: Corvane and Vantor, each item one table type.
// Their items are enabled exactly while a set is open; an item opens its table
// in its view (or brings the open view to the front), a switcher input or output
// table after the switcher is chosen, a set through its set dialog.
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/shell/frmMain.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/views/router/frmSelectSwitcherIO.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using detail::Member;
using orin::common::arg;
using orin::common::Procedure;

namespace {
constexpr std::string_view kFrmMainTablesModule = "frmMain";
constexpr int32_t kMenuMask = 1024;
constexpr int16_t kCPSets = static_cast<int16_t>(CorvaneCommand::CP_SETS);
constexpr int16_t kSwitcherInput = static_cast<int16_t>(CorvaneCommand::SWITCHER_INPUT);
constexpr int16_t kSwitcherOutput = static_cast<int16_t>(CorvaneCommand::SWITCHER_OUTPUT);
constexpr int16_t kVantorSets = static_cast<int16_t>(VantorCommand::SETS);
}  // namespace

void frmMain::EnableTableMenu(const std::string& sTrace, const std::vector<platform::ui::Menu*>& items) {
  TraceFilter().AddMessage(sTrace, orin::logger::Icon_Menu, kMenuMask);
  const bool open = docMan_ && docMan_->CurrDoc() != nullptr;
  mnuFileSave_->SetEnabled(open);
  for (auto* item : items) item->SetEnabled(open);
}

void frmMain::mnuCorvane_Click() {
  Member(kFrmMainTablesModule, "Sub mnuCorvane_Click", [&] {
    EnableTableMenu("Menu Corvane", {mnuCorvaneCmd_.begin(), mnuCorvaneCmd_.end()});
  });
}

void frmMain::mnuVantor_Click() {
  Member(kFrmMainTablesModule, "Sub mnuVantor_Click", [&] {
    EnableTableMenu("Menu Vantor", {mnuVantorCmd_.begin(), mnuVantorCmd_.end()});
  });
}

void frmMain::mnuCorvaneCmd_Click(int16_t Index) {
  Procedure proc(TraceFilter(), kFrmMainTablesModule, "Sub mnuCorvaneCmd_Click", arg("Index", Index));
  proc.run([&] {
    MenuTrace("Menu CorvaneCmd=" + modGlobal::CorvaneCommandString(static_cast<CorvaneCommand>(Index)));
    if (Index == kCPSets)
      CorvaneCPSets();
    else if (Index == kSwitcherInput || Index == kSwitcherOutput)
      CorvaneMultiInstance(Index);
    else
      CorvaneSingleInstance(Index);
  });
}

void frmMain::mnuVantorCmd_Click(int16_t Index) {
  Procedure proc(TraceFilter(), kFrmMainTablesModule, "Sub mnuVantorCmd_Click", arg("Index", Index));
  proc.run([&] {
    MenuTrace("Menu VantorCmd");
    TraceFilter().AddMessage("Menu VantorCmd=" + modGlobal::VantorCommandString(static_cast<VantorCommand>(Index)),
                             orin::logger::Icon_Menu, kMenuMask);
    if (Index == kVantorSets)
      VantorSets();
    else
      m_oTableManager->Display(m_VantorMenuTables.at(static_cast<size_t>(Index)), {});
  });
}

void frmMain::CorvaneSingleInstance(int16_t Index) {
  Procedure proc(TraceFilter(), kFrmMainTablesModule, "Sub CorvaneSingleInstance", arg("Index", Index));
  proc.run([&] { m_oTableManager->Display(m_CorvaneMenuTables.at(static_cast<size_t>(Index)), {}); });
}

void frmMain::CorvaneMultiInstance(int16_t Index) {
  Procedure proc(TraceFilter(), kFrmMainTablesModule, "Sub CorvaneMultiInstance", arg("Index", Index));
  proc.run([&] {
    const int32_t eTable = m_CorvaneMenuTables.at(static_cast<size_t>(Index));
    const auto& doc = docMan_->CurrDoc();
    std::string sInstance;
    if (CountOfMultiInstances(eTable) == 1) {
      sInstance = doc->TableNames(eTable)->front();
    } else {
      auto dialog = std::make_unique<frmSelectSwitcherIO>();
      modGlobal::PositionDialogAtMouse(*dialog);
      dialog->Populate(doc, eTable);
      dialog->Show(true);
      sInstance = dialog->Selected();
    }
    if (!sInstance.empty())
      m_oTableManager->Display(eTable, sInstance);
  });
}

void frmMain::OpenChosenSet(SetDialogKind kind, const std::string& sTracePrefix, int32_t nMask) {
  const SetDialog& dialog = SetDialogRegistration::Registered(kind);
  if (!dialog)
    return;
  const SetChoice choice = dialog(*this, docMan_->CurrDoc());
  if (choice.sName.empty())
    return;
  TraceFilter().AddMessage(sTracePrefix + orin::model::Global::TableTypeString(choice.eTableType) + " " + choice.sName,
                           orin::logger::Icon_Information, nMask);
  m_oTableManager->Display(choice.eTableType, choice.sName);
}

void frmMain::CorvaneCPSets() {
  Member(kFrmMainTablesModule, "Sub CorvaneCPSets", [&] { OpenChosenSet(SetDialogKind::ControlPanelSets, "Open CP Set ", 128); });
}

void frmMain::VantorSets() {
  Member(kFrmMainTablesModule, "Sub VantorSets", [&] { OpenChosenSet(SetDialogKind::VantorSets, "Open Vantor Set ", 8192); });
}

int16_t frmMain::CountOfMultiInstances(int32_t eTable) {
  Procedure proc(TraceFilter(), kFrmMainTablesModule, "Function CountOfMultiInstances", arg("eTable", eTable));
  return proc.guarded(
      [&] {
        const auto& doc = docMan_->CurrDoc();
        const auto names = doc ? doc->TableNames(eTable) : std::nullopt;
        return static_cast<int16_t>(names ? names->size() : 0);
      },
      int16_t{0});
}

}  // namespace orin::editor
