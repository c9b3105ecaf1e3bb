#include "platform/com/lane/Sink.h"

namespace platform::com::detail {

constinit SinkDoneKept sinkDoneKept;

}  // namespace platform::com::detail
