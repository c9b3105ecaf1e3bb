#include "RouterControl/drivers/orvelRouterDriver.h"

#include "RouterControl/routing/switching/outboundHold.h"

#include <algorithm>
#include <utility>
#include <cerrno>

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/time/videoFrameTime.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t orvelDebug = 0;
std::int32_t orvelStatusDebug = 0;
std::int32_t orvelRefreshDebug = 0;
std::int32_t orvelRefreshBypass = 0;

OrvelRouterDriver* OrvelRouterDriver::thisInstance = nullptr;

namespace {

using PSS = Status::PhysicalStatusStruct;
using LS = RCDataList::ListStatus;
constexpr std::uint16_t kNone = 0xFFFF;

StatusLevelTranslation levelTranslation;

std::uint32_t RouterMask(Severity severity) {
  return static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(Component::ROUTER);
}

void Element(bsp::XptTakeElement& e, std::uint16_t flags, std::uint16_t output, std::uint16_t level,
             std::uint16_t input) {
  e.word[0] = flags;
  e.word[1] = output;
  e.word[2] = level;
  e.word[3] = input;
}

}  // namespace

StatusLevelTranslation& OrvelRouterDriver::LevelTranslation() {
  return levelTranslation;
}

OrvelRouterDriver* OrvelRouterDriver::Instance() {
  if (thisInstance == nullptr)
    new OrvelRouterDriver;
  return thisInstance;
}

OrvelRouterDriver::OrvelRouterDriver() {
  thisInstance = this;
  taken.resize(kTakes);
  statusSem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  statusGivesTaken = bsp::xptStatusGives();  // before the bus has it: it gives it none yet
  // The board start readied the bus; this call hands it the driver's status semaphore and
  // has it take on field 1 only, so that every list switches at a frame start: a list loaded
  // at any moment of a frame is taken at the next frame start, and a timed list handed over
  // at the frame before its own switches at its own frame, not half a frame early.
  if (bsp::xptInit(statusSem, bsp::POS_STATUS, 0, 1) != 0) {
    const int error = errno;
    bsp::kx7000DiagDisplayPost(34);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 34, {error});
  }
  // The status table first: making it makes the lists' queues, which a driver made by a take
  // that comes before the routing engine's start (a TWG panel's, say) would otherwise find
  // missing for good.
  status = StatusFactory::GetStatus();
  statusQueue = RouterControlBase::GetStatusQueue();
  standbyQueue = RouterControlBase::GetStandbyQueue();
  BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  inputs = config.GetSwitcherInputImage();
  outputs = config.GetSwitcherOutputImage();
  panels = config.GetSwitcherCpSpecImage();
  routerImage = config.GetRouterControlImage();
}

OrvelRouterDriver::~OrvelRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
  // The bus keeps the semaphore until the next xptInit: it stays allocated.
}

inline RCDataList::ListStatus OrvelRouterDriver::Load(RCDataList& list, std::uint32_t okBit, std::uint32_t failBit) {
  lastSalvoSucceeded = true;
  lastLoadError = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (bsp::xptTake(takeBuffer, takeCount, list.switchId) == 0) {
      takePending = true;  // also after a second load: the status of these takes is still to come
      list.switchStatus |= okBit;
      return RCDataList::LIST_OK;
    }
    const int error = errno;
    if (error == bsp::kErrXptStandby) {
      list.switchStatus |= RCDataList::SW_2ST;
      return RCDataList::LIST_STANDBY;
    }
    if (error == bsp::kErrXptBankMovedOn && attempt == 0)
      continue;
    bsp::kx7000DiagDisplayPost(28);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 28, {error});
    lastLoadError = error;
    break;
  }
  lastSalvoSucceeded = false;
  list.switchStatus |= failBit;
  return RCDataList::LIST_EXCEPTION;
}

int OrvelRouterDriver::BankTakes(const RCDataList& list) const {
  int n = 0;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    const RCData& entry = list.rcData[i];
    if (entry.GetResponse() == E_OK && !description->RemoteDriver(entry.GetLevel()) &&
        status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput()) != nullptr) {
      ++n;
    }
  }
  return n;
}

void OrvelRouterDriver::DoSwitch(RCDataList& list) {
  recentlySwitched = true;
  std::lock_guard lock(mutex);
  // Lists are loaded in the order they came: once one waits, the ones behind it wait too. A
  // list that waits changes the table only once it is loaded: until then, and until its takes
  // are kept (on the disk and the partner), no answer after it leaves.
  // A list of no more entries than the bank has room for fits whatever it takes: its takes are
  // counted only when it might not.
  bool wait = !waiting.empty();
  if (!wait) {
    const int room = bsp::xptRoom();
    if (std::clamp(list.listCount, 0, RCDataList::kMaxEntries) > room) {
      const int takes = BankTakes(list);
      wait = takes > 0 && takes <= kTakes && takes > room;
    }
  }
  if (wait) {
    if (list.answerTicket == 0 && list.activeGeneration != 0)
      list.answerTicket = AnswerGate::Accept();
    waiting.push_back(&list);
    anyWaiting.store(true, std::memory_order_release);
    return;
  }
  Switch(list);
}

void OrvelRouterDriver::LoadWaiting() {
  std::lock_guard lock(mutex);
  while (!waiting.empty()) {
    RCDataList& list = *waiting.front();
    const int takes = BankTakes(list);
    if (takes > 0 && takes <= kTakes && takes > bsp::xptRoom())
      return;
    waiting.pop_front();
    if (waiting.empty())
      anyWaiting.store(false, std::memory_order_relaxed);
    if (list.answerTicket == 0) {
      Switch(list);
      continue;
    }
    // Kept as a list loaded at once is (see Status::SentTakes), and then answered. The record
    // is built in place: an empty std::optional of it would clear its two kilobytes.
    Status::SentTakes sent(*status, list);
    Switch(list);
    // What the list asked to send other frames' followers and the routers waited for this.
    OutboundHold::Unpark(&list, sent.Keep());
    AnswerGate::Kept(std::exchange(list.answerTicket, 0));
  }
}

std::size_t OrvelRouterDriver::Waiting() {
  std::lock_guard lock(mutex);
  return waiting.size();
}

inline void OrvelRouterDriver::Switch(RCDataList& list) {
  takeCount = 0;
  list.takeCount = 0;
  bool hadEntry = false;
  // The entries in the bank and what their outputs held before, the first takeCount of
  // `taken` (sized for a whole bank): a load that fails leaves the status table as it was.
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    if (entry.GetResponse() != E_OK)
      continue;
    hadEntry = true;
    const std::uint16_t level = entry.GetLevel();
    if (description->RemoteDriver(level))
      continue;
    PSS* physical = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (physical == nullptr)
      continue;  // not this board's
    if (takeCount >= kTakes) {
      // More than one bank holds: this switch is never made, and says so.
      entry.SetResponse(E_FULL);
      continue;
    }
    taken[static_cast<std::size_t>(takeCount)] = {&entry, physical, *physical};
    bsp::XptTakeElement& e = takeBuffer[takeCount];
    Element(e, 0, entry.GetPhysicalOutput(), entry.GetPhysicalLevel(), entry.GetPhysicalInput());
    const std::uint16_t mode = entry.GetStatus();
    if (IsDataRouter(level)) {
      if (entry.GetPhysicalInput() == 0x00FF)
        e.word[0] |= F_DATA_255;
      if ((mode & Status::DR_REV) != 0) {
        e.word[0] |= F_REVERSE;
        physical->status |= Status::DR_REV;
      } else {
        physical->status &= static_cast<std::uint16_t>(~Status::DR_REV);
      }
    }
    if ((mode & Status::REV) != 0) {
      e.word[0] |= F_REVERSE;
      physical->status |= Status::REV;
    }
    if ((mode & Status::MIX) != 0) {
      e.word[0] |= F_MIX;
      physical->status |= Status::MIX;
    }
    if ((mode & Status::PATH) != 0) {
      physical->status |= Status::PATH | Status::CHANGED;
    } else {
      physical->status &= static_cast<std::uint16_t>(~Status::PATH);
    }
    ++takeCount;
    ++list.takeCount;
    if (physical->input != static_cast<std::int16_t>(entry.GetPhysicalInput()) ||
        (physical->status & Status::TAKE) == 0 || physical->logicalInput != entry.GetInput()) {
      physical->status |= Status::CHANGED;
    }
    physical->status |= Status::TAKE | Status::PENDING;
    physical->input = static_cast<std::int16_t>(entry.GetPhysicalInput());
    physical->logicalInput = inputs->FindDirectInput(level, entry.GetInput());
    physical->virtualInput = entry.GetVirtualInput();
    physical->cpid = list.cpid;
    physical->response = 0;
    if (orvelDebug >= 2) {
      rtos::logMsg("OrvelRouterDriver: take lvl %d out %d in %d\n", entry.GetPhysicalLevel(), entry.GetPhysicalOutput(),
                   entry.GetPhysicalInput());
    }
  }
  list.executeTime = videoTimeNow();
  if (orvelDebug != 0)
    rtos::logMsg("OrvelRouterDriver: list %d, %d takes\n", list.switchId, takeCount);
  LS outcome;
  if (takeCount > 0) {
    outcome = Load(list, RCDataList::SW_2OK, RCDataList::SW_2ER);
    if (outcome == RCDataList::LIST_EXCEPTION) {
      // Not in the bank: every switch of it is answered with the failure, and its outputs
      // show what they carried before.
      const std::uint16_t answer = lastLoadError == bsp::kErrXptTooManyTakes ? E_FULL : E_NOT_AVAILABLE;
      for (int k = takeCount - 1; k >= 0; --k) {
        *taken[k].physical = taken[k].before;
        taken[k].entry->SetResponse(answer);
      }
    }
  } else {
    if (!hadEntry && debugFilterPasses(RouterMask(Severity::INFO)))
      exlogDebug("No switches in list\n");
    list.switchStatus |= RCDataList::SW_2OK;
    outcome = hadEntry ? RCDataList::LIST_OK : RCDataList::LIST_EXCEPTION;
  }
  list.Done(outcome);
}

int OrvelRouterDriver::RefreshRoom() {
  std::lock_guard lock(mutex);
  return waiting.empty() && bsp::xptIsActive() != 0 ? bsp::xptRoom() : 0;
}

void OrvelRouterDriver::DoRefreshSwitch(RCDataList& list) {
  if (orvelRefreshBypass != 0) {
    // Not sent: the list is completed as a failed refresh, which takes it home.
    list.switchStatus |= RCDataList::SW_RER;
    list.Done(RCDataList::LIST_EXCEPTION);
    return;
  }
  std::lock_guard lock(mutex);
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  if (!waiting.empty() || bsp::xptRoom() < std::min(count, static_cast<int>(kTakes))) {
    // Takes come first: a refresh that does not fit beside them is sent in a later period.
    list.switchStatus |= RCDataList::SW_RER;
    list.Done(RCDataList::LIST_EXCEPTION);
    return;
  }
  takeCount = 0;
  list.takeCount = 0;
  for (int i = 0; i < count && takeCount < kTakes; ++i) {
    RCData& entry = list.rcData[i];
    const std::uint16_t level = routerImage->GetLogicalLevelMapped(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (level == kNone || description->RemoteDriver(level))
      continue;
    bsp::XptTakeElement& e = takeBuffer[takeCount];
    Element(e, F_REFRESH, entry.GetPhysicalOutput(), entry.GetPhysicalLevel(), 0);
    PSS* physical = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
    if (physical == nullptr)
      continue;
    const auto input = static_cast<std::uint16_t>(physical->input);
    e.word[3] = input;
    entry.SetPhysicalInput(input);
    if (IsDataRouter(level) && input == 0x00FF)
      e.word[0] |= F_DATA_255;
    if ((physical->status & (Status::DR_REV | Status::REV)) != 0)
      e.word[0] |= F_REVERSE;
    if ((physical->status & Status::MIX) != 0)
      e.word[0] |= F_MIX;
    ++takeCount;
    physical->status |= Status::TAKE | Status::PENDING;
    entry.SetStatus(physical->status);
  }
  if (orvelRefreshDebug != 0)
    rtos::logMsg("OrvelRouterDriver: refresh list %d, %d takes\n", list.switchId, takeCount);
  if (takeCount == 0) {
    list.switchStatus |= RCDataList::SW_2OK;
    list.Done(RCDataList::LIST_EXCEPTION);
    return;
  }
  list.takeCount = takeCount;
  list.executeTime = videoTimeNow();
  list.Done(Load(list, RCDataList::SW_ROK, RCDataList::SW_RER));
}

void OrvelRouterDriver::CountTranslationError(const bsp::XptTakeElement& element) {
  ++levelTranslation.count;
  levelTranslation.flags = element.word[0];
  levelTranslation.output = element.word[1];
  levelTranslation.level = element.word[2];
  levelTranslation.input = element.word[3];
}

// Every feedback period, a take or not: while no list waits for the bank and none for the
// standby step, neither is called (the flag and the queue's head are read without a lock; a
// list that comes just after the look is taken at the next period, as one that comes just
// after the locked look would be).
inline void OrvelRouterDriver::MoveWaitingOn() {
  if (anyWaiting.load(std::memory_order_acquire))
    LoadWaiting();
  if (standbyQueue->Current() != nullptr)
    DrainStandby();
}

void OrvelRouterDriver::GetStatus() {
  // The semaphore is empty while the bus has given it no more than before the last take that
  // had it: then it is not asked, and nothing has come, as its refusal would say.
  const std::uint32_t gives = bsp::xptStatusGives();
  if (gives == statusGivesTaken || rtos::semTake(statusSem, rtos::NO_WAIT) != rtos::OK) {
    const int error = gives == statusGivesTaken ? rtos::S_objLib_OBJ_UNAVAILABLE : rtos::errnoGet();
    CalculateThroughput(0);
    if (error != rtos::S_objLib_OBJ_UNAVAILABLE) {
      bsp::kx7000DiagDisplayPost(19);
      logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 19);
    }
    RCDataList* head = takePending ? nullptr : statusQueue->Current();
    if (head != nullptr) {
      if (head->serialWaitCount > 15)
        head->serialWaitCount = 0;
      if (head->lanWaitCount > 15)
        head->lanWaitCount = 0;
      if (head->serialWaitCount == 0 && head->lanWaitCount == 0) {
        head->switchStatus |= RCDataList::SW_3OK;
        head->Done(RCDataList::LIST_OK);
        statusQueue->Next();
      }
    }
    MoveWaitingOn();
    return;
  }
  statusGivesTaken = gives;
  takePending = false;
  statusCount = 0;
  std::uint16_t firstTag = 0, lastTag = 0;
  const int found = bsp::xptStatus(statusBuffer, &statusCount, &firstTag, &lastTag);
  CalculateThroughput(statusCount);
  bool changed = false;
  for (int i = 0; i < statusCount; ++i) {
    const bsp::XptTakeElement& e = statusBuffer[i];
    const std::uint16_t flags = e.word[0], output = e.word[1], level = e.word[2];
    // Only the marks change here (pending, unconfirmed, reversed, mixed), never the input.
    PSS* physical = status->MarkStatus(level, output);
    if (physical == nullptr) {
      CountTranslationError(e);
      continue;
    }
    if (orvelDebug >= 3)
      rtos::logMsg("OrvelRouterDriver: status lvl %d out %d flags 0x%x\n", level, output, flags);
    physical->status &= static_cast<std::uint16_t>(~Status::PENDING);
    const bool unconfirmed = (flags & F_UNCONFIRMED) != 0;
    if (GetConfirmAll(level)) {
      if ((physical->status & Status::UNCONFIRM) != 0) {
        physical->status &= static_cast<std::uint16_t>(~Status::UNCONFIRM);
        physical->status |= Status::CHANGED;
        changed = true;
      }
    } else if (unconfirmed != ((physical->status & Status::UNCONFIRM) != 0)) {
      physical->status ^= Status::UNCONFIRM;
      physical->status |= Status::CHANGED;
      changed = true;
    }
    if ((flags & F_REVERSE) != 0) {
      if (IsDataRouter(routerImage->GetLogicalLevelMapped(level, output))) {
        physical->status = static_cast<std::uint16_t>((physical->status & ~Status::REV) | Status::DR_REV);
      } else {
        physical->status = static_cast<std::uint16_t>((physical->status & ~Status::DR_REV) | Status::REV);
      }
    } else {
      physical->status &= static_cast<std::uint16_t>(~(Status::REV | Status::DR_REV));
    }
    if ((flags & F_MIX) != 0) {
      physical->status |= Status::MIX;
    } else {
      physical->status &= static_cast<std::uint16_t>(~Status::MIX);
    }
  }
  if (found == 0) {
    while (RCDataList* head = statusQueue->Current()) {
      const int count = std::clamp(head->listCount, 0, RCDataList::kMaxEntries);
      for (int i = 0; i < count; ++i) {
        RCData& entry = head->rcData[i];
        // An entry a resolver or the translation refused keeps its answer: only switched
        // entries take the output's status.
        if (entry.GetResponse() != E_OK)
          continue;
        // Read, and of a confirm-all level its reversed and mixed marks set: never its input.
        PSS* physical = status->MarkStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
        if (physical == nullptr)
          continue;
        entry.SetResponseCpid(physical->cpid);
        entry.SetResponse(physical->response);
        if (GetConfirmAll(entry.GetPhysicalLevel())) {
          physical->status = static_cast<std::uint16_t>((physical->status & ~0x0300) | (entry.GetStatus() & 0x0300));
        }
        entry.SetStatus(physical->status);
      }
      if (orvelStatusDebug == 3) {
        rtos::logMsg("OrvelRouterDriver: head list %d waits serial %d lan %d\n", head->switchId, head->serialWaitCount,
                     head->lanWaitCount);
      }
      if (head->serialWaitCount != 0 || head->lanWaitCount != 0)
        break;
      const std::uint16_t id = head->switchId;
      head->switchStatus |= changed ? RCDataList::SW_3CH : RCDataList::SW_3OK;
      if (orvelStatusDebug == 1)
        rtos::logMsg("OrvelRouterDriver: list %d completed\n", id);
      head->Done(changed ? RCDataList::LIST_EXCEPTION : RCDataList::LIST_OK);
      statusQueue->Next();
      if (id == lastTag)
        break;
    }
  }
  MoveWaitingOn();
}

// A standby board sends nothing, so no status frame need ever come: its lists are answered
// E_STANDBY and sent on at every period.
void OrvelRouterDriver::DrainStandby() {
  while (RCDataList* list = standbyQueue->Current()) {
    const int count = std::clamp(list->listCount, 0, RCDataList::kMaxEntries);
    for (int i = 0; i < count; ++i) list->rcData[i].SetResponse(E_STANDBY);
    list->switchStatus |= RCDataList::SW_3OK;
    list->Done(RCDataList::LIST_OK);
    standbyQueue->Next();
  }
}

int OrvelRouterDriver::Show() const {
  rtos::shellPrintf("== OrvelRouterDriver ====================================\n");
  rtos::shellPrintf("%d switches/frame (averaged over last %d frames)\n", ThroughputSum() / kSamples, kSamples);
  rtos::shellPrintf("confirmAll is %s\n", confirmAll ? "on" : "off");
  rtos::shellPrintf("Last salvo (%d switches) %s\n", takeCount, lastSalvoSucceeded ? "succeeded" : "failed");
  if (takeCount > 0) {
    rtos::shellPrintf("  ### ctrl out  lvl  in\n");
    rtos::shellPrintf("  --- ---- ---- ---- ----\n");
    for (int i = 0; i < takeCount; ++i) {
      const bsp::XptTakeElement& e = takeBuffer[i];
      rtos::shellPrintf("  %3d %04X %4d %4d %4d\n", i, e.word[0], e.word[1], e.word[2], e.word[3]);
    }
  }
  rtos::shellPrintf("Last status (%d switches)\n", statusCount);
  if (statusCount > 0) {
    rtos::shellPrintf("                          E C T F T C D R L I L O R S M S\n");
    rtos::shellPrintf("  ### out  lvl  in   stat R S K L L L L L S E E E E V E V\n");
    rtos::shellPrintf("  --- ---- ---- ---- ---- R T S V V V V V T R R R V O M T\n");
    for (int i = 0; i < statusCount; ++i) {
      const bsp::XptTakeElement& e = statusBuffer[i];
      char bits[33];
      for (int b = 0; b < 16; ++b) {
        bits[2 * b] = (e.word[0] & (0x8000 >> b)) != 0 ? 'X' : ' ';
        bits[2 * b + 1] = '|';
      }
      bits[32] = '\0';
      rtos::shellPrintf("  %3d %4d %4d %4d %04X %s\n", i, e.word[1], e.word[2], e.word[3], e.word[0], bits);
    }
  }
  statusLevelTranslationShow();
  rtos::shellPrintf("==================================== OrvelRouterDriver ==\n");
  return lastSalvoSucceeded ? 0 : -1;
}

int OrvelRouterDriver::LogicalStatusShow(int level, int first, int last, int follow) const {
  rtos::shellPrintf("\nLogical Status Show ----------------------------------");
  rtos::shellPrintf("\nNumber of system levels = %d", static_cast<int>(description->GetNoSystemLevels()));
  const int outputCount = static_cast<int>(outputs->GetLogicalOutputCount());
  rtos::shellPrintf("\nNumber of logical outputs = %d\n", outputCount);
  // A refusal says why: no set to show, a level or a first output the set does not have.
  const int levels = static_cast<int>(description->GetNoSystemLevels());
  if (const std::string none = BoardConfig::Instance().NoSetReason(); !none.empty()) {
    rtos::shellPrintf("logicalStatusShow: %s\n", none.c_str());
    return -1;
  }
  if (level < 0 || level >= levels) {
    if (levels > 0)
      rtos::shellPrintf("logicalStatusShow: no level %d (levels 0 to %d)\n", level, levels - 1);
    else
      rtos::shellPrintf("logicalStatusShow: no level %d (the set has no levels)\n", level);
    return -1;
  }
  if (first < 0 || first >= outputCount) {
    if (outputCount > 0)
      rtos::shellPrintf("logicalStatusShow: no output %d (outputs 0 to %d)\n", first, outputCount - 1);
    else
      rtos::shellPrintf("logicalStatusShow: no output %d (the set has no outputs)\n", first);
    return -1;
  }
  char name[16] = {};
  description->GetLevelName(static_cast<std::uint16_t>(level), name);
  rtos::shellPrintf("\nLevel %04d %s ----------------------------------------", level, name);
  rtos::shellPrintf("\nstatus input         output        cpid ");
  rtos::shellPrintf("\n---------------------------------------------------------");
  last = std::min(last, outputCount);
  const bool mine =
      description->GetMBoardNo(static_cast<std::uint16_t>(level)) == ConfigData::GetMyEquivalentBoardNumber();
  for (int output = first; output < last; ++output) {
    RCData record;
    record.SetLevel(static_cast<std::uint16_t>(level));
    record.SetOutput(static_cast<std::uint16_t>(output));
    int result;
    {
      // Read under the status table's entries lock (the tasks change the entries), printed after.
      rtos::LockGuard entries(Status::EntriesLock());
      result =
          mine ? status->GetLogicalOutputStatus(record, follow != 0) : LegacyStatus::GetStatus(record, follow != 0);
    }
    if (result != 0 || (record.GetStatus() & Status::TAKE) == 0)
      continue;
    char inputName[16] = {}, outputName[16] = {}, panelName[16] = {};
    inputs->GetLogicalInputName(record.GetInput(), inputName);
    outputs->GetLogicalOutputName(record.GetOutput(), outputName);
    panels->GetLogicalCpName(record.GetResponseCpid(), panelName);
    rtos::shellPrintf("\n0x%04x %04d %s ", record.GetStatus(), record.GetInput(), inputName);
    rtos::shellPrintf("%04d %s ", record.GetOutput(), outputName);
    rtos::shellPrintf("%04d %s", record.GetResponseCpid(), panelName);
  }
  rtos::shellPrintf("\n");
  return 0;
}

int statusLevelTranslationShow() {
  rtos::shellPrintf("Status Level Translation Errors: %ld\n", static_cast<long>(levelTranslation.count));
  if (levelTranslation.count != 0) {
    rtos::shellPrintf("  Last: Output:%u Input:%u Level:%u Status:0x%x\n", levelTranslation.output,
                      levelTranslation.input, levelTranslation.level, levelTranslation.flags);
    levelTranslation.count = 0;
  }
  return 0;
}

namespace {

int orvelRouterDriverShow() {
  return OrvelRouterDriver::Instance()->Show();
}

int confirmAllCommand(int on) {
  OrvelRouterDriver* driver = OrvelRouterDriver::Instance();
  if (on != 0) {
    driver->SetConfirmAll();
  } else {
    driver->ResetConfirmAll();
  }
  logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 32, {on != 0 ? "on" : "off"});
  return 0;
}

int logicalStatusShow(int level, int first, int last, int follow) {
  return OrvelRouterDriver::Instance()->LogicalStatusShow(level, first, last, follow);
}

}  // namespace

void OrvelRouterDriver::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("orvelRouterDriverShow",
                    "the crosspoint-bus driver: throughput, confirm-all, last salvo and status",
                    &orvelRouterDriverShow);
  shell.addFunction("confirmAll", "confirmAll on: every bus level confirms its takes (1) or only 'c' levels (0)",
                    &confirmAllCommand, 1, "confirmAll on (1 every bus level, 0 only 'c' levels)");
  shell.addFunction("logicalStatusShow", "logicalStatusShow level, first, last, follow: the logical status of outputs",
                    &logicalStatusShow);
  shell.addFunction("statusLevelTranslationShow", "status elements of levels or outputs not on this board",
                    &statusLevelTranslationShow);
  shell.addVariable("orvelDebug", &orvelDebug);
  shell.addVariable("orvelStatusDebug", &orvelStatusDebug);
  shell.addVariable("orvelRefreshDebug", &orvelRefreshDebug);
  shell.addVariable("orvelRefreshBypass", &orvelRefreshBypass);
}

}  // namespace rc
