#pragma once

// Carries the progress of a long operation (loading or saving a set) from the
// worker to whoever shows it. Each member raises one event with its arguments
// unchanged, synchronously, and does nothing else.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Signal.h"

namespace orin::model {

class IRow;

enum Message_Types : int32_t {
  Message_Information = 0,
  Message_Warning = 1,
  Message_Error = 2,
};

class ProcessListener {
 public:
  Signal<int32_t, int32_t> OnProgress;  // complete, total (unchecked)
  Signal<const std::string&> OnCurrentTask;
  Signal<const std::string&, Message_Types, const std::shared_ptr<IRow>&> OnMessage;

  void Progress(int32_t complete, int32_t total);
  void SetCurrentTask(const std::string& task);
  void Message(const std::string& text, Message_Types type = Message_Information,
               const std::shared_ptr<IRow>& row = nullptr);
};

}  // namespace orin::model
