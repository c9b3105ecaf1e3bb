#include "suite/clients/CommandDeckCtl/SetChangeWatch.h"

#include "suite/lib/clientkit/ControlHost.h"

namespace suite::commanddeckctl {

SetChangeWatch::SetChangeWatch(CommandDeckCtl& control, Options options)
    : control_(control), options_(std::move(options)) {
  startedId_ = control_.on.ConfigChangeStarted.connect([this] {
    clientkit::ControlHost::defer([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock())
        onStarted();
    });
  });
  completedId_ = control_.on.ConfigChangeCompleted.connect([this] {
    clientkit::ControlHost::defer([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock() && cookie_)
        options_.completed();
    });
  });
}

SetChangeWatch::~SetChangeWatch() {
  control_.on.ConfigChangeStarted.disconnect(startedId_);
  control_.on.ConfigChangeCompleted.disconnect(completedId_);
  try {
    stop();
  } catch (const clientkit::AutomationError& e) {
    options_.failed(e);
  }
}

bool SetChangeWatch::start() {
  if (options_.needsActiveSet && !control_.ActiveSetExists())
    return false;
  cookie_ = control_.StartNotify(options_.description);
  try {
    // The announcement of a change that already runs went out before this registration.
    if (control_.IsSetChanging()) {
      if (options_.onChange == OnChange::Acknowledge) {
        options_.releasing();
        control_.ReadyForConfigChange(*cookie_);
      } else {
        stop();
        options_.ending();
      }
    }
  } catch (...) {
    if (cookie_) {
      auto cookie = *cookie_;
      cookie_.reset();
      try {
        control_.StopNotify(cookie);
      } catch (const clientkit::AutomationError&) {
      }
    }
    throw;
  }
  return true;
}

void SetChangeWatch::stop() {
  if (!cookie_)
    return;
  auto cookie = *cookie_;
  cookie_.reset();
  control_.StopNotify(cookie);
}

void SetChangeWatch::onStarted() {
  if (!cookie_)
    return;
  try {
    options_.releasing();
    if (options_.onChange == OnChange::Acknowledge) {
      control_.ReadyForConfigChange(*cookie_);
    } else {
      stop();
      options_.ending();
    }
  } catch (const clientkit::AutomationError& e) {
    options_.failed(e);
  }
}

}  // namespace suite::commanddeckctl
