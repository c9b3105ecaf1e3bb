#include "Orin/Application/tableview/TableManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;

namespace {
constexpr std::string_view kTableManagerModule = "TableManager";

// The view class of each table type, by TableTypes value; empty: no view.
constexpr std::array<const char*, 59> kViewClasses = {
    "",
    "PasswordView",
    "NetworkDescriptionView",
    "SerialProtocolView",
    "",
    "SwitcherDescriptionView",
    "",
    "",
    "MachinesView",
    "KPDDevicesView",
    "ProtocolDependentDevicesView",
    "MachineControlView",
    "DelegationGroupsView",
    "PathFindingSequentialView",
    "PathFindingNonSequentialView",
    "DXC1DeviceCodesView",
    "PartyLineDescriptionView",
    "PartyLineInputView",
    "PartyLineOutputView",
    "PartyLineLevelView",
    "StatusDisplayHeaderView",
    "VGAStatusDisplayView",
    "StatusLevelView",
    "StatusOutputView",
    "TallyRelayView",
    "TallyDependencyView",
    "ExclusionView",
    "YLineView",
    "MasterControlView",
    "SystemDelegationView",
    "ControlPanelDefaultView",
    "VantorControlDefaultsView",
    "DigitalAudioSetupView",
    "VantorSystemView",
    "TransitionTypeOrderView",
    "VantorUMDView",
    "TimeStandardView",
    "VideoReferenceView",
    "KXVgaOptionView",
    "CategorySetView",
    "InputSetView",
    "InputSet6120LView",
    "InputSet6350View",
    "LevelSetView",
    "OutputSetView",
    "OutputSet6120DView",
    "OutputSet6120LView",
    "OutputSet6350View",
    "OverrideSetView",
    "SequenceSetView",
    "SwitcherInputView",
    "SwitcherOutputView",
    "VanMachControlSetView",
    "VantorLevelSetView",
    "VantorInputSetView",
    "VantorOutputSetView",
    "FillKeySetView",
    "QuickPickSetView",
    "TransitionTypeSetView",
};

std::map<int32_t, TableManager::Factory>& Factories() {
  static std::map<int32_t, TableManager::Factory> factories;
  return factories;
}

bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string TableManager::ViewClassName(int32_t eTable) {
  return eTable >= 1 && eTable <= 58 ? kViewClasses[eTable] : "";
}

bool TableManager::HasViewFactory(int32_t eTable) {
  return Factories().contains(eTable);
}

TableManager::Registration::Registration(int32_t eTable, Factory factory) : table_(eTable) {
  auto& factories = Factories();
  if (auto it = factories.find(eTable); it != factories.end())
    previous_ = it->second;
  factories[eTable] = std::move(factory);
}

TableManager::Registration::~Registration() {
  if (previous_)
    Factories()[table_] = std::move(previous_);
  else
    Factories().erase(table_);
}

TableManager::TableManager(MainWindow& mainWindow) : main_(mainWindow), m_frmFind(std::make_unique<frmFind>()) {
  TraceFilter().IncrementCount("TableManager");
  main_.OnCommandStatusChange(UserCommand::PRINT, false);
}

TableManager::~TableManager() {
  docShutdown_.Disconnect();
  m_oDoc.reset();
  for (auto& [key, view] : m_colViews) DeferredRelease::Hold(std::move(view));
  m_colViews.clear();
  DeferredRelease::Flush();
  TraceFilter().DecrementCount("TableManager");
}

std::string TableManager::KeyOf(int32_t eType, const std::string& sInstance) {
  return std::to_string(eType) + ":" + sInstance;
}

TableManager::Views::iterator TableManager::find(const std::string& key) {
  return std::find_if(m_colViews.begin(), m_colViews.end(),
                      [&](const auto& entry) { return SameKey(entry.first, key); });
}

void TableManager::CloseAll(bool& Cancel) {
  Member(kTableManagerModule, "Sub CloseAll", [&] {
    DeferredRelease::Scope keep;
    frmView* previous = nullptr;
    while (frmView* frm = ActiveView()) {
      // A window that neither closed nor answered Cancel would be asked for ever.
      if (frm == previous) {
        TraceFilter().Assert(false, "CloseAll: \"" + frm->Caption() + "\" did not close");
        Cancel = true;
        return;
      }
      previous = frm;
      int32_t Result = 0;
      frm->Shutdown(Result, false);
      if (Result == 2) {
        Cancel = true;
        return;
      }
    }
  });
}

void TableManager::Display(int32_t eTable, const std::string& sInstance) {
  Member(kTableManagerModule, "Sub Display", [&] {
    DeferredRelease::Scope keep;
    const std::string key = KeyOf(eTable, sInstance);
    if (auto it = find(key); it != m_colViews.end()) {
      auto view = it->second;
      view->Display();
      m_bViewOpened = true;
      return;
    }
    auto view = CreateTableView(eTable);
    const std::string name = orin::model::Global::TableTypeString(eTable);
    if (!view) {
      modGlobal::MsgBoxAndLog(
          "TableManager.CreateTableView: TableView for \"" + name + ": " + sInstance + "\" not yet implemented!!!",
          modGlobal::vbOKOnly, name + ": " + sInstance + " -- NOT!");
      return;
    }
    TraceFilter().AddMessage("Got Focus " + name + " " + sInstance, orin::logger::Icon_None, 65536);
    m_colViews.emplace_back(key, view);
    m_frmFind->ViewsChanged();
    view->Initialize(*this, m_oDoc, sInstance);
    // A view whose engine holds no table could not start; it reported why.
    auto engine = view->BaseView();
    if (engine && !engine->m_oTable) {
      if (auto it = find(key); it != m_colViews.end() && it->second == view) {
        DeferredRelease::Hold(std::move(it->second));
        m_colViews.erase(it);
      }
      return;
    }
    if (m_colViews.size() == 1)
      ZeroToOneViews();
    view->Display();
    m_bViewOpened = true;
  });
}

TableViewPtr TableManager::CreateTableView(int32_t eTable) {
  return Member(kTableManagerModule, "Function CreateTableView", TableViewPtr{}, [&]() -> TableViewPtr {
    if (ViewClassName(eTable).empty()) {
      TraceFilter().Assert(false, "TableType not supported");
      return nullptr;
    }
    auto& factories = Factories();
    auto it = factories.find(eTable);
    return it == factories.end() ? nullptr : it->second();
  });
}

void TableManager::DoCommand(UserCommand eCmd, int32_t, const std::string&) {
  Member(kTableManagerModule, "Sub DoCommand", [&] {
    frmView* frm = ActiveView();
    ActiveViewIndex();
    TraceFilter().AddMessage("Executing " + modGlobal::UserCommandString(eCmd), orin::logger::Icon_Information, 16);
    if (eCmd == UserCommand::FIND || eCmd == UserCommand::FINDNEXT || eCmd == UserCommand::FINDPREV) {
      findCommand(eCmd, frm);
      return;
    }
    TraceFilter().Assert(frm != nullptr, "frmView is Nothing");
    if (!frm)
      Fail("No grid window is active for " + modGlobal::UserCommandString(eCmd));
    frm->Command(eCmd);
    m_eLastCmd = eCmd;
  });
}

void TableManager::findCommand(UserCommand eCmd, frmView* frm) {
  // A search lets window messages run: no second search starts meanwhile.
  if (m_frmFind->Searching())
    return;
  const int32_t position = ActiveViewIndex();
  if (eCmd == UserCommand::FIND) {
    if (!frm)
      Fail("No grid window is active for FIND");
    m_frmFind->ResetSearch(&m_colViews, position);
    frm->Command(UserCommand::BEFOREFIND);
    m_frmFind->Show(true);
    m_bFindActive = !m_frmFind->SearchString().empty();
    frm->Command(UserCommand::AFTERFIND);
    main_.OnCommandStatusChange(UserCommand::FINDNEXT, m_bFindActive);
    main_.OnCommandStatusChange(UserCommand::FINDPREV, m_bFindActive);
    m_frmFind->ResetSearch(&m_colViews, position);
    if (m_frmFind->ExitKey == 114)
      m_frmFind->FindNext((m_frmFind->ExitShift & 1) != 0);
    m_eLastCmd = eCmd;
    return;
  }
  if (m_colViews.empty())
    return;
  const bool backward = eCmd == UserCommand::FINDPREV;
  auto active = position >= 1 ? m_colViews[static_cast<size_t>(position - 1)].second->BaseView() : nullptr;
  platform::ui::Grid* g = m_frmFind->FlexGrid;
  const bool reversed =
      (backward && m_eLastCmd == UserCommand::FINDNEXT) || (!backward && m_eLastCmd == UserCommand::FINDPREV);
  if (!active || m_frmFind->CurrBaseView.lock() != active || !g || g->Row() != m_frmFind->CurrRow ||
      g->Col() != m_frmFind->CurrCol || reversed)
    m_frmFind->ResetSearch(&m_colViews, position);
  m_frmFind->FindNext(backward);
  m_eLastCmd = eCmd;
}

void TableManager::SetDocument(const DocumentPtr& oDocument) {
  Member(kTableManagerModule, "Property Set Document", [&] {
    docShutdown_.Disconnect();
    m_oDoc = oDocument;
    if (m_oDoc)
      docShutdown_ = m_oDoc->Events().OnShutdown.Connect([this](int16_t& Cancel) { Doc_OnShutdown(Cancel); });
  });
}

bool TableManager::IsViewDirty(const frmView*, int32_t eTable, const std::string& vInstance) const {
  return eTable == m_eDirtyTable && vInstance == m_vDirtyInstance;
}

void TableManager::clearDirtyRecord() {
  m_frmDirty = nullptr;
  m_eDirtyTable = 0;
  m_vDirtyInstance.clear();
}

void TableManager::SetIsViewDirty(frmView* oForm, int32_t eTable, const std::string& vInstance, bool bDirty) {
  Member(kTableManagerModule, "Property Let IsViewDirty", [&] {
    if (find(KeyOf(eTable, vInstance)) == m_colViews.end()) {
      TraceFilter().AddMessage("IsViewDirty of a view that is not open: " + KeyOf(eTable, vInstance),
                               orin::logger::Icon_Warning, 0);
      return;
    }
    const bool recorded = eTable == m_eDirtyTable && vInstance == m_vDirtyInstance;
    if (recorded && !bDirty) {
      clearDirtyRecord();
    } else if (!recorded && bDirty) {
      m_frmDirty = oForm;
      m_eDirtyTable = eTable;
      m_vDirtyInstance = vInstance;
    }
  });
}

void TableManager::OnShutdownApp(int32_t& Result) {
  Member(kTableManagerModule, "Sub OnShutdownApp", [&] {
    m_frmFind->Shutdown();
    if (IsDirty() && m_frmDirty)
      m_frmDirty->Shutdown(Result, false);
  });
}

void TableManager::BeforeProcess(bool bCompile, int32_t& Result) {
  Member(kTableManagerModule, "Sub BeforeProcess", [&] {
    if (IsDirty() && m_frmDirty)
      m_frmDirty->BeforeProcess(bCompile, Result);
  });
}

void TableManager::BeforeDocSave(int32_t& Result) {
  Member(kTableManagerModule, "Sub BeforeDocSave", [&] {
    if (IsDirty() && m_frmDirty)
      m_frmDirty->BeforeDocSave(Result);
    else
      Result = 6;
  });
}

frmView* TableManager::ActiveView() {
  return Member(kTableManagerModule, "Function ActiveView", static_cast<frmView*>(nullptr),
                [&] { return dynamic_cast<frmView*>(main_.ActiveForm()); });
}

int16_t TableManager::ActiveViewIndex() {
  return Member(kTableManagerModule, "Function ActiveViewIndex", int16_t{0}, [&]() -> int16_t {
    frmView* active = ActiveView();
    if (!active)
      return 0;
    for (std::size_t i = 0; i < m_colViews.size(); ++i) {
      auto engine = m_colViews[i].second ? m_colViews[i].second->BaseView() : nullptr;
      if (engine && engine->Form.get() == active)
        return static_cast<int16_t>(i + 1);
    }
    return 0;
  });
}

void TableManager::OnShutdownView(int32_t eTable, const std::string& vInstance) {
  const std::string key = KeyOf(eTable, vInstance);
  if (find(key) == m_colViews.end()) {
    TraceFilter().AddMessage("OnShutdownView of a view that is not open: " + key, orin::logger::Icon_Warning, 0);
    return;
  }
  Member(kTableManagerModule, "Sub OnShutdownView", [&] {
    auto it = find(key);
    // The view may still be inside its window's close events: it is let go of later.
    DeferredRelease::Hold(std::move(it->second));
    m_colViews.erase(it);
  });
  Member(kTableManagerModule, "Sub OnShutdownView", [&] {
    if (eTable == m_eDirtyTable && vInstance == m_vDirtyInstance)
      clearDirtyRecord();
  });
  Member(kTableManagerModule, "Sub OnShutdownView", [&] {
    if (m_colViews.empty())
      OneToZeroViews();
  });
  m_bViewClosed = true;
  m_frmFind->ViewsChanged();
}

void TableManager::OnActivateView(int32_t, const std::string&) {
  Member(kTableManagerModule, "Sub OnActivateView", [&] {
    if (m_bFindActive && (m_bViewClosed || m_bViewOpened) && !m_colViews.empty())
      m_frmFind->ResetSearch(&m_colViews, ActiveViewIndex());
    m_bViewClosed = false;
    m_bViewOpened = false;
  });
}

void TableManager::ZeroToOneViews() {
  Member(kTableManagerModule, "Sub ZeroToOneViews", [&] {
    main_.OnCommandStatusChange(UserCommand::PRINT, true);
    main_.OnCommandStatusChange(UserCommand::FIND, true);
    const bool text = !m_frmFind->SearchString().empty();
    main_.OnCommandStatusChange(UserCommand::FINDNEXT, text);
    main_.OnCommandStatusChange(UserCommand::FINDPREV, text);
  });
}

void TableManager::OneToZeroViews() {
  Member(kTableManagerModule, "Sub OneToZeroViews", [&] {
    main_.DisableAllEditMenuItems();
    main_.OnCommandStatusChange(UserCommand::PRINT, false);
    if (m_bFindActive)
      m_frmFind->ResetSearch(nullptr, 0);
  });
}

void TableManager::Doc_OnShutdown(int16_t& Cancel) {
  Member(kTableManagerModule, "Sub Doc_OnShutdown", [&] {
    bool bCancel = Cancel != 0;
    CloseAll(bCancel);
    if (bCancel) {
      Cancel = -1;
      return;
    }
    docShutdown_.Disconnect();
    m_oDoc.reset();
  });
}

}  // namespace orin::editor
