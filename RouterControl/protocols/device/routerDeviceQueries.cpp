// The router device's queries: names, sizes, configuration, board and button information,
// locks, protects and status, categories, sequences, overrides and tie-line paths. They read
// the panel's sets and the status and change nothing; long answers go out as several
// records, each a slice the protocol can pace.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/protocols/device/deviceDebug.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

using device::Debug;

namespace {
constexpr std::uint16_t kRouterDeviceQueriesNone = 0xFFFF;
constexpr std::uint16_t kValid = 0x0001;
constexpr std::uint16_t kRouterDeviceQueriesLocked = 0x0002;
constexpr std::uint16_t kRouterDeviceQueriesProtected = 0x0004;
constexpr std::uint16_t kUnconfirmed = 0x0080;
constexpr int kMaxLevel = 96;
constexpr std::uint16_t kSerialPacedLimit = 14;
constexpr std::uint16_t kLanPacedLimit = 260;

bool Wild(std::uint16_t level) {
  return level == 0xFF || level == kRouterDeviceQueriesNone;
}

using PT = ProtocolTranslator;

// Answers a name request for the entry `asked` of `count` (inputs or outputs), or for every
// entry that has a logical number when `asked` is kNone. `logical` gives an entry's logical
// number, `name` that number's name; an entry without one is reported with `bad`.
int AnswerNames(DevIOInterface& io, Response& response, PT::PROTOCOL_COMMAND command, std::uint16_t asked,
                std::uint16_t count, std::uint16_t (DevIOInterface::*logical)(std::uint16_t),
                void (DevIOInterface::*name)(std::uint16_t, char*), const char* bad) {
  auto send = [&](std::uint16_t index, std::uint16_t number) {
    PT::GenericDataType reply{};
    reply.nameElement = {0, 0xFF, 0xFF, index, {}};
    (io.*name)(number, reply.nameElement.name);
    reply.nameElement.name[8] = '\0';
    response.AddResponse(command, &reply);
  };
  if (asked == kRouterDeviceQueriesNone) {
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint16_t number = (io.*logical)(i);
      if (number != kRouterDeviceQueriesNone)
        send(i, number);
    }
    return 0;
  }
  const std::uint16_t number = asked < count ? (io.*logical)(asked) : kRouterDeviceQueriesNone;
  if (number == kRouterDeviceQueriesNone) {
    Debug(bad, asked);
    return -1;
  }
  send(asked, number);
  return 0;
}
}  // namespace

void RouterDevice::ExtendError(std::uint16_t destination) {
  Report(PT::COMMAND_BAD_PARAMETER, ReportedDestination::Requested(destination));
}

// --- Names ---

int RouterDevice::RouterSourceNameRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  return AnswerNames(*io, *response, PT::SOURCE_NAME_REQUEST, data.router.source, logicalInputs,
                     &DevIOInterface::GetLogicalInput, &DevIOInterface::GetLogicalInputName,
                     "Bad source from remote idx = %d");
}

int RouterDevice::RouterDestNameRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  return AnswerNames(*io, *response, PT::DEST_NAME_REQUEST, data.router.destination, logicalOutputs,
                     &DevIOInterface::GetLogicalOutput, &DevIOInterface::GetLogicalOutputName,
                     "Bad destination remote idx = %d");
}

int RouterDevice::RouterLevelNameRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const std::uint16_t asked = data.router.level;
  const std::uint16_t level = asked < logicalLevels ? io->GetLogicalLevel(asked) : kRouterDeviceQueriesNone;
  if (level == kRouterDeviceQueriesNone) {
    Debug("Bad level from remote idx = %d", asked);
    return -1;
  }
  PT::GenericDataType reply{};
  reply.nameElement = {0, 0xFF, asked, 0, {}};
  io->GetLogicalLevelName(level, reply.nameElement.name);
  reply.nameElement.name[8] = '\0';
  response->AddResponse(PT::LEVEL_NAME_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterPanelNameRequest() {
  PT::GenericDataType reply{};
  io->GetLogicalCpName(reply.nameElement.name);
  reply.nameElement.name[8] = '\0';
  response->AddResponse(PT::PANEL_NAME_REQUEST, &reply);
  return 0;
}

std::uint32_t RouterDevice::SetSourceLevelBits(std::uint16_t input) {
  std::uint32_t mask = 0;
  const std::uint16_t levels = std::min<std::uint16_t>(logicalLevels, 32);
  for (std::uint16_t i = 0; i < levels; ++i) {
    const std::uint16_t level = io->GetLogicalLevel(i);
    if (level < kMaxLevel && switcherInputs->GetPhysicalInput(input, level) != kRouterDeviceQueriesNone)
      mask |= 1u << i;
  }
  return mask;
}

std::uint32_t RouterDevice::SetDestLevelBits(std::uint16_t destination) {
  std::uint32_t mask = 0;
  const std::uint16_t output = io->GetLogicalOutput(destination);
  const std::uint16_t levels = std::min<std::uint16_t>(logicalLevels, 32);
  for (std::uint16_t i = 0; i < levels; ++i) {
    const std::uint16_t level = io->GetLogicalLevelWO(i, destination);
    if (level < kMaxLevel && switcherOutputs->GetPhysicalOutput(output, level) != kRouterDeviceQueriesNone)
      mask |= 1u << i;
  }
  return mask;
}

int RouterDevice::NameAll(bool sources) {
  const PT::PROTOCOL_COMMAND command = sources ? PT::SOURCE_NAME_ALL_REQUEST : PT::DEST_NAME_ALL_REQUEST;
  const std::uint16_t size = sources ? logicalInputs : logicalOutputs;
  PT::GenericDataType data{};
  PT::NameList& list = data.nameList;
  std::uint16_t total = size;
  for (std::uint16_t i = 0; i < size; ++i) {
    const std::uint16_t logical = sources ? io->GetLogicalInput(i) : io->GetLogicalOutput(i);
    if (logical == kRouterDeviceQueriesNone) {
      if (total > 0)
        --total;
      continue;
    }
    PT::NameList::Element& e = list.elements[list.count++];
    e.index = i;
    e.levelMask = sources ? SetSourceLevelBits(logical) : SetDestLevelBits(i);
    if (sources) {
      io->GetLogicalInputName(logical, e.name);
    } else {
      io->GetLogicalOutputName(logical, e.name);
    }
    e.name[8] = '\0';
    if (list.count == PT::kNameListElements) {
      list.total = total;
      response->AddResponse(command, &data);
      const std::uint16_t next = static_cast<std::uint16_t>(list.first + PT::kNameListElements);
      list = PT::NameList{};
      list.first = next;
    }
  }
  if (list.count > 0) {
    list.total = total;
    response->AddResponse(command, &data);
  }
  return 0;
}

int RouterDevice::RouterSourceNameAllRequest() {
  return NameAll(true);
}

int RouterDevice::RouterDestNameAllRequest() {
  return NameAll(false);
}

int RouterDevice::RouterLevelNameAllRequest() {
  PT::GenericDataType data{};
  PT::NameList& list = data.nameList;
  for (std::uint16_t i = 0; i < logicalLevels; ++i) {
    PT::NameList::Element& e = list.elements[list.count++];
    e.index = i;
    const std::uint16_t level = io->GetLogicalLevel(i);
    if (level != kRouterDeviceQueriesNone)
      io->GetLogicalLevelName(level, e.name);
    e.name[8] = '\0';
    if (list.count == PT::kLevelNameListElements) {
      list.total = logicalLevels;
      response->AddResponse(PT::LEVEL_NAME_ALL_REQUEST, &data);
      const std::uint16_t next = static_cast<std::uint16_t>(i + 1);
      list = PT::NameList{};
      list.first = next;
    }
  }
  if (list.count > 0) {
    list.total = logicalLevels;
    response->AddResponse(PT::LEVEL_NAME_ALL_REQUEST, &data);
  }
  return 0;
}

// --- Sizes and configuration ---

int RouterDevice::RouterConfigurationRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const std::uint16_t asked = data.router.level;
  if (!Wild(asked) && asked >= logicalLevels) {
    Debug("Bad level from remote idx = %d", asked);
    return -1;
  }
  const std::uint16_t first = Wild(asked) ? 0 : asked;
  const std::uint16_t last = Wild(asked) ? logicalLevels : static_cast<std::uint16_t>(asked + 1);
  for (std::uint16_t i = first; i < last; ++i) {
    const std::uint16_t level = io->GetLogicalLevel(i);
    PT::GenericDataType reply{};
    reply.configuration.level = i;
    reply.configuration.lastInput = static_cast<std::uint16_t>(description->GetNoOfInp(level) - 1);
    reply.configuration.lastOutput = static_cast<std::uint16_t>(description->GetNoOfOutp(level) - 1);
    response->AddResponse(PT::CONFIGURATION_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterMatrixSizeRequest() {
  PT::GenericDataType reply{};
  reply.matrixSize.levels = logicalLevels;
  reply.matrixSize.inputs = logicalInputs;
  reply.matrixSize.outputs = logicalOutputs;
  response->AddResponse(PT::MATRIX_SIZE_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterAudioPairsRequest() {
  PT::GenericDataType reply{};
  reply.audioPairs.count = static_cast<std::uint8_t>(audioPairCount);
  for (std::uint16_t i = 0; i < audioPairCount; ++i) {
    reply.audioPairs.pairs[i][0] = static_cast<std::uint8_t>(audioPairs[i].first);
    reply.audioPairs.pairs[i][1] = static_cast<std::uint8_t>(audioPairs[i].second);
  }
  response->AddResponse(PT::AUDIO_PAIRS_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterPasswordLevelRequest() {
  PT::GenericDataType reply{};
  reply.password.level = static_cast<std::uint8_t>(passwordLevel);
  response->AddResponse(PT::PASSWORD_LEVEL_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterBoardInfoRequest() {
  const NetworkDescriptionImage* network = BoardConfig::Instance().GetNetworkDescriptionImage();
  const auto boards = static_cast<std::uint16_t>(network->GetNumberOfBoards());
  auto* legacy = dynamic_cast<LegacyTask*>(LegacyTaskInt::Instance());
  for (std::uint16_t b = 0; b < boards; ++b) {
    PT::GenericDataType reply{};
    PT::BoardInfoElement& info = reply.boardInfo;
    // A board without an entry in the legacy link's table (none before the link has heard
    // it) reports flag and tick count 0.
    if (legacy != nullptr && b < legacy->NumberOfBoards()) {
      LegacyTask::BoardInfo heard;
      legacy->GetBoardInfo(b, heard);
      info.legacy = static_cast<std::uint8_t>((heard.activeState >> 12) & 1);
      info.ticks = heard.upTime;
    }
    info.boards = boards;
    info.board = b;
    info.equivalent = network->GetEquivalentBoardNo(b);
    io->GetBoardInfo(info);
    response->AddResponse(PT::BOARD_INFO_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterButtonConfigRequest() {
  std::uint16_t buttons = 0;
  io->GetNumberOfButtons(buttons);
  for (std::uint16_t b = 0; b < buttons; ++b) {
    PT::GenericDataType reply{};
    reply.buttonConfig.button = b;
    io->GetButtonConfig(reply.buttonConfig);
    response->AddResponse(PT::BUTTON_CONFIG_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterExpansionButtonRequest() {
  PT::GenericDataType data{};
  data.expansion.index = kRouterDeviceQueriesNone;
  if (Arguments(data)) {
    io->GetExpansionButton(data.expansion);
    response->AddResponse(PT::EXPANSION_BUTTON_REQUEST, &data);
  }
  return 0;
}

int RouterDevice::RouterConfigParametersRequest() {
  PT::GenericDataType reply{};
  io->GetConfigParameters(reply.configSet);
  response->AddResponse(PT::CONFIG_PARAMETERS_REQUEST, &reply);
  return 0;
}

// --- Locks, protects and status ---

int RouterDevice::LockProtectFamily() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0)
    return -1;
  const std::uint16_t levels = wildLevel ? logicalLevels : 1;
  const std::uint16_t destinations = wildDestination ? logicalOutputs : 1;
  for (std::uint16_t li = 0; li < levels; ++li) {
    const std::uint16_t levelIndex = wildLevel ? li : params.level;
    for (std::uint16_t di = 0; di < destinations; ++di) {
      const std::uint16_t d = wildDestination ? di : params.destination;
      const std::uint16_t level = io->GetLogicalLevelWO(levelIndex, d);
      if (level == kRouterDeviceQueriesNone) {
        if (!wildLevel)
          return -1;
        continue;
      }
      const std::uint16_t output = io->GetLogicalOutput(d);
      if (output == kRouterDeviceQueriesNone) {
        if (!wildDestination)
          return -1;
        continue;
      }
      RCData record;
      record.SetLevel(level);
      record.SetOutput(output);
      record.SetInput(kRouterDeviceQueriesNone);
      record.SetResponseCpid(kRouterDeviceQueriesNone);
      if (LookUp(record) != 0)
        Debug("Error geting logical output status", output);
      const std::uint16_t word = record.GetStatus();
      const bool mine = record.GetResponseCpid() == logicalPanel;
      PT::GenericDataType reply{};
      PT::RouterStatus& r = reply.status;
      r.matrix = params.matrix;
      r.level = levelIndex;
      r.source = io->GetRemoteInputIndex(record.GetInput());
      r.destination = d;
      switch (currentCommand) {
        case PT::LOCKED_DEST_REQUEST:
          r.confirmed = (word & kRouterDeviceQueriesLocked) != 0 ? 1 : 0;
          break;
        case PT::PROTECTED_DEST_REQUEST:
          r.confirmed = (word & kRouterDeviceQueriesProtected) != 0 ? 1 : 0;
          break;
        default:
          r.confirmed = (word & kRouterDeviceQueriesLocked) != 0 ? (mine ? 2 : 1) : 0;
          r.status = (word & kRouterDeviceQueriesProtected) != 0 ? (mine ? 2 : 1) : 0;
          break;
      }
      response->AddResponse(currentCommand, &reply);
    }
  }
  return 0;
}

int RouterDevice::RouterLockedByPanelNameRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const PT::RouterParameters params = data.router;
  const bool allLevels = params.level == 0xFF;
  const std::uint16_t d = params.destination;
  if (d == kRouterDeviceQueriesNone || d >= logicalOutputs || io->GetLogicalOutput(d) == kRouterDeviceQueriesNone) {
    ExtendError(d);
    return -1;
  }
  const std::uint16_t output = io->GetLogicalOutput(d);
  const std::uint16_t count = allLevels ? io->GetNoOfLogLevelsWO(d) : 1;
  for (std::uint16_t i = 0; i < count; ++i) {
    // A single level answers as the level asked.
    const std::uint16_t levelIndex = allLevels ? i : params.level;
    const std::uint16_t level = io->GetLogicalLevelWO(levelIndex, d);
    if (level == kRouterDeviceQueriesNone) {
      if (!allLevels) {
        ExtendError(d);
        return -1;
      }
      continue;
    }
    RCData record;
    record.SetLevel(level);
    record.SetOutput(output);
    record.SetInput(kRouterDeviceQueriesNone);
    record.SetResponseCpid(kRouterDeviceQueriesNone);
    if (LookUp(record) != 0)
      Debug("Error Getting Logical STATUS", output);
    const std::uint16_t word = record.GetStatus();
    PT::GenericDataType reply{};
    PT::RouterStatus& r = reply.status;
    r.matrix = params.matrix;
    r.level = levelIndex;
    r.source = io->GetRemoteInputIndex(record.GetInput());
    r.destination = d;
    r.confirmed = (word & kRouterDeviceQueriesLocked) != 0 ? 1 : (word & kRouterDeviceQueriesProtected) != 0 ? 2 : 0;
    r.holder = record.GetResponseCpid();
    io->GetCpName(r.holder, r.holderName);
    r.holderName[8] = '\0';
    response->AddResponse(PT::LOCKED_BY_PANEL_NAME_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterStatusLPRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const PT::RouterParameters params = data.router;
  const bool allDestinations = params.destination == kRouterDeviceQueriesNone;
  const bool allLevels = params.level == 0xFF;
  const std::uint16_t first = allDestinations ? 0 : params.destination;
  const std::uint16_t last = allDestinations ? logicalOutputs : static_cast<std::uint16_t>(params.destination + 1);
  for (std::uint16_t d = first; d < last; ++d) {
    const std::uint16_t output = d < logicalOutputs ? io->GetLogicalOutput(d) : kRouterDeviceQueriesNone;
    if (output == kRouterDeviceQueriesNone) {
      if (!allDestinations) {
        ExtendError(d);
        return -1;
      }
      continue;
    }
    const std::uint16_t levels = allLevels ? io->GetNoOfLogLevelsWO(d) : 1;
    for (std::uint16_t i = 0; i < levels; ++i) {
      const std::uint16_t levelIndex = allLevels ? i : params.level;
      const std::uint16_t level = io->GetLogicalLevelWO(levelIndex, d);
      if (level == kRouterDeviceQueriesNone) {
        if (!allLevels) {
          ExtendError(d);
          return -1;
        }
        continue;
      }
      RCData record;
      record.SetLevel(level);
      record.SetOutput(output);
      if (LookUp(record) != 0)
        continue;
      const std::uint16_t word = record.GetStatus();
      PT::GenericDataType reply{};
      PT::RouterStatus& r = reply.status;
      r.matrix = params.matrix;
      r.level = levelIndex;
      r.source = io->GetRemoteInputIndex(record.GetInput());
      r.destination = d;
      r.status = word & 0x78F;
      r.indicator = (word & (kRouterDeviceQueriesLocked | kRouterDeviceQueriesProtected)) != 0 ? 2
                    : (word & kValid) != 0                                                     ? 1
                                                                                               : 0;
      r.holder = record.GetResponseCpid();
      if (r.indicator == 2) {
        io->GetCpName(r.holder, r.holderName);
        r.holderName[8] = '\0';
      }
      response->AddResponse(PT::STATUS_LOCK_PROTECT_REQUEST, &reply);
    }
  }
  return 0;
}

int RouterDevice::RouterStatusRequest() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  PT::RouterParameters params = data.router;
  const bool allLevels = Wild(params.level);
  const bool allDestinations = params.destination == kRouterDeviceQueriesNone;
  if (!allLevels && !allDestinations)
    return AddStatusResponse(params, false);
  if (!allLevels) {
    for (std::uint16_t d = 0; d < logicalOutputs; ++d) {
      params.destination = d;
      if (AddStatusResponse(params, false) != 0)
        return -1;
    }
    return 0;
  }
  const std::uint16_t first = allDestinations ? 0 : params.destination;
  const std::uint16_t last = allDestinations ? logicalOutputs : static_cast<std::uint16_t>(params.destination + 1);
  for (std::uint16_t d = first; d < last; ++d) {
    const std::uint16_t levels = io->GetNoOfLogLevelsWO(d);
    for (std::uint16_t i = 0; i < levels; ++i) {
      params.level = i;
      params.destination = d;
      AddStatusResponse(params, false);
    }
  }
  return 0;
}

int RouterDevice::RouterStatusWithAudioModes() {
  PT::RouterParameters params{};
  if (RouterArguments(params, nullptr) != 0 || wildLevel || wildDestination)
    return -1;
  const std::uint16_t level = io->GetLogicalLevelWO(params.level, params.destination);
  const std::uint16_t output = io->GetLogicalOutput(params.destination);
  if (level == kRouterDeviceQueriesNone || output == kRouterDeviceQueriesNone)
    return -1;
  RCData record;
  record.SetLevel(level);
  record.SetOutput(output);
  if (logicalStatus == nullptr || logicalStatus->GetLogicalOutputStatus(record, true) != 0)
    return -1;
  const std::uint16_t word = record.GetStatus();
  PT::GenericDataType reply{};
  PT::RouterStatus& r = reply.status;
  r.matrix = params.matrix;
  r.level = params.level;
  r.source = io->GetRemoteInputIndex(record.GetInput());
  r.destination = params.destination;
  r.confirmed = (word & kUnconfirmed) == 0 ? 1 : 0;
  r.status = word;
  r.audioMode = (word & 0x0100) != 0 ? 4 : (word & 0x0200) != 0 ? 3 : 0;
  response->AddResponse(PT::SDAM, &reply);
  return 0;
}

int RouterDevice::RouterStatusRequestByName() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  data.name.name[8] = '\0';
  const bool all = data.name.name[0] == '\0';
  std::uint16_t first = 0, last = logicalOutputs;
  if (!all) {
    first = DestinationByName(data.name.name);
    if (first == kRouterDeviceQueriesNone)
      return -1;
    last = static_cast<std::uint16_t>(first + 1);
  }
  DestinationStatusReplies(first, last, all, data.name.levelSelector, true);
  return 0;
}

int RouterDevice::RouterStatusRequestByIndex() {
  PT::GenericDataType data{};
  if (!Arguments(data))
    return -1;
  const std::uint16_t askedLevel = data.router.level;
  const std::uint16_t asked = data.router.destination;
  const bool all = asked == kRouterDeviceQueriesNone;
  if (!all && asked >= logicalOutputs)
    return -1;
  const std::uint16_t first = all ? 0 : asked;
  const std::uint16_t last = all ? logicalOutputs : static_cast<std::uint16_t>(asked + 1);
  DestinationStatusReplies(first, last, all, askedLevel == kRouterDeviceQueriesNone ? -1 : askedLevel, false);
  return 0;
}

void RouterDevice::DestinationStatusReplies(std::uint16_t first, std::uint16_t last, bool all,
                                            std::int32_t levelSelector, bool byName) {
  std::uint16_t destinations = 1, changedCount = 1;
  if (all) {
    if (translator->ChangeOverride())
      SetAllDestChanged();
    destinations = logicalOutputs;
    changedCount = 0;
    for (std::uint16_t d = 0; d < logicalOutputs; ++d) changedCount += TstDestChanged(d) ? 1 : 0;
  }
  PT::GenericDataType reply{};
  PT::DestinationStatus& r = reply.destinationStatus;
  for (std::uint16_t d = first; d < last; ++d) {
    r = PT::DestinationStatus{};
    r.destination = d;
    r.destinations = destinations;
    r.changedCount = changedCount;
    r.changed = all ? (TstDestChanged(d) ? 1 : 0) : 1;
    if (all)
      ClrDestChanged(d);
    DestinationStatusRecord(r, d, levelSelector, byName ? kStatusByName : kStatusByIndex);
    response->AddResponse(byName ? PT::STATUS_BY_NAME_REQUEST : PT::STATUS_BY_INDEX_REQUEST, &reply);
  }
}

// --- Categories ---

int RouterDevice::RouterCategorySizeRequest() {
  PT::GenericDataType reply{};
  io->GetNoOfCategories(reply.categorySize);
  response->AddResponse(PT::CATEGORY_SIZE_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterCategoryInputRequest() {
  PT::CategorySizeParameters size{};
  io->GetNoOfCategories(size);
  for (std::uint16_t c = 0; c < size.inputCategories; ++c) {
    PT::GenericDataType reply{};
    reply.category.category = c;
    io->GetInputCategory(reply.category);
    response->AddResponse(PT::CATEGORY_INPUT_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterCategoryOutputRequest() {
  PT::CategorySizeParameters size{};
  io->GetNoOfCategories(size);
  for (std::uint16_t c = 0; c < size.outputCategories; ++c) {
    PT::GenericDataType reply{};
    reply.category.category = c;
    io->GetOutputCategory(reply.category);
    response->AddResponse(PT::CATEGORY_OUTPUT_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::CategoryElements(bool inputs, bool paced) {
  PT::GenericDataType data{};
  Arguments(data);
  const std::uint16_t category = data.index.first;
  const std::uint16_t offset = paced ? data.index.second : 0;
  PT::CategorySizeParameters size{};
  io->GetNoOfCategories(size);
  if (category >= (inputs ? size.inputCategories : size.outputCategories))
    return 0;
  PT::CategoryElement record{};
  record.category = category;
  if (inputs) {
    io->GetInputCategory(record);
  } else {
    io->GetOutputCategory(record);
  }
  const std::uint32_t limit = !paced ? record.count : translator->CpLanType() ? kLanPacedLimit : kSerialPacedLimit;
  std::uint32_t tried = 0;
  for (std::uint32_t k = offset; k < record.count && tried < limit; ++k, ++tried) {
    PT::GenericDataType reply{};
    const auto index = static_cast<std::uint16_t>(record.first + k);
    if (inputs) {
      reply.categoryIO.index = index;
      if (io->GetCategoryInputElement(reply.categoryIO) == 0)
        response->AddResponse(PT::CATEGORY_INPUT_ELEMENT_REQUEST, &reply);
    } else {
      reply.categoryOutput.index = index;
      if (io->GetCategoryOutputElement(reply.categoryOutput) == 0)
        response->AddResponse(PT::CATEGORY_OUTPUT_ELEMENT_REQUEST, &reply);
    }
  }
  return 0;
}

int RouterDevice::RouterCategoryLevelElementRequest() {
  unsigned long elements = 0;
  io->GetNoOfLevelElements(elements);
  std::vector<char> names(static_cast<std::size_t>(PT::kLevelNames) * 8);
  for (unsigned long i = 0; i < elements; ++i) {
    PT::CategoryLevelElement record{};
    record.levelElement = static_cast<std::uint16_t>(i);
    record.names = names.data();
    if (io->GetCategoryLevelElement(record) != 0)
      continue;
    const std::uint16_t count = std::min<std::uint16_t>(record.count, PT::kLevelNames);
    for (std::uint16_t sent = 0; sent < count;) {
      const auto slice = std::min<std::uint16_t>(PT::kNameSlice, static_cast<std::uint16_t>(count - sent));
      PT::GenericDataType reply{};
      reply.categoryLevel = record;
      reply.categoryLevel.count = count;
      reply.categoryLevel.carried = slice;
      reply.categoryLevel.first = sent;
      reply.categoryLevel.names = names.data() + 8 * sent;
      response->AddResponse(PT::CATEGORY_LEVEL_ELEMENT_REQUEST, &reply);
      sent = static_cast<std::uint16_t>(sent + slice);
    }
  }
  return 0;
}

// --- Overrides and sequences ---

int RouterDevice::RouterOverrideElementRequest() {
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t overrides = spec->GetNoOfOverrides(logicalPanel);
  PT::GenericDataType reply{};
  if (overrides == 0) {
    response->AddResponse(PT::OVERRIDE_ELEMENT_REQUEST, &reply);
    return 0;
  }
  // The image copies every name it holds: room for all of them, of which 128 at most go out.
  std::vector<char> names(static_cast<std::size_t>(overrides) * 8 + 8);
  spec->GetOverrideNames(logicalPanel, 0, names.data());
  const std::uint16_t total = std::min<std::uint16_t>(overrides, PT::kMaxOverrideNames);
  for (std::uint16_t sent = 0; sent < total;) {
    const auto slice = std::min<std::uint16_t>(PT::kNameSlice, static_cast<std::uint16_t>(total - sent));
    reply.overrides = {0, total, slice, sent, names.data() + 8 * sent};
    response->AddResponse(PT::OVERRIDE_ELEMENT_REQUEST, &reply);
    sent = static_cast<std::uint16_t>(sent + slice);
  }
  return 0;
}

int RouterDevice::RouterSequenceInfoRequest() {
  PT::GenericDataType reply{};
  reply.index.first = BoardConfig::Instance().GetSwitcherCpSpecImage()->GetNoOfSequences(logicalPanel);
  response->AddResponse(PT::SEQUENCE_INFO_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterSequenceNameRequest() {
  PT::GenericDataType data{};
  Arguments(data);
  const std::uint16_t sequence = data.index.first;
  PT::GenericDataType reply{};
  reply.sequence.index = sequence;
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  if (sequence < spec->GetNoOfSequences(logicalPanel)) {
    char name[16] = {};
    spec->GetSequenceName(logicalPanel, sequence, name);
    std::memcpy(reply.sequence.name, name, 8);
  }
  response->AddResponse(PT::SEQUENCE_NAME_REQUEST, &reply);
  return 0;
}

int RouterDevice::RouterSequenceNameAllRequest() {
  const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
  const std::uint16_t sequences = spec->GetNoOfSequences(logicalPanel);
  PT::GenericDataType reply{};
  PT::SequenceNameList& list = reply.sequenceNames;
  for (std::uint16_t q = 0; q < sequences; ++q) {
    char name[16] = {};
    spec->GetSequenceName(logicalPanel, q, name);
    std::memcpy(list.names[list.count++], name, 8);
    if (list.count == PT::kNameSlice) {
      list.total = sequences;
      response->AddResponse(PT::SEQUENCE_NAME_ALL_REQUEST, &reply);
      list = PT::SequenceNameList{};
      list.first = static_cast<std::uint16_t>(q + 1);
    }
  }
  if (list.count > 0) {
    list.total = sequences;
    response->AddResponse(PT::SEQUENCE_NAME_ALL_REQUEST, &reply);
  }
  return 0;
}

// --- Tie-line paths ---

int RouterDevice::RouterPathConfigRequest() {
  const PathDataImage* paths = BoardConfig::Instance().GetPathDataImage();
  const auto groups = static_cast<std::uint16_t>(paths->GetNumberOfGroups());
  PT::GenericDataType reply{};
  PT::PathDataParameters& p = reply.pathData;
  if (groups == 0) {
    p.sourceLevel = p.destinationLevel = kRouterDeviceQueriesNone;
    response->AddResponse(PT::PATH_CONFIG_REQUEST, &reply);
    return 0;
  }
  for (std::uint16_t g = 0; g < groups; ++g) {
    p = PT::PathDataParameters{};
    p.groups = groups;
    p.group = g;
    p.tieLines = paths->GetGroupCount(g);
    const std::uint16_t sourceLevel = paths->GetSourceLevel(g);
    const std::uint16_t destinationLevel = paths->GetDestinationLevel(g);
    p.sourceLevel = io->GetRemoteLevelIndex(sourceLevel);
    p.destinationLevel = io->GetRemoteLevelIndex(destinationLevel);
    io->GetGroupName(p);
    io->GetSwitcherName(sourceLevel, p.sourceSwitcher);
    p.sourceSwitcher[8] = '\0';
    io->GetSwitcherName(destinationLevel, p.destinationSwitcher);
    p.destinationSwitcher[8] = '\0';
    response->AddResponse(PT::PATH_CONFIG_REQUEST, &reply);
  }
  return 0;
}

int RouterDevice::RouterPathStatusRequest() {
  PT::GenericDataType data{};
  Arguments(data);
  const std::uint16_t group = data.index.first;
  const PathDataImage* paths = BoardConfig::Instance().GetPathDataImage();
  PathManager* manager = PathManager::Instance();
  if (manager == nullptr || paths->GetNumberOfGroups() == 0 || group >= paths->GetNumberOfGroups())
    return -1;
  std::vector<std::uint32_t> mask(manager->SetWords());
  std::vector<std::uint16_t> values(PT::kPathStatusSlice);
  const std::uint16_t tieLines = paths->GetGroupCount(group);
  for (std::uint16_t t = 0; t < tieLines; ++t) {
    std::fill(mask.begin(), mask.end(), 0u);
    PathManager::PMTieLineStatus s;
    s.group = group;
    s.tieLine = t;
    s.outputs = mask.data();
    if (manager->GetTieLineStatus(s) != 0)
      continue;
    PT::GenericDataType reply{};
    PT::PathStatus& r = reply.pathStatus;
    r.group = group;
    r.tieLine = t;
    r.users = s.outputCount;
    r.status = s.result;
    r.source = io->GetRemoteInputIndex(s.currentInput);
    r.outputs = values.data();
    if (s.outputCount == 0) {
      response->AddResponse(PT::PATH_STATUS_REQUEST, &reply);
      continue;
    }
    for (std::size_t w = 0; w < mask.size(); ++w) {
      for (std::uint32_t b = 0; b < 32; ++b) {
        if ((mask[w] & (1u << b)) == 0)
          continue;
        const auto output = static_cast<std::uint16_t>(w * 32 + b);
        std::uint16_t value = io->GetRemoteOutputIndex(output);
        if (value == kRouterDeviceQueriesNone) {
          char name[16] = {};
          switcherOutputs->GetLogicalOutputName(output, name);
          if (std::strncmp(name, "__G", 3) == 0) {
            // A gateway output: its group from the name's fourth character on, its tie line
            // from the seventh.
            const int g = std::atoi(name + 3);
            const int line = std::strlen(name) > 6 ? std::atoi(name + 6) : 0;
            value = static_cast<std::uint16_t>(0x8000 + (g & 0x3F) * 256 + (line & 0xFF));
          }
        }
        values[r.count++] = value;
        if (r.count == PT::kPathStatusSlice) {
          response->AddResponse(PT::PATH_STATUS_REQUEST, &reply);
          r.sent = static_cast<std::uint16_t>(r.sent + PT::kPathStatusSlice);
          r.count = 0;
        }
      }
    }
    if (r.count > 0)
      response->AddResponse(PT::PATH_STATUS_REQUEST, &reply);
  }
  return 0;
}

}  // namespace rc
