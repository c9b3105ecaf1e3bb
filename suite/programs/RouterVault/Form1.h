#pragma once
// RouterVault's main window: the routed input of every output (rows) on every level
// (columns) of the active set, kept current from the router status notifications; File >
// Save writes the shown statuses to a router save file, File > Restore sends a file's
// statuses back as paced restore requests; Options > Select Outputs and Levels chooses
// what the grid shows. Cells are queued and drawn in time-limited passes; the 500 ms
// clock ends the modes. UI thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/RouterVault/RouterSaveFile.h"
#include "suite/programs/RouterVault/VaultComponents.h"

namespace suite::routervault {

// Colours of the grid's cells (blue in the high byte).
inline constexpr int kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF, kGreen = 0x00FF00,
                     kCyan = 0xFFFF00;

// "mm:ss" of a number of whole seconds.
std::string FormatMinSec(int seconds);

class Form1 : public platform::ui::Form {
 public:
  // `version` is written into save files ("major.minor.revision"); `quit` ends the program
  // (the closing steps have run when the window closes itself).
  Form1(VaultComponents& components, std::string version, std::function<void()> quit);
  ~Form1() override;

  platform::ui::Grid SwitcherGrid{*this, "SwitcherGrid"};
  platform::ui::Label lblIncoming{*this, "lblIncoming"};
  platform::ui::Label lblIncomingCount{*this, "lblIncomingCount"};
  platform::ui::Label lblPending{*this, "lblPending"};
  platform::ui::Label lblPendingCount{*this, "lblPendingCount"};
  platform::ui::Label lblTotal{*this, "lblTotal"};
  platform::ui::Label lblTotalCount{*this, "lblTotalCount"};
  platform::ui::StatusBar StatusBar1{*this, "StatusBar1"};
  platform::ui::Timer ClockTick{*this, "ClockTick"};
  platform::ui::Timer Expeditor{*this, "Expeditor"};
  platform::ui::Timer Pacer{*this, "Pacer"};
  platform::ui::Menu mnuFile{*this, "mnuFile", "&File"};
  platform::ui::Menu mnuFileSave{*this, "mnuFileSave", "&Save", &mnuFile};
  platform::ui::Menu mnuFileRestore{*this, "mnuFileRestore", "&Restore", &mnuFile};
  platform::ui::Menu mnuFileExit{*this, "mnuFileExit", "E&xit", &mnuFile};
  platform::ui::Menu mnuOptions{*this, "mnuOptions", "&Options"};
  platform::ui::Menu mnuOptionsSelect{*this, "mnuOptionsSelect", "&Select Outputs and Levels", &mnuOptions};
  platform::ui::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  platform::ui::Menu mnuHelpAbout{*this, "mnuHelpAbout", "&About", &mnuHelp};

  VaultComponents& Cmpnts() { return cmp_; }
  // Members the selection dialog uses.
  int Mode() const { return mode_; }
  void StartMode(int mode);
  void AdjustColWidth(int col);
  void GridToBeChanged(int level, int output);
  std::vector<int> OutputRow, LevelColumn;
  // The selection dialog's choice, shown in the mode text of mode 5.
  int FirstOutput = -1, LastOutput = -1, FirstLevel = -1, LastLevel = -1;

  // State the tests read.
  std::int16_t NumLevels() const { return numLevels_; }
  std::int16_t NumOutputs() const { return numOutputs_; }
  std::int16_t SwitchRate() const { return switchRate_; }
  bool GroupBySecurity() const { return groupBySecurity_; }
  int Activity() const { return activity_; }
  std::string ActivityText(int activity) const { return activityText_[activity]; }
  int PendingCount() const { return static_cast<int>(PendingCells.size()); }
  std::int32_t Counter(int i) const { return counters_[i]; }
  std::int32_t Expected() const { return expected_; }
  std::int32_t Total() const { return total_; }
  bool Restoring() const { return restoring_; }
  RouterStatus Stored(int output, int level) const;
  std::vector<std::int32_t> PendingCells;
  // Pacing of restore requests: on for the operator, off for a benchmark.
  void SetPacing(bool on) { pacing_ = on; }

  // Draws queued cells until `deadline` on the loop's clock (0: ten minutes from now).
  void GridUpdate(std::int64_t deadline);
  void Save();
  void Restore();
  void SelectOutputsAndLevels();

 private:
  void Form_Load();
  void Form_Resize();
  void Form_QueryUnload(bool& cancel, int mode);
  void RouterStatusChanged(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
                           std::int16_t panel);
  void ConfigChangeShutdown();
  void SetActivity(int activity);
  void ModeShutdown();
  void OnClockTick();
  void OnExpeditor();
  void GetStatus();
  void ShowCounters(bool full);
  void ShowStatusBar();
  void DrawCell(int level, int output);
  void SendNextRequest();
  void EndRestore();
  std::string FileNameOnly(const std::string& path) const;
  std::size_t at(int output, int level) const {
    return static_cast<std::size_t>(level) * static_cast<std::size_t>(numOutputs_) + static_cast<std::size_t>(output);
  }
  // `error`, when given, adds which server could not be made, why and the remedy.
  bool Resume(const std::string& what, int number, const std::string& description,
              const std::exception* error = nullptr);

  VaultComponents& cmp_;
  std::string version_;
  std::function<void()> quit_;
  std::string activeSetName_;
  std::int16_t activeSetNumber_ = -1;
  std::int16_t switchRate_ = 360;
  bool groupBySecurity_ = false;
  std::int16_t numLevels_ = 0, numOutputs_ = 0, numInputs_ = 0;
  std::vector<std::int16_t> statusInput_, statusFlags_, statusPanel_;
  routerutils::SetChangeRegistration registration_{cmp_};
  int mode_ = 0;
  std::string modeText_[6] = {"-- Idle", "AllStatusRequest", "", "Restore", "External", "OptionSelect"};
  int activity_ = 0;
  std::string activityText_[7] = {"",       "waiting...",        "receiving status...", "GetStatusEx... ",
                                  "saving", "sending switches ", "updating table..."};
  std::int32_t counters_[3] = {0, 0, 0};
  std::int32_t snapshot_[3] = {0, 0, 0};
  std::int32_t shownValues_[3] = {-1, -1, -1};
  int showPosition_ = 0;
  int lastShown_ = -1;
  std::int32_t expected_ = 0;
  int quietTicks_ = 0;
  std::int32_t total_ = 0;
  bool restoring_ = false, saving_ = false;
  bool firstResize_ = true;
  bool changingState_ = false;
  bool closing_ = false;
  bool pacing_ = true;
  platform::ui::WindowState storedState_ = platform::ui::WindowState::Normal;
  std::string fileName_;
  // The restore in progress.
  struct RestoreRun;
  std::unique_ptr<RestoreRun> restore_;
};

}  // namespace suite::routervault
