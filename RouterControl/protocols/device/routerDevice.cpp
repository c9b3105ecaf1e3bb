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

std::int32_t commandDebug = 0;
std::int32_t finishDebug = 0;
std::int32_t passwordDebug = 0;
std::int32_t controlDebug = 0;

using device::Debug;
using device::ErrorDebug;

namespace {

constexpr int kDiagScheduling = 0x50;
constexpr std::uint16_t kEventScheduling = 80;  // "Error 0x %x scheduling actors for the router control device."
constexpr std::uint32_t kScheduleFailed = 0x800;
constexpr std::uint16_t kNoFollow = 0xFFFF;
constexpr std::uint16_t kRouterDeviceNone = 0xFFFF;
constexpr std::uint16_t kLocked = 0x02;
constexpr std::uint16_t kProtected = 0x04;
// A request's one-byte wild card: a level of 0xFF is every level, a matrix of 0xFF the one matrix.
constexpr std::uint16_t kEveryByte = 0xFF;
// The switch mode of a take: a plain switch; the audio modes' switches of the left or right
// level (status bits 8 and 9, which the status with audio modes answers as modes 4 and 3).
constexpr std::uint16_t kPlainSwitch = 0x0001;
constexpr std::uint16_t kAudioBit8Switch = 0x0100;
constexpr std::uint16_t kAudioBit9Switch = 0x0200;
// The levels a take's level mask can name, one a bit.
constexpr std::uint16_t kMaskLevels = 32;

// Equal in the first `n` characters, in a time that does not depend on where they differ.
bool SameSecret(const char* a, const char* b, std::size_t n) {
  unsigned char difference = 0;
  for (std::size_t i = 0; i < n; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

RouterDevice::RouterDevice(ProtocolTranslator* translator_, Response* response_, std::uint16_t number,
                           std::uint16_t panel)
    : logicalPanel(panel), observer(&RouterObserver::Instance()) {
  translator = translator_;
  response = response_;
  deviceNumber = number;
  // The mutex and the status table come first: once configured, the device is registered
  // with the router observer, whose task may hand it updates at once.
  mutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
  logicalStatus = StatusFactory::GetLogicalStatus();
  InitializeConfiguration();
  switchObserver = std::make_unique<SwitchObserver>(this);
  char name[StatusObserver::kNameLength];
  std::snprintf(name, sizeof name, "Switch Observer Dev %02d", deviceNumber);
  switchObserver->SetName(name);
  accumulator.SetObserver(switchObserver.get());
  InitParser();
}

RouterDevice::~RouterDevice() {
  // Leave the router observer under its mutex, so no batch is still handing this device an
  // update, before the device's own mutex goes.
  observer->StartResponse();
  if (localPanel < observer->LocalPanels()) {
    observer->RegisterDevice(nullptr, localPanel, 0, observer->LogicalOutputs());
  }
  observer->StopResponse();
  rtos::semDelete(mutex);
}

void RouterDevice::InitParser() {
  commandTable.fill(nullptr);
  commandTable[PT::RESET_DEVICE] = &RouterDevice::RouterResetDevice;
  commandTable[PT::DEFINE_EVENT] = &RouterDevice::RouterDefineEvent;
  commandTable[PT::CLEAR_EVENT] = &RouterDevice::RouterClearEvent;
  commandTable[PT::SET_PASSWORD_LEVEL] = &RouterDevice::RouterSetPasswordLevel;
  commandTable[PT::GANG_PARAMETERS_REQUEST] = &RouterDevice::GangParametersRequest;
  commandTable[PT::SWITCH_BREAKAWAY_REQUEST] = &RouterDevice::RouterSwitchBrakeawayRequest;
  for (auto command : {PT::CONNECT, PT::LOCK, PT::UNLOCK, PT::PROTECT, PT::UNPROTECT}) {
    commandTable[command] = &RouterDevice::RouterControl;
  }
  commandTable[PT::SET_EXCLUSION] = &RouterDevice::RouterSetExclusion;
  commandTable[PT::CLEAR_EXCLUSION] = &RouterDevice::RouterClearExclusion;
  commandTable[PT::READ_EXCLUSIONS] = &RouterDevice::RouterReadExclusions;
  commandTable[PT::CONNECT_WITH_AUDIO_MODE] = &RouterDevice::RouterConnectWithAudioMode;
  for (auto command : {PT::CONNECT_BY_NAME, PT::PROTECT_BY_NAME, PT::UNPROTECT_BY_NAME}) {
    commandTable[command] = &RouterDevice::RouterControlByNameRequest;
  }
  for (auto command : {PT::CONNECT_BY_INDEX, PT::PROTECT_BY_INDEX, PT::UNPROTECT_BY_INDEX}) {
    commandTable[command] = &RouterDevice::RouterControlByIndexRequest;
  }
  commandTable[PT::SEQUENCE_CONNECT] = &RouterDevice::RouterSequenceConnect;
  commandTable[PT::SEQUENCE_CONNECT_BY_NAME] = &RouterDevice::RouterSequenceConnectByName;
  commandTable[PT::OVERRIDE_CONNECT] = &RouterDevice::RouterOverrideConnect;
  commandTable[PT::PATH_MANAGE_COMMAND] = &RouterDevice::RouterPathManageCommand;
  commandTable[PT::GANG_COMMAND] = &RouterDevice::GangCommandMessage;
  commandTable[PT::OBSERVER_REQUEST] = &RouterDevice::RouterObserverRequest;
  commandTable[PT::OBSERVER_DELETE] = &RouterDevice::RouterObserverDelete;
  commandTable[PT::OBSERVER_DELETE_ALL] = &RouterDevice::RouterObserverDeleteAll;
  commandTable[PT::SUBSCRIBE_BY_INDEX] = &RouterDevice::RouterSubscribeByIndex;
  commandTable[PT::UNSUBSCRIBE_BY_INDEX] = &RouterDevice::RouterUnSubscribeByIndex;
  commandTable[PT::SUBSCRIBE_BY_NAME] = &RouterDevice::RouterSubscribeByName;
  commandTable[PT::UNSUBSCRIBE_BY_NAME] = &RouterDevice::RouterUnSubscribeByName;
  // Queries.
  commandTable[PT::SOURCE_NAME_REQUEST] = &RouterDevice::RouterSourceNameRequest;
  commandTable[PT::DEST_NAME_REQUEST] = &RouterDevice::RouterDestNameRequest;
  commandTable[PT::LEVEL_NAME_REQUEST] = &RouterDevice::RouterLevelNameRequest;
  commandTable[PT::PANEL_NAME_REQUEST] = &RouterDevice::RouterPanelNameRequest;
  commandTable[PT::SOURCE_NAME_ALL_REQUEST] = &RouterDevice::RouterSourceNameAllRequest;
  commandTable[PT::DEST_NAME_ALL_REQUEST] = &RouterDevice::RouterDestNameAllRequest;
  commandTable[PT::LEVEL_NAME_ALL_REQUEST] = &RouterDevice::RouterLevelNameAllRequest;
  commandTable[PT::CONFIGURATION_REQUEST] = &RouterDevice::RouterConfigurationRequest;
  commandTable[PT::MATRIX_SIZE_REQUEST] = &RouterDevice::RouterMatrixSizeRequest;
  commandTable[PT::AUDIO_PAIRS_REQUEST] = &RouterDevice::RouterAudioPairsRequest;
  commandTable[PT::PASSWORD_LEVEL_REQUEST] = &RouterDevice::RouterPasswordLevelRequest;
  commandTable[PT::BOARD_INFO_REQUEST] = &RouterDevice::RouterBoardInfoRequest;
  commandTable[PT::BUTTON_CONFIG_REQUEST] = &RouterDevice::RouterButtonConfigRequest;
  commandTable[PT::EXPANSION_BUTTON_REQUEST] = &RouterDevice::RouterExpansionButtonRequest;
  commandTable[PT::CONFIG_PARAMETERS_REQUEST] = &RouterDevice::RouterConfigParametersRequest;
  commandTable[PT::LOCKED_DEST_REQUEST] = &RouterDevice::RouterLockedDestRequest;
  commandTable[PT::LOCKED_BY_PANEL_REQUEST] = &RouterDevice::RouterLockedByPanelRequest;
  commandTable[PT::PROTECTED_DEST_REQUEST] = &RouterDevice::RouterProtectedDestRequest;
  commandTable[PT::LOCKED_BY_PANEL_NAME_REQUEST] = &RouterDevice::RouterLockedByPanelNameRequest;
  commandTable[PT::STATUS_LOCK_PROTECT_REQUEST] = &RouterDevice::RouterStatusLPRequest;
  commandTable[PT::STATUS_REQUEST] = &RouterDevice::RouterStatusRequest;
  commandTable[PT::CHANGED_STATUS_REQUEST] = &RouterDevice::RouterStatusRequest;
  commandTable[PT::STATUS_WITH_AUDIO_MODES] = &RouterDevice::RouterStatusWithAudioModes;
  commandTable[PT::STATUS_BY_NAME_REQUEST] = &RouterDevice::RouterStatusRequestByName;
  commandTable[PT::STATUS_BY_INDEX_REQUEST] = &RouterDevice::RouterStatusRequestByIndex;
  commandTable[PT::CATEGORY_SIZE_REQUEST] = &RouterDevice::RouterCategorySizeRequest;
  commandTable[PT::CATEGORY_INPUT_REQUEST] = &RouterDevice::RouterCategoryInputRequest;
  commandTable[PT::CATEGORY_OUTPUT_REQUEST] = &RouterDevice::RouterCategoryOutputRequest;
  commandTable[PT::CATEGORY_INPUT_ELEMENT_REQUEST] = &RouterDevice::RouterCategoryInputElementRequest;
  commandTable[PT::CATEGORY_OUTPUT_ELEMENT_REQUEST] = &RouterDevice::RouterCategoryOutputElementRequest;
  commandTable[PT::CATEGORY_INPUT_PACED_REQUEST] = &RouterDevice::RouterCatInputPacedRequest;
  commandTable[PT::CATEGORY_OUTPUT_PACED_REQUEST] = &RouterDevice::RouterCatOutputPacedRequest;
  commandTable[PT::CATEGORY_LEVEL_ELEMENT_REQUEST] = &RouterDevice::RouterCategoryLevelElementRequest;
  commandTable[PT::OVERRIDE_ELEMENT_REQUEST] = &RouterDevice::RouterOverrideElementRequest;
  commandTable[PT::SEQUENCE_INFO_REQUEST] = &RouterDevice::RouterSequenceInfoRequest;
  commandTable[PT::SEQUENCE_NAME_REQUEST] = &RouterDevice::RouterSequenceNameRequest;
  commandTable[PT::SEQUENCE_NAME_ALL_REQUEST] = &RouterDevice::RouterSequenceNameAllRequest;
  commandTable[PT::PATH_CONFIG_REQUEST] = &RouterDevice::RouterPathConfigRequest;
  commandTable[PT::PATH_STATUS_REQUEST] = &RouterDevice::RouterPathStatusRequest;
}

int RouterDevice::InitializeConfiguration() {
  // The serial and the LAN tasks build and renew their devices at once, and the router
  // observer's tables are shared by them all: the configuration is taken in under the
  // observer's mutex and then the device's own, in the order of a command.
  observer->StartResponse();
  rtos::semTake(mutex, rtos::WAIT_FOREVER);
  ConfigureLocked();
  rtos::semGive(mutex);
  observer->StopResponse();
  return 0;
}

void RouterDevice::ConfigureLocked() {
  BoardConfig& config = BoardConfig::Instance();
  SwitcherCpSpecImage* spec = config.GetSwitcherCpSpecImage();
  description = config.GetSwitcherDescriptionImage();
  switcherOutputs = config.GetSwitcherOutputImage();
  switcherInputs = config.GetSwitcherInputImage();
  equivalentBoard = ConfigData::GetMyEquivalentBoardNumber();
  io = DevIOInterface::Create(logicalPanel);
  passwordLevel = spec->GetCpPasswordLevel(logicalPanel);
  switcherLevels = static_cast<std::uint16_t>(description->GetNoSystemLevels());
  logicalLevels = io->GetNoOfLogicalLevels();
  logicalOutputs = io->GetNoOfLogicalOutputs();
  logicalInputs = io->GetNoOfLogicalInputs();
  bool follow = false;
  for (std::uint16_t level = 0; level < switcherLevels; ++level) {
    follow = follow || description->GetFollowLevel(level) != kNoFollow;
  }
  exclusionCapacity = std::max(logicalInputs, logicalOutputs);
  exclusions.assign(switcherLevels, {});
  exclusionReply.assign(exclusionCapacity, 0);
  localPanel = spec->GetLocalPanelNumber(logicalPanel);
  observer->RegisterDevice(this, localPanel, switcherLevels,
                           static_cast<std::uint16_t>(config.GetSwitcherOutputImage()->GetLogicalOutputCount()));
  AudioPairInit();
  bitmapWords = logicalOutputs / 32u + 1u;
  for (int b = 0; b < BITMAPS; ++b) {
    bitmaps[b].assign(bitmapWords, b == CHANGED ? 0xFFFFFFFFu : 0u);
  }
  if (translator != nullptr && translator->Native())
    RegisterAllOutputs();
  accumulator.SetSwitchLimitSize(config.GetPathDataImage()->GetNumberOfGroups() != 0, follow);
  if (translator != nullptr) {
    translator->Restart();
  }
}

ProtocolTranslator::Outcome RouterDevice::DoCommand(const PT::Request& request, BoundaryInt::BoundaryMessage*) {
  currentCommand = request.command;
  running = &request;
  outcome = PT::Outcome{};
  observer->StartResponse();
  rtos::semTake(mutex, rtos::WAIT_FOREVER);
  if (commandDebug == 1) {
    rtos::logMsg("\nDoCommand(0) command = %d", static_cast<int>(currentCommand));
  }
  int result = 0;
  if (currentCommand < PT::PROTOCOL_COMMAND_COUNT) {
    if (Operation operation = commandTable[currentCommand]) {
      result = (this->*operation)();
    } else if (currentCommand == PT::COMMAND_ERROR) {
      accumulator.ResetActors();
      result = -1;
    } else {
      result = -1;
    }
  }
  if (result != 0) {
    // The message is abandoned here (the translator stops parsing it): what it collected is
    // dropped, so its lists go home now instead of waiting in the accumulator for the next
    // message to carry them out.
    accumulator.ResetActors();
    // The replies of the commands before it go out as they are, and the refusal in a reply of
    // its own: each Close sends one.
    response->Close();
    eventId = 0;
    if (request.refusal != nullptr)
      response->AddError(request.refusal);
    response->Close();
    outcome.failed = true;
  }
  rtos::semGive(mutex);
  observer->StopResponse();
  running = nullptr;
  return outcome;
}

void RouterDevice::FinishMessage(const BoundaryInt::BoundaryMessage* message, Acknowledge acknowledge) {
  observer->StartResponse();
  rtos::semTake(mutex, rtos::WAIT_FOREVER);
  // Between messages no command is being run: a status update that comes now is sent as one.
  currentCommand = PT::NO_COMMAND;
  FinishResponse(message, acknowledge);
  rtos::semGive(mutex);
  observer->StopResponse();
}

bool RouterDevice::Arguments(PT::GenericDataType& data) const {
  data = running->arguments;
  return running->decoded;
}

void RouterDevice::FinishResponse(const BoundaryInt::BoundaryMessage* message, Acknowledge asked) {
  const bool trace = finishDebug != 0 && deviceNumber == 0;
  if (trace)
    rtos::logMsg("\nFinishResponse(1)");
  eventId = 0;
  // A board that is not the active board of its frame acts on no take a panel asks of it (the
  // accumulator holds every one back and says so), so none is acknowledged: the panel hears
  // nothing of it, as the standby's other links answer no request. Its queries are answered as
  // ever.
  const bool heldBack = accumulator.TakeSwitchesHeldBack();
  const std::uint32_t result = accumulator.ScheduleActors();
  const bool acknowledge =
      !heldBack && asked == Acknowledge::kAsAsked && message != nullptr && message->acknowledge == 1;
  if ((result & kScheduleFailed) != 0) {
    if (trace)
      rtos::logMsg("\nFinishResponse(2)");
    bsp::kx7000DiagDisplayPost(kDiagScheduling);
    logEvent(Severity::ERROR, Component::AUTOMATION, Effects::AIR, kEventScheduling, {result});
    if (acknowledge && !response->IfMessageOpen()) {
      response->AddResponse(PT::NEGATIVE_ACKNOWLEDGE, nullptr);
    }
  } else if (acknowledge && !response->IfMessageOpen()) {
    if (trace)
      rtos::logMsg("\nFinishResponse(3)");
    response->AddResponse(PT::ACKNOWLEDGE, nullptr);
  }
  response->Close();
}

void RouterDevice::SwitchNotification(RouterStatusList& list) {
  accumulator.EventNotification(list);
}

int RouterDevice::RouterResetDevice() {
  if (accumulator.ClearEvent(0) != 0) {
    Debug("Cannot clear event %d", 0);
    return -1;
  }
  if (RouterObserverDeleteAll() != 0) {
    Debug("Cannot clear event %d", 0);
    return -1;
  }
  for (std::size_t level = 0; level < logicalLevels && level < exclusions.size(); ++level) {
    exclusions[level].clear();
  }
  UnLockUnProtectOutputs();
  return 0;
}

bool RouterDevice::IsCommandLockProtect() const {
  return currentCommand == PT::LOCK || currentCommand == PT::UNLOCK || currentCommand == PT::PROTECT ||
         currentCommand == PT::UNPROTECT;
}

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
      if ((word & (kLocked | kProtected)) != 0 && status.GetResponseCpid() == logicalPanel) {
        ActorAccumulator::SwitchList release{level, kRouterDeviceNone, output, logicalPanel, passwordLevel, kPlainSwitch};
        if ((word & kLocked) != 0) {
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
  ActorAccumulator::SwitchList switches{kRouterDeviceNone,
                                        io->GetLogicalInput(source),
                                        io->GetLogicalOutput(destination),
                                        logicalPanel,
                                        passwordLevel,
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

void RouterDevice::Show() {
  rtos::shellPrintf("\nRouterDevice::SubcribeShow(), dev # %d", deviceNumber);
  rtos::shellPrintf("\nSubscribe By Index  ------------------- \n");
  for (std::uint32_t word : bitmaps[SUBSCRIBED_INDEX]) rtos::shellPrintf("%08x ", word);
  rtos::shellPrintf("\nSubscribe By Name  ------------------- \n");
  for (std::uint32_t word : bitmaps[SUBSCRIBED_NAME]) rtos::shellPrintf("%08x ", word);
}

void RouterDevice::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addVariable("commandDebug", &commandDebug);
  shell.addVariable("finishDebug", &finishDebug);
  shell.addVariable("passwordDebug", &passwordDebug);
  shell.addVariable("controlDebug", &controlDebug);
  shell.addVariable("observerDebug", &observerDebug);
  shell.addVariable("subscribeDebug", &subscribeDebug);
  shell.addVariable("notifyDebug", &notifyDebug);
  shell.addVariable("legacyStatusDebug", &legacyStatusDebug);
}

}  // namespace rc
