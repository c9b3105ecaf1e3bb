#include "RouterControl/router-control/status.h"

#include <atomic>
#include <mutex>

namespace rc {

namespace {
std::mutex statusMutex;
std::atomic<Status*> theStatus{nullptr};
}  // namespace

int Status::Initialize() {
  return RouterControlBase::Initialize();
}

Status* StatusFactory::GetStatus() {
  if (Status* status = theStatus.load(); status != nullptr)
    return status;
  std::lock_guard lock(statusMutex);
  if (theStatus == nullptr)
    theStatus = new Status;
  return theStatus;
}

void StatusFactory::Forget() {
  std::lock_guard lock(statusMutex);
  delete theStatus.exchange(nullptr);
  RouterControlBase::Forget();
}

}  // namespace rc
