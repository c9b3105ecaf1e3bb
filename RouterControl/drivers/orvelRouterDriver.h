#pragma once
// The crosspoint-bus router driver: drives the levels of the board's own router frame. It
// turns the switch entries of those levels into crosspoint take elements, loads them onto the
// bus, and once per feedback period reads back the status of the executed takes into the
// status table and moves the waiting lists on along their paths.
//
// A status element whose level or output is not in this board's table changes nothing and is
// counted in the translation-error record (statusLevelTranslationShow).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

class SwitcherInputImage;
class SwitcherOutputImage;
class SwitcherCpSpecImage;

// Status elements for levels or outputs that are not in this board's table.
struct StatusLevelTranslation {
  std::uint32_t count = 0;
  std::uint16_t level = 0, output = 0, input = 0, flags = 0;
};

// Shell command: prints the translation errors and clears their count. 0.
int statusLevelTranslationShow();

// Shell switches, 0 at start.
extern std::int32_t orvelDebug;
extern std::int32_t orvelStatusDebug;
extern std::int32_t orvelRefreshDebug;
extern std::int32_t orvelRefreshBypass;

class OrvelRouterDriver : public RouterDriver {
 public:
  // Take-element flags.
  enum : std::uint16_t {
    F_REFRESH = 0x0002,
    F_REVERSE = 0x0008,
    F_DATA_255 = 0x0020,
    F_UNCONFIRMED = 0x0040,
    F_MIX = 0x0100,
  };
  static constexpr int kTakes = bsp::kXptBankMaxTakes;
  static constexpr int kStatusElements = 4 * bsp::kXptBankMaxTakes;

  // The one driver, made on first use.
  static OrvelRouterDriver* Instance();
  static RouterDriver* Make() { return Instance(); }
  ~OrvelRouterDriver() override;

  // Loads the list's switches onto the bank now loading, or, when the bank has no room
  // for them (or lists wait already), keeps the list until a bank has: its entries are
  // answered when they are made. Switches that cannot be loaded are answered with the
  // failure (E_FULL beyond one bank's takes) and leave the status table as it was.
  void DoSwitch(RCDataList& list) override;
  void DoRefreshSwitch(RCDataList& list) override;
  // The room of the bank now loading; none while lists wait for room (takes come first) or
  // the bus is not yet active.
  int RefreshRoom() override;
  void GetStatus() override;
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}

  // True when confirm-all is on or the physical level's switcher level confirms ('c'). Asked
  // for each status element and each answered entry: inline.
  bool GetConfirmAll(std::uint16_t physicalLevel) const {
    if (confirmAll)
      return true;
    const std::uint16_t level = description->GetLogicalLevel(physicalLevel);
    return level != 0xFFFF && description->GetDriverType(level) == 'c';
  }
  bool TakePending() const { return takePending; }
  // Lists waiting for room in the bank.
  std::size_t Waiting();
  int Show() const;
  int LogicalStatusShow(int level, int first, int last, int follow) const;

  static StatusLevelTranslation& LevelTranslation();
  // Registers the driver's shell commands and switches.
  static void CommandsAdd();

 private:
  OrvelRouterDriver();
  // Loads the take buffer; the list's progress bit and outcome for a first load.
  RCDataList::ListStatus Load(RCDataList& list, std::uint32_t okBit, std::uint32_t failBit);
  // The takes the list will put in the bank.
  int BankTakes(const RCDataList& list) const;
  // Loads one list now (under the lock).
  void Switch(RCDataList& list);
  // Loads the waiting lists, in order, while the bank has room for them.
  void LoadWaiting();
  bool IsDataRouter(std::uint16_t logicalLevel) const {
    return logicalLevel != 0xFFFF && description->GetDriverType(logicalLevel) == 'd';
  }
  void CountTranslationError(const bsp::XptTakeElement& element);
  void DrainStandby();
  // LoadWaiting and DrainStandby, each only when it has a list to move.
  void MoveWaitingOn();

  static OrvelRouterDriver* thisInstance;

  Status* status = nullptr;
  SwitchListQueue* statusQueue = nullptr;
  SwitchListQueue* standbyQueue = nullptr;
  bsp::XptTakeElement takeBuffer[kTakes] = {};
  int takeCount = 0;
  bool lastSalvoSucceeded = true;
  bsp::XptTakeElement statusBuffer[kStatusElements + 1] = {};
  int statusCount = 0;
  rtos::SEM_ID statusSem = nullptr;
  // The bus's count of the semaphore's gives read before the last take of it that succeeded.
  std::uint32_t statusGivesTaken = 0;
  SwitcherDescriptionImage* description = nullptr;
  SwitcherInputImage* inputs = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  SwitcherCpSpecImage* panels = nullptr;
  RouterControlImage* routerImage = nullptr;
  rtos::Mutex mutex;
  bool takePending = false;
  int lastLoadError = 0;
  std::deque<RCDataList*> waiting;
  // Whether `waiting` holds a list: written under the lock with it, read by the feedback
  // period without the lock.
  std::atomic<bool> anyWaiting{false};
  // The entries of the list being loaded and what their outputs held before (the first
  // takeCount; as many as a bank holds).
  struct Taken {
    RCData* entry;
    Status::PhysicalStatusStruct* physical;
    Status::PhysicalStatusStruct before;
  };
  std::vector<Taken> taken;
};

}  // namespace rc
