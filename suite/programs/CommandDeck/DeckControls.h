#pragma once
// What CommandDeck's windows use of their outside controls, by the members they call. The
// program's controls (ServerControls) are the suite's client classes over the suite's
// servers; a window only ever sees these interfaces. A member that fails raises
// clientkit::AutomationError with the control's text. Used on the user-interface thread.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "suite/clients/controls/cardwatch/BoardInfoFields.h"

namespace suite::commanddeck {

using controls::CrcInfo;
using controls::GeneralInfo;
using controls::HelloInfo;
using controls::PendingRebootInfo;

// The three controls of the hidden ConfigControlForm: the active-set information, the
// network description and the registry control.
class ConfigControls {
 public:
  struct Image {
    std::string name;
    std::int16_t crc = 0;
  };
  virtual ~ConfigControls() = default;
  virtual void Refresh() = 0;                                     // active-set information: Refresh
  virtual std::int16_t NumBoards() = 0;                           // 1
  virtual std::int32_t ConvertAddress(std::int32_t address) = 0;  // 3
  virtual std::string EthernetAddress(std::int16_t board) = 0;    // 5
  virtual std::int16_t BoardCRC(std::int16_t board) = 0;          // 7
  virtual std::string BoardName(std::int16_t board) = 0;          // 9
  virtual std::int32_t BoardAddress(std::int16_t board) = 0;      // 10
  virtual std::string BoardType(std::int16_t board) = 0;          // network description 5
  virtual std::string RegistryPath() = 0;                         // registry 1
  virtual std::int16_t NumImages() = 0;                           // registry 6
  virtual Image GetImage(std::int16_t index) = 0;                 // registry 8
};

// The board status control of CardWatchForm.
class BoardStatus {
 public:
  virtual ~BoardStatus() = default;
  virtual std::int32_t StartNotify(std::int16_t board, std::int16_t mask) = 0;  // 2
  virtual void StopNotify(std::int16_t board, std::int32_t cookie) = 0;         // 3
  virtual GeneralInfo GetGeneralInfo(std::int16_t board) = 0;                   // 4
  virtual CrcInfo GetCRCInfo(std::int16_t board) = 0;                           // 6
  virtual HelloInfo GetHelloStatus(std::int16_t board) = 0;                     // 7
  virtual void RequestAllBoardInfo() = 0;                                       // 8
  virtual PendingRebootInfo GetPendingRebootInfo(std::int16_t board) = 0;       // 12
  virtual void RequestBoardInfo(std::int16_t board) = 0;                        // 13

  struct Events {
    platform::ui::Event<std::int16_t, const CrcInfo&> Crc;                      // 2
    platform::ui::Event<std::int16_t, const HelloInfo&> Hello;                  // 3
    platform::ui::Event<std::int16_t, const PendingRebootInfo&> PendingReboot;  // 7
  } on;
};

// The transfer control TFTPControl of the main window.
class TransferControl {
 public:
  virtual ~TransferControl() = default;
  virtual std::int32_t StartNotify() = 0;                // 1: the cookie
  virtual void StopNotify(std::int32_t cookie) = 0;      // 2
  virtual void SetDrive(const std::string& letter) = 0;  // 3
  virtual void Resume(std::int32_t cookie) = 0;          // 6: the grid is ready for events

  struct Events {
    // 1: address key, status code (2 succeeded, 3 and 5 failed, 4 a packet timed out), text
    platform::ui::Event<std::int32_t, std::int16_t, const std::string&> Status;
    // 2: address key, transfer identifier, count done
    platform::ui::Event<std::int32_t, std::int16_t, std::int32_t> Progress;
    // 3: address key, transfer identifier, path ("/" separators), size
    platform::ui::Event<std::int32_t, std::int16_t, const std::string&, std::int32_t> Started;
  } on;
};

// The control-center control CCControl of CCControlForm.
class ControlCenter {
 public:
  virtual ~ControlCenter() = default;
  virtual bool BackupExists() = 0;
  virtual bool IsSetChanging() = 0;
  virtual std::string ActiveSetName() = 0;
  virtual std::string BackupSetName() = 0;
  virtual bool ActiveSetExists() = 0;
  virtual std::vector<std::string> GetConfigFiles() = 0;
  virtual void SelectSet(const std::string& name) = 0;
  // Selects the set and has the server tell the new set's boards to take it up (the code
  // requested as SendCommand's; the set's board types decide, see CommandForNewSet).
  virtual void SelectAndReboot(const std::string& name, std::int16_t requested) = 0;
  virtual void RestoreBackup() = 0;
  virtual void SendCommand(std::int16_t code, std::int16_t count, std::span<const std::int16_t> boards) = 0;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;
  virtual void ReadyForConfigChange(std::int32_t cookie) = 0;
  virtual std::int32_t StartBootpNotify() = 0;
  virtual void StopBootpNotify(std::int32_t cookie) = 0;

  struct Events {
    platform::ui::Event<bool, const std::string&> SelectSetComplete;
    platform::ui::Event<bool, const std::string&> RestoreSetComplete;
    platform::ui::Event<> ConfigChangeStarted;
    platform::ui::Event<> ConfigChangeCompleted;
    platform::ui::Event<const std::string&> Fatal;
    platform::ui::Event<const std::string&> NonFatal;
    platform::ui::Event<const std::string&> Info;
  } on;
};

// The time synchronisation control of TimeSyncForm: it keeps the boards' clocks in step
// from Start until it is destroyed.
class ClockSync {
 public:
  virtual ~ClockSync() = default;
  virtual void Start() = 0;  // 4
};

// Where the windows get their controls, and how they start the telnet program.
class DeckControls {
 public:
  virtual ~DeckControls() = default;
  virtual std::unique_ptr<ConfigControls> MakeConfigControls() = 0;
  virtual std::unique_ptr<BoardStatus> MakeBoardStatus() = 0;
  virtual std::unique_ptr<ControlCenter> MakeControlCenter() = 0;
  virtual std::unique_ptr<TransferControl> MakeTransferControl() = 0;
  virtual std::unique_ptr<ClockSync> MakeClockSync() = 0;
  // Starts a program from an argument vector (no shell); false when it could not start.
  virtual bool StartProgram(const std::vector<std::string>& argv) = 0;
};

}  // namespace suite::commanddeck
