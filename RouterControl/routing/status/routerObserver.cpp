#include "RouterControl/routing/status/routerObserver.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t routerObserverDebug = 0;
std::int32_t routerObserverAddDebug = 0;

namespace {

RouterObserver* instance = nullptr;
RouterObserver* registeredObserver = nullptr;  // a test's double, when one is registered

constexpr std::uint16_t kRouterObserverNone = 0xFFFF;

bool ActiveBoard() {
  return bsp::kx7000IsActiveBoard();
}

SwitcherCpSpecImage* Spec() {
  return BoardConfig::Instance().GetSwitcherCpSpecImage();
}

bool AutomationDebug() {
  return debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) |
                           static_cast<std::uint32_t>(Component::AUTOMATION));
}

}  // namespace

RouterObserver& RouterObserver::Instance() {
  if (registeredObserver != nullptr) {
    return *registeredObserver;
  }
  // The first devices are built by several tasks at once (serial, LAN): one of them makes it.
  static rtos::Mutex making;
  std::lock_guard lock(making);
  if (instance == nullptr) {
    instance = new RouterObserver;
  }
  return *instance;
}

RouterObserver* RouterObserver::GetInstance() {
  return registeredObserver != nullptr ? registeredObserver : instance;
}

void RouterObserver::Register(RouterObserver* observer) {
  registeredObserver = observer;
}

void RouterObserver::Forget() {
  delete instance;
  instance = nullptr;
}

RouterObserver::RouterObserver() : StatusObserver(ROUTINE) {
  SetName("RouterDevice");
  localPanels_ = Spec() != nullptr ? Spec()->GetNoLocalCps() : 0;
  // The configuration's count until the first device registers its own.
  if (SwitcherOutputImage* outputs = BoardConfig::Instance().GetSwitcherOutputImage()) {
    logicalOutputs_ = static_cast<std::uint16_t>(outputs->GetLogicalOutputCount());
  }
  panels_.resize(localPanels_);
  rmutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
  if (LogicalStatus* status = StatusFactory::GetLogicalStatus()) {
    status->Attach(this);
  }
}

RouterObserver::~RouterObserver() {
  if (LogicalStatus* status = StatusFactory::GetLogicalStatus()) {
    status->Detach(this);
  }
  rtos::semDelete(rmutex);
}

void RouterObserver::RegisterDevice(ControlledDevice* device, std::uint16_t localPanel, std::uint16_t levels,
                                    std::uint16_t outputs) {
  logicalOutputs_ = outputs;
  if (localPanel >= localPanels_) {
    return;
  }
  Panel& p = panels_[localPanel];
  p.device = device;
  p.levelWords = static_cast<std::uint16_t>(levels / 32 + 1);
  p.outputWords = static_cast<std::uint16_t>(outputs / 32 + 1);
  // Tables are renewed whenever the counts grow, so a later set with more outputs or
  // levels never writes past them.
  p.outputMask.assign(p.outputWords, 0);
  p.reportIndex.assign(outputs, kRouterObserverNone);
  p.levelMasks.assign(static_cast<std::size_t>(outputs) * p.levelWords, 0);
  p.subscribed = false;
  p.pending = false;
  p.watchCount = 0;
}

int RouterObserver::AddOutput(std::uint16_t level, std::uint16_t output, std::uint16_t localPanel,
                              std::uint16_t reportIndex) {
  if (localPanel >= localPanels_) {
    return -1;
  }
  Panel& p = panels_[localPanel];
  if (routerObserverAddDebug != 0) {
    rtos::logMsg("\nRouterObserver::AddOutput ll %d lo %d cp %d r %d", level, output, localPanel, reportIndex);
  }
  if (level / 32 < p.levelWords && output < logicalOutputs_ && output < p.reportIndex.size()) {
    p.levelMasks[static_cast<std::size_t>(output) * p.levelWords + level / 32] |= 1u << (level % 32);
    p.reportIndex[output] = reportIndex;
  }
  if (output / 32 < p.outputWords) {
    p.outputMask[output / 32] |= 1u << (output % 32);
  }
  p.subscribed = true;
  ++p.watchCount;
  return 0;
}

int RouterObserver::DeleteOutput(std::uint16_t level, std::uint16_t output, std::uint16_t localPanel) {
  if (localPanel >= localPanels_) {
    return -1;
  }
  Panel& p = panels_[localPanel];
  if (level / 32 < p.levelWords && output < logicalOutputs_ && output < p.reportIndex.size()) {
    p.levelMasks[static_cast<std::size_t>(output) * p.levelWords + level / 32] &= ~(1u << (level % 32));
  }
  if (output / 32 < p.outputWords) {
    p.outputMask[output / 32] &= ~(1u << (output % 32));
  }
  if (p.watchCount > 0) {
    --p.watchCount;
  }
  return 0;
}

int RouterObserver::DeleteAllOutputs(std::uint16_t localPanel) {
  if (localPanel < localPanels_) {
    Panel& p = panels_[localPanel];
    std::fill(p.levelMasks.begin(), p.levelMasks.end(), 0u);
    std::fill(p.outputMask.begin(), p.outputMask.end(), 0u);
    p.subscribed = false;
    p.watchCount = 0;
  }
  return 0;
}

std::int32_t RouterObserver::WatchCount(std::uint16_t localPanel) const {
  return localPanel < localPanels_ ? panels_[localPanel].watchCount : 0;
}

bool RouterObserver::Watches(const Panel& p, std::uint16_t level, std::uint16_t output) const {
  return p.device != nullptr && p.subscribed && level / 32 < p.levelWords && output < logicalOutputs_ &&
         output < p.reportIndex.size() &&
         (p.levelMasks[static_cast<std::size_t>(output) * p.levelWords + level / 32] & (1u << (level % 32))) != 0 &&
         output / 32 < p.outputWords && (p.outputMask[output / 32] & (1u << (output % 32))) != 0;
}

bool RouterObserver::Distribute(RouterStatus& status) {
  const std::uint16_t level = status.GetLevel();
  const std::uint16_t output = status.GetOutput();
  if (level == kRouterObserverNone || output == kRouterObserverNone) {
    return false;
  }
  if (routerObserverDebug >= 2) {
    rtos::logMsg("\nRouterObserver::UpdateStatus(1) ll %d li %d lo %d cp %d r 0x%x s 0x%x", level, status.GetInput(),
                 output, status.GetResponseCpid(), status.GetResponse(), status.GetStatus());
  }
  bool handed = false;
  for (Panel& p : panels_) {
    if (Watches(p, level, output)) {
      if (routerObserverDebug >= 3) {
        rtos::logMsg("\nRouterObserver::UpdateStatus(3) level word 0x%x output word 0x%x",
                     p.levelMasks[static_cast<std::size_t>(output) * p.levelWords + level / 32],
                     p.outputMask[output / 32]);
      }
      p.device->UpdateStatus(status, p.reportIndex[output]);
      p.pending = true;
      handed = true;
    }
  }
  return handed;
}

void RouterObserver::CloseDevices() {
  for (Panel& p : panels_) {
    if (p.device != nullptr && p.pending) {
      p.device->CloseResponse();
      p.pending = false;
    }
  }
}

void RouterObserver::Action() {
  // What the lists' outcome is answered or sent from reads the status table: under its entries
  // lock, taken before the observer's own. Every observer of lists is scheduled each period
  // that finished a list, its own or not: one with none queued takes neither lock.
  if (!HasLists())
    return;
  rtos::LockGuard entries(Status::EntriesLock());
  while (RouterStatusList* list = GetList()) {
    UpdateStatus(*list);
    list->DoneWithList();
  }
}

void RouterObserver::UpdateStatus(RouterStatusList& list) {
  if (!ActiveBoard()) {
    return;
  }
  auto& entries = static_cast<RCDataList&>(list);
  if (routerObserverDebug >= 1 || AutomationDebug()) {
    if (routerObserverDebug >= 1)
      rtos::logMsg("\nRouterObserver::UpdateStatus list %d count %d", list.GetIndex(), entries.listCount);
    if (AutomationDebug())
      exlogDebug("RouterObserver::UpdateStatus list %d count %d", {list.GetIndex(), entries.listCount});
  }
  // Each output's entry in the table now, not the list's own copy, which a later take of the
  // output may have overtaken while the list waited for its routers (read before the observer's
  // lock: the table's entries lock comes first).
  const std::int32_t count = std::clamp<std::int32_t>(entries.listCount, 0, RCDataList::kMaxEntries);
  LogicalStatus* status = StatusFactory::GetLogicalStatus();
  std::vector<RCData> changes = status != nullptr ? status->CurrentEntries(entries.rcData, count)
                                                        : std::vector<RCData>(entries.rcData, entries.rcData + count);
  rtos::semTake(rmutex, rtos::WAIT_FOREVER);
  bool handed = false;
  for (RCData& r : changes) {
    handed = Distribute(r) || handed;
  }
  if (handed) {
    CloseDevices();
  }
  rtos::semGive(rmutex);
}

void RouterObserver::RemoteStatusUpdate(RouterStatus& status, bool takeLock) {
  if (!ActiveBoard() || status.GetLevel() == kRouterObserverNone || status.GetOutput() == kRouterObserverNone) {
    return;
  }
  if (routerObserverDebug >= 1) {
    rtos::logMsg("\nRouterObserver::RemoteStatusUpdate ll %d li %d lo %d take %d", status.GetLevel(), status.GetInput(),
                 status.GetOutput(), takeLock ? 1 : 0);
  }
  if (takeLock) {
    rtos::semTake(rmutex, rtos::WAIT_FOREVER);
    batchOwner_ = rtos::taskIdSelf();
    ++batchTakes_;
  }
  if (Distribute(status)) {
    remote_ = true;
  }
}

void RouterObserver::RemoteClose() {
  // Only a task that holds the mutex may close: the batch's own task, or one holding it for
  // a device command. A close without a batch (a standby board) touches nothing.
  const rtos::TASK_ID self = rtos::taskIdSelf();
  if (batchTakes_ == 0 || batchOwner_ != self) {
    return;
  }
  if (remote_) {
    CloseDevices();
    remote_ = false;
  }
  const int takes = batchTakes_;
  batchTakes_ = 0;
  batchOwner_ = 0;
  for (int i = 0; i < takes; ++i) {
    rtos::semGive(rmutex);
  }
}

void RouterObserver::StartResponse() {
  rtos::semTake(rmutex, rtos::WAIT_FOREVER);
}

void RouterObserver::StopResponse() {
  rtos::semGive(rmutex);
}

std::uint16_t RouterObserver::PanelLine(std::uint16_t localPanel) const {
  SwitcherCpSpecImage* spec = Spec();
  std::uint16_t seen = 0;
  for (unsigned long line = 0; spec != nullptr && line < spec->GetCurCpCount(); ++line) {
    if (spec->GetLocalPanelNumber(static_cast<std::uint16_t>(line)) != kRouterObserverNone) {
      if (seen == localPanel) {
        return static_cast<std::uint16_t>(line);
      }
      ++seen;
    }
  }
  return kRouterObserverNone;
}

void RouterObserver::Show(std::uint16_t panelLine, int detail) {
  SwitcherCpSpecImage* spec = Spec();
  rtos::shellPrintf("\nNote: If the argument is 0 then all panels are shown.");
  rtos::shellPrintf("\nFor more Info on a specifice panel, enter the kpd line #");
  rtos::shellPrintf("\nExample : RouterObserverShow(1,1)\n");
  rtos::shellPrintf("\nnoOfLogicalCps %lu", spec != nullptr ? spec->GetCurCpCount() : 0UL);
  rtos::shellPrintf("\nnoOfLocalCps %d", localPanels_);
  rtos::shellPrintf("\nnoOfLogOutputs %d\n", logicalOutputs_);
  std::uint16_t only = kRouterObserverNone;
  if (panelLine != 0) {
    only = spec != nullptr && panelLine <= spec->GetCurCpCount()
               ? spec->GetLocalPanelNumber(static_cast<std::uint16_t>(panelLine - 1))
               : kRouterObserverNone;
    if (only >= localPanels_) {
      return;
    }
  }
  for (std::uint16_t k = 0; k < localPanels_; ++k) {
    const Panel& p = panels_[k];
    if ((only != kRouterObserverNone && k != only) || (only == kRouterObserverNone && p.device == nullptr)) {
      continue;
    }
    const std::uint16_t line = PanelLine(k);
    char name[9] = {};
    if (spec != nullptr && line != kRouterObserverNone)
      spec->GetLogicalCpName(line, name);
    rtos::shellPrintf("\nLocal CP # %u KPD Device Line # %u CP Name %s es device # %ld ", k,
                      static_cast<unsigned>(line == kRouterObserverNone ? 0 : line + 1), name,
                      static_cast<long>(spec != nullptr && line != kRouterObserverNone ? spec->GetLogCPIdNo(line) : 0));
    rtos::shellPrintf("\nWatching Outputs = %s # of outputs / levels watched %d", p.subscribed ? "True" : "False",
                      p.watchCount);
    if (detail == 0) {
      rtos::shellPrintf("\n");
      continue;
    }
    rtos::shellPrintf("\nOutputs / Levels Watched ------------------------------\n");
    for (std::size_t o = 0; o < p.reportIndex.size(); ++o) {
      const std::uint32_t* words = &p.levelMasks[o * p.levelWords];
      if (std::none_of(words, words + p.levelWords, [](std::uint32_t w) { return w != 0; }))
        continue;
      rtos::shellPrintf("log out %03lu out index %02d levels ", static_cast<unsigned long>(o), p.reportIndex[o]);
      for (int w = 0; w < p.levelWords; ++w) {
        rtos::shellPrintf("%lx ", static_cast<unsigned long>(words[w]));
        if (w % 4 == 3)
          rtos::shellPrintf("\n");
      }
      rtos::shellPrintf("\n");
    }
    rtos::shellPrintf("\nOutputs Watched Bit Mapped--------------------\n");
    for (int w = 0; w < p.outputWords; ++w) {
      rtos::shellPrintf("%08lx ", static_cast<unsigned long>(p.outputMask[w]));
      if (w % 4 == 3)
        rtos::shellPrintf("\n");
    }
    rtos::shellPrintf("\n");
  }
}

void RouterObserver::SubscribeShow(std::uint16_t panelLine) {
  SwitcherCpSpecImage* spec = Spec();
  const std::uint16_t local = panelLine != 0 && spec != nullptr && panelLine <= spec->GetCurCpCount()
                                  ? spec->GetLocalPanelNumber(static_cast<std::uint16_t>(panelLine - 1))
                                  : kRouterObserverNone;
  if (local < localPanels_ && panels_[local].device != nullptr) {
    panels_[local].device->Show();
  }
}

namespace {
int routerObserverShow(int line, int detail) {
  RouterObserver::Instance().Show(static_cast<std::uint16_t>(line), detail);
  return 0;
}
int routerObserverSubscribeShow(int line) {
  RouterObserver::Instance().SubscribeShow(static_cast<std::uint16_t>(line));
  return 0;
}
}  // namespace

void RouterObserver::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("routerObserverShow", "panel line (0 all), detail: the panels' subscriptions", &routerObserverShow);
  shell.addFunction("routerObserverSubscribeShow", "panel line: the panel's router device",
                    &routerObserverSubscribeShow);
  shell.addVariable("routerObserverDebug", &routerObserverDebug);
  shell.addVariable("routerObserverAddDebug", &routerObserverAddDebug);
}

}  // namespace rc
