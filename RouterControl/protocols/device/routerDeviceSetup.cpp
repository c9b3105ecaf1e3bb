// The router device's panel settings and their requests: exclusions set, cleared and read, a
// panel's locks and protects released, events defined and cleared, the password level, gangs,
// breakaway and the audio pairs.
#include "RouterControl/protocols/device/routerDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/device/controlInterface.h"
#include "RouterControl/protocols/device/deviceDebug.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/pathResolver.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

using device::Debug;
using device::ErrorDebug;

namespace {

constexpr std::uint16_t kStatusLocked = 0x02;
constexpr std::uint16_t kStatusProtected = 0x04;
// Equal in the first `n` characters, in a time that does not depend on where they differ.
bool SameSecret(const char* a, const char* b, std::size_t n) {
  unsigned char difference = 0;
  for (std::size_t i = 0; i < n; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

int RouterDevice::RouterSetExclusion() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  if (wildSource) {
    ErrorDebug("Attempt to exclude all inputs", 0);
    return -1;
  }
  for (std::uint16_t level = 0; level < exclusions.size(); ++level) {
    if (wildLevel ? level >= logicalLevels : level != params.level)
      continue;
    for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
      if (!wildDestination && d != params.destination)
        continue;
      if (Excluded(level, params.source, d))
        continue;
      if (exclusions[level].size() >= exclusionCapacity) {
        ErrorDebug("Exclusion list full", level);
        return -1;
      }
      exclusions[level].emplace_back(params.source, d);
    }
  }
  return 0;
}

int RouterDevice::RouterClearExclusion() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  if (wildSource) {
    ErrorDebug("Attempt to clear all excluded inputs", 0);
    return -1;
  }
  for (std::uint16_t level = 0; level < exclusions.size(); ++level) {
    if (!wildLevel && level != params.level)
      continue;
    auto& list = exclusions[level];
    std::erase_if(list, [&](const auto& pair) {
      return pair.first == params.source && (wildDestination || pair.second == params.destination);
    });
  }
  return 0;
}

void RouterDevice::UnLockUnProtectOutputs() {
  for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
    const std::uint16_t output = io->GetLogicalOutput(d);
    if (output == kRouterDeviceNone)
      continue;
    const std::uint16_t levels = io->GetNoOfLogLevelsWO(d);
    for (std::uint16_t i = 0; i < levels; ++i) {
      const std::uint16_t level = io->GetLogicalLevelWO(i, d);
      if (level == kRouterDeviceNone)
        continue;
      RCData status;
      status.SetLevel(level);
      status.SetOutput(output);
      if (logicalStatus == nullptr || logicalStatus->GetLogicalOutputStatus(status, false) != 0)
        return;
      const std::uint16_t word = status.GetStatus();
      if ((word & (kStatusLocked | kStatusProtected)) != 0 && status.GetResponseCpid() == logicalPanel) {
        ActorAccumulator::SwitchList release{level,        kRouterDeviceNone, output,
                                             logicalPanel, passwordLevel,     kPlainSwitch};
        if ((word & kStatusLocked) != 0) {
          accumulator.AddUnLock(release, 0);
        } else {
          accumulator.AddUnProtect(release, 0);
        }
      }
    }
  }
}

int RouterDevice::RouterDefineEvent() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  if (data.event.event == 0) {
    Debug("Illegal event id %d", 0);
    return -1;
  }
  if (accumulator.CreateEvent(data.event.event, data.event.argument) != 0) {
    Debug("Cannot create event %d", data.event.event);
    return -1;
  }
  eventId = data.event.event;
  return 0;
}

int RouterDevice::RouterClearEvent() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  if (accumulator.ClearEvent(data.event.event) != 0) {
    Debug("Cannot clear event %d", data.event.event);
    return -1;
  }
  return 0;
}

int RouterDevice::RouterSetPasswordLevel() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  PT::PasswordParameters configured{};
  configured.level = data.password.level;
  io->GetPassword(configured);
  if (passwordDebug != 0) {
    rtos::logMsg("\nRouterSetPassword Level(0)\nrequested password level %d", data.password.level);
  }
  // A level without a configured password is granted to no one (an empty password would
  // otherwise match it).
  const bool configuredAny = configured.password[0] != '\0';
  if (configuredAny && SameSecret(configured.password, data.password.password, 6)) {
    if (passwordDebug != 0) {
      rtos::logMsg("\nRouterSetPassword Level reseting pass lev from %d to %d", passwordLevel, data.password.level);
    }
    passwordLevel = data.password.level;
  } else {
    // Answered as a success, as panels expect; the refusal is logged, never the passwords.
    rtos::logMsg("RouterDevice %d: password level %d refused: wrong password\n", deviceNumber, data.password.level);
  }
  return 0;
}

int RouterDevice::GangParametersRequest() {
  PT::GenericDataType data{};
  io->GetGangParameters(data.gangPanel);
  response->AddResponse(PT::GANG_PARAMETERS_REQUEST, &data);
  return 0;
}

int RouterDevice::RouterSwitchBrakeawayRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const std::uint16_t destination = data.breakaway.destination;
  const std::uint16_t levels = io->GetNoOfLogLevelsWO(destination);
  const std::uint16_t output = io->GetLogicalOutput(destination);
  std::vector<std::uint8_t> flags(levels);
  for (std::uint16_t i = 0; i < levels; ++i) {
    const std::uint16_t level = io->GetLogicalLevelWO(i, destination);
    flags[i] = static_cast<std::uint8_t>((io->GetSwitchFlag(level, output) ? 1 : 0) |
                                         (io->GetBreakawayFlag(level, output) ? 2 : 0));
  }
  data.breakaway.levels = levels;
  data.breakaway.flags = flags.data();
  response->AddResponse(PT::SWITCH_BREAKAWAY_REQUEST, &data);
  return 0;
}

void RouterDevice::AudioPairInit() {
  audioPairCount = 0;
  const std::uint16_t levels = switcherLevels;
  for (std::uint16_t left = 0; left < levels; ++left) {
    if (description->GetMBoardNo(left) != equivalentBoard || description->GetAudioMode(left) != 'L')
      continue;
    for (std::uint16_t right = 0; right < levels; ++right) {
      if (description->GetMBoardNo(right) != equivalentBoard || description->GetAudioMode(right) != 'R' ||
          description->GetPhysLevel(right) != description->GetPhysLevel(left) + 4) {
        continue;
      }
      const std::uint16_t l = io->GetRemoteLevelIndex(left);
      const std::uint16_t r = io->GetRemoteLevelIndex(right);
      if (l != kRouterDeviceNone && r != kRouterDeviceNone) {
        if (audioPairCount < kAudioPairs) {
          audioPairs[audioPairCount++] = {l, r};
        } else {
          // The panel's table holds eight pairs; further ones are left out, said once each.
          rtos::logMsg("RouterDevice %d: audio pair of levels %d and %d left out: only %d pairs are kept\n",
                       deviceNumber, left, right, kAudioPairs);
        }
      }
      break;
    }
  }
}

int RouterDevice::GangCommandMessage() {
  PT::GenericDataType data{};
  data.gang.device = deviceNumber;
  data.gang.panel = logicalPanel;
  if (Arguments(data)) {
    data.gang.device = deviceNumber;
    data.gang.panel = logicalPanel;
    ControlInterface& gang = ControlInterface::Instance();
    gang.SetMessage(data.gang);
    gang.DisperseMessage();
  }
  return 0;
}

int RouterDevice::RouterReadExclusions() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  if (wildLevel || wildDestination || wildSource) {
    ErrorDebug("Attempt to read exclusion with wild cards", 0);
    return -1;
  }
  PT::GenericDataType data{};
  data.exclusions.matrix = params.matrix;
  data.exclusions.level = params.level;
  data.exclusions.destination = params.destination;
  std::uint16_t count = 0;
  if (params.level < exclusions.size()) {
    for (const auto& pair : exclusions[params.level]) {
      if (pair.second == params.destination && count < exclusionReply.size())
        exclusionReply[count++] = pair.first;
    }
  }
  data.exclusions.count = count;
  data.exclusions.sources = exclusionReply.data();
  response->AddResponse(PT::READ_EXCLUSIONS, &data);
  return 0;
}

}  // namespace rc
