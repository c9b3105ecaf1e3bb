#pragma once
// CardWatch's window: one row per board of the active set with what its control processor
// reports (application, address, up-time ticks, state, code and configuration CRCs, free
// memory, version), the code check against the known application images, the
// configuration check against the active set, the cells coloured by the results, and an
// alarm that beeps every 500 ms while any board is bad. The window ends the program
// without a word when the active set starts to change. Used on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Timer.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/CardWatch/CardWatchControls.h"

namespace suite::cardwatch {

inline constexpr const char* kCaption = "CardWatch";
inline constexpr const char* kClientDescription = "CardWatch Display";
inline constexpr std::int16_t kInfoMask = 39;  // general, memory, CRC and hello information

// Cell colours as the grid keeps them (0xBBGGRR).
namespace colour {
inline constexpr int Good = 0x00FF00, Bad = 0x0000FF, Unknown = 0xFFFF00;
}

// The texts of the cells.
std::string DecimalText(std::int32_t value);  // " 123", "-5"
// Free bytes, unsigned: " 4014080000"; the board's 32-bit count holds at most 4294967295, so
// that figure is marked " 4294967295 or more".
std::string MemoryText(std::uint32_t value);
std::string CrcText(std::int16_t crc);      // "AB", "FFFF"
std::string StateText(std::int16_t state);  // "Unknown" outside the table
std::string RowLabel(const std::string& name, bool redundant);
// "Error " + number + ":" + description + ". Resume?" (the number as DecimalText).
std::string ErrorNumberText(const std::exception& e);

class CCForm;

class Form1 : public platform::ui::Form {
 public:
  // Per-board check results: -1 no result yet, 0 bad, 1 good.
  struct AlarmState {
    std::int16_t HelloOk = -1, ConfigCrcOk = -1, AppCrcOk = -1;
  };

  explicit Form1(CardWatchControls& controls, std::function<void()> showAbout = {});
  ~Form1() override;

  // The window's start: builds the grid, subscribes and starts the timers. False when the
  // program is to end without showing the window (a set change runs, or the user said No).
  bool Start();

  void SetGeneralInfo(std::int16_t board, const std::string& appName, const std::string& address, std::int32_t ticks,
                      const std::string& version);
  void SetHalloStatus(std::int16_t board, std::int16_t state, std::int32_t ticks);
  void SetCRCInfo(std::int16_t board, std::int16_t codeCrc, std::int16_t configCrc);
  void SetMemInfo(std::int16_t board, std::uint32_t app, std::uint32_t heap, std::uint32_t list,
                  std::uint32_t persistent);
  // Widens the column to fit the cell, and the window to show every column whole.
  void FixColWidth(int row, int col);
  bool HasNoBoardInfo(std::int16_t board) const;
  void GetAllBoardInfo();
  void StartAlarm();
  void AlarmCheckTick();
  void AlarmMenuClick();
  void LoadCCForm();
  void UnLoadCCForm();
  void StartBoardNotification();
  void StopBoardNotification();

  // Ends the program: the window unloads (tests count it).
  std::function<void()> EndProgram;

  bool EndAtStart = false;
  bool CCFormLoaded = false;
  std::int16_t BoardCount() const { return count_; }
  const AlarmState& Alarm(std::int16_t board) const { return alarm_[board]; }
  int ImageIndex(std::int16_t board) const { return imageIndex_[board]; }
  const std::vector<std::int32_t>& NotifyCookies() const { return cookies_; }
  CCForm* SetChangeForm() { return ccForm_.get(); }

  platform::ui::Grid StatusGrid{*this, "StatusGrid"};
  platform::ui::CommandButton Command1{*this, "Command1"};
  platform::ui::Timer Timer1{*this, "Timer1"};
  platform::ui::Timer AlarmCheck{*this, "AlarmCheck"};
  platform::ui::Timer AlarmTimer{*this, "AlarmTimer"};
  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuOptions{*this, "MenuOptions", "&Options"};
  platform::ui::Menu MenuOptionsAlarmEnabled{*this, "MenuOptionsAlarmEnabled", "&Alarm Enabled", &MenuOptions};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};

 private:
  bool ValidBoard(std::int16_t board) const { return board >= 0 && board < count_; }
  void Colour(int row, int col, int colour);
  void Timer1Tick();
  void Resize();
  void FitWidth();
  void Closing();
  // Runs one start step; a failure asks "Error …. Resume?": false when the answer was No.
  bool Step(const std::function<void()>& step);

  CardWatchControls& controls_;
  std::function<void()> showAbout_;
  std::unique_ptr<BoardStatus> status_;
  std::unique_ptr<SetTables> tables_;
  std::unique_ptr<CCForm> ccForm_;
  std::int16_t count_ = 0;
  std::vector<std::int32_t> cookies_;
  std::vector<std::string> typeLetter_;
  std::vector<int> imageIndex_;
  std::vector<AlarmState> alarm_;
  std::vector<SetTables::Image> images_;
  std::vector<int> widths_;
  bool closed_ = false;
};

// The hidden window that holds the set-change link: registered as "CardWatch Display"
// while loaded; a set change that starts closes the main window once the control's event
// has returned.
class CCForm : public platform::ui::Form {
 public:
  CCForm(Form1& main, std::unique_ptr<ControlCenter> control);
  ~CCForm() override;
  ControlCenter& CC() { return *control_; }
  std::int32_t NotifyCookie() const { return cookie_; }

 private:
  Form1& main_;
  std::unique_ptr<ControlCenter> control_;
  std::int32_t cookie_ = -1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace Module1 {
// The program's start check: false (after its message) when the program is to end at once.
bool Main(CardWatchControls& controls);
}  // namespace Module1

}  // namespace suite::cardwatch
