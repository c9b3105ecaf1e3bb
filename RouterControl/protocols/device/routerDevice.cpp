// The router device of a control panel: its parser and configuration, the running of a
// command and the finishing of its message and answer, its reset and its shell commands.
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
  // What a board that is not its frame's active one does with the command is the standby
  // rule's, by the way the panel's requests come: a command it does not carry out is neither
  // run nor answered, and the message's answer acknowledges nothing.
  const ControlProtocol protocol = translator != nullptr ? translator->Protocol() : ControlProtocol::kEsSerial;
  if (StandbyStepFor(protocol, PT::ChangesFrame(currentCommand), accumulator.BoardActive()) != StandbyStep::kCarryOut) {
    accumulator.NoteHeldBack();
    if (commandDebug == 1)
      rtos::logMsg("\nDoCommand(1) command %d held back: this board is a standby", static_cast<int>(currentCommand));
    rtos::semGive(mutex);
    observer->StopResponse();
    running = nullptr;
    return outcome;
  }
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
  // A board that is not the active board of its frame acts on no take, lock, unlock, protect,
  // unprotect or salvo a panel asks of it (the accumulator holds every one back and says so), so
  // none is acknowledged: the panel hears nothing of it, as the standby's other links answer no
  // request. Its queries are answered as ever.
  const bool heldBack = accumulator.TakeRequestsHeldBack();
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
  // The answers are made from the status table: under its entries lock, taken before the
  // device's own.
  rtos::LockGuard entries(Status::EntriesLock());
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