// Any bytes as a registered-message datagram reaching a listener: only a datagram that is one
// valid name reaches a handler, and only the handlers of that name; nothing else is dispatched.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/com/activation/RegisteredMessage.h"

namespace {

using platform::com::RegisteredMessage;
using platform::com::detail::MessageTable;

struct Listener {
  MessageTable table;
  std::string reached;
  int calls = 0;
  Listener() {
    auto now = [](std::function<void()> work) { work(); };
    for (const char* name : {"CONFIG_NOTIFY_START", "CONFIG_NOTIFY_COMPLETE", "CONFIG CHANGE STARTED", "A"}) {
      table.add(name, [this, name] {
        reached = name;
        ++calls;
      }, now);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Listener listener;
  listener.reached.clear();
  listener.calls = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto handed = listener.table.dispatch(bytes.data(), bytes.size());
  fuzz::Require(handed == static_cast<std::size_t>(listener.calls), "every handler handed out ran once");
  if (listener.calls > 0) {
    fuzz::Require(RegisteredMessage::validName(bytes), "only a valid name is dispatched");
    fuzz::Require(listener.reached == bytes, "only the handlers of the name the datagram carries run");
    fuzz::Require(listener.calls == 1, "one handler per name here");
  }
  return 0;
}
