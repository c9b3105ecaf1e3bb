#include "RouterControl/core/frameProcessor.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rc {

FrameProcessor* FrameProcessor::thisInstance = nullptr;

namespace {

void SetPriorityOf(const char* name, int priority) {
  const int task = rtos::taskNameToId(name);
  if (task != rtos::ERROR) {
    rtos::taskPrioritySet(task, priority);
  }
}

constexpr const char* kBoardInfoFunctions[] = {"generalBoardInfo", "memBoardInfo", "crcBoardInfo",
                                               "pendingRebootBoardInfo"};
constexpr const char* kBoardInfoSteps[] = {
    "BoardInfo::RegisterFunction(generalBoardInfo)", "BoardInfo::RegisterFunction(memBoardInfo)",
    "BoardInfo::RegisterFunction(crcBoardInfo)", "BoardInfo::RegisterFunction(pendingRebootBoardInfo)"};

}  // namespace

FrameProcessor::FrameProcessor() : configuration(makeBoardConfiguration()) {
  // The logger starts once the rendezvous it meets exists.
  logger.Release();
  DisplayStart();
  FRAME_STEP("Construct FrameProcessor", 0x01);
  FRAME_STEP("taskPrioritySet(tNetTask)", 0);
  SetPriorityOf("tNetTask", 6);
  FRAME_STEP("taskPrioritySet(tSntpsTask)", 0);
  SetPriorityOf("tSntpsTask", 253);
  FRAME_STEP("theBootpInfo.Init()", 0x0B);
  if (configuration->BootpInit() != 0) {
    FatalFailure(109);
  }
  FRAME_STEP("CommandDeck::Initialize()", 0x0C);
  if (configuration->CommandDeckInitialize() != 0) {
    FatalFailure(110);
  }
  if (configuration->CfgUploadInitialize() != 0) {
    bsp::kx7000DiagDisplayPost(111);
    logEvent(Severity::ERROR, Component::SYSTEM, Effects::OPERATIONS, 111);
  }
  FRAME_STEP("theTimeKeeper::Initialize()", 0x10);
  timeKeeper.Initialize();
  FRAME_STEP("LogManager::TimeInitialize()", 0);
  LogManager::Instance()->TimeInitialize();
  for (std::size_t i = 0; i < std::size(kBoardInfoFunctions); ++i) {
    FRAME_STEP(kBoardInfoSteps[i], 0);
    configuration->RegisterBoardInfo(kBoardInfoFunctions[i]);
  }
  FRAME_STEP("FrameProcessor constructed", 0);
}

FrameProcessor::~FrameProcessor() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

FrameProcessor* FrameProcessor::Instance() {
  if (thisInstance == nullptr) {
    thisInstance = new FrameProcessor;
  }
  return thisInstance;
}

void FrameProcessor::FatalFailure(std::uint16_t number, const char* component, std::source_location where) {
  bsp::kx7000DiagDisplayPost(number);
  bsp::kx7000AbdicateControl();
  if (component != nullptr) {
    logEvent(Severity::FATAL, Component::SYSTEM, Effects::OPERATIONS, number, {component}, where);
  } else {
    logEvent(Severity::FATAL, Component::SYSTEM, Effects::OPERATIONS, number, {}, where);
  }
  rtos::taskSuspend(rtos::taskIdSelf());
}

void FrameProcessor::Engage() {
  FRAME_STEP("Engage FrameProcessor", 0);
  Rendezvous* rendezvous = Rendezvous::Instance();
  if (!doStep) {
    FRAME_STEP("Rendezvous::ConditionalSignal(SYSTEM_ENGAGED)", 0x40);
    rendezvous->ConditionSignal(SYSTEM_ENGAGED);
  } else {
    FRAME_STEP("Release tasks ...", 0x40);
    int skip = 0;
    for (int task; (task = rendezvous->GetNextPendingTask(SYSTEM_ENGAGED, skip)) != 0;) {
      rtos::logMsg("Release task %x (%s)\n", task, rtos::taskName(task));
      FRAME_STEP("Next to release or down to skip", 0);
      if (skipStep) {
        ++skip;
        rtos::logMsg("Task %x (%s) NOT released\n", task, rtos::taskName(task));
        skipStep = false;
      } else if (rendezvous->TaskSignal(task) == 0) {
        rtos::logMsg("Task %x (%s) released\n", task, rtos::taskName(task));
      } else {
        rtos::logMsg("ERROR: Can't find task %x\n", task);
      }
    }
    FRAME_STEP("All tasks released", 0);
  }
  FRAME_STEP("kx7000AbdicateHookAdd(rendezvousFatal)", 0);
  bsp::kx7000AbdicateHookAdd(&rendezvousFatal, 0);
  FRAME_STEP("FrameProcessor engaged", 0);
}

void FrameProcessor::Disengage() {
  FRAME_STEP("Disengage FrameProcessor", 0xE0);
  FRAME_STEP("Rendezvous::TaskWait()", 0xE4);
  Rendezvous::Instance()->TaskWait(SYSTEM_ENGAGED, doStep);
  FRAME_STEP("FrameProcessor disengaged", 0);
}

void FrameProcessor::Forget() {
  thisInstance = nullptr;
  Rendezvous::Forget();
  LoggerTask::Forget();
  Storyboard::Forget();
  RealtimeTask::Forget();
  stepSem = nullptr;
  wdog = nullptr;
  doStep = false;
  skipStep = false;
  previousButtonState = 0;
}

}  // namespace rc
