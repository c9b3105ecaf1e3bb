#pragma once
// The tRefresher task: every 200 ms it keeps the board watchdog alive and, on the active board
// while the drivers are not too busy, re-sends a bounded batch of the takes the status table
// holds (at most 100 records and 400 examined positions a period, output by output across the
// board's levels, carrying on where the last period stopped), then has the serial and LAN
// drivers refresh their routers. Levels served by a remote driver are never re-sent here.
//
// A board that takes the frame drives its whole table onto the crosspoint bus at once: the
// frame's active hook wakes the task, and it loads every take the table holds, as much a field
// as the bus's loading bank has room for (woken each field until the table is through), so the
// crosspoints carry the table within the first fields of the board's control however busy its
// other routers are.

#include <atomic>
#include <cstdint>
#include <vector>

#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerSwitcher.h"

namespace rc {

class RCDataList;
class RouterControlImage;
class RouterDriver;
class SwitcherDescriptionImage;

class Refresher : public PeriodicTask {
 public:
  static const TaskParameters taskParams;
  static constexpr int kMaxRecords = 100;
  static constexpr int kMaxPositions = 400;

  Refresher();
  ~Refresher() override;

  int DependInit() override;
  int PrePeriodWork() override;
  int PeriodicWork() override;
  // Moves the scan on: the next level slot, after the last one the next output, and back to
  // output 0 once no level has that many outputs.
  void IncrementIndex();
  int Show(int all);

  static Refresher* Instance() { return thisInstance; }
  // The takeover drives begun and how many takes they loaded (refreshShow, tests).
  std::uint32_t TakeoverDrives() const { return takeoverDrives; }
  std::uint32_t TakeoverTakes() const { return takeoverTakes; }
  // Forgets the task (a board restarted within one process).
  static void Forget() { thisInstance = nullptr; }
  // Refreshing off (refreshStop) and on (refreshStart); the watchdog is kicked either way.
  static bool dontRefresh;

 private:
  struct Position {
    std::uint16_t physicalLevel;
    bool remoteDriver;
    std::uint16_t noOfOutputs;
    // The slot's status entries the scan reads (null for a remote level or one the table does
    // not hold) and how many of its outputs can be read there (0 without entries).
    const Status::PhysicalStatusStruct* entries = nullptr;
    std::uint16_t readable = 0;
  };
  // What the description says of level slot `index`.
  Position LookUp(std::uint16_t index) const;
  void TakePosition(std::uint16_t index);
  // What TakePosition reads of the description for every level slot, looked up once at the
  // start of a period's scan and read from there until the scan ends: nothing the scan calls
  // waits or changes the description.
  void KeepPositions();
  bool Active() const;
  // Whether any entry of the board's own levels holds a take (read once, at the task's start).
  bool TableHoldsATake() const;
  // The scan of a period over kept positions none of which it would examine holds a take (an
  // idle board's): the scan position moved as the scan's steps would have moved it, without
  // taking them; false (nothing moved) when some position holds a take or the position is
  // beyond the kept ones, and the scan steps through them.
  bool PassOverWithoutTakes();
  // The board has just taken the frame (the active hook) / a field began: wakes the task while
  // a takeover drive is owed. Interrupt level.
  static void WakeAtControlChange(long);
  static void WakeAtField(long);
  // One step of the takeover drive: loads the table's takes from where the last step stopped,
  // as many as the bus takes now; true once the whole table is loaded.
  bool DriveWholeTable();

  static std::atomic<bool> takeoverOwed;  // the board took the frame and has yet to drive its table
  static std::atomic<bool> emptyAtStart;  // the table held no take as the task began, before the board was active
  bool driving = false;  // a takeover drive is under way (its position below)
  std::uint16_t driveOutput = 0;
  std::uint16_t driveIndex = 0;
  std::uint32_t takeoverDrives = 0;
  std::uint32_t takeoverTakes = 0;

  std::vector<Position> positions;
  bool positionsKept = false;
  std::uint16_t mostOutputs = 0;  // the most outputs of a kept level slot

  static Refresher* thisInstance;
  Status* status = nullptr;
  RouterControlImage* routerImage = nullptr;
  SwitcherDescriptionImage* description = nullptr;
  std::uint16_t currentOutput = 0;
  std::uint16_t currentIndex = 0;
  std::uint16_t physicalLevel = 0;
  std::uint16_t startOutput = 0;
  std::uint16_t startIndex = 0;
  bool remoteDriver = false;
  std::uint16_t noOfOutputs = 0;
  RouterSwitcher* switcher = nullptr;
  RCDataList* refreshList = nullptr;
  RouterDriver* serialDriver = nullptr;
  RouterDriver* lanDriver = nullptr;
};

// The refresher's shell commands: refreshStop (1), refreshStart (0), refreshShow all.
int refreshStop();
int refreshStart();
int refreshShow(int all);
void refresherCommandsAdd();

}  // namespace rc
