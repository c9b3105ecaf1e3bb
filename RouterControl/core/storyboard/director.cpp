#include "RouterControl/core/storyboard/director.h"

namespace rc {

Director::Director(const TaskParameters& params)
    : SporadicServer(params, SYSTEM_ENGAGED), eventSem(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY)) {
  Release();
}

Director::~Director() {
  AssertNeverDestroyed(__FILE__, __LINE__);
}

int Director::WaitForEvent() {
  rtos::semTake(eventSem, rtos::WAIT_FOREVER);
  return 0;
}

int Director::EventsCarriedForward(int) {
  EventTrigger();
  return 0;
}

void Director::EventTrigger() {
  rtos::semGive(eventSem);
}

void Director::LendCapacity(std::uint32_t microseconds) {
  Cast::LendCapacity(microseconds);
  BorrowExecutionCapacity(microseconds);
}

void Director::EndLoan() {
  Cast::EndLoan();
  ExpireCapacityLoan();
}

}  // namespace rc
