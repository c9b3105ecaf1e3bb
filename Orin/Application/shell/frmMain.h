#pragma once

// The editor's main window: the multiple-document frame in which the table
// windows open, with the File, Edit, Context, Corvane, Vantor, Tools, Window and
// Help menus, the toolbar and the status bar. It owns the table manager, the set
// manager and the set-name index for the whole run, restores and stores its
// per-user settings, runs the save reminder, mirrors the command states the
// table views report onto its menus and toolbar, and routes the menu commands.
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/lifecycle/DocManager.h"
#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/TableManager.h"
#include "platform/ui/Timer.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

class frmMain : public platform::ui::MdiForm, public MainWindow {
 public:
  // The per-user settings' application name, the program's title.
  static constexpr const char* kApplication = "Corvane Configurator";
  // The window's first size in twips, when no size is stored.
  static constexpr int32_t kDefaultWidth = 12000;
  static constexpr int32_t kDefaultHeight = 8100;

  frmMain();
  ~frmMain() override;

  // MainWindow.
  platform::ui::MdiForm& MdiFrame() override { return *this; }
  platform::ui::Form* ActiveForm() override { return platform::ui::MdiForm::ActiveForm(); }
  int32_t ScaleWidth() override { return platform::ui::MdiForm::ScaleWidth(); }
  // The table windows lie between the toolbar and the status bar.
  int32_t ScaleHeight() override { return platform::ui::MdiForm::ClientHeight(); }
  void OnCommandStatusChange(UserCommand ixCmd, bool bEnabled, const std::string& sNewName = {}) override;
  void DisableAllEditMenuItems() override;
  void DoOpenContextMenu() override;
  orin::editor::TableManager& TableManager() override { return *m_oTableManager; }

  // Properties for the set manager and the other windows.
  bool LoadSaveInProgress() const { return loadSaveInProgress_; }
  void SetLoadSaveInProgress(bool val) { loadSaveInProgress_ = val; }
  // "Corvane Configurator (" + release label + ")     " + the set's full name: the main
  // window is where the open set is named; the table windows carry their tables' captions.
  void NameInCaption(const std::string& sFullName);
  bool ShowCompileDetails = false;
  bool ShowRuzAdaDetails = false;
  // Starts or stops the reminder's timer; False also clears the tick count.
  void SaveReminderEnabled(bool bEnable);
  int32_t SaveReminderDelay() const { return saveReminderDelay_; }
  // Negative values become 0; restarts the tick count.
  void SetSaveReminderDelay(int32_t nMinutes);
  bool SaveReminderChecked() const { return saveReminderChecked_; }
  void SetSaveReminderChecked(bool bChecked) { saveReminderChecked_ = bChecked; }
  int32_t SaveReminderTicks() const { return saveReminderTicks_; }
  // Ends a cell edit in progress in the active table window.
  void EndTableEdit();

  DocManager& m_oDocMan() { return *docMan_; }
  // The set-name index, made on first use and kept until the program ends.
  SetNames& m_oSetNames();
  // The window state read at load (0 normal, 2 maximised).
  int WindowStateToRestore() const { return stateToRestore_; }

  // Menu and toolbar handlers (the menus' Click events call them).
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();
  void mnuFileDelete_Click();
  void mnuFilePrint_Click();
  void mnuFileMRU_Click(int16_t Index);
  void mnuFileExit_Click();
  void mnuEditCmd_Click(int16_t Index);
  void mnuContextCmd_Click(int16_t Index);
  void tbToolBar_ButtonClick(const std::string& key);
  void mnuTools_Click();
  // The Tools and Help commands.
  void mnuToolsValidateAll_Click() { ValidateAllTables(false); }
  void ValidateAllTables(bool bCopyCountToClipboard);
  void mnuToolsCompile_Click();
  void CompileSet();
  void mnuToolsRuzAda_Click();
  void mnuToolsZip_Click();
  void mnuToolsUnzip_Click();
  void mnuToolsSupport_Click();
  void mnuToolsOptions_Click();
  void mnuHelpAbout_Click();
  // Opens a help file (a path below the manuals folder) with the program registered for it.
  void DisplayHelpFile(const std::string& sHelpFileName);
  // The set an archive is unzipped into: its base name in upper case when that is a set
  // name, otherwise the first six characters a set name takes, in upper case, and "~1".
  static std::string UnzipSetName(const std::string& archive);
  // The number and text of a failed opening of a help file.
  static std::pair<int, std::string> HelpOpenError(const platform::ui::ShellOpenResult& result);
  // The table menus: about to be shown (enables their items and File, Save
  // exactly while a set is open), and an item chosen.
  void mnuCorvane_Click();
  void mnuVantor_Click();
  void mnuCorvaneCmd_Click(int16_t Index);
  void mnuVantorCmd_Click(int16_t Index);
  // The number of tables of a multi-table kind in the open set (0 without one).
  int16_t CountOfMultiInstances(int32_t eTable);
  void mnuWindowArrange_Click(platform::ui::Arrangement how);
  void mnuWindowCloseAll_Click();
  // The right mouse button on the empty workspace: the Vantor menu with Shift,
  // else the Corvane menu, each after its showing rule.
  void MDIForm_MouseDown(int Button, int Shift);

  // The menus, by their names.
  platform::ui::Menu& mnuFile() { return *mnuFile_; }
  platform::ui::Menu& mnuEdit() { return *mnuEdit_; }
  platform::ui::Menu& mnuContext() { return *mnuContext_; }
  platform::ui::Menu& mnuCorvane() { return *mnuCorvane_; }
  platform::ui::Menu& mnuVantor() { return *mnuVantor_; }
  platform::ui::Menu& mnuTools() { return *mnuTools_; }
  platform::ui::Menu& mnuWindow() { return *mnuWindow_; }
  platform::ui::Menu& mnuHelp() { return *mnuHelp_; }
  platform::ui::Menu& mnuFilePrint() { return *mnuFilePrint_; }
  platform::ui::Menu& mnuFileMRU(int i) { return *mnuFileMRU_.at(i); }
  platform::ui::Menu& mnuEditCmd(int i) { return *mnuEditCmd_.at(i); }
  platform::ui::Menu& mnuContextCmd(int i) { return *mnuContextCmd_.at(i); }
  platform::ui::Menu& mnuCorvaneCmd(int i) { return *mnuCorvaneCmd_.at(i); }
  platform::ui::Menu& mnuVantorCmd(int i) { return *mnuVantorCmd_.at(i); }
  platform::ui::Menu& mnuToolsCompile() { return *mnuToolsCompile_; }
  platform::ui::Menu& mnuToolsRuzAda() { return *mnuToolsRuzAda_; }
  platform::ui::Menu& mnuWindowCmd(int i) { return *mnuWindowCmd_.at(i); }
  platform::ui::Menu& mnuWindowList(int i) { return *mnuWindowList_.at(i); }
  // The menu item reached by its captions without "&" ("File", "Save As..."); null for none.
  platform::ui::Menu* FindMenu(const std::vector<std::string>& captions);

  // The table type of each Corvane and Vantor menu index.
  const std::array<int32_t, 40>& CorvaneMenuTables() const { return m_CorvaneMenuTables; }
  const std::array<int32_t, 11>& VantorMenuTables() const { return m_VantorMenuTables; }

  platform::ui::Toolbar tbToolBar{*this, "tbToolBar"};
  platform::ui::StatusBar sbStatusBar{*this, "sbStatusBar"};
  platform::ui::Timer tmrSaveReminder{*this, "tmrSaveReminder"};

 private:
  void BuildMenus();
  void MDIForm_Load();
  void MDIForm_Resize();
  void MDIForm_QueryUnload(bool& Cancel);
  void MDIForm_Unload();
  void tmrSaveReminder_Timer();
  void SetupMenuIndexArrays();
  void InitializeMenus();
  void ContextSeparatorVisibility(UserCommand ixCmd);
  bool AnyVisibleInSection(int16_t ixFrom, int16_t ixTo);
  static int16_t Cmd2Ix(int32_t ixCmd) { return static_cast<int16_t>(ixCmd - 32); }
  void RefreshWindowList();
  // The save question and the closing of the open set; false when either was cancelled.
  bool CloseOpenSet();
  // Save (false) or Save As (true): the name and replace questions, then the save.
  void SaveCommand(bool bChangeName);
  // Compile (true) or status pages (false): the question and save before the run, then its window.
  void QueryAndRun(bool bCompile);
  // A menu command's first steps: end a cell edit, write "Menu …".
  void MenuTrace(const std::string& text);
  // The table menus' steps.
  void EnableTableMenu(const std::string& sTrace, const std::vector<platform::ui::Menu*>& items);
  void CorvaneSingleInstance(int16_t Index);
  void CorvaneMultiInstance(int16_t Index);
  void CorvaneCPSets();
  void VantorSets();
  // Runs the set dialog of the kind and opens the set it gives, traced with the prefix.
  void OpenChosenSet(SetDialogKind kind, const std::string& sTracePrefix, int32_t nMask);
  platform::ui::Menu& AddMenu(platform::ui::Menu* parent, const std::string& name, const std::string& caption,
                              int key = 0, int shift = 0);

  std::vector<std::unique_ptr<platform::ui::Menu>> menuStore_;
  platform::ui::Menu *mnuFile_ = nullptr, *mnuEdit_ = nullptr, *mnuContext_ = nullptr, *mnuCorvane_ = nullptr,
                     *mnuVantor_ = nullptr, *mnuTools_ = nullptr, *mnuWindow_ = nullptr, *mnuHelp_ = nullptr,
                     *mnuFilePrint_ = nullptr, *mnuFileSave_ = nullptr, *mnuToolsCompile_ = nullptr,
                     *mnuToolsRuzAda_ = nullptr;
  std::array<platform::ui::Menu*, 7> mnuFileMRU_{};
  std::array<platform::ui::Menu*, 19> mnuEditCmd_{};
  std::array<platform::ui::Menu*, 17> mnuContextCmd_{};
  std::array<platform::ui::Menu*, 40> mnuCorvaneCmd_{};
  std::array<platform::ui::Menu*, 11> mnuVantorCmd_{};
  std::array<platform::ui::Menu*, 5> mnuWindowCmd_{};
  std::array<platform::ui::Menu*, 9> mnuWindowList_{};

  std::unique_ptr<orin::editor::TableManager> m_oTableManager;
  std::unique_ptr<DocManager> docMan_;
  std::unique_ptr<SetNames> setNames_;
  int stateToRestore_ = 0;
  bool loadLastConfig_ = true;
  bool loadSaveInProgress_ = false;
  int32_t saveReminderDelay_ = 0;
  int32_t saveReminderTicks_ = 0;
  bool saveReminderChecked_ = true;
  bool firstResizeDone_ = false;
  bool m_bInitializingMenus = false;
  std::array<int16_t, 6> m_aiContextSeparators{-1, 2, 4, 8, 12, 17};
  std::array<int32_t, 40> m_CorvaneMenuTables{};
  std::array<int32_t, 11> m_VantorMenuTables{};
};

// The loaded main window, set by its load; null before and after.
frmMain* MainForm();

}  // namespace orin::editor
