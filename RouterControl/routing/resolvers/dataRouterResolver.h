#pragma once
// The resolver of data-router levels, installed last. A data router switches bidirectional
// ports: a device's port has one physical number as input and as output. A take of input I to
// output O connects I's port into O's port; the resolver adds the reverse switch (O's port
// back into I's port, marked 0x0800), frees the ports the take disconnects by switching the
// safe input to them (enforce levels), refuses takes whose new source is busy (advise levels)
// or whose disconnected partner is locked or protected, and on a level with an off time breaks
// before it makes: the output gets the safe input now and the requested take runs as a
// deferred take once the off time has passed. Lock and unlock requests extend to the reverse
// port.

#include <cstdint>

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/resolvers/pathResolver.h"

namespace rc {

class LogicalStatus;
class LogicalSwitchActor;
class PathDataImage;
class PathManager;
class SwitcherInputImage;
class SwitcherOutputImage;

class DataRouterResolver : public PathResolver {
 public:
  static constexpr std::uint16_t kNone = 0xFFFF;
  // The most switches one take on an enforce level may append: the current source's port, the
  // new source's old partner (two behind a tie line) and the reverse switch.
  static constexpr int kMostAppended = 4;

  DataRouterResolver();

  // Resolves every data-router take among the list's entries; appended entries are not
  // resolved again. Always 0: refusals are per entry.
  int GetMoreSwitches(RouterSwitchList& list) override;
  int ResolvePhysicalSwitches(RouterSwitchList& list) override { return GetMoreSwitches(list); }
  void ResolveLock(RouterSwitchList& list) override;
  void ResolveUnLock(RouterSwitchList& list) override;
  void Show() override;

  std::uint16_t SafeInput() const { return safeInput; }
  // True when a level of this board is a data-router level (driver type 'd').
  static bool SetHasDataRouter();

 private:
  bool DataRouterLevel(std::uint16_t level) const {
    return level < description->GetNoSystemLevels() && description->GetDriverType(level) == 'd';
  }
  void ResolveDataRouterSwitch();
  void GetForRevStatus();
  void PhysicalFallback(std::uint16_t port, std::uint16_t safePort);
  [[nodiscard]] int CheckProtectLock();
  bool CheckForOffTime();
  void RescheduleSwitch();
  void ScheduleActor();
  bool SwitchSafeInput() const;
  bool ReverseIsValid();
  bool Advise();
  void Enforce();
  void AppendSwitch(std::uint16_t level, std::uint16_t input, std::uint16_t output, std::uint16_t physicalInput,
                    std::uint16_t physicalOutput);
  // A new entry at the list's end: a take in logical terms, E_OK, answered to `responseCpid`.
  RCData& Append(std::uint16_t level, std::uint16_t input, std::uint16_t output, std::uint16_t responseCpid);
  void FindSafeInput();
  // The status of logical `output` on `level` with tie lines followed, in `query`; true when
  // it was read and shows a take.
  bool ReadTake(std::uint16_t output, std::uint16_t level);
  // The lock walk of ResolveLock and ResolveUnLock.
  void ExtendToReversePorts(RouterSwitchList& list, bool lock);
  // An entry that may need more room than the list has left: E_FULL, event 31.
  void ListFull(RCData& entry);

  bool pathsConfigured = false;
  SwitcherDescriptionImage* description = nullptr;
  SwitcherInputImage* inputs = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  PathDataImage* pathData = nullptr;
  LogicalStatus* logicalStatus = nullptr;
  RCDataList* currentList = nullptr;
  RCData* currentEntry = nullptr;
  RCData query;
  std::uint16_t safeInput = 0;
  std::uint16_t requestOutput = kNone, requestLevel = kNone, requestInput = kNone;
  std::uint16_t newReverseOutput = kNone, newReverseInput = kNone, newReverseSource = kNone;
  std::uint16_t newReversePhysicalInput = kNone, newReversePhysicalOutput = kNone;
  std::uint16_t currentForwardSource = kNone, currentReverseOutput = kNone, currentReverseSource = kNone;
  std::uint16_t currentReversePort = kNone;
  std::uint16_t oldForwardOutput = kNone, oldForwardPort = kNone;
  std::uint16_t offTime = 0;
  LogicalSwitchActor* deferredActor = nullptr;
};

// Trace switches: drDebug (1 the entries and appended switches, 2 all), enforceDebug,
// checkProtectDebug.
extern int drDebug;
extern int enforceDebug;
extern int checkProtectDebug;

// Registers the trace switches with the shell.
void dataRouterCommandsAdd();

}  // namespace rc
