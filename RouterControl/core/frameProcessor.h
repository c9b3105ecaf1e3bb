#pragma once
// The application frame: builds the system services (logger, rendezvous, time keeper,
// storyboard, and the configuration side: BOOTP information, control-center link, board
// information, configuration upload) and runs the start-up steps that need them. Every
// step shows its code on the front-panel display; with the step button held at the
// start, each step waits for the operator (next button; down skips a task release).
//
// The one application object is never destroyed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <source_location>
#include <vector>

#include "RouterControl/core/boardConfigurationHooks.h"
#include "RouterControl/core/log/events/loggerTask.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/wdLib.h"

namespace rc {

class FrameProcessor {
 public:
  FrameProcessor();
  virtual ~FrameProcessor();
  FrameProcessor(const FrameProcessor&) = delete;
  FrameProcessor& operator=(const FrameProcessor&) = delete;

  virtual void Engage();
  virtual void Disengage();

  static FrameProcessor* Instance();
  // The application object, or null before it is built.
  static FrameProcessor* Current() { return thisInstance; }

  // The step display.
  static void DisplayStart();
  static void DisplayNextStep(const char* text, const char* file, int line, std::uint8_t code);
  static void DisplayDone();
  static void Kx7000ButtonHook(int state);
  static void WatchdogRoutine(rtos::Arg);

  // The codes shown on the display since the last DisplayStart, in order.
  static std::vector<std::uint8_t> StepHistory();
  static bool StepMode() { return doStep; }

  LoggerTask& Logger() { return logger; }
  BoardConfiguration& Configuration() { return *configuration; }

  // Forgets the application and its services without destroying them (a board
  // restarted within one process, as the tests do).
  static void Forget();

 protected:
  // A fatal start-up or engage failure: posts the code, gives up the frame, logs the
  // message of the same number and suspends the calling task for good.
  static void FatalFailure(std::uint16_t number, const char* component = nullptr,
                           std::source_location where = std::source_location::current());

  static FrameProcessor* thisInstance;

 private:
  LoggerTask logger;
  Rendezvous rendezvous;
  TimeKeeper timeKeeper;
  Storyboard storyboard;
  std::unique_ptr<BoardConfiguration> configuration;  // BOOTP, command deck, board info, upload

  static std::atomic<std::uint8_t> nextStepCounter;
  static std::atomic<bool> doStep;
  static std::atomic<bool> skipStep;
  static rtos::SEM_ID stepSem;
  static rtos::WDOG_ID wdog;
  static std::atomic<unsigned> previousButtonState;
};

}  // namespace rc

// Shows a start-up or shut-down step; code 0 is the previous code plus one.
#define FRAME_STEP(text, code) ::rc::FrameProcessor::DisplayNextStep((text), __FILE_NAME__, __LINE__, (code))
