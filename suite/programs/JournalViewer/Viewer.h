#pragma once
// The event-log viewer's module: the program state, the display table and the routines
// that the main window, the display windows and the control-center window share. It shows
// an event-log database written by the log server in static displays, learns from the
// control-center server whether an active set exists and ends when the active set starts
// to change. UI thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Statement.h"
#include "suite/programs/JournalViewer/Form1.h"
#include "suite/programs/JournalViewer/MDIForm1.h"
#include "suite/programs/JournalViewer/RecordSource.h"
#include "suite/programs/JournalViewer/SetLink.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

// The temporary database in a program folder: one separator before "LogData.tmp", also
// at a root.
std::filesystem::path TempDatabasePathIn(const std::filesystem::path& programFolder);

// A message box of the viewer with one OK button.
void ShowMessage(const std::string& text, const std::string& title = "JournalViewer");

// One display's state.
struct DisplaySlot {
  bool InUse = false;
  std::unique_ptr<Form1> Window;
  std::string Screen = "None";
  std::string RecordSource;
  bool HasRecords = false;
  bool IsDynamic = false;
  bool Linked = false;  // "Table" + slot is linked in the temporary database
  // The live feeds this display took (board, error, machine, router): only those are released.
  std::array<bool, 4> HeldFeeds{};
  std::unique_ptr<RecordSet> Records;
  std::int32_t PageRows = 0;
  std::int32_t TopRecord = 0;
  std::int32_t RecordCount = 0;
  std::int32_t ScrollValue = 0;
  NameCacheSet Names;
};

// The static record counts, -1 for a table that cannot be read.
struct StaticRecordCount {
  std::int64_t CardWatch = -1, RouterStatus = -1, MachineStatus = -1, ErrorStatus = -1, AllEvents = -1, TksErrors = -1;
  std::array<std::int64_t, 6> board{-1, -1, -1, -1, -1, -1};  // info types 1, 2, 4, 8, 16, 32
  // The count a kind's View item shows.
  std::int64_t of(Kind kind) const;
};

// The hidden window that hosts the control-center control.
class CommandDeckForm : public platform::ui::Form {
 public:
  explicit CommandDeckForm(std::unique_ptr<SetLink> link) : Form("CommandDeckForm"), link(std::move(link)) {}
  std::unique_ptr<SetLink> link;
  std::int32_t NotifyCookie = -1;
};

// A hidden window that hosts one status control: loading it starts the control's
// notifications, unloading it stops them with the cookie.
class NotifyForm : public platform::ui::Form {
 public:
  NotifyForm(std::string name, std::unique_ptr<StatusFeed> feed) : Form(std::move(name)), feed(std::move(feed)) {}
  std::unique_ptr<StatusFeed> feed;
  std::int32_t NotifyCookie = -1;
};

class Viewer {
 public:
  struct Options {
    Links links;
    // The program name the single-instance test uses.
    std::string programName = "JournalViewer";
    // The Help > About dialog.
    std::function<void()> about = [] {};
    // The date/time filter dialog; DateTimeFilterForm unless given.
    std::function<void(DateFilter&)> filterDialog;
  };
  explicit Viewer(Options options);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  MDIForm1& main() { return main_; }

  // Main window load and unload (start-up and exit).
  void MDIForm_Load();
  void MDIForm_Unload();
  // True when start-up found a running instance and this one ends.
  bool duplicate() const { return duplicate_; }

  // The shell.
  void OpenLogDatabase();
  void SelectDynamicData();
  void InitDateFilter();
  bool LoadCommandDeckForm();
  void UnloadCommandDeckForm();
  void LoadDynamicNames();
  void GetDynamicDBNames(NameSource& source);
  void ShowWaitMessage(const std::string& text);
  void HideWaitMessage();
  void ShowLoadingMessage();
  void ShowSortingMessage();
  // A message box with the text and the failure's description in parentheses.
  void ReportError(const std::string& text, const std::exception& error);
  // Opens a log database file without the dialog (what File > Open does after it).
  void OpenLogFile(const std::filesystem::path& file);

  // The display table.
  int AllocateDisplaySlot();
  void ClearDisplaySlot(int slot);
  void SetupAndDisplayGrid(const std::string& screen);
  void DisplayStaticInfo(int slot);
  void ClampTopRecord(int slot);
  void SetGridRowCount(int slot);
  void OpenDisplayTable(int slot, const std::string& table, const std::string& condition);
  void ReportDisplayError(int slot, const std::exception& error);
  // Takes (start) or releases the feeds of the display in the slot.
  void StartStopFeeds(bool start, int slot);
  // The notify windows: the first user loads a feed's window, the last one unloads it.
  void LoadBoardNotifyForm() { LoadNotifyForm(Feed::Board); }
  void LoadErrorNotifyForm() { LoadNotifyForm(Feed::Error); }
  void LoadMachineNotifyForm() { LoadNotifyForm(Feed::Machine); }
  void LoadRouterNotifyForm() { LoadNotifyForm(Feed::Router); }
  bool LoadNotifyForm(Feed feed);
  void ReleaseNotifyForm(Feed feed);
  NotifyForm* notifyForm(Feed feed) { return notifyForms_[static_cast<std::size_t>(feed)].get(); }

  // The status controls' events: each is added to the live displays of its screen and to
  // every live All Events display, formatted with that display's names. Times are OLE dates.
  void UpdateDynamicGeneralBoardViews(std::int16_t board_num, const std::string& appName, const std::string& brdAddr,
                                      std::int32_t ticks, const std::string& version, double date_time);
  // Free bytes, unsigned 32-bit as the board counts them.
  void UpdateDynamicMemBoardViews(std::int16_t board_num, std::uint32_t AppMemAvail, std::uint32_t heapMemAvail,
                                  std::uint32_t listMemAvail, std::uint32_t PMEMAvail, double date_time);
  void UpdateDynamicCrcBoardViews(std::int16_t board_num, std::int16_t appCRC, std::int16_t configCRC,
                                  double date_time);
  void UpdateDynamicRemapBoardViews(std::int16_t board_num, std::int16_t inputRemap, std::int16_t outputRemap,
                                    std::int16_t inputCRC, std::int16_t outputCRC, std::int16_t inputError,
                                    std::int16_t outputError, double date_time);
  void UpdateDynamicIosetBoardViews(std::int16_t board_num, std::int16_t ioSetTable, std::int16_t ioSetError,
                                    std::int16_t ioSetCRC, double date_time);
  void UpdateDynamicHalloBoardViews(std::int16_t board_num, std::int16_t rsp_code, std::int16_t time_source,
                                    std::int32_t ticks, double date_time);
  void UpdateDynamicErrorViews(std::int16_t board_num, std::int32_t mask, const std::string& msg, double date_time);
  void UpdateDynamicMachineViews(std::int16_t machine_num, std::int16_t machine_state, double date_time);
  void UpdateDynamicRouterViews(std::int16_t outp, std::int16_t inp, std::int16_t lev, std::int16_t flg,
                                std::int16_t pnl, std::int16_t rsp_code, double date_time);
  void BeginConfigurationChange();
  void EndConfigurationChange();
  void AppendDynamicRow(int slot, const std::string& text);
  std::string FilterCaptionSuffix(bool dynamic) const;
  void SetDisplayCaption(int slot);
  // The field behind a grid column (-1 none) and whether it may be sorted.
  std::pair<int, bool> ConvertColumnNumberToFieldNumber(int slot, int column);
  void InitGridColumns(int slot);
  void SetColumnHeader(int slot, int column, const std::string& text);

  // The All Events display: the five event tables merged in the temporary database in
  // file mode, the four columns alone when live.
  void OpenAllEvents();
  void OpenAllEventsWithFilter();
  void SetupAllEventsDisplay(int slot);
  // False when the display stopped (over the limit, the table dropped).
  bool BuildAllEventsTable(int slot);
  bool ExecuteTempSql(const std::string& sql, const std::vector<std::string>& params = {});
  void UpdateDateRangeFromTables(RecordSet& records, std::optional<DateTime>& start, std::optional<DateTime>& end);
  void DisplayStaticAllEventsInfo(int slot);
  // The most records one event table may give an All Events display.
  static constexpr std::int64_t kAllEventsLimit = 10000;

  // Record sources.
  bool OpenDisplayRecordset(int slot, const std::string& table, const std::string& condition);
  void DropDisplayTable(int slot);
  void CountEventRecords();
  std::int64_t CountTableRecords(const std::string& table);
  std::int64_t CountBoardInfoRecords(int infoType);
  void CopyNamesToDisplay(int slot);
  // " ORDER BY " and the quoted fields of the sortable columns; the unsortable ones are
  // named in one message.
  std::string BuildOrderByClause(int slot, int first, int last);

  // Menus.
  void UpdateMenus();
  void UpdateDisplayMenus(int slot);
  void SetViewMenuCaptions(ViewerMenus& menus);

  // Paging.
  void PlaceScrollBar(int slot);
  void SetScrollRange(int slot);
  void SetScrollValue(int slot);
  void ScrollChanged(int slot);

  // State.
  DisplaySlot& slot(int n) { return slots_.at(static_cast<std::size_t>(n)); }
  int DisplayCount() const { return static_cast<int>(slots_.size()) - 1; }
  bool DynamicMode = true;
  std::string OpenFileTitle;
  std::filesystem::path TempDatabasePath;
  bool TempDatabaseAvailable = false;
  bool MainWindowLoaded = false;
  bool ActiveSetAvailable = false;
  bool ConfigChangeInProgress = false;
  bool ExportRunning = false, PrintRunning = false;
  bool ExportCancelRequested = false;
  std::unique_ptr<CancelForm> cancelForm;
  // The printed page in the fixed-pitch font at 8 points, in twips: the printable area of a
  // landscape page and one character's width and one line's height.
  struct PrintMetrics {
    int innerWidth = 15360, innerHeight = 11760, charWidth = 96, lineHeight = 188;
  } printMetrics;
  bool ScrollUpdating = false;
  std::array<bool, kKindCount> DynamicKindFree{};
  std::array<int, 4> FeedUsers{};  // board, error, machine, router: the displays holding each
  NameCacheSet StaticNames, DynamicNames;
  DateFilter filter;
  StaticRecordCount counts;
  int BorderX = 15, ThumbX = 240;
  std::unique_ptr<TempDatabase> temp;
  std::unique_ptr<LogDatabase> Data1;
  std::unique_ptr<CommandDeckForm> commandDeck;
  std::unique_ptr<WaitForm> wait;
  const Options& options() const { return options_; }

 private:
  void connectMenus(ViewerMenus& menus, Form1* window);
  void FillPage(int slot);
  // Fills the page from the display's top record with the lines `line` gives (nothing: no
  // row), at most 255; an unreadable record is told of and ends the page. False then.
  bool fillPage(int slot, const std::function<std::optional<std::string>(platform::db::Statement&)>& line);
  void SetupColumns(int slot, const KindInfo& kind);
  void retire(std::unique_ptr<Form1> window);
  void CommandDeckForm_Load();
  void setKindFree(const std::string& screen, bool free, const char* where);
  // One event to the live displays: `own` is the kind of its own screen; `format` gives the
  // line for a display's names, in the All Events form when asked.
  void deliver(Kind own, const std::function<std::optional<std::string>(const NameCacheSet&, bool allEvents)>& format);
  void deliverBoard(int infoType, std::int16_t board, double date_time, const std::vector<std::uint8_t>& image);

  Options options_;
  MDIForm1 main_;
  bool duplicate_ = false;
  std::vector<DisplaySlot> slots_;
  std::vector<std::unique_ptr<Form1>> retired_;
  std::array<std::unique_ptr<NotifyForm>, 4> notifyForms_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace suite::journalviewer
