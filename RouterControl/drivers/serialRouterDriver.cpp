#include "RouterControl/drivers/serialRouterDriver.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/driverCommands.h"
#include "RouterControl/drivers/legacy/partnerTable.h"
#include "RouterControl/drivers/remoteStatusReport.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/switching/outboundHold.h"

namespace rc {

std::int32_t serialRefreshBypass = 0;
std::int32_t serialRefreshDebug = 0;
std::int32_t serialGSDebug = 0;
std::int32_t serialUpdateDebug = 0;
std::int32_t GetProbelProtectsOnStartup = 0;
std::uint32_t startTime = 0;
std::uint32_t endTime = 0;

SerialRouterDriver* SerialRouterDriver::thisInstance = nullptr;

namespace {

using PSS = Status::PhysicalStatusStruct;
using Mode = SerialRouterControl::SWITCH_MODE;
constexpr std::uint16_t kSerialRouterDriverNone = 0xFFFF;
constexpr std::uint16_t kQueueFullEvent = 126;

// A serial driver letter: its protocol code, the name shown, whether the refresh covers it.
struct Letter {
  char letter;
  char protocol;
  const char* name;
  bool refreshed;
};
constexpr Letter kLetters[] = {
    {'A', 'X', "Alpha", true},    {'D', 'R', "DataTek", true},     {'E', '3', "SMPTE ES", true},
    {'G', 'P', "Native", false},  {'H', 'Z', "Lumbard", true},     {'N', '\\', "Nvision", false},
    {'P', '^', "SW-P-08", false}, {'U', 'S', "Utah", true},        {'u', 'S', "Utah", true},
    {'X', 'U', "Welkin", true},   {'s', 'Y', "Welkin Star", true}, {'t', '2', "Pellam", false},
};

const Letter* FindLetter(char letter) {
  for (const Letter& l : kLetters) {
    if (l.letter == letter)
      return &l;
  }
  return nullptr;
}

// Letters the periodic refresh skips.
bool RefreshSkips(char letter) {
  return std::strchr("GNStPx", letter) != nullptr && letter != '\0';
}

void QueueFull(std::uint16_t physicalLevel) {
  bsp::kx7000DiagDisplayPost(kQueueFullEvent);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, kQueueFullEvent, {physicalLevel});
}

RCData Request(std::uint16_t input, std::uint16_t output, std::uint16_t level) {
  RCData request;
  request.SetPhysicalInput(input);
  request.SetPhysicalOutput(output);
  request.SetPhysicalLevel(level);
  return request;
}

}  // namespace

const char* decodeDriverType(char letter) {
  const Letter* l = FindLetter(letter);
  return l != nullptr ? l->name : "";
}

SerialRouterDriver* SerialRouterDriver::Instance() {
  if (thisInstance == nullptr)
    new SerialRouterDriver;
  return thisInstance;
}

SerialRouterDriver::SerialRouterDriver() {
  RTOS_ASSERT(thisInstance == (SerialRouterDriver*)0);
  thisInstance = this;
  BoardConfig& config = BoardConfig::Instance();
  network = config.GetNetworkDescriptionImage();
  protocols = config.GetSerialProtocolImage();
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
  InitLevelPortTable();
  InitSerialDrivers();
}

SerialRouterDriver::~SerialRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
}

char SerialRouterDriver::Letter(std::uint16_t level) const {
  return level < numberOfLevels ? description->GetDriverType(level) : ' ';
}

char SerialRouterDriver::ConvertToProtocolType(std::uint16_t level) const {
  const ::rc::Letter* l = FindLetter(Letter(level));
  return l != nullptr ? l->protocol : static_cast<char>(SerialProtocolImage::kNoProtocol);
}

void SerialRouterDriver::InitLevelPortTable() {
  levelPort.assign(numberOfLevels, kNoSerial);
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    const char code = ConvertToProtocolType(level);
    if (code != static_cast<char>(SerialProtocolImage::kNoProtocol))
      levelPort[level] = protocols->GetPortNoDrvType(static_cast<unsigned char>(code));
  }
}

bool SerialRouterDriver::HandOn(std::uint16_t port, const RCData& entry, Mode mode, bool (&marked)[16]) {
  SerialRouterControl* control = SerialRouterControl::ForPort(port);
  if (control == nullptr)
    return true;  // no control on the port (no card): nothing leaves
  if (control->AddTake(entry, mode) != 0) {
    QueueFull(entry.GetPhysicalLevel());
    return false;
  }
  marked[port] = true;
  Handed(entry, mode);
  return true;
}

void SerialRouterDriver::Handed(const RCData& entry, Mode mode) {
  // A standby's control drops what is not a start-up request: nothing of it is answered.
  if (mode == SerialRouterControl::TAKE || mode == SerialRouterControl::REFRESH)
    owed.Handed(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
}

void SerialRouterDriver::SendMarked(const bool (&marked)[16], Mode mode) {
  for (int port = 0; port < SerialRouterControl::kPorts; ++port) {
    if (!marked[port])
      continue;
    if (SerialRouterControl* control = SerialRouterControl::ForPort(port))
      control->SendRemoteSwitches(mode);
    busy = 0;
  }
}

void SerialRouterDriver::DoSwitch(RCDataList& list) {
  std::lock_guard lock(mutex);
  list.serialWaitCount = 0;
  bool marked[16] = {};
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    const std::uint16_t level = entry.GetLevel();
    if (!Served(entry) || level >= numberOfLevels)
      continue;
    PSS* physical = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (physical == nullptr) {
      // Not an output of this board's table: neither sent nor recorded.
      entry.SetResponse(E_INVALID);
      continue;
    }
    const std::uint16_t port = levelPort[level];
    if (port < SerialRouterControl::kPorts && !HandOn(port, entry, SerialRouterControl::TAKE, marked)) {
      // The queue is full: this take and the rest of the port's work in this list are not
      // made, and their requesters are told so. What was queued leaves with the next reply.
      for (int k = i; k < count; ++k) {
        if (Served(list.rcData[k]))
          list.rcData[k].SetResponse(E_FULL);
      }
      return;
    }
    ++takesSent;
    if (physical->input != static_cast<std::int16_t>(entry.GetPhysicalInput()) ||
        (physical->status & Status::TAKE) == 0 || entry.GetInput() != physical->logicalInput) {
      physical->status |= Status::CHANGED;
    }
    physical->status |= Status::TAKE | Status::PENDING;
    physical->status = WithBit(physical->status, Status::UNCONFIRM, !confirmAll);
    physical->input = static_cast<std::int16_t>(entry.GetPhysicalInput());
    physical->logicalInput = inputs->FindDirectInput(level, entry.GetInput());
    physical->virtualInput = entry.GetVirtualInput();
    physical->cpid = list.cpid;
    physical->response = 0;
    entry.SetResponseCpid(list.cpid);
    if (debug) {
      rtos::logMsg("SerialRouterDriver::DoSwitch port %d lvl %d out %d in %d\n", port, entry.GetPhysicalLevel(),
                   entry.GetPhysicalOutput(), entry.GetPhysicalInput());
    }
  }
  // The sixteen marks read as two words: whether any port was marked.
  std::uint64_t marks[2];
  static_assert(sizeof(marked) == sizeof(marks));
  std::memcpy(marks, marked, sizeof(marks));
  if ((marks[0] | marks[1]) == 0) {
    // No take of this list went to a serial router: nothing to send.
  } else if (OutboundHold::Holding()) {
    // The commands leave once the list's takes are kept (see OutboundHold).
    std::array<bool, 16> ports{};
    std::copy(std::begin(marked), std::end(marked), ports.begin());
    OutboundHold::Send([this, ports] {
      std::lock_guard sending(mutex);
      bool now[16];
      std::copy(ports.begin(), ports.end(), now);
      SendMarked(now, SerialRouterControl::TAKE);
    });
  } else {
    SendMarked(marked, SerialRouterControl::TAKE);
  }
  busy = 0;
  startTime = rtos::tickGet();
}

bool SerialRouterDriver::IsTooBusyToRefresh() {
  if (busy < kBusyAnswers) {
    ++busy;
    return true;
  }
  return false;
}

void SerialRouterDriver::AnswerHead() {
  AnswerWaitingList(
      &RCDataList::serialWaitCount, [this](const RCData& entry) { return Served(entry); },
      [](RCDataList& head, const RCData& entry, PSS& physical) {
        if ((physical.status & Status::PENDING) != 0 && head.serialWaitCount == kWaitPeriods)
          physical.status &= static_cast<std::uint16_t>(~Status::PENDING);  // no reply came: stop waiting
        if (serialGSDebug != 0) {
          rtos::logMsg("SerialRouterDriver::GetStatus list %d lvl %d out %d stat 0x%x wait %d\n", head.switchId,
                       entry.GetPhysicalLevel(), entry.GetPhysicalOutput(), physical.status, head.serialWaitCount);
        }
      });
}

bool SerialRouterDriver::CheckForProtectLock(const SerialRouterDriverInt::TakeList& reply, PSS& entry) {
  const bool confirmed = (reply.status & SerialRouterDriverInt::NOT_CONFIRMED) == 0;
  if (confirmed && (reply.status & SerialRouterDriverInt::PROTECTED) != 0 &&
      (entry.status & (Status::PROT | Status::LOCK)) == 0) {
    entry.status |= Status::PROT | Status::CHANGED;
    entry.cpid = kRemoteCp;
    return true;
  }
  if (confirmed && (reply.status & SerialRouterDriverInt::UNPROTECTED) != 0 && (entry.status & Status::PROT) != 0 &&
      entry.cpid == kRemoteCp) {
    entry.status = static_cast<std::uint16_t>((entry.status & ~Status::PROT) | Status::CHANGED);
    return true;
  }
  return false;
}

void SerialRouterDriver::Report(PSS& entry, std::uint16_t level, std::uint16_t output, std::uint16_t cpid) {
  ReportRemoteStatus(entry, level, output, cpid);
  entry.status &= static_cast<std::uint16_t>(~Status::CHANGED);
}

void SerialRouterDriver::UpdateStatus(const SerialRouterDriverInt::TakeList& reply) {
  endTime = rtos::tickGet();
  ++repliesRead;
  std::uint16_t level = kSerialRouterDriverNone, output = kSerialRouterDriverNone;
  PSS* entry = ReportedEntry(reply.physicalLevel, reply.physicalOutput, level, output);
  if (entry == nullptr) {
    ++repliesRefused;
    if (serialUpdateDebug == 2) {
      rtos::logMsg("SerialRouterDriver::UpdateStatus no output for lvl %d out %d\n", reply.physicalLevel,
                   reply.physicalOutput);
    }
    return;
  }
  if (!ServedLevel(level))
    return;
  const std::uint16_t input = inputs->GetLogicalInput(reply.physicalInput, level);
  const bool confirmed = (reply.status & SerialRouterDriverInt::NOT_CONFIRMED) == 0;
  const bool securityReply =
      (reply.status & (SerialRouterDriverInt::PROTECTED | SerialRouterDriverInt::UNPROTECTED)) != 0;
  if (!bsp::kx7000IsActiveBoard() && PartnerTable::Instance().Follows()) {
    // A standby that follows its partner holds the frame's table as the active board tells it,
    // its routers' changes among them: what a router answers this board (its start-up report,
    // read whenever its card came up) never takes that table back.
    ++standbyAnswers;
    return;
  }
  if (!securityReply && owed.LaterRecordToCome(reply.physicalLevel, reply.physicalOutput) &&
      (entry->input != static_cast<std::int16_t>(reply.physicalInput) || (entry->status & Status::TAKE) == 0)) {
    // The answer to an earlier record of a burst: the table holds the later take, which the
    // board answered and its partner holds, and whose own answer is still to come.
    owed.PassedOver();
    if (serialUpdateDebug != 0) {
      rtos::logMsg("SerialRouterDriver::UpdateStatus lvl %d out %d in %d: an earlier record's answer\n",
                   reply.physicalLevel, reply.physicalOutput, reply.physicalInput);
    }
    return;
  }
  bool changed = CheckForProtectLock(reply, *entry);
  bool reported = false;
  if (confirmed &&
      (entry->input != static_cast<std::int16_t>(reply.physicalInput) || (entry->status & Status::TAKE) == 0)) {
    entry->status |= Status::TAKE;
    // On an SW-P-08 level a protect or unprotect reply never moves the crosspoint.
    if (!(Letter(level) == 'P' && securityReply)) {
      const bool locked = (entry->status & Status::LOCK) != 0;
      const bool foreignProtect = (entry->status & Status::PROT) != 0 && entry->cpid != kRemoteCp;
      if (!locked && !foreignProtect) {
        entry->input = static_cast<std::int16_t>(reply.physicalInput);
        entry->logicalInput = inputs->FindDirectInput(level, input);
        entry->cpid = kRemoteCp;
        entry->status |= Status::CHANGED;
      }
    }
    if ((entry->status & Status::CHANGED) != 0) {
      Report(*entry, level, output, entry->cpid);
      reported = true;
    }
  }
  if (confirmAll) {
    changed |= ClearUnconfirmed(*entry);
  } else if (!confirmed != ((entry->status & Status::UNCONFIRM) != 0)) {
    if ((entry->status & Status::PENDING) == 0)
      changed = true;
    if (!securityReply) {
      entry->status = WithBit(entry->status, Status::UNCONFIRM, !confirmed);
      entry->status |= Status::CHANGED;
    }
  }
  entry->status &= static_cast<std::uint16_t>(~Status::PENDING);
  if (changed && !reported) {
    // A confirmation or a protect the router reports is the output's news, not a panel's act:
    // it goes out under the panel the table holds for the output (which the partner keeps and
    // the status servers show), never under a mark of the port.
    entry->status |= Status::CHANGED;
    Report(*entry, level, output, entry->cpid);
  }
  if (serialUpdateDebug != 0) {
    rtos::logMsg("SerialRouterDriver::UpdateStatus lvl %d out %d in %d flags 0x%x stat 0x%x\n", reply.physicalLevel,
                 reply.physicalOutput, reply.physicalInput, reply.status, entry->status);
  }
}

void SerialRouterDriver::DoSecurity(RouterSwitchList& switches, DriverSwitchModes mode) {
  Mode serialMode;
  switch (mode) {
    case PROTECT:
    case LOCK:
      serialMode = SerialRouterControl::SECURE;
      break;
    case UNPROTECT:
    case UNLOCK:
      serialMode = SerialRouterControl::UNSECURE;
      break;
    default:
      return;
  }
  auto& list = static_cast<RCDataList&>(switches);
  std::lock_guard lock(mutex);
  bool marked[16] = {};
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    const RCData& entry = list.rcData[i];
    const std::uint16_t level = entry.GetLevel();
    if (!Served(entry) || level >= numberOfLevels || Letter(level) == 'N')
      continue;
    const std::uint16_t port = levelPort[level];
    if (port >= SerialRouterControl::kPorts)
      continue;
    if (!HandOn(port, entry, serialMode, marked))
      return;
  }
  SendMarked(marked, serialMode);
}

bool SerialRouterDriver::RefreshedLevel(std::uint16_t level) const {
  return description->GetMBoardNo(level) == boardNumber && ServedLevel(level) && !RefreshSkips(Letter(level));
}

void SerialRouterDriver::DoRefresh() {
  if (serialRefreshBypass != 0)
    return;
  std::lock_guard lock(mutex);
  if (refreshDivider < kRefreshDivider) {
    ++refreshDivider;
    return;
  }
  refreshDivider = 0;
  if (serialRefreshDebug != 0)
    rtos::logMsg("SerialRouterDriver::DoRefresh from lvl %d out %d\n", scan.level, scan.output);
  bool marked[16] = {};
  // A stopped pass does not send: what it queued waits in the port's queue.
  const RefreshScan::Pass pass = RefreshWalk(
      kRefreshSteps, kRefreshTakes, [this](std::uint16_t level) { return RefreshedLevel(level); },
      [&](std::uint16_t level, std::uint16_t output) {
        const std::uint16_t physicalLevel = description->GetPhysLevel(level);
        if (physicalLevel == kSerialRouterDriverNone || physicalLevel >= RouterControlBase::kLevelNumbers ||
            RouterControlBase::LevelTranslate(physicalLevel) >= RouterControlBase::NumberOfLevels()) {
          return RefreshScan::Step::Stop;
        }
        const PSS* physical = status->GetStatus(physicalLevel, output);
        if (physical == nullptr || (physical->status & Status::TAKE) == 0)
          return RefreshScan::Step::Passed;
        const std::uint16_t port = levelPort[level];
        if (port >= SerialRouterControl::kPorts)
          return RefreshScan::Step::Stop;
        const RCData take = Request(static_cast<std::uint16_t>(physical->input), output, physicalLevel);
        if (!HandOn(port, take, SerialRouterControl::REFRESH, marked))
          return RefreshScan::Step::Stop;
        ++refreshTakesSent;
        if (serialRefreshDebug >= 2)
          rtos::logMsg("SerialRouterDriver::DoRefresh lvl %d out %d in %d\n", physicalLevel, output, physical->input);
        return RefreshScan::Step::Queued;
      });
  if (!pass.stopped)
    SendMarked(marked, SerialRouterControl::REFRESH);
}

void SerialRouterDriver::InitSerialDrivers() {
  InitializePellam();
  InitPorts();
}

void SerialRouterDriver::InitializePellam() {
  bool marked[16] = {};
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (description->GetMBoardNo(level) != boardNumber || Letter(level) != 't' || levelPort[level] >= 16)
      continue;
    const std::uint16_t output =
        std::strchr("LRA", description->GetAudioMode(level)) != nullptr && description->GetAudioMode(level) != '\0'
            ? 0xFF11
            : 0xFF00;
    HandOn(levelPort[level], Request(kSerialRouterDriverNone, output, description->GetPhysLevel(level)), SerialRouterControl::STARTUP,
           marked);
  }
  SendMarked(marked, SerialRouterControl::STARTUP);
}

void SerialRouterDriver::InitPorts() {
  bool marked[16] = {};
  int probelLevels = 0;
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (description->GetMBoardNo(level) != boardNumber || !ServedLevel(level))
      continue;
    const char letter = Letter(level);
    if (letter == 'P')
      ++probelLevels;
    if (letter == 't' || letter == 'P' || letter == 'E' || levelPort[level] >= 16)
      continue;
    HandOn(levelPort[level], Request(kSerialRouterDriverNone, kSerialRouterDriverNone, description->GetPhysLevel(level)), SerialRouterControl::STARTUP,
           marked);
  }
  if (probelLevels > 0) {
    int last = -1;
    for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
      if (Letter(level) != 'P' || levelPort[level] >= 16)
        continue;
      HandOn(levelPort[level], Request(kSerialRouterDriverNone, description->GetNoOfOutp(level), description->GetPhysLevel(level)),
             SerialRouterControl::STARTUP, marked);
      last = level;
    }
    if (last >= 0) {
      const auto level = static_cast<std::uint16_t>(last);
      const std::uint16_t physical = GetProbelProtectsOnStartup != 0 ? 1000 : description->GetPhysLevel(level);
      HandOn(levelPort[level], Request(kSerialRouterDriverNone, kSerialRouterDriverNone, physical), SerialRouterControl::STARTUP, marked);
    }
  }
  SendMarked(marked, SerialRouterControl::STARTUP);
}

int SerialRouterDriver::Show(int allBoards) {
  char boardName[32] = {};
  rtos::shellPrintf("== SerialRouterDriver ====================================\n");
  if (allBoards == 0) {
    network->GetBoardName(boardName);
    rtos::shellPrintf("Board: %s\n", boardName);
  }
  rtos::shellPrintf(
      "\ntakes sent         %lu\nrefresh takes sent %lu\nserial refresh count %d\nserial take busy count %d",
      static_cast<unsigned long>(takesSent), static_cast<unsigned long>(refreshTakesSent), refreshDivider, busy);
  if (confirmAll)
    rtos::shellPrintf("\nConfirm All ON");
  if (serialRefreshBypass != 0)
    rtos::shellPrintf("\nRefresh Bypassed");
  int shortReplies = 0;
  for (int port = 0; port < SerialRouterControl::kPorts; ++port) {
    if (const SerialRouterControl* control = SerialRouterControl::ForPort(port))
      shortReplies += control->ShortReplies();
  }
  rtos::shellPrintf("\nreplies read       %lu", static_cast<unsigned long>(repliesRead));
  rtos::shellPrintf("\nreplies refused    %lu\nshort replies      %d", static_cast<unsigned long>(repliesRefused),
                    shortReplies);
  rtos::shellPrintf("\nearlier records' answers passed over %lu", static_cast<unsigned long>(owed.PassedOverCount()));
  rtos::shellPrintf("\nanswers passed over following the partner %lu", static_cast<unsigned long>(standbyAnswers));
  rtos::shellPrintf("\n");
  bool header = false;
  for (std::uint16_t level = 0; level < numberOfLevels; ++level) {
    if (!ServedLevel(level) || (allBoards == 0 && description->GetMBoardNo(level) != boardNumber))
      continue;
    const std::uint16_t port = levelPort[level];
    if (port >= SerialRouterControl::kPorts) {
      rtos::shellPrintf("invalid port: %d for level: %d\n", port, level);
      continue;
    }
    if (!header) {
      header = true;
      rtos::shellPrintf(allBoards != 0 ? "\n  Board  Level Serial Port Physical Level Type\n-------- ----- ------ ---- "
                                         "-------------- --------\n"
                                       : "\nLevel Serial Port Physical Level Type\n----- ------ ---- -------------- "
                                         "--------\n");
    }
    const std::uint16_t physical = description->GetPhysLevel(level);
    if (allBoards != 0) {
      network->GetBoardName(description->GetMBoardNo(level), boardName);
      rtos::shellPrintf("%8s %5d %6d %-4d %4d           ", boardName, level, port + 1, port, physical);
    } else {
      rtos::shellPrintf("%5d %6d %-4d %4d           ", level, port + 1, port, physical);
    }
    const char letter = Letter(level);
    if (letter == 't') {
      rtos::shellPrintf("Pellam %s", description->IsPellamAudioMode(level) ? "Audio" : "Video");
    } else {
      rtos::shellPrintf("%s", decodeDriverType(letter));
    }
    rtos::shellPrintf(RefreshSkips(letter) ? " Not Refreshed\n" : "\n");
  }
  rtos::shellPrintf("==================================== SerialRouterDriver ==\n");
  return 0;
}

void SerialRouterDriver::CommandsAdd() {
  using Driver = SerialRouterDriver;
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("serialRouterShow", "serialRouterShow all: the serial router levels (0: this board's)",
                    &drivercommands::Show<&Driver::Instance, int>);
  shell.addFunction("serialRouterDebugOn", "trace the serial router driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::SerialDebugOn>);
  shell.addFunction("serialRouterDebugOff", "stop tracing the serial router driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::SerialDebugOff>);
  shell.addFunction(
      "serialConfirmAll", "serialConfirmAll on: serial routers' takes count as confirmed (1) or not (0)",
      +[](int on) { return drivercommands::SwitchConfirmAll(*Driver::Instance(), on, "Serial Routers"); }, 1, "serialConfirmAll on (1 confirmed, 0 not)");
  shell.addFunction(
      "serialDoRefresh", "one refresh period of the serial router driver", +[] {
        Driver::Instance()->DoRefresh();
        return 0;
      });
  shell.addVariable("serialRefreshBypass", &serialRefreshBypass);
  shell.addVariable("serialRefreshDebug", &serialRefreshDebug);
  shell.addVariable("serialGSDebug", &serialGSDebug);
  shell.addVariable("serialUpdateDebug", &serialUpdateDebug);
  shell.addVariable("GetProbelProtectsOnStartup", &GetProbelProtectsOnStartup);
  shell.addVariable("startTime", &startTime);
  shell.addVariable("endTime", &endTime);
  SerialRouterControl::CommandsAdd();
}

}  // namespace rc
