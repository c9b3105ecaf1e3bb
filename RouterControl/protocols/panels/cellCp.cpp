#include "RouterControl/protocols/panels/cellCp.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t cellTakeTicks = 600;

namespace {
CellCp* theCellCp = nullptr;
rtos::Mutex cellCpMutex;
constexpr std::uint16_t kNoLevel = 0xFFFF;
}  // namespace

CellCp& CellCp::Instance() {
  std::lock_guard lock(cellCpMutex);
  if (theCellCp == nullptr)
    theCellCp = new CellCp();
  return *theCellCp;
}

void CellCp::Forget() {
  std::lock_guard lock(cellCpMutex);
  theCellCp = nullptr;
}

CellCp::CellCp() : StatusObserver(ROUTINE) {
  SetName("Cell");
  takeSem_ = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  if (takeSem_ == nullptr)
    rtos::shellPrintf("\nERROR: Cannot create semaphore\n");
  if (LogicalStatus* status = StatusFactory::GetLogicalStatus())
    status->Attach(this);
}

CellCp::~CellCp() {
  if (LogicalStatus* status = StatusFactory::GetLogicalStatus())
    status->Detach(this);
  if (takeSem_ != nullptr)
    rtos::semDelete(takeSem_);
}

int CellCp::Refuse(const char* why) {
  {
    std::lock_guard lock(errorMutex_);
    lastError_ = why;
  }
  rtos::logMsg("CellCp: %s\n", why);
  return -1;
}

std::string CellCp::LastError() const {
  std::lock_guard lock(errorMutex_);
  return lastError_;
}

int CellCp::Take(std::uint16_t input, std::uint16_t output) {
  WebConfig& web = WebConfig::Instance();
  if (web.Level() == kNoLevel)
    return Refuse("No web level in the configuration");
  if (input >= web.InputCount())
    return Refuse("Input outside the web configuration");
  if (output >= web.OutputCount())
    return Refuse("Output outside the web configuration");
  if (StandbyStepFor(ControlProtocol::kCellPanel, true, bsp::kx7000IsActiveBoard()) != StandbyStep::kCarryOut)
    return Refuse(kStandbyRefusal);
  auto* actor = new LogicalSwitchActor(Actor::URGENT, nullptr);
  RCDataList& list = *actor->GetListPtr();
  list.cpid = kPanelId;
  list.password = 0;
  list.listCount = 1;
  RCData& entry = list.rcData[0];
  entry = RCData{};
  entry.SetLevel(web.Level());
  entry.SetInput(input);
  entry.SetOutput(output);
  // The list is watched before the take is filed: once filed it may be carried out and come
  // back before this task runs again (a busy machine), and a list nobody watched then tells
  // nobody. One that cannot be watched is never notified: the wait below then runs out and
  // says so.
  const bool watched = WatchList(list) == 0;
  // A refused actor is destroyed by the filing (its list goes home answered as rejected).
  if ((DeferredTake::FileActor(actor) & Schedule::ACTOR_REJECTED) != 0) {
    if (watched)
      (void)RemoveFromWatch(list);  // a refused list is never notified
    // Before the system engages the storyboard has no directors and refuses every take.
    const Storyboard* board = Storyboard::Current();
    return Refuse(board == nullptr || !board->Engaged() ? "the board has not engaged yet"
                                                        : "The take was refused by the storyboard");
  }
  if (takeSem_ != nullptr && rtos::semTake(takeSem_, cellTakeTicks) != rtos::OK) {
    // The take stays scheduled; only the wait for its notification ends.
    rtos::logMsg("CellCp: no status notification within %d ticks of the take of input %d to output %d\n",
                 static_cast<int>(cellTakeTicks), input, output);
  }
  // The panel hears of nothing the board could still lose: its answer waits as the other
  // protocols' do, until the changes filed before it are kept on the disk and the partner.
  if (!AnswerGate::Await(cellTakeTicks))
    rtos::logMsg("CellCp: the changes filed before the take of input %d to output %d were not kept within %d ticks\n",
                 input, output, static_cast<int>(cellTakeTicks));
  return 0;
}

int CellCp::Status(std::uint16_t output) {
  WebConfig& web = WebConfig::Instance();
  if (web.Level() == kNoLevel)
    return Refuse("No web level in the configuration");
  if (output >= web.OutputCount())
    return Refuse("Output outside the web configuration");
  RCData query;
  query.SetLevel(web.Level());
  query.SetOutput(output);
  LogicalStatus* status = StatusFactory::GetLogicalStatus();
  if (status == nullptr || status->GetLogicalOutputStatus(query, true) != 0)
    return 0;
  return query.GetInput();
}

void CellCp::Action() {
  while (RouterStatusList* list = GetList()) list->DoneWithList();
  if (takeSem_ != nullptr)
    rtos::semGive(takeSem_);
}

namespace {
// An index no configuration has: refused with the web configuration's check.
std::uint16_t Index(int value) {
  return value < 0 || value > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(value);
}
int cellTake(int input, int output) {
  return CellCp::Instance().Take(Index(input), Index(output));
}
int cellStatus(int output) {
  return CellCp::Instance().Status(Index(output));
}
}  // namespace

void cellCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("cellTake", "cellTake input,output: take on the web level and wait for the status", &cellTake, 2, "cellTake input,output");
  shell.addFunction("cellStatus", "cellStatus output: the input on the output of the web level", &cellStatus);
  shell.addVariable("cellTakeTicks", &cellTakeTicks);
}

}  // namespace rc
