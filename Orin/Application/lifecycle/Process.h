#pragma once

// A long operation on a configuration set that runs under the progress window:
// the window subscribes to its listener, starts it once, may ask it to stop and
// reads whether it stopped. UI thread only.

#include <string>

#include "Orin/TableModel/core/document/ProcessListener.h"

namespace orin::editor {

class Process {
 public:
  virtual ~Process() = default;
  // Runs the operation to its end on the caller's thread; true when it succeeded.
  virtual bool Execute() = 0;
  // The sink through which the operation reports progress, tasks and messages.
  virtual orin::model::ProcessListener& Listener() = 0;
  // One word naming the operation ("Open", "Save").
  virtual std::string Title() const = 0;
  // Asks the running operation to stop at its next check.
  virtual void Cancel() = 0;
  // Whether a stop was asked for, or the operation stopped itself.
  virtual bool IsCancelled() const = 0;
};

}  // namespace orin::editor
