// The component layer's uses of kj's private API that need not be inline: a TurnEvent's firing
// and the look at a promise's node that tells one made resolved.
#include "platform/com/lane/RpcInternals.h"

#include <typeinfo>

namespace platform::com {

kj::Maybe<kj::Own<kj::_::Event>> TurnEvent::fire() {
  [[maybe_unused]] auto failed = kj::runCatchingExceptions([this] { run_(self_); });
  return nullptr;
}

void TurnEvent::traceEvent(kj::_::TraceBuilder&) {}

namespace detail {

bool doneAlready(kj::Promise<void>& done, kj::Maybe<kj::Exception>& failed) {
  if (isSinkDone(done))
    return true;
  auto& node = kj::_::PromiseNode::from(done);
  const auto& kind = typeid(node);
  if (kind == typeid(kj::_::ImmediatePromiseNode<kj::_::Void>))
    return true;  // a value alone, nothing to take from it
  if (kind != typeid(kj::_::ImmediateBrokenPromiseNode))
    return false;
  kj::_::ExceptionOr<kj::_::Void> result;
  node.get(result);
  KJ_IF_MAYBE (e, result.exception) {
    failed = kj::mv(*e);
  }
  return true;
}

}  // namespace detail

}  // namespace platform::com
