#pragma once
// Re-aligns the video clock with the POSIX clock; handed to the storyboard, which calls it
// at a quiet moment.

#include "RouterControl/core/util/observer.h"

namespace rc {

class TimeCalibrateObserver : public Observer {
 public:
  void Update(void* subject) override;
};

}  // namespace rc
