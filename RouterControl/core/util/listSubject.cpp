#include "RouterControl/core/util/listSubject.h"

#include <algorithm>
#include <new>

namespace rc {

int ListSubject::Attach(Observer* observer) {
  std::lock_guard lock(mutex_);
  try {
    observers_.push_back(observer);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 0;
}

int ListSubject::Detach(Observer* observer) {
  std::lock_guard lock(mutex_);
  auto found = std::find(observers_.begin(), observers_.end(), observer);
  if (found == observers_.end())
    return -1;
  observers_.erase(found);
  return 0;
}

void ListSubject::Notify() {
  for (Observer* observer : observers_) observer->Update(this);
}

void ListSubject::Change() {
  for (Observer* observer : observers_) observer->Action(this);
}

}  // namespace rc
