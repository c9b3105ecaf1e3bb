#pragma once
// CommandDeck's main window: every board of the active set on the CardWatch, TFTP Status
// and Board Info/Control tabs, the set activation of the Configuration tab and the BOOTP
// messages of the Bootp tab. The three grids share one board table: row r of each grid is
// the same board. The configuration controls (and with them the board table, the board
// status relay and the time synchronisation) are loaded while an active set exists and no
// set change runs. Used on the user-interface thread.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/TabStrip.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/lib/ids/BoardCommand.h"
#include "suite/programs/CommandDeck/CCControlForm.h"
#include "suite/programs/CommandDeck/CardWatchForm.h"
#include "suite/programs/CommandDeck/DeckControls.h"
#include "suite/programs/CommandDeck/TimeSyncForm.h"
#include "suite/programs/CommandDeck/WaitForm.h"

namespace suite::commanddeck {

// The program settings of the window: application and section.
inline constexpr const char* kSettingsApp = "TKS CommandDeck";
inline constexpr const char* kSettingsSection = "Options";
// The telnet program's argument vector before the address (a setting of the same section).
inline constexpr const char* kTelnetKey = "Telnet Program";
inline constexpr const char* kTelnetDefault = "x-terminal-emulator -e telnet";

// Cell colours as the grid keeps them (0xBBGGRR).
namespace colour {
inline constexpr int Green = 0x00FF00, Red = 0x0000FF, Cyan = 0xFFFF00, Blue = 0xFF0000, White = 0xFFFFFF,
                     Black = 0x000000, Selected = 0x808080;
}

// The tabs, by their index in the strip.
enum Tab { kCardWatch = 1, kTftpStatus = 2, kBoardInfo = 3, kConfiguration = 4, kBootp = 5 };

// The state word's text; nothing for a word outside the table.
std::optional<std::string> StateText(std::int16_t state);
// Up-time ticks at `rate` per second as "[d days ]hh:mm:ss".
std::string UpTimeText(std::int32_t ticks, int rate);
// The percentage of count of total, rounded to the nearest, halves to even.
std::int32_t PercentDone(std::int64_t count, std::int64_t total);
// The Ethernet address of a BOOTP reply text (its last 12 characters); nothing when the
// text is no reply or does not end in 12 hexadecimal digits.
std::optional<std::string> BootpReplyAddress(const std::string& text);

class CommandDeckForm : public platform::ui::Form {
 public:
  // showAbout: the Help > About command (the shared About dialog).
  explicit CommandDeckForm(DeckControls& controls, std::function<void()> showAbout = {});
  ~CommandDeckForm() override;

  // Per-row display state of the board table.
  struct RowStateRec {
    bool Refreshed = false;
    bool Waiting = false;
    double WaitStart = 0;
    std::int16_t LastState = 0;
    std::int32_t LastTicks = 0;
    int TransferColour = -1;  // -1 not yet coloured, else colour::Green or colour::Red
    std::int32_t PreviousTicks = 0;
  };

  // The board table.
  void LoadConfigControls();
  void UnloadConfigControls();
  void RefreshSetState();
  void FillBoardRows(platform::ui::Grid& grid);
  void InitStatusGrid();
  void InitBoardInfoGrid();
  void InitTFTPGrid();
  void SetGridText(platform::ui::Grid& grid, const std::string& text, int row, int col);
  void SetGridTextNoResize(platform::ui::Grid& grid, const std::string& text, int row, int col);
  // The first row whose board has the address key; -1 when none has.
  std::int16_t IP2GridRow(std::int32_t key) const;
  std::string AddressToDottedText(std::int32_t key);

  // The Configuration tab.
  void RefreshList();
  void EnableConfigControls(bool enable);
  void Activate();
  void RestoreBackupClick();
  void RebootClick();
  void RebootAllBoards();
  void ActivateSet(bool succeeded, const std::string& errorText);
  void SetBackupSetLabel(const std::string& text) { BackupSetLabel.SetCaption(text); }

  // The Board Info/Control tab.
  int GridRowAtPoint(const platform::ui::Grid& grid, int x, int y) const;
  void ToggleBoardSelection(platform::ui::Grid& grid, int row, int button);
  void SelectAll() { ToggleRowsSelected(false); }
  void UnselectAll() { ToggleRowsSelected(true); }
  void UpdateBoardButtons();
  void SendBoardCommand(ids::BoardCommand command);
  void ClearFlash();
  void Telnet();
  void UpdateBoardInfoClick();
  void FetchAllBoardInfo();

  // State, up-time and checks.
  void UpdateHalloInfo(std::int16_t board, std::int16_t state, std::int32_t ticks);
  void UpdateCardWatch();
  void UpdateBoardInfo(std::int16_t board, std::int16_t codeCrc, std::int16_t cfgCrc, std::int16_t codePending,
                       std::int16_t cfgPending);
  void FetchIndividualBoardInfo(std::int16_t board);
  void BootpReplied(const std::string& address);

  // The transfer events.
  void TransferStatus(std::int32_t address, std::int16_t status, const std::string& text);
  void TransferProgress(std::int32_t address, std::int16_t id, std::int32_t count);
  void TransferStarted(std::int32_t address, std::int16_t id, const std::string& path, std::int32_t size);

  // The window.
  void PositionTabFrame();
  void Layout();
  void TabSelected();
  void TimerTick();
  void ScanRate(bool ntsc);
  void TimeSyncClick();
  void TimeSyncHelp();
  void ScrollBootpList();

  // The wait window.
  void WaitForIt(const std::string& prompt);
  void EndWaitForIt();

  // State, read by the relays and tests.
  bool ConfigControlsLoaded() const { return configControlsLoaded_; }
  bool ActiveSetPresent() const { return activeSetPresent_; }
  bool BackupSetPresent() const { return backupSetPresent_; }
  std::int32_t TransferCookie() const { return transferCookie_; }
  const std::vector<std::int16_t>& BoardRow() const { return boardRow_; }
  const std::vector<std::int16_t>& BoardLoading() const { return boardLoading_; }
  const std::vector<std::int16_t>& RowBoard() const { return rowBoard_; }
  const RowStateRec& RowState(int row) const { return rowState_.at(row); }
  std::int32_t RowPacketTimeouts(int row) const { return rowPacketTimeouts_.at(row); }
  int BootpVisibleLines() const { return bootpVisibleLines_; }
  // Whether the window takes input (WaitForIt disables it until EndWaitForIt).
  bool WindowEnabled() const { return windowEnabled_; }
  bool ButtonsEnabledState() const { return buttonsEnabled_; }
  CCControlForm& ccControlForm() { return *ccControlForm_; }
  CardWatchForm* cardWatchForm() { return cardWatchForm_.get(); }
  TimeSyncForm* timeSyncForm() { return timeSyncForm_.get(); }
  WaitForm& waitForm() { return waitForm_; }
  // The control that last took the keyboard focus (the model keeps no focus of its own).
  const std::string& focused() const { return focused_; }

  // Seconds since local midnight, for the short waits; tests set their own clock.
  std::function<double()> SecondsSinceMidnight;
  // Ends the program at once (the No of an error prompt).
  std::function<void()> EndProgram;

  // The controls of the window; the tab pages ControlFrame1..5 hold the controls of their tabs.
  platform::ui::TabStrip TabStrip1{*this, "TabStrip1"};
  platform::ui::Frame ControlFrame1{*this, "ControlFrame1"}, ControlFrame2{*this, "ControlFrame2"},
      ControlFrame3{*this, "ControlFrame3"}, ControlFrame4{*this, "ControlFrame4"},
      ControlFrame5{*this, "ControlFrame5"};
  platform::ui::Frame& ControlFrame(int index);
  platform::ui::Grid CardWatchGrid{*this, "CardWatchGrid", &ControlFrame1};
  platform::ui::Grid TFTPGrid{*this, "TFTPGrid", &ControlFrame2};
  platform::ui::Grid BoardInfoGrid{*this, "BoardInfoGrid", &ControlFrame3};
  platform::ui::CommandButton BoardRebootButton{*this, "BoardRebootButton", &ControlFrame3};
  platform::ui::CommandButton ClearPMEMButton{*this, "ClearPMEMButton", &ControlFrame3};
  platform::ui::CommandButton ClearFlashButton{*this, "ClearFlashButton", &ControlFrame3};
  platform::ui::CommandButton PostMortemButton{*this, "PostMortemButton", &ControlFrame3};
  platform::ui::CommandButton BoardOverrideButton{*this, "BoardOverrideButton", &ControlFrame3};
  platform::ui::CommandButton TelnetButton{*this, "TelnetButton", &ControlFrame3};
  platform::ui::CommandButton UpdateBoardInfoButton{*this, "UpdateBoardInfoButton", &ControlFrame3};
  platform::ui::CommandButton SelectAllBoardsButton{*this, "SelectAllBoardsButton", &ControlFrame3};
  platform::ui::CommandButton UnselectButton{*this, "UnselectButton", &ControlFrame3};
  std::vector<platform::ui::CommandButton*> BoardButtons;
  platform::ui::ListBox ConfigList{*this, "ConfigList", &ControlFrame4};
  platform::ui::CommandButton ActivateButton{*this, "ActivateButton", &ControlFrame4};
  platform::ui::CommandButton RefreshButton{*this, "RefreshButton", &ControlFrame4};
  platform::ui::CommandButton RebootButton{*this, "RebootButton", &ControlFrame4};
  platform::ui::CommandButton RestoreButton{*this, "RestoreButton", &ControlFrame4};
  platform::ui::Frame ActivateFrame{*this, "ActivateFrame", &ControlFrame4};
  platform::ui::OptionButton ActivateOption0{*this, "ActivateOption0", &ActivateFrame};
  platform::ui::OptionButton ActivateOption1{*this, "ActivateOption1", &ActivateFrame};
  platform::ui::Label CurrentSetCaption{*this, "CurrentSetCaption", &ControlFrame4};
  platform::ui::Label CurrentSetLabel{*this, "CurrentSetLabel", &ControlFrame4};
  platform::ui::Label BackupSetCaption{*this, "BackupSetCaption", &ControlFrame4};
  platform::ui::Label BackupSetLabel{*this, "BackupSetLabel", &ControlFrame4};
  platform::ui::Label lblStatus{*this, "lblStatus", &ControlFrame4};
  platform::ui::ListBox BootpList{*this, "BootpList", &ControlFrame5};
  platform::ui::CommandButton BootpClear{*this, "BootpClear", &ControlFrame5};
  platform::ui::Timer UITimer{*this, "UITimer"};

  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuOptions{*this, "MenuOptions", "&Options"};
  platform::ui::Menu MenuOptionsScanRate{*this, "MenuOptionsScanRate", "&Scan Rate", &MenuOptions};
  platform::ui::Menu MenuOptionsScanRateNTSC{*this, "MenuOptionsScanRateNTSC", "&NTSC", &MenuOptionsScanRate};
  platform::ui::Menu MenuOptionsScanRatePAL{*this, "MenuOptionsScanRatePAL", "&PAL", &MenuOptionsScanRate};
  platform::ui::Menu MenuOptionsTimeSync{*this, "MenuOptionsTimeSync", "&Time Sync", &MenuOptions};
  platform::ui::Menu MenuOptionsTimeSyncHelp{*this, "MenuOptionsTimeSyncHelp", "&Time Sync Help", &MenuOptions};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};

 private:
  void FormLoad();
  void QueryUnload(bool& cancel);
  // Clears the grid to its header row with the "Board" column and these headers after it,
  // and fills the board rows.
  void PrepareGrid(platform::ui::Grid& grid, std::initializer_list<const char*> headers);
  // Toggles, as a left-button press, every board row whose selection is `selected`.
  void ToggleRowsSelected(bool selected);
  void LoadTimeSyncForm();
  void UnloadTimeSyncForm();
  void ColourCell(platform::ui::Grid& grid, int row, int col, int back, int fore);
  void ColourLastMessage(int row, int wanted);
  void EndTransfer(int row);
  void StartWait(int row);
  void SetCheckCell(int row, int col, const std::string& text);
  std::vector<int>& widest(const platform::ui::Grid& grid);
  bool validBoard(std::int16_t board) const {
    return board >= 0 && board < static_cast<int>(boardRow_.size()) && boardRow_[board] >= 1;
  }
  int Rate() const { return MenuOptionsScanRateNTSC.Checked() ? 60 : 50; }

  DeckControls& controls_;
  std::function<void()> showAbout_;
  std::unique_ptr<CCControlForm> ccControlForm_;
  std::unique_ptr<ConfigControls> config_;
  std::unique_ptr<CardWatchForm> cardWatchForm_;
  std::unique_ptr<TimeSyncForm> timeSyncForm_;
  std::unique_ptr<TransferControl> transfer_;
  WaitForm waitForm_;

  bool configControlsLoaded_ = false;
  bool loading_ = false;  // the guard against a second load
  bool activeSetPresent_ = false;
  bool backupSetPresent_ = false;
  std::int32_t transferCookie_ = -1;
  std::vector<ConfigControls::Image> knownImages_;

  std::vector<std::int16_t> boardRow_;
  std::vector<std::int16_t> boardLoading_;
  std::vector<std::string> boardEthernetAddress_;
  int shownRows_ = 0;                     // the board rows of the grids
  std::vector<std::int32_t> rowAddress_;  // by row, 1..shownRows_
  std::vector<std::int16_t> rowBoard_;    // by row, 1..shownRows_
  std::vector<std::int16_t> rowTransferId_;
  std::vector<std::int32_t> rowPacketTimeouts_;
  std::vector<RowStateRec> rowState_;
  std::vector<int> cardWidest_, tftpWidest_, infoWidest_;  // the widest text written per column

  bool buttonsEnabled_ = false;
  bool windowEnabled_ = true;
  int bootpVisibleLines_ = 0;
  std::string focused_;
};

}  // namespace suite::commanddeck
