// The router device's takes: a request's arguments checked and mapped to the switcher, screened
// against exclusions, locks and protects, and added to the storyboard's lists (a connect, one with
// an audio mode, by name, by index, a salvo, an override, a path request); each status reported.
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

// A request's one-byte wild card: a level of 0xFF is every level, a matrix of 0xFF the one matrix.
constexpr std::uint16_t kEveryByte = 0xFF;
// The audio modes' switch modes of the left or right level (status bits 8 and 9, which the status
// with audio modes answers as modes 4 and 3).
constexpr std::uint16_t kAudioBit8Switch = 0x0100;
constexpr std::uint16_t kAudioBit9Switch = 0x0200;
// The levels a take's level mask can name, one a bit.
constexpr std::uint16_t kMaskLevels = 32;

}  // namespace

void RouterDevice::ReportExcluded(const ActorAccumulator::SwitchList& switches) const {
  LegacyBkgd* legacy = LegacyBkgd::Find();
  if (legacy == nullptr)
    return;
  RCData refused;
  refused.SetLevel(switches.level);
  refused.SetOutput(switches.output);
  refused.SetInput(switches.input);
  refused.SetMode(switches.mode);  // the take that was asked, refused
  refused.SetResponse(E_EXCLUDE);
  refused.SetResponseCpid(switches.cpid);
  legacy->SendRemoteStatusChanged(refused);
}

void RouterDevice::Report(PT::CommandError code, ReportedDestination destination) {
  outcome.reported = true;
  outcome.last = {0, code, destination.Value()};
  if (code != 0 && !outcome.refused) {
    outcome.refused = true;
    outcome.refusal = outcome.last;
  }
}

int RouterDevice::RouterArguments(PT::RouterParameters& params, ActorAccumulator::SwitchList* switches) {
  // Only the router record is read: a take copies no more than it uses.
  if (!running->decoded) {
    ErrorDebug("Error getting parameters from the translator", 0);
    return -1;
  }
  params = running->arguments.router;
  auto fail = [&](const char* text, int value) {
    ErrorDebug(text, value);
    Report(PT::COMMAND_BAD_PARAMETER, ReportedDestination::Requested(params.destination));
    return -1;
  };
  if (params.matrix != 0 && params.matrix != kEveryByte)
    return fail("\nBad matrix remote idx = %d", params.matrix);
  wildLevel = params.level == kEveryByte || params.level == kRouterDeviceNone;
  wildDestination = params.destination == kRouterDeviceNone;
  wildSource = params.source == kRouterDeviceNone;
  if (switches == nullptr) {
    if (!wildDestination && params.destination >= logicalOutputs)
      return fail("Bad destination %d", params.destination);
    if (!wildLevel && params.level >= LevelsOf(params.destination))
      return fail("Bad level remote idx = %d", params.level);
    if (!wildSource && params.source >= logicalInputs)
      return fail("Bad source value = %d", params.source);
    return 0;
  }
  *switches = {kRouterDeviceNone, kRouterDeviceNone, kRouterDeviceNone, logicalPanel, passwordLevel, kPlainSwitch};
  if (!wildDestination) {
    if (params.destination >= logicalOutputs)
      return fail("\nBad destination %d", params.destination);
    switches->output = io->GetLogicalOutput(params.destination);
    if (switches->output == kRouterDeviceNone)
      return fail("\nBad destination remote idx = %d", params.destination);
  }
  if (!wildLevel) {
    if (params.level >= LevelsOf(params.destination))
      return fail("Bad level remote idx = %d", params.level);
    // With every destination the level is mapped per destination as the take walks them.
    if (!wildDestination) {
      switches->level = io->GetLogicalLevelWO(params.level, params.destination);
      if (switches->level == kRouterDeviceNone)
        return fail("Bad level remote idx = %d", params.level);
    }
  }
  if (!wildSource) {
    if (params.source >= logicalInputs)
      return fail("Bad source remote idx = %d", params.source);
    switches->input = io->GetLogicalInput(params.source);
    if (switches->input == kRouterDeviceNone && !IsCommandLockProtect())
      return fail("Bad source remote idx = %d", params.source);
  }
  return 0;
}

std::uint16_t RouterDevice::LevelsOf(std::uint16_t destination) {
  // Every destination: a level is checked against the panel's level list, as no single
  // destination's list applies.
  return destination == kRouterDeviceNone ? logicalLevels : io->GetNoOfLogLevelsWO(destination);
}

bool RouterDevice::Excluded(std::uint16_t level, std::uint16_t source, std::uint16_t destination) const {
  if (level >= exclusions.size())
    return false;
  for (const auto& pair : exclusions[level]) {
    if (pair.first == source && pair.second == destination)
      return true;
  }
  return false;
}

int RouterDevice::AddActor(ActorAccumulator::SwitchList& switches, const PT::RouterParameters& params) {
  int result;
  switch (currentCommand) {
    case PT::LOCK:
      result = accumulator.AddLock(switches, eventId);
      break;
    case PT::UNLOCK:
      result = accumulator.AddUnLock(switches, eventId);
      break;
    case PT::PROTECT:
      result = accumulator.AddProtect(switches, eventId);
      break;
    case PT::UNPROTECT:
      result = accumulator.AddUnProtect(switches, eventId);
      break;
    case PT::CONNECT:
    case PT::CONNECT_WITH_AUDIO_MODE: {
      if (Excluded(params.level, params.source, params.destination)) {
        ErrorDebug("Take is excluded R lev = %d", params.level);
        Report(PT::COMMAND_EXCLUDED, ReportedDestination::Requested(params.destination));
        ReportExcluded(switches);
        return -1;
      }
      // A take of one destination and level is screened against the output's lock and protect
      // when it is asked for, for the status it reports: that status becomes the panel's last
      // error, which ES keeps for its CEST query and its last-error update. TNP's TI comes here
      // as well; TNP keeps no last error, so for it the screen changes no answer. The takes by
      // name and by index are not screened (ControlByIndexCmd says why).
      PT::CommandError code = PT::COMMAND_ACCEPTED;
      RCData status;
      status.SetLevel(switches.level);
      status.SetOutput(switches.output);
      bool secure = true;
      if (logicalStatus == nullptr || logicalStatus->GetLogicalOutputStatus(status, false) != 0) {
        ErrorDebug("Error Getting Logical STATUS", 0);
        secure = false;
      } else if (const RCResponse refusal =
                     PathResolver::SecurityRefusal(status.GetStatus(), status.GetResponseCpid(), logicalPanel);
                 refusal != E_OK) {
        // The resolver's own rule, judged on the status read now.
        code = refusal == E_LOCKED ? PT::COMMAND_LOCKED : PT::COMMAND_PROTECTED;
        secure = false;
      }
      if (!secure) {
        // Reported, and the take still goes on: the resolver enforces locks and protects.
        ErrorDebug("Security Violation = %d", static_cast<int>(code));
        Report(code, ReportedDestination::Screened(switches.output));
      } else {
        if (!io->GetSwitchFlag(switches.level, switches.output)) {
          if (controlDebug != 0)
            rtos::logMsg("\nCheckForSwitchFlag failed. level %d", switches.level);
          return 0;
        }
        if (io->CheckForExclusions(switches.input, switches.output)) {
          if (controlDebug != 0)
            rtos::logMsg("\nCheckForCorvaneExclusions failed ll %d lo %d", switches.level, switches.output);
          // The level is left out of the take, and the refusal is told: the panel's last
          // error says excluded, and the status clients learn of it as of every refused take.
          Report(PT::COMMAND_EXCLUDED, ReportedDestination::Requested(params.destination));
          ReportExcluded(switches);
          return 0;
        }
        if (!io->GetBreakawayFlag(switches.level, switches.output))
          code = PT::COMMAND_NO_BREAKAWAY;
      }
      Report(code, ReportedDestination::Screened(switches.output));
      result = accumulator.AddLogicalSwitch(switches, eventId);
      break;
    }
    default:
      return -1;
  }
  if (result == -1)
    return -1;
  Report(PT::COMMAND_ACCEPTED, ReportedDestination::Requested(params.destination));
  return 0;
}

int RouterDevice::RouterControl() {
  PT::RouterParameters params{};
  ActorAccumulator::SwitchList switches{};
  if (RouterArguments(params, &switches) != 0) {
    if (eventId != 0)
      (void)accumulator.ClearEvent(eventId);  // the request fails either way
    return -1;
  }
  if (!wildLevel && !wildDestination)
    return AddActor(switches, params);
  if (wildDestination && currentCommand != PT::CONNECT) {
    ErrorDebug("Not CONNECT or CONNECT_WITH_AUDIO_MODE command", 0);
    return -1;
  }
  const std::uint16_t first = wildDestination ? 0 : params.destination;
  const std::uint16_t last = wildDestination ? logicalOutputs : static_cast<std::uint16_t>(params.destination + 1);
  for (std::uint16_t d = first; d < last; ++d) {
    PT::RouterParameters one = params;
    one.destination = d;
    switches.output = io->GetLogicalOutput(d);
    if (switches.output == kRouterDeviceNone)
      continue;
    const std::uint16_t levels = wildLevel ? io->GetNoOfLogLevelsWO(d) : 1;
    for (std::uint16_t i = 0; i < levels; ++i) {
      switches.level = io->GetLogicalLevelWO(wildLevel ? i : params.level, d);
      if (switches.level == kRouterDeviceNone)
        continue;
      if (AddActor(switches, one) != 0)
        return -1;
    }
  }
  return 0;
}

int RouterDevice::RouterConnectWithAudioMode() {
  PT::GenericDataType data{};
  const char* const noRecord = "Error getting audio parameters from the translator";
  if (!Arguments(data)) {
    ErrorDebug(noRecord, 0);
    return -1;
  }
  const PT::AudioModeParameters a = data.audioMode;
  if (a.leftMatrix != 0 || a.leftLevel == kEveryByte) {
    ErrorDebug("Error Audio Mode left matrix %d / left level illegal", a.leftMatrix);
    return -1;
  }
  if (a.rightMatrix != 0) {
    ErrorDebug("Error Audio Mode right matrix %d illegal", a.rightMatrix);
    return -1;
  }
  if (a.leftLevel >= logicalLevels) {
    ErrorDebug("Bad audio left level remote idx = %d", a.leftLevel);
    return -1;
  }
  const std::uint16_t left = io->GetLogicalLevelWO(a.leftLevel, a.destination);
  if (left == kRouterDeviceNone) {
    ErrorDebug("Bad level remote idx = %d", a.leftLevel);
    return -1;
  }
  if (a.rightLevel >= logicalLevels) {
    ErrorDebug("Bad audio right level remote idx = %d", a.rightLevel);
    return -1;
  }
  const std::uint16_t right = io->GetLogicalLevelWO(a.rightLevel, a.destination);
  if (right == kRouterDeviceNone) {
    ErrorDebug("Bad level remote idx = %d", a.rightLevel);
    return -1;
  }
  const std::uint16_t output = a.destination < logicalOutputs ? io->GetLogicalOutput(a.destination) : kRouterDeviceNone;
  if (output == kRouterDeviceNone) {
    ErrorDebug("\nBad destination remote idx = %d", a.destination);
    return -1;
  }
  const std::uint16_t input = a.source < logicalInputs ? io->GetLogicalInput(a.source) : kRouterDeviceNone;
  if (input == kRouterDeviceNone) {
    ErrorDebug("Bad source remote idx = %d", a.source);
    return -1;
  }
  // The left and the right switch's mode, by audio mode (0 to 4).
  static constexpr std::uint16_t kModes[][2] = {{kPlainSwitch, kPlainSwitch},
                                                {kPlainSwitch, kAudioBit8Switch},
                                                {kAudioBit8Switch, kPlainSwitch},
                                                {kAudioBit9Switch, kAudioBit9Switch},
                                                {kAudioBit8Switch, kAudioBit8Switch}};
  if (a.audioMode >= std::size(kModes)) {
    ErrorDebug(noRecord, 0);
    return -1;
  }
  ActorAccumulator::SwitchList leftSwitch{left, input, output, logicalPanel, passwordLevel, kModes[a.audioMode][0]};
  PT::RouterParameters leftParams{0, a.leftMatrix, a.leftLevel, a.source, a.destination};
  if (AddActor(leftSwitch, leftParams) == -1)
    return -1;
  ActorAccumulator::SwitchList rightSwitch{right, input, output, logicalPanel, passwordLevel, kModes[a.audioMode][1]};
  PT::RouterParameters rightParams{0, a.rightMatrix, a.rightLevel, a.source, a.destination};
  return AddActor(rightSwitch, rightParams);
}

std::uint16_t RouterDevice::DestinationByName(const char* name) {
  const std::size_t length = strnlen(name, 8);
  for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
    const std::uint16_t output = io->GetLogicalOutput(d);
    if (output == kRouterDeviceNone)
      continue;
    char configured[9] = {};
    io->GetLogicalOutputName(output, configured);
    if (std::strncmp(configured, name, length) == 0)
      return d;
  }
  return kRouterDeviceNone;
}

std::uint16_t RouterDevice::SourceByName(const char* name) {
  const std::size_t length = strnlen(name, 8);
  for (std::uint16_t s = 0; s < logicalInputs; ++s) {
    const std::uint16_t input = io->GetLogicalInput(s);
    if (input == kRouterDeviceNone)
      continue;
    char configured[9] = {};
    io->GetLogicalInputName(input, configured);
    if (std::strncmp(configured, name, length) == 0)
      return s;
  }
  return kRouterDeviceNone;
}

int RouterDevice::RouterControlByNameRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  PT::ByNameParameters& p = data.byName;
  p.destination[8] = '\0';
  const std::uint16_t d = DestinationByName(p.destination);
  if (d == kRouterDeviceNone)
    return 0;
  // The record holds at most kMaxTakeSources sources, whatever its count says.
  const int count = std::min<int>(p.count, PT::kMaxTakeSources);
  if (currentCommand == PT::CONNECT_BY_NAME) {
    for (int i = 0; i < count; ++i) {
      p.sources[i].name[8] = '\0';
      const std::uint16_t s = SourceByName(p.sources[i].name);
      if (s != kRouterDeviceNone)
        ControlByIndexCmd(s, d, p.sources[i].levelMask);
    }
  } else if (count > 0) {
    ControlByIndexCmd(p.sources[0].index, d, p.sources[0].levelMask);
  }
  return 0;
}

int RouterDevice::RouterControlByIndexRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const PT::ByIndexParameters& p = data.byIndex;
  if (p.destination >= logicalOutputs || p.count == 0)
    return 0;
  const int count = std::min<int>(p.count, PT::kMaxTakeSources);
  for (int i = 0; i < count; ++i) {
    if (p.sources[i].index < logicalInputs)
      ControlByIndexCmd(p.sources[i].index, p.destination, p.sources[i].levelMask);
  }
  return 0;
}

// The takes by name and by index are TNP's alone (TA, TD, TJ) and are not screened for locks
// and protects when they are asked for, unlike a CONNECT: the screen's only product is a status
// for the panel's last error, and TNP has none to keep. It answers each of its takes with the
// same acknowledgement, locked output or not, and no command of it reads a last error. The
// resolver refuses a take on an output locked or protected by another panel when its list is
// resolved, whichever command asked for it.
void RouterDevice::ControlByIndexCmd(std::uint16_t source, std::uint16_t destination, std::uint32_t levelMask) {
  ActorAccumulator::SwitchList switches{
      kRouterDeviceNone, io->GetLogicalInput(source), io->GetLogicalOutput(destination), logicalPanel, passwordLevel,
      kPlainSwitch};
  for (std::uint16_t i = 0; i < kMaskLevels && i < logicalLevels; ++i) {
    if ((levelMask & (1u << i)) == 0)
      continue;
    switches.level = io->GetLogicalLevel(i);
    int result;
    switch (currentCommand) {
      case PT::PROTECT_BY_NAME:
      case PT::PROTECT_BY_INDEX:
        result = accumulator.AddProtect(switches, 0);
        break;
      case PT::UNPROTECT_BY_NAME:
      case PT::UNPROTECT_BY_INDEX:
        result = accumulator.AddUnProtect(switches, 0);
        break;
      default:
        result = accumulator.AddLogicalSwitch(switches, 0);
        break;
    }
    if (result != 0) {
      // The message's switch limit was reached and its actors could not be scheduled (or the
      // request is not one the engine takes): say so rather than lose the take unseen.
      rtos::logMsg("RouterDevice %d: command %d for destination %d level %d refused by the accumulator\n", deviceNumber,
                   static_cast<int>(currentCommand), destination, i);
    }
  }
}

// A salvo's takes are left to the resolver's lock and protect check as the takes by name and
// by index are (TNP's TS among them; see ControlByIndexCmd).
void RouterDevice::SequenceConnect(std::uint16_t sequence) {
  if (accumulator.HoldsBack())
    return;  // a standby runs no salvo, not even an empty one, and acknowledges none
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t takes = spec->GetNoSeqTakes(logicalPanel, sequence);
  for (std::uint16_t t = 0; t < takes; ++t) {
    const std::uint16_t source = spec->GetSeqSource(logicalPanel, sequence, t);
    const std::uint16_t destination = spec->GetSeqDest(logicalPanel, sequence, t);
    if (source == kRouterDeviceNone || destination == kRouterDeviceNone)
      continue;
    for (std::uint16_t l = 0; l < switcherLevels; ++l) {
      if (spec->CheckSeqLevel(logicalPanel, sequence, t, l))
        // A list filled by the sequence is filed at once and answers for itself.
        (void)accumulator.AddLogicalSwitch({l, source, destination, logicalPanel, passwordLevel, kPlainSwitch}, 0);
    }
  }
}

int RouterDevice::RouterSequenceConnect() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  SequenceConnect(data.index.first);
  return 0;
}

int RouterDevice::RouterSequenceConnectByName() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  data.name.name[8] = '\0';
  const std::size_t length = std::strlen(data.name.name);
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t sequences = spec->GetNoOfSequences(logicalPanel);
  for (std::uint16_t q = 0; q < sequences; ++q) {
    char name[16] = {};
    spec->GetSequenceName(logicalPanel, q, name);
    if (std::strncmp(name, data.name.name, length) == 0) {
      SequenceConnect(q);
      return 0;
    }
  }
  return -1;
}

int RouterDevice::RouterOverrideConnect() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const std::uint16_t override = data.index.first;
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t source = spec->GetOverrideSource(logicalPanel, override);
  const std::uint16_t output = io->GetLogicalOutput(data.index.second);
  if (source == kRouterDeviceNone || output == kRouterDeviceNone)
    return -1;
  for (std::uint16_t l = 0; l < switcherLevels; ++l) {
    if (spec->CheckOverrideLevel(logicalPanel, override, l))
      // A list filled by the override is filed at once and answers for itself.
      (void)accumulator.AddLogicalSwitch({l, source, output, logicalPanel, passwordLevel, kPlainSwitch}, 0);
  }
  return 0;
}

int RouterDevice::RouterPathManageCommand() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const PathDataImage* paths = BoardConfig::Instance().GetPathDataImage();
  const std::uint16_t group = data.index.first;
  const std::uint16_t connection = data.index.second;
  if (group >= paths->GetNumberOfGroups() || connection >= paths->GetGroupCount(group))
    return -1;
  std::uint32_t action;
  if (data.index.third == 1) {
    action = 0;
  } else if (data.index.third == 2) {
    action = 1;
  } else {
    return -1;
  }
  PathManager* manager = PathManager::Instance();
  if (manager == nullptr)
    return -1;
  return manager->PMControl({group, connection, logicalPanel, action});
}

}  // namespace rc
