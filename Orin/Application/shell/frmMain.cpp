#include "Orin/Application/shell/frmMain.h"

#include <algorithm>
#include <cstdlib>

#include "Orin/Application/shell/Release.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kFrmMainModule = "frmMain";
frmMain* g_mainForm = nullptr;

void TraceSetting(const std::string& text) {
  TraceFilter().AddMessage(text, orin::logger::Icon_SystemInfo, 4096);
}

std::string Get(const char* section, const char* key, const std::string& def) {
  return platform::ui::services().GetSetting(frmMain::kApplication, section, key, def);
}

void Save(const char* section, const char* key, const std::string& value) {
  platform::ui::services().SaveSetting(frmMain::kApplication, section, key, value);
}

const char* BoolText(bool b) {
  return b ? "True" : "False";
}

// A stored number; a missing or unreadable value takes the default (and is traced).
int32_t GetNumber(const char* section, const char* key, int32_t def) {
  const std::string text = Get(section, key, std::to_string(def));
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    TraceSetting(std::string("READ ") + section + "\\" + key + "=\"" + text +
                 "\" is no number: " + std::to_string(def) + " taken");
    return def;
  }
  return static_cast<int32_t>(value);
}

// A stored Boolean: "True" or "False"; anything else takes the default (and is traced).
bool GetBool(const char* section, const char* key, bool def) {
  const std::string text = Get(section, key, BoolText(def));
  if (text == "True")
    return true;
  if (text == "False")
    return false;
  TraceSetting(std::string("READ ") + section + "\\" + key + "=\"" + text + "\" is no Boolean: " + BoolText(def) +
               " taken");
  return def;
}
}  // namespace

frmMain* MainForm() {
  return g_mainForm;
}

frmMain::frmMain() : MdiForm("frmMain") {
  TraceFilter().IncrementCount("frmMain");
  SetCaption(kApplication);
  Move(0, 0, 8820, 5100);
  BuildMenus();
  tmrSaveReminder.SetInterval(1000);
  tmrSaveReminder.SetEnabled(false);
  tmrSaveReminder.on.Timer.connect([this] { tmrSaveReminder_Timer(); });
  sbStatusBar.SetStyle(1);
  on.Load.connect([this] { MDIForm_Load(); });
  on.Resize.connect([this] { MDIForm_Resize(); });
  on.QueryUnload.connect([this](bool& Cancel, int) { MDIForm_QueryUnload(Cancel); });
  on.Unload.connect([this](bool&) { MDIForm_Unload(); });
}

frmMain::~frmMain() {
  if (g_mainForm == this)
    g_mainForm = nullptr;
  // The set manager's document goes before the table manager that follows it.
  if (docMan_)
    docMan_->Shutdown();
  docMan_.reset();
  m_oTableManager.reset();
  setNames_.reset();
  TraceFilter().DecrementCount("frmMain");
}

SetNames& frmMain::m_oSetNames() {
  if (!setNames_)
    setNames_ = std::make_unique<SetNames>();
  return *setNames_;
}

void frmMain::NameInCaption(const std::string& sFullName) {
  SetCaption(std::string(kApplication) + " (" + ReleaseLabel() + ")     " + sFullName);
}

void frmMain::SaveReminderEnabled(bool bEnable) {
  tmrSaveReminder.SetEnabled(bEnable);
  if (!bEnable)
    saveReminderTicks_ = 0;
}

void frmMain::SetSaveReminderDelay(int32_t nMinutes) {
  saveReminderDelay_ = nMinutes < 0 ? 0 : nMinutes;
  saveReminderTicks_ = 0;
}

void frmMain::MDIForm_Load() {
  Member(kFrmMainModule, "Sub MDIForm_Load", [&] {
    m_oTableManager = std::make_unique<orin::editor::TableManager>(*this);
    docMan_ = std::make_unique<DocManager>();
    stateToRestore_ = GetNumber("Settings", "MainState", 0);
    if (stateToRestore_ != 0 && stateToRestore_ != 2)
      stateToRestore_ = 0;  // minimised, and values no window state has, open normal
    const int32_t left = GetNumber("Position", "MainLeft", 1000);
    const int32_t top = GetNumber("Position", "MainTop", 1000);
    // A first run opens the window big enough for a table window in its first size
    // (11235 by 5955 twips) with its frame below the toolbar and above the status bar.
    int32_t width = GetNumber("Position", "MainWidth", kDefaultWidth);
    int32_t height = GetNumber("Position", "MainHeight", kDefaultHeight);
    if (width <= 0)
      width = kDefaultWidth;
    if (height <= 0)
      height = kDefaultHeight;
    Move(left, top, width, height);
    ShowCompileDetails = GetBool("ShowDetails", "Compile", false);
    ShowRuzAdaDetails = GetBool("ShowDetails", "RuzAda", false);
    const std::string delay = Get("SaveReminder", "Delay", "15");
    SetSaveReminderDelay(orin::model::Global::CLong(orin::model::Value(delay)));
    saveReminderChecked_ = Get("SaveReminder", "Checked", "True") != "False";
    modGlobal::g_bShowInvalidOM = true;
    const bool terminated = GetBool("ExecutionFlags", "TerminatedSuccessfully", false);
    TraceSetting(std::string("READ Terminated Successfully=") + BoolText(terminated));
    Save("ExecutionFlags", "TerminatedSuccessfully", "False");
    loadLastConfig_ = GetBool("FileList", "LoadLastConfig", true);
    TraceSetting(std::string("READ Load Last Config=") + BoolText(loadLastConfig_));
    const std::string lastOpened = Get("FileList", "LastOpenedConfig", "");
    TraceSetting("READ Last Opened Config=" + lastOpened);
    docMan_->SetMainWindow(*this);
    docMan_->RegistryRead();
    // A stored name that is no plain set name is never opened.
    if (!lastOpened.empty() && IsValidSetName(lastOpened) && loadLastConfig_ && terminated) {
      docMan_->DocLoad(LoadType::LOAD_LAST_OPENED, lastOpened);
    } else {
      Save("FileList", "LastOpenedConfig", "");
      TraceSetting("SAVE Last Opened Config=\"\"");
      docMan_->DocLoad(LoadType::LOAD_NEW);
    }
    g_mainForm = this;
    SetupMenuIndexArrays();
    InitializeMenus();
    mnuCorvaneCmd_[24]->SetVisible(false);
    mnuCorvaneCmd_[25]->SetVisible(false);
  });
}

void frmMain::MDIForm_Resize() {
  // The toolbar along the top of the workspace, the status bar along its bottom.
  const int w = platform::ui::MdiForm::ScaleWidth();
  const int h = platform::ui::MdiForm::ScaleHeight();
  tbToolBar.Move(0, 0, w, 390);
  sbStatusBar.Move(0, std::max(0, h - 315), w, 315);
  if (firstResizeDone_)
    return;
  firstResizeDone_ = true;
  const auto want = static_cast<platform::ui::WindowState>(stateToRestore_);
  if (GetWindowState() != want)
    SetWindowState(want);
}

void frmMain::MDIForm_QueryUnload(bool& Cancel) {
  Member(kFrmMainModule, "Sub MDIForm_QueryUnload", [&] {
    docMan_->DocQueryUnload(Cancel);
    if (!Cancel)
      docMan_->DocUnload(Cancel);
  });
}

void frmMain::MDIForm_Unload() {
  Member(kFrmMainModule, "Sub MDIForm_Unload", [&] {
    Save("Settings", "MainState", std::to_string(static_cast<int>(GetWindowState())));
    if (GetWindowState() != platform::ui::WindowState::Normal)
      SetWindowState(platform::ui::WindowState::Normal);
    Save("Position", "MainLeft", std::to_string(Left()));
    Save("Position", "MainTop", std::to_string(Top()));
    Save("Position", "MainWidth", std::to_string(Width()));
    Save("Position", "MainHeight", std::to_string(Height()));
    Save("ShowDetails", "Compile", BoolText(ShowCompileDetails));
    Save("ShowDetails", "RuzAda", BoolText(ShowRuzAdaDetails));
    Save("SaveReminder", "Delay", std::to_string(saveReminderDelay_));
    Save("SaveReminder", "Checked", BoolText(saveReminderChecked_));
    Save("FileList", "LoadLastConfig", BoolText(loadLastConfig_));
    TraceSetting(std::string("SAVE Load Last Config=") + BoolText(loadLastConfig_));
    Save("ExecutionFlags", "TerminatedSuccessfully", "True");
    TraceSetting("SAVE Terminated Successfully=True");
    docMan_->RegistryWrite();
    docMan_->Shutdown();
  });
  tmrSaveReminder.SetEnabled(false);
  if (g_mainForm == this)
    g_mainForm = nullptr;
}

void frmMain::tmrSaveReminder_Timer() {
  Member(kFrmMainModule, "Sub tmrSaveReminder_Timer", [&] {
    if (saveReminderDelay_ == 0)
      return;
    const auto& doc = docMan_->CurrDoc();
    const bool unsaved = m_oTableManager->IsDirty() || (doc && doc->IsDirty());
    if (!unsaved) {
      saveReminderTicks_ = 0;
      return;
    }
    ++saveReminderTicks_;
    // In 64 bits: a long delay's count of seconds fits.
    if (static_cast<int64_t>(saveReminderTicks_) < static_cast<int64_t>(saveReminderDelay_) * 60)
      return;
    saveReminderTicks_ = 0;
    if (loadSaveInProgress_ || !saveReminderChecked_)
      return;
    // The question is modal: the timer waits for its answer.
    tmrSaveReminder.SetEnabled(false);
    const int answer = modGlobal::MsgBoxAndLog(
        "You have not saved this configuration for some time.\r\nWould you like to save it now?",
        modGlobal::vbQuestion | modGlobal::vbYesNo);
    tmrSaveReminder.SetEnabled(docMan_->CurrDoc() != nullptr);
    if (answer == 6)
      mnuFileSave_Click();
  });
}

void frmMain::EndTableEdit() {
  Member(kFrmMainModule, "Sub EndTableEdit", [&] {
    if (!m_oTableManager)
      return;
    frmView* view = m_oTableManager->ActiveView();
    if (!view)
      return;
    for (const auto& [key, table] : m_oTableManager->TableViews()) {
      auto engine = table ? table->BaseView() : nullptr;
      if (!engine || engine->Form.get() != view || !engine->FlexGrid)
        continue;
      auto& g = *engine->FlexGrid;
      g.Select(g.Row(), g.Col(), g.RowSel(), g.ColSel());
      return;
    }
  });
}

// The File and Window commands.

bool frmMain::CloseOpenSet() {
  bool Cancel = false;
  docMan_->DocQueryUnload(Cancel);
  if (!Cancel)
    docMan_->DocUnload(Cancel);
  return !Cancel;
}

void frmMain::mnuFileNew_Click() {
  Member(kFrmMainModule, "Sub mnuFileNew_Click", [&] {
    MenuTrace("Menu FileNew");
    if (CloseOpenSet())
      docMan_->DocLoad(LoadType::LOAD_NEW);
  });
}

void frmMain::mnuFileOpen_Click() {
  Member(kFrmMainModule, "Sub mnuFileOpen_Click", [&] {
    MenuTrace("Menu FileOpen");
    bool Cancel = false;
    docMan_->DocQueryUnload(Cancel);
    if (Cancel)
      return;
    std::string name;
    if (!docMan_->GetNameFromUser(RequestType::REQUEST_OPEN, name))
      return;
    docMan_->DocUnload(Cancel);
    if (Cancel)
      return;
    docMan_->DocLoad(LoadType::LOAD_NAMED, name);
  });
}

void frmMain::SaveCommand(bool bChangeName) {
  bool Cancel = false;
  docMan_->DocQuerySave(Cancel, bChangeName);
  if (!Cancel)
    docMan_->DocSave();
}

void frmMain::mnuFileSave_Click() {
  Member(kFrmMainModule, "Sub mnuFileSave_Click", [&] {
    MenuTrace("Menu FileSave");
    SaveCommand(false);
  });
}

void frmMain::mnuFileSaveAs_Click() {
  Member(kFrmMainModule, "Sub mnuFileSaveAs_Click", [&] {
    MenuTrace("Menu FileSaveAs");
    SaveCommand(true);
  });
}

void frmMain::mnuFileDelete_Click() {
  Member(kFrmMainModule, "Sub mnuFileDelete_Click", [&] {
    MenuTrace("Menu FileDelete");
    std::string name;
    if (docMan_->GetNameFromUser(RequestType::REQUEST_DELETE, name))
      docMan_->DocDelete(name);
  });
}

void frmMain::mnuFilePrint_Click() {
  Member(kFrmMainModule, "Sub mnuFilePrint_Click", [&] {
    MenuTrace("Menu FilePrint");
    m_oTableManager->DoCommand(UserCommand::PRINT, -1, {});
  });
}

void frmMain::mnuFileMRU_Click(int16_t Index) {
  Member(kFrmMainModule, "Sub mnuFileMRU_Click", [&] {
    MenuTrace("Menu FileMRU");
    const int16_t p = DocManager::FlipIndex(Index);
    if (docMan_->CurrInfo() && docMan_->Name(p) == docMan_->CurrInfo()->Name)
      return;
    if (CloseOpenSet())
      docMan_->DocLoad(LoadType::LOAD_RECENT, std::to_string(p));
  });
}

void frmMain::mnuFileExit_Click() {
  Member(kFrmMainModule, "Sub mnuFileExit_Click", [&] {
    EndTableEdit();
    TraceFilter().AddMessage("Menu FileExit", orin::logger::Icon_Menu, 1024);
    Unload();
  });
}

void frmMain::mnuWindowArrange_Click(platform::ui::Arrangement how) {
  static constexpr const char* kTraces[] = {"Menu WindowCascade", "Menu WindowTileHorizontal",
                                            "Menu WindowTileVertical", "Menu WindowArrangeIcons"};
  Member(kFrmMainModule, "Sub mnuWindowArrange_Click", [&] {
    MenuTrace(kTraces[static_cast<int>(how)]);
    Arrange(how);
  });
}

void frmMain::mnuWindowCloseAll_Click() {
  Member(kFrmMainModule, "Sub mnuWindowCloseAll_Click", [&] {
    MenuTrace("Menu WindowCloseAll");
    bool Cancel = false;
    m_oTableManager->CloseAll(Cancel);
  });
}

}  // namespace orin::editor
