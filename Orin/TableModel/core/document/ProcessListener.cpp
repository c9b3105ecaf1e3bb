#include "Orin/TableModel/core/document/ProcessListener.h"

#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model {

void ProcessListener::Progress(int32_t complete, int32_t total) {
  trace::Guard("ProcessListener", "Sub Progress", [&] { OnProgress.Emit(complete, total); });
}

void ProcessListener::SetCurrentTask(const std::string& task) {
  trace::Guard("ProcessListener", "Property (Let) CurrentTask", [&] { OnCurrentTask.Emit(task); });
}

void ProcessListener::Message(const std::string& text, Message_Types type, const std::shared_ptr<IRow>& row) {
  trace::Guard("ProcessListener", "Sub Message", [&] { OnMessage.Emit(text, type, row); });
}

}  // namespace orin::model
