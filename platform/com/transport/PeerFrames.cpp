#include "platform/com/transport/PeerFrames.h"

#include <capnp/rpc.capnp.h>

#include <cstdint>

#include "platform/com/lane/LaneFrames.h"

namespace platform::com {

namespace {

using capnp::rpc::CapDescriptor;
using capnp::rpc::Message;

// The most segments a message may have, as the library's own stream reader allows.
constexpr std::uint32_t kMaxSegments = 512;

// The most capabilities one call or answer may carry. The components' calls pass a handful (a
// sink, a notification list); the library builds and drops a client for every entry of a
// payload's capability table, so a table of a million empty entries, a few hundred bytes on the
// wire, costs the receiver seconds.
constexpr unsigned kMaxCapabilities = 1024;

// Why a peer may not send this message; null when it may.
const char* Refusal(const Message::Reader& message) {
  if (message.which() == Message::CALL && message.getCall().getParams().getCapTable().size() > kMaxCapabilities)
    return "a call of too many capabilities";
  if (message.which() == Message::RETURN && message.getReturn().which() == capnp::rpc::Return::RESULTS &&
      message.getReturn().getResults().getCapTable().size() > kMaxCapabilities)
    return "an answer of too many capabilities";
  if (message.which() != Message::RESOLVE)
    return nullptr;
  auto resolve = message.getResolve();
  if (resolve.which() == capnp::rpc::Resolve::CAP && resolve.getCap().which() == CapDescriptor::SENDER_PROMISE &&
      resolve.getCap().getSenderPromise() == resolve.getPromiseId())
    return "a promise resolved to itself";
  return nullptr;
}

std::uint32_t Little32(const kj::byte* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

FrameLook lookAtFrame(const kj::byte* frame, size_t held, const capnp::ReaderOptions& options, bool laneAllowed) {
  FrameLook look;
  look.needed = sizeof(capnp::word);
  if (held < sizeof(capnp::word))
    return look;
  std::uint32_t first = Little32(frame);
  if (laneAllowed && (first & kLaneMark)) {
    look.lane = true;
    first &= ~kLaneMark;
  }
  const std::uint64_t segments = static_cast<std::uint64_t>(first) + 1;
  if (segments > kMaxSegments) {
    look.refusal = "a message of too many segments";
    return look;
  }
  // The header: the segment count, every segment's size, padded to whole words.
  const size_t headerBytes = (segments + 2) / 2 * sizeof(capnp::word);
  look.needed = headerBytes;
  if (held < headerBytes)
    return look;
  std::uint64_t bodyWords = 0;
  for (size_t i = 0; i < segments; ++i) bodyWords += Little32(frame + 4 * (i + 1));
  if (bodyWords > options.traversalLimitInWords) {
    look.refusal = "a message larger than the limit";
    return look;
  }
  look.needed = headerBytes + bodyWords * sizeof(capnp::word);
  look.whole = true;
  return look;
}

const char* refusalOf(capnp::MessageReader& message) {
  const char* refusal = nullptr;
  KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] { refusal = Refusal(message.getRoot<Message>()); })) {
    (void)problem;  // unreadable: the RPC system reads it too, and ends the connection itself
  }
  return refusal;
}

}  // namespace platform::com
