#pragma once
// LinkProbe's windows: the main frame, the log windows (each the diagnostic log of one
// panel: the level-set strip, the physical status list and the events), the new-log
// dialog and the selection dialogs; and the application object that connects them to the
// servers. UI thread only.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MouseArea.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/controls/UpDown.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"
#include "platform/ui/services/PrintDocument.h"
#include "suite/programs/LinkProbe/App.h"
#include "suite/programs/LinkProbe/Grids.h"
#include "suite/programs/LinkProbe/Mapping.h"
#include "suite/programs/LinkProbe/PhysicalWalk.h"
#include "suite/programs/LinkProbe/RemapTable.h"
#include "suite/programs/LinkProbe/Report.h"

namespace linkprobe {

class CLinkProbeApp;

// The modal selection of an output, a level or an input of a panel's sets: its grid's rows,
// the chosen row's index or -1 (-2 after Cancel). A double click on a data row chooses it and
// closes the dialog as OK does.
class SelectDialog : public platform::ui::Form {
 public:
  enum class Kind { Output, Level, Input };
  // Each row holds the texts of the grid's data columns.
  SelectDialog(std::string caption, Kind kind, const std::vector<std::vector<std::string>>& rows);
  int chosen = -1;
  // The chosen row's text of the named column: the output's, level's or input's name.
  std::string ChosenName() const;

 private:
  std::unique_ptr<ProbeGrid> grid_;

 public:
  ProbeGrid& grid;
  platform::ui::CommandButton ok{*this, "ok"};
  platform::ui::CommandButton cancel{*this, "cancel"};

 private:
  void accept();
  int nameColumn_;
};

// The "New Log File Name" dialog: the proposed path, "C&hange" for a file dialog, and
// "Do not log to file".
class CLogNameDlg : public platform::ui::Form {
 public:
  CLogNameDlg(std::string folder, std::string fileName);
  std::string Folder, FileName;
  bool NoLogFile = false;
  bool accepted = false;
  std::string logPath;  // the edit box's text at OK (a blank with NoLogFile)
  platform::ui::Label group{*this, "group"};
  platform::ui::TextBox name{*this, "name"};
  platform::ui::CheckBox noLog{*this, "noLog"};
  platform::ui::CommandButton ok{*this, "ok"};
  platform::ui::CommandButton change{*this, "change"};
  platform::ui::CommandButton cancel{*this, "cancel"};
};

// The error box: the component's message over the buttons; DETAIL shows the detail below.
class CErrorDlg : public platform::ui::Form {
 public:
  CErrorDlg(const std::string& message, const std::string& detailText);
  bool detailShown() const { return Height() == fullHeight_; }
  platform::ui::Label message{*this, "message"};
  platform::ui::CommandButton ok{*this, "ok"};
  platform::ui::CommandButton detailButton{*this, "detailButton"};
  platform::ui::TextBox detail{*this, "detail"};

 private:
  int fullHeight_ = 0;
};

// How the remap window reaches a table file: its error number (0 when it opened) and its
// lines.
struct RemapTableFile {
  int errorCode = -1;
  std::function<bool(std::string&)> nextLine;
};
using RemapTableOpener = std::function<RemapTableFile(const std::string& name)>;

// The remap table window: one row per remapped physical number, and Print of the records.
class CRemapTableDlg : public platform::ui::Form {
 public:
  CRemapTableDlg(CLinkProbeApp& app, bool isOutputTable);
  // Reads the table and fills the grid; the messages of a missing or unreadable table first.
  void Load();
  bool IsOutputTable() const { return isOutput_; }
  int RowCount() const { return rowCount_; }
  std::vector<CRemapRecord> records;
  CRemapTableGrid grid{*this, "grid"};
  platform::ui::CommandButton printButton{*this, "printButton"};
  platform::ui::CommandButton closeButton{*this, "closeButton"};

 private:
  void FillGrid();
  void Print();
  CLinkProbeApp& app_;
  bool isOutput_;
  int rowCount_ = 0;
};

// The modeless progress window of the mapping search, with its Cancel.
class CSearchProgressDlg : public platform::ui::Form {
 public:
  // The program's icon beside the text.
  static constexpr const char* kProgramIcon = "Information";
  explicit CSearchProgressDlg(int range);
  void SetText(const std::string& t) { text.SetCaption(t); }
  void SetIcon(const std::string& key) { icon.SetPicture(key); }
  void Step(int position) { bar.SetValue(position); }
  bool IsCancelled() const { return cancelled; }
  bool cancelled = false;
  platform::ui::Image icon{*this, "icon"};
  platform::ui::Label text{*this, "text"};
  platform::ui::ProgressBar bar{*this, "bar"};
  platform::ui::CommandButton cancelButton{*this, "cancelButton"};
};

// The input mapping window: a switcher, one of its levels and one of the level's inputs in
// a row of list cells; Update lists every output and level carrying that input.
class CInputMappingDlg : public platform::ui::Form {
 public:
  explicit CInputMappingDlg(CLinkProbeApp& app);
  void FillSwitcherList();
  void Update();
  void ClearOutputs();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The progress window while a search runs; null otherwise.
  const CSearchProgressDlg* searching() const { return progress_; }
  // The print's lines: heading, the choice and the outputs, each data line laid out from
  // character positions 4, 14, 24 and 31.
  std::vector<std::string> PrintOut() const;
  static std::string DataLine(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
  std::string chosenSwitcher, chosenLevelName;
  int chosenLevel = -1;
  std::uint16_t chosenInput = 0xFFFF;
  CMappingSelectGrid choice{*this, "choice"};
  CMappingOutputGrid outputs{*this, "outputs"};
  platform::ui::CommandButton printButton{*this, "printButton"};
  platform::ui::CommandButton updateButton{*this, "updateButton"};
  platform::ui::CommandButton closeButton{*this, "closeButton"};

 private:
  void Chosen(int col);
  void ClearCellsAfter(int col);
  void LoadInputList();
  CLinkProbeApp& app_;
  std::vector<MappingInput> inputs_;
  bool inputsLoaded_ = false;
  std::vector<MappingRow> rows_;
  CSearchProgressDlg* progress_ = nullptr;
};

class CLpuView : public platform::ui::Form {
 public:
  CLpuView(CLinkProbeApp& app, int number);
  ~CLpuView() override;

  bool StartLog(const std::string& pathToOpen, const std::string& logPath, int panel);
  void OnUpdateButton();
  void OnManual();
  void OnAutomatic();
  // The strip's cells: 0 output, 1 level, 2 input.
  void ChooseCell(int col);
  void StepEvents(int delta);
  void SaveReportAs(const std::string& path);
  bool IsPlayback() const { return !report.live; }
  bool timerRunning() const { return timerRunning_; }
  // One close asks once: false when the user cancelled.
  bool AskToSave();

  Report report;
  CSelection selection;
  int currentEvent = 0;
  int panel = -1;

  platform::ui::Label kpdCaption{*this, "kpdCaption"};
  platform::ui::Label panelId{*this, "panelId"};
  platform::ui::Label panelCaption{*this, "panelCaption"};
  platform::ui::Label panelName{*this, "panelName"};
  CLevelSetGrid strip{*this, "strip"};
  platform::ui::Label eventsCaption{*this, "eventsCaption"};
  platform::ui::Label events{*this, "events"};
  platform::ui::UpDown spin{*this, "spin"};
  CPhysicalStatusGrid physical{*this, "physical"};
  platform::ui::CommandButton closeButton{*this, "closeButton"};
  platform::ui::CommandButton updateButton{*this, "updateButton"};
  platform::ui::Timer timer{*this, "timer"};

 private:
  void SetPanelId(std::uint32_t id);
  void SetPanelName(const std::string& name);
  void StartUpdates();
  void EnableEventBrowsing(bool enable);
  void StampEvent(CStatusRecord& record);
  void ShowEvent();
  void ShowSelection(const CSelection& s);
  void ShowRecords(const CStatusRecord* record);
  void RefreshStrip();
  void ShowFileError(const LogFileError& e);

  CLinkProbeApp& app_;
  bool selectionMade_ = false;
  bool timerRunning_ = false;
  int spinValue_ = 0;
  bool settingSpin_ = false;
  int maxWidth_ = 0, maxHeight_ = 0;
};

class CMainFrame : public platform::ui::MdiForm {
 public:
  explicit CMainFrame(CLinkProbeApp& app);
  platform::ui::Menu file{*this, "mnuFile", "&File"};
  platform::ui::Menu fileNew{*this, "mnuNew", "&New\tCtrl+N", &file};
  platform::ui::Menu fileOpen{*this, "mnuOpen", "&Open...\tCtrl+O", &file};
  platform::ui::Menu fileSaveAs{*this, "mnuSaveAs", "Save &As...", &file};
  platform::ui::Menu filePrint{*this, "mnuPrint", "&Print...\tCtrl+P", &file};
  platform::ui::Menu fileExit{*this, "mnuExit", "E&xit", &file};
  platform::ui::Menu view{*this, "mnuView", "&View"};
  platform::ui::Menu viewToolbar{*this, "mnuToolbar", "&Toolbar", &view};
  platform::ui::Menu viewStatusBar{*this, "mnuStatusBar", "&Status Bar", &view};
  platform::ui::Menu viewInputMapping{*this, "mnuInputMapping", "Input &Mapping", &view};
  platform::ui::Menu viewInputRemap{*this, "mnuInputRemap", "&Input Remap Table", &view};
  platform::ui::Menu viewOutputRemap{*this, "mnuOutputRemap", "&Output Remap Table", &view};
  platform::ui::Menu options{*this, "mnuOptions", "&Options"};
  platform::ui::Menu manual{*this, "mnuManual", "&Manual", &options};
  platform::ui::Menu automatic{*this, "mnuAutomatic", "&Automatic", &options};
  platform::ui::Menu window{*this, "mnuWindow", "&Window"};
  platform::ui::Menu cascade{*this, "mnuCascade", "&Cascade", &window};
  platform::ui::Menu tile{*this, "mnuTile", "&Tile", &window};
  platform::ui::Menu help{*this, "mnuHelp", "&Help"};
  platform::ui::Menu about{*this, "mnuAbout", "&About LinkProbe...", &help};
  // New, Open, Save, a gap, Input Mapping, Input Remap Table, Output Remap Table, Print, About.
  platform::ui::Toolbar toolbar{*this, "toolbar"};
  // The message pane, then the Caps Lock, Num Lock and Scroll Lock indicators.
  platform::ui::StatusBar statusBar{*this, "statusBar"};
  void updateMenus();
  // The active log window's report on the printer, 49 records a page.
  void PrintActive();
  void ShowAbout();

 private:
  CLinkProbeApp& app_;
};

// The new-log dialog: the panels with mnemonics, their IDs in eight hexadecimal digits.
class CNewLogDlg : public platform::ui::Form {
 public:
  explicit CNewLogDlg(CLinkProbeApp& app);
  void Fill();
  // "LPU-" + the panel's ID + month, day, hour, minute, second.
  static std::string ProposedName(const std::string& idText, const std::tm& now);
  void Choose(int row);
  CNewLogGrid grid{*this, "grid"};
  platform::ui::CommandButton ok{*this, "ok"};
  platform::ui::CommandButton cancel{*this, "cancel"};
  std::vector<int> panels;  // the panel of each row from 1

 private:
  CLinkProbeApp& app_;
};

class CLinkProbeApp {
 public:
  CLinkProbeApp(LinkProbeServers& servers, ReplySlot& slot);
  ~CLinkProbeApp();

  // Builds the switcher map; false after the error box.
  bool Start();
  void ReportError(const ServerError& e, const char* file, int line);
  CLpuView* OpenLogWindow(const std::string& folder, const std::string& logPath, int panel);
  // Opens a report file for playback; null after the "Can not read from" box.
  CLpuView* OpenDocument(const std::string& path);
  void OnFileNew();
  void CloseView(CLpuView& view);
  // Closes every log window without asking: the set is changing.
  void SetChangeShutdown();
  WaitOutcome WaitForReply();

  LinkProbeServers& servers;
  ReplySlot& slot;
  SwitcherMap switcherMap;
  std::int16_t levelCount = 0;
  int updateMode = 1;  // 1 manual, 0 automatic
  // Whether an error box is shown beside the error line on standard error; off where no one
  // could answer a box (a renderer without a screen), so that a failing start ends at once.
  bool showErrorBoxes = true;
  std::vector<std::unique_ptr<CLpuView>> views;  // before the frame: it reads them
  CMainFrame frame{*this};
  std::unique_ptr<CNewLogDlg> newLogDialog;
  // Opens a remap table file on the file-access server (set by the program).
  RemapTableOpener openRemapTable = [](const std::string&) { return RemapTableFile{}; };
  std::uint16_t activeSetCrc = 0xFFFF;
  void ShowRemapTable(bool isOutputTable);
  // The input mapping window, made once and kept between showings.
  std::unique_ptr<CInputMappingDlg> inputMappingDialog;
  void ShowInputMapping();
  bool ended = false;

 private:
  int nextNumber_ = 1;
};

}  // namespace linkprobe
