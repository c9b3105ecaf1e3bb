// The front-panel step display of start-up and shut-down.
#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/frameProcessor.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rc {

std::atomic<std::uint8_t> FrameProcessor::nextStepCounter{0};
std::atomic<bool> FrameProcessor::doStep{false};
std::atomic<bool> FrameProcessor::skipStep{false};
rtos::SEM_ID FrameProcessor::stepSem = nullptr;
rtos::WDOG_ID FrameProcessor::wdog = nullptr;
std::atomic<unsigned> FrameProcessor::previousButtonState{0};

namespace {

constexpr unsigned kStepButton = 0x1;
constexpr unsigned kNextButton = 0x2;
constexpr unsigned kDownButton = 0x4;
constexpr int kButtonPollTicks = 5;

rtos::Mutex historyMutex;
std::vector<std::uint8_t>& history() {  // guarded by historyMutex
  static auto* codes = new std::vector<std::uint8_t>;
  return *codes;
}

void Show(std::uint8_t code) {
  bsp::kx7000DisplaySet(code);
  std::lock_guard lock(historyMutex);
  history().push_back(code);
}

}  // namespace

std::vector<std::uint8_t> FrameProcessor::StepHistory() {
  std::lock_guard lock(historyMutex);
  return history();
}

void FrameProcessor::DisplayStart() {
  {
    std::lock_guard lock(historyMutex);
    history().clear();
  }
  stepSem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  if ((bsp::kx7000FrontPanelStateGet() & kStepButton) == 0) {
    return;
  }
  doStep = true;
  bsp::kx7000ButtonConnect(&Kx7000ButtonHook);
  if (!bsp::syncIsInitialized()) {
    wdog = rtos::wdCreate();
    RTOS_ASSERT(wdog != nullptr);
    rtos::wdStart(wdog, kButtonPollTicks, &WatchdogRoutine, 0);
  }
}

void FrameProcessor::WatchdogRoutine(rtos::Arg) {
  const unsigned state = bsp::kx7000FrontPanelStateGet() & 0xFFFF;
  if (state != previousButtonState) {
    Kx7000ButtonHook(static_cast<int>(state));
    previousButtonState = state;
  }
  if (!bsp::syncIsInitialized()) {
    rtos::wdStart(wdog, kButtonPollTicks, &WatchdogRoutine, 0);
  }
}

void FrameProcessor::Kx7000ButtonHook(int state) {
  if (state & kNextButton) {
    rtos::semGive(stepSem);
  } else if (state & kDownButton) {
    skipStep = true;
    rtos::semGive(stepSem);
  } else if ((state & kStepButton) && bsp::syncIsInitialized()) {
    doStep = !doStep;
  }
}

void FrameProcessor::DisplayNextStep(const char* text, const char* file, int line, std::uint8_t code) {
  if (code != 0) {
    nextStepCounter = code;
    if (!doStep) {
      Show(code);
    }
  }
  if (doStep) {
    Show(nextStepCounter);
    rtos::logMsg("%s\n          Step %02X in %s at line %d\n", text, nextStepCounter.load(), file, line);
    rtos::semTake(stepSem, rtos::WAIT_FOREVER);
  }
  ++nextStepCounter;
}

void FrameProcessor::DisplayDone() {
  bsp::kx7000ButtonConnect(nullptr);
  if (wdog != nullptr) {
    rtos::wdDelete(wdog);
    wdog = nullptr;
  }
  if (doStep) {
    doStep = false;
    rtos::semGive(stepSem);
    rtos::taskDelay(rtos::sysClkRateGet());
  }
  rtos::semDelete(stepSem);
  stepSem = nullptr;
  bsp::kx7000DisplayVisible(0);
}

}  // namespace rc
