#include "platform/com/transport/PeerFrames.h"

#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>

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
  bool asks = false;
  return refusalOf(message, asks);
}

const char* refusalOf(capnp::MessageReader& message, bool& asks) {
  const char* refusal = nullptr;
  asks = false;
  KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                 auto root = message.getRoot<Message>();
                 refusal = Refusal(root);
                 asks = root.which() == Message::CALL || root.which() == Message::BOOTSTRAP;
               })) {
    (void)problem;  // unreadable: the RPC system reads it too, and ends the connection itself
  }
  return refusal;
}

bool isAnswer(kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) {
  if (segments.size() == 0 || segments[0].size() == 0)
    return false;
  // As the library builds a message: its root pointer first, a struct pointer to the struct
  // that follows in the same segment, whose first data word begins with the kind of message.
  const kj::byte* first = segments[0].asBytes().begin();
  const std::uint32_t low = Little32(first);
  const std::uint32_t high = Little32(first + 4);
  const std::int64_t offset = static_cast<std::int32_t>(low) >> 2;  // in words, after the pointer
  if ((low & 3) == 0 && (high & 0xffff) >= 1 && offset >= 0 &&
      1 + offset < static_cast<std::int64_t>(segments[0].size())) {
    const kj::byte* data = first + (1 + offset) * sizeof(capnp::word);
    return (static_cast<std::uint16_t>(data[0]) | static_cast<std::uint16_t>(data[1]) << 8) == Message::RETURN;
  }
  // Laid out otherwise: read as any message.
  bool answer = false;
  KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                 capnp::SegmentArrayMessageReader reader(segments);
                 answer = reader.getRoot<Message>().which() == Message::RETURN;
               })) {
    (void)problem;
  }
  return answer;
}

}  // namespace platform::com
