#include "RouterControl/drivers/boundaryInt.h"

#include "RouterControl/core/storyboard/answerGate.h"

namespace rc {

void BoundaryInt::Reply(const BoundaryMessage& message) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&message);
  std::vector<std::uint8_t> copy(bytes, bytes + kHeaderBytes + message.length);
  if (!RepliesReachRequester()) {
    SendMessage(reinterpret_cast<BoundaryMessage*>(copy.data()));
    return;
  }
  const std::uint64_t stamp = ReplyStamp(message);
  AnswerGate::Send([this, stamp, copy = std::move(copy)]() mutable {
    SendStamped(reinterpret_cast<BoundaryMessage*>(copy.data()), stamp);
  });
}

}  // namespace rc
