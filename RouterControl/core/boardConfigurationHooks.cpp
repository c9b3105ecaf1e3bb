#include "RouterControl/core/boardConfigurationHooks.h"

#include <mutex>

#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

namespace {

rtos::Mutex factoryMutex;
BoardConfigurationFactory& installedFactory() {  // guarded by factoryMutex
  static auto* factory = new BoardConfigurationFactory;
  return *factory;
}

// A task with its own loop that waits for the engaged system and then for requests.
void SpawnWaitingTask(const char* name, int stackSize) {
  rtos::taskSpawn(name, 250, 0, stackSize, [] {
    Rendezvous* rendezvous = Rendezvous::Instance();
    rendezvous->ConditionWait(SYSTEM_ENGAGED);
    // It does no work yet, so it never holds its run gate.
    rtos::semGive(rendezvous->GetSemaphore());
    rtos::SEM_ID requests = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
    rtos::semTake(requests, rtos::WAIT_FOREVER);
  });
}

class StandInConfiguration : public BoardConfiguration {
 public:
  StandInConfiguration() {
    SpawnWaitingTask("tCntrlCtrd", 8192);
    SpawnWaitingTask("tBrdInfo", 9236);
  }
  int BootpInit() override { return 0; }
  int CommandDeckInitialize() override { return 0; }
  int CfgUploadInitialize() override {
    SpawnWaitingTask("tcfgUpload", 6132);
    return 0;
  }
  int RegisterBoardInfo(const char*) override { return 0; }
  std::string BoardName() override { return rtos::boardIdentity().model; }
};

}  // namespace

void setBoardConfigurationFactory(BoardConfigurationFactory factory) {
  std::lock_guard lock(factoryMutex);
  installedFactory() = std::move(factory);
}

std::unique_ptr<BoardConfiguration> makeBoardConfiguration() {
  BoardConfigurationFactory factory;
  {
    std::lock_guard lock(factoryMutex);
    factory = installedFactory();
  }
  return factory ? factory() : std::make_unique<StandInConfiguration>();
}

}  // namespace rc
