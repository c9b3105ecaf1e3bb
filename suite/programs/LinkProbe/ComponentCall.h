#pragma once
// LinkProbe's boundary to the client classes: a client class raises an automation error
// carrying the server's answer; LinkProbe reports it as the ServerError of the component
// it asked, with the call's result code and the server's own text.

#include <memory>
#include <optional>
#include <utility>

#include "platform/com/activation/ComPtr.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe {

inline ServerError ComponentFailure(int component, const suite::clientkit::AutomationError& e) {
  if (const auto& answer = e.server())
    return ServerError(component, answer->result, answer->text);
  return ServerError(component, e.code(), e.what());
}

// Runs `call`, a client class's call; its failure raises the ServerError of `component`.
template <typename Call>
auto AsComponent(int component, Call&& call) -> decltype(call()) {
  try {
    return std::forward<Call>(call)();
  } catch (const suite::clientkit::AutomationError& e) {
    throw ComponentFailure(component, e);
  }
}

// The same through a server's client class, which is gone once the servers are released
// (E_FAIL then, with no text).
template <typename Ctl, typename Call>
auto AsComponent(std::unique_ptr<Ctl>& ctl, int component, Call&& call) {
  if (!ctl)
    throw ServerError(component, platform::com::E_FAIL, std::nullopt);
  return AsComponent(component, [&] { return call(*ctl); });
}

}  // namespace linkprobe
