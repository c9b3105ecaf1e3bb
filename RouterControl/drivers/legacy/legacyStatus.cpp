#include "RouterControl/drivers/legacy/legacyStatus.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/routerObserver.h"

namespace rc {

std::int32_t legacyStatusDebug = 0;
std::unique_ptr<LegacyStatus> LegacyStatus::instance;

namespace {
constexpr std::uint16_t kValid = 0x0001;
constexpr std::uint16_t kLocked = 0x0002;
constexpr std::uint16_t kProtected = 0x0004;
constexpr std::uint16_t kPathFull = 25;
constexpr std::uint16_t kNoConnection = 13;
}  // namespace

void LegacyStatus::Create() {
  instance.reset(new LegacyStatus());
}

void LegacyStatus::Forget() {
  instance.reset();
}

LegacyStatus& LegacyStatus::Instance() {
  if (!instance)
    Create();
  return *instance;
}

LegacyStatus::LegacyStatus() {
  BoardConfig& config = BoardConfig::Instance();
  levels = static_cast<std::uint16_t>(config.GetSwitcherDescriptionImage()->GetNoSystemLevels());
  outputs = static_cast<std::uint16_t>(config.GetSwitcherOutputImage()->GetLogicalOutputCount());
  table.assign(static_cast<std::size_t>(levels) * outputs, Entry{});
  InitPathAsTable();
}

void LegacyStatus::InitPathAsTable() {
  BoardConfig& config = BoardConfig::Instance();
  const PathDataImage* paths = config.GetPathDataImage();
  const SwitcherDescriptionImage* description = config.GetSwitcherDescriptionImage();
  const NetworkDescriptionImage* network = config.GetNetworkDescriptionImage();
  pathAsTable.assign(levels, false);
  for (unsigned long g = 0; g < paths->GetNumberOfGroups(); ++g) {
    // Both ends of a tie-line group: the router boards among them carry the group's paths.
    for (std::uint16_t level : {paths->GetSourceLevel(static_cast<std::uint16_t>(g)),
                                paths->GetDestinationLevel(static_cast<std::uint16_t>(g))}) {
      const std::uint16_t board = description->GetMBoardNo(level);
      if (level < levels && board < network->GetNumberOfBoards() && network->GetBoardType(board) == 'W')
        pathAsTable[level] = true;
    }
  }
}

const LegacyStatus::Entry* LegacyStatus::At(std::uint16_t level, std::uint16_t output) const {
  if (level >= levels || output >= outputs)
    return nullptr;
  return &table[static_cast<std::size_t>(level) * outputs + output];
}

int LegacyStatus::Get(RouterSwitch& record, bool follow) const {
  const Entry* e = At(record.GetLevel(), record.GetOutput());
  if (e == nullptr)
    return -1;
  record.SetInput(e->input);
  auto* data = dynamic_cast<RCData*>(&record);
  if (follow && data != nullptr && PathAsTable(record.GetLevel()) &&
      BoardConfig::Instance().GetSwitcherInputImage()->TieLine(record.GetLevel(), e->input)) {
    if (PathManager* paths = PathManager::Instance())
      paths->FindPathUpLink(*data);
  }
  record.SetResponseCpid(e->panel);
  if (data != nullptr)
    data->SetStatus(e->status);
  if (legacyStatusDebug == 1) {
    rtos::logMsg("\nLegacyStatus::GetStatus(0) ll %d li %d lo %d s 0x%x", record.GetLevel(), record.GetInput(),
                 record.GetOutput(), e->status);
  }
  return 0;
}

std::uint16_t LegacyStatus::Marks(std::uint16_t before, std::uint16_t after) {
  std::uint16_t marks = 0;
  if (((before ^ after) & (kLocked | kProtected)) != 0)
    marks |= kSecurityChanged;
  if (((before ^ after) & kLocked) != 0)
    marks |= kLockChanged;
  return marks;
}

void LegacyStatus::PassOn(RCData& record) {
  // The observer's mutex is taken by the first update that goes on in a batch, whatever
  // record the batch started with, so every update of the batch runs under it.
  const bool takeLock = !passedOn;
  passedOn = true;
  RouterObserver::Instance().RemoteStatusUpdate(record, takeLock);
}

void LegacyStatus::Save(RCData& record, bool /*first*/) {
  const std::uint16_t level = record.GetLevel();
  const std::uint16_t output = record.GetOutput();
  if (At(level, output) == nullptr)
    return;
  Entry& e = table[static_cast<std::size_t>(level) * outputs + output];
  const std::uint16_t s = record.GetStatus();
  if (legacyStatusDebug >= 2) {
    rtos::logMsg("\nLegacyStatus::SaveStatus(0) lev %d cin %d out %d, cstat 0x%x", level, record.GetInput(), output, s);
  }
  if (record.GetInput() == e.input && record.GetResponseCpid() == e.panel && s == e.status)
    return;
  auto plain = [&] {
    e.input = record.GetInput();
    e.panel = record.GetResponseCpid();
    record.SetStatus(static_cast<std::uint16_t>(s | kChanged | Marks(e.status, s)));
    e.status = s;
    PassOn(record);
  };
  if (!PathAsTable(level)) {
    plain();
    return;
  }
  const SwitcherInputImage* inputs = BoardConfig::Instance().GetSwitcherInputImage();
  PathManager* paths = PathManager::Instance();
  if (inputs->TieLine(level, record.GetInput())) {
    if (paths != nullptr)
      paths->UpdatePathTable(record);
    e.input = record.GetInput();
    e.panel = record.GetResponseCpid();
    if (e.status != s) {
      const auto marked = static_cast<std::uint16_t>(s | Marks(e.status, s));
      record.SetStatus(marked);
      e.status = marked;
    }
    e.tieLineInput = 0xFFFF;
  } else if (inputs->TieLineInput(level, record.GetInput())) {
    if (e.tieLineInput == record.GetInput())
      return;
    e.tieLineInput = record.GetInput();
    e.panel = record.GetResponseCpid();
    record.SetStatus(static_cast<std::uint16_t>(s | kChanged | Marks(e.status, s)));
    e.status = s;
    if (paths != nullptr)
      paths->UpdatePathTable(record);
    PassOn(record);
  } else {
    if (paths != nullptr)
      paths->UpdatePathTable(record);
    plain();
  }
}

void LegacyStatus::Response(RCData& record, bool /*first*/) {
  if (record.GetResponse() == kPathFull || record.GetResponse() == kNoConnection)
    PassOn(record);
}

void LegacyStatus::CloseBatch() {
  if (!passedOn)
    return;
  passedOn = false;
  RouterObserver::Instance().RemoteClose();
}

int LegacyStatus::Print(std::uint16_t level, std::uint16_t first, std::uint16_t last) const {
  rtos::shellPrintf("\nLegacyStatus Show -------------------------");
  rtos::shellPrintf("\nNumber of system levels = %d", levels);
  rtos::shellPrintf("\nNumber of logical outputs = %d\n", outputs);
  if (level >= levels || first >= outputs)
    return -1;
  last = std::min<std::uint16_t>(last, static_cast<std::uint16_t>(outputs - 1));
  rtos::shellPrintf("\nllev stat linp     lout    ");
  rtos::shellPrintf("\n----------------------------------");
  for (std::uint16_t o = first; o <= last; ++o) {
    const Entry* e = At(level, o);
    if ((e->status & kValid) != 0)
      rtos::shellPrintf("\n%02d   %04x %08d %08d    ", level, e->status, e->input, o);
  }
  rtos::shellPrintf("\n");
  return 0;
}

}  // namespace rc
