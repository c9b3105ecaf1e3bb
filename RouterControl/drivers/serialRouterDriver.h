#pragma once
// The serial router driver: routers on the serial ports of the serial-processor cards. It hands
// the resolved entries of their levels to the serial router control of the level's port as
// take records, writes the expected state into the status table at once, takes the routers'
// replies back into the table and tells the observers and the other boards, re-sends held
// takes a few at a time (refresh), forwards lock and protect changes, and queues the requests
// with which each router reports its state at start.
//
// A router answers the records of a port one by one, in the order they left: while a later
// record of an output is still to be answered, a reply naming another input than the table's is
// the answer to an earlier take of a burst, not the router's own change. It moves nothing and is
// reported to nobody (the table keeps the later take the board answered and sent on); the
// answer of the output's last record is read as any reply is. A standby that follows its
// partner's table takes no reply into it: the active board's status is the frame's.
//
// A reply naming a level or output that is not in this board's table changes nothing and is
// counted (serialRouterShow). All callers run under the rendezvous semaphore; DoSwitch,
// DoSecurity and DoRefresh also take the driver's mutex.

#include <cstdint>
#include <vector>

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/owedAnswers.h"
#include "RouterControl/drivers/remoteRouterDriver.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/drivers/serialRouterDriverInt.h"

namespace rc {

class SerialProtocolImage;
class NetworkDescriptionImage;

// Shell switches, 0 at start.
extern std::int32_t serialRefreshBypass;
extern std::int32_t serialRefreshDebug;
extern std::int32_t serialGSDebug;
extern std::int32_t serialUpdateDebug;
extern std::int32_t GetProbelProtectsOnStartup;
// Ticks when takes were last handed on and when the last reply arrived.
extern std::uint32_t startTime;
extern std::uint32_t endTime;

// The name a driver letter shows ("" for a letter of no serial protocol).
const char* decodeDriverType(char letter);

class SerialRouterDriver : public RemoteRouterDriver {
 public:
  static constexpr std::uint16_t kNoPort = 99;
  static constexpr std::uint16_t kNoSerial = 0xFFFF;
  static constexpr std::uint16_t kWaitPeriods = 15;
  static constexpr int kBusyAnswers = 5;
  static constexpr int kRefreshDivider = 5;
  static constexpr int kRefreshTakes = 4;
  static constexpr int kRefreshSteps = 64;

  // The one driver, made on first use.
  static SerialRouterDriver* Instance();
  static RouterDriver* Make() { return Instance(); }
  ~SerialRouterDriver() override;

  bool IsTooBusyToRefresh() override;
  void DoSwitch(RCDataList& list) override;
  void DoRefreshSwitch(RCDataList&) override {}
  // Every status period: no more than the look while no list waits in the status queue.
  void GetStatus() override {
    if (WaitingHead() != nullptr)
      AnswerHead();
  }
  void DoSecurity(RouterSwitchList& list, DriverSwitchModes mode) override;

  // Queues the routers' start-up requests on their ports and sends them.
  void InitSerialDrivers();
  void InitLevelPortTable();
  // The serial protocol code of a level's driver letter ('c': none).
  char ConvertToProtocolType(std::uint16_t level) const;
  // One refresher period: one call in six re-sends up to 4 held takes.
  void DoRefresh() override;
  // Takes a router reply into the status table.
  void UpdateStatus(const SerialRouterDriverInt::TakeList& reply);
  bool CheckForProtectLock(const SerialRouterDriverInt::TakeList& reply, Status::PhysicalStatusStruct& entry);
  int Show(int allBoards);
  void SerialDebugOn() { debug = true; }
  void SerialDebugOff() { debug = false; }

  // The serial port of a level: below 16 a port, 99 none carries its protocol, 0xFFFF no
  // serial protocol.
  std::uint16_t LevelPort(std::uint16_t level) const { return level < levelPort.size() ? levelPort[level] : kNoSerial; }
  // Replies refused: a level or output outside this board's table.
  std::uint32_t RepliesRefused() const { return repliesRefused; }
  // Replies passed over as the answers to earlier records of a burst.
  std::uint32_t EarlierAnswers() const { return owed.PassedOverCount(); }

  static void CommandsAdd();

 private:
  // GetStatus with a list waiting: the head of the status queue answered.
  void AnswerHead();
  SerialRouterDriver();
  // Asked of every entry of every list, in DoSwitch and at each status pass: inline.
  bool ServedLevel(std::uint16_t level) const {
    return description->RemoteDriver(level) && !description->RemoteLanDriver(level);
  }
  bool Served(const RCData& entry) const { return entry.GetResponse() == E_OK && ServedLevel(entry.GetLevel()); }
  // A level the periodic refresh covers: this board's, served, of a letter it refreshes.
  bool RefreshedLevel(std::uint16_t level) const;
  char Letter(std::uint16_t level) const;
  // Hands `entry` to `port` with `mode` and marks the port; false when refused (reported).
  bool HandOn(std::uint16_t port, const RCData& entry, SerialRouterControl::SWITCH_MODE mode, bool (&marked)[16]);
  void SendMarked(const bool (&marked)[16], SerialRouterControl::SWITCH_MODE mode);
  void Report(Status::PhysicalStatusStruct& entry, std::uint16_t level, std::uint16_t output, std::uint16_t cpid);
  void InitializePellam();
  void InitPorts();
  // The records of an output handed to its port that carry an input (takes and refreshes) are
  // counted as answers owed.
  void Handed(const RCData& entry, SerialRouterControl::SWITCH_MODE mode);

  static SerialRouterDriver* thisInstance;

  NetworkDescriptionImage* network = nullptr;
  SerialProtocolImage* protocols = nullptr;
  std::uint16_t boardNumber = 0;
  std::uint16_t refreshDivider = 0;
  std::uint32_t repliesRead = 0;     // every reply of a router the driver was given
  std::uint32_t repliesRefused = 0;
  std::uint32_t standbyAnswers = 0;
  std::vector<std::uint16_t> levelPort;
  std::uint8_t busy = kBusyAnswers;
  OwedAnswers owed;
};

}  // namespace rc
