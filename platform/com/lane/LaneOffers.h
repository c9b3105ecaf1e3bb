#pragma once
// The offers of sinks on connections' lanes (Lane.h): a server that keeps a sink a peer passed
// asks it to offer itself on the lane of the connection it came by (LaneOffer), with a token of
// its own that the peer's lane names in its answer (LaneFrame's offered). Safe on any thread.

#include <cstdint>

namespace platform::com {

class Lane;

namespace detail {

// The peer of `lane` offered its object `object` for `token`: taken where a laneSinkOf waits
// for it and nothing was offered for it yet; false otherwise (the peer may let it go).
bool takeOffered(std::uint64_t token, Lane& lane, std::uint32_t object);
// The lane has ended or goes: what it offered is no more.
void forgetOffersOf(Lane* lane);

}  // namespace detail

}  // namespace platform::com
