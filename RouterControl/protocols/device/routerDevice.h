#pragma once
// The protocol-independent device behind one control panel, automation port or LAN client:
// it turns its translator's commands into actors of the routing engine's accumulator, answers
// through its response and keeps the panel's events, password level and destination bitmaps.
// One command runs at a time: DoCommand holds the router observer's mutex, then the device's.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "RouterControl/drivers/routerObserver.h"
#include "RouterControl/host/semLib.h"
#include "RouterControl/protocols/device/devIOInterface.h"
#include "RouterControl/protocols/protocolDevice.h"
#include "RouterControl/protocols/response.h"
#include "RouterControl/router-control/actors/actorAccumulator.h"
#include "RouterControl/router-control/observers/switchObserver.h"

namespace rc {

class LogicalStatus;

// Shell switches of the device's trace lines.
extern std::int32_t commandDebug;
extern std::int32_t finishDebug;
extern std::int32_t passwordDebug;
extern std::int32_t controlDebug;

class RouterDevice : public ProtocolDevice {
 public:
  using PT = ProtocolTranslator;
  static constexpr int kAudioPairs = 8;
  enum BITMAP { CHANGED = 0, SUBSCRIBED_INDEX, CHANGED_INDEX, SUBSCRIBED_NAME, CHANGED_NAME, BITMAPS };

  RouterDevice(ProtocolTranslator* translator, Response* response, std::uint16_t deviceNumber,
               std::uint16_t logicalPanel);
  ~RouterDevice() override;
  RouterDevice(const RouterDevice&) = delete;
  RouterDevice& operator=(const RouterDevice&) = delete;

  void DoCommand(PT::PROTOCOL_COMMAND* command, BoundaryInt::BoundaryMessage* message) override;
  void SwitchNotification(RouterStatusList& list) override;
  int InitializeConfiguration() override;
  void CloseResponse() override;
  void Show() override;
  // Registers the debug switches with the target shell.
  static void CommandsAdd();

  std::uint16_t PasswordLevel() const { return passwordLevel; }
  std::uint16_t LogicalPanel() const { return logicalPanel; }
  std::uint32_t BitmapWords() const { return bitmapWords; }
  const std::vector<std::uint32_t>& Bitmap(BITMAP which) const { return bitmaps[which]; }
  std::uint8_t EventId() const { return eventId; }
  DevIOInterface* SetAccess() const { return io.get(); }
  std::size_t Exclusions(std::uint16_t level) const { return level < exclusions.size() ? exclusions[level].size() : 0; }

 private:
  using Operation = int (RouterDevice::*)();

  void InitParser();
  void FinishResponse(const BoundaryInt::BoundaryMessage* message);
  int RouterResetDevice();
  int RouterDefineEvent();
  int RouterClearEvent();
  int RouterSetPasswordLevel();
  int GangParametersRequest();
  int RouterSwitchBrakeawayRequest();
  // Takes, locks, protects and the panel's exclusions.
  int RouterControl();
  int RouterSetExclusion();
  int RouterClearExclusion();
  void UnLockUnProtectOutputs();
  int GetParameters(PT::RouterParameters& params, ActorAccumulator::SwitchList* switches);
  int AddActor(ActorAccumulator::SwitchList& switches, const PT::RouterParameters& params);
  bool IsCommandLockProtect() const;
  void Report(std::uint32_t code, std::uint16_t destination);
  bool Excluded(std::uint16_t level, std::uint16_t source, std::uint16_t destination) const;

  std::array<Operation, PT::PROTOCOL_COMMAND_COUNT> commandTable{};
  ActorAccumulator accumulator;
  LogicalStatus* logicalStatus = nullptr;
  std::unique_ptr<SwitchObserver> switchObserver;
  std::unique_ptr<DevIOInterface> io;
  rtos::SEM_ID mutex = nullptr;
  std::uint16_t logicalLevels = 0, logicalOutputs = 0, logicalInputs = 0, switcherLevels = 0;
  std::uint16_t logicalPanel;
  std::uint16_t localPanel = 0xFFFF;
  RouterObserver* observer;
  std::uint8_t eventId = 0;
  PT::PROTOCOL_COMMAND currentCommand = PT::NO_COMMAND;
  std::uint16_t audioPairCount = 0;
  std::array<std::pair<std::uint16_t, std::uint16_t>, kAudioPairs> audioPairs{};
  std::uint16_t passwordLevel = 0;
  std::uint32_t bitmapWords = 0;
  std::array<std::vector<std::uint32_t>, BITMAPS> bitmaps;
  bool wildLevel = false, wildDestination = false, wildSource = false;
  // Per switcher level the panel's own excluded (source index, destination index) pairs.
  std::vector<std::vector<std::pair<std::uint16_t, std::uint16_t>>> exclusions;
  std::uint16_t exclusionCapacity = 0;
};

}  // namespace rc
