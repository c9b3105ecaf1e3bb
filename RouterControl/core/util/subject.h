#pragma once
// Something observers attach to and that notifies them.

#include "RouterControl/core/util/observer.h"

namespace rc {

class Subject {
 public:
  virtual ~Subject() = default;
  virtual int Attach(Observer* observer) = 0;
  virtual int Detach(Observer* observer) = 0;
  virtual void Notify() = 0;
};

}  // namespace rc
