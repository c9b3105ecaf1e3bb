#include "platform/com/lane/LaneOffers.h"

#include <sys/random.h>

#include <mutex>
#include <unordered_map>

#include "platform/com/lane/Lane.h"
#include "platform/com/lane/LaneClient.h"
#include "platform/com/lane/LaneMethods.h"

namespace platform::com::detail {

namespace {

// The tokens of the LaneOffer calls a process waits on, and what the peers offered for them.
// A token is random, so only the peer the call reached knows it.
struct Offers {
  struct Offer {
    Lane* lane = nullptr;  // null until offered, and again once the lane goes
    std::uint32_t object = 0;
  };
  std::mutex mutex;
  std::unordered_map<std::uint64_t, Offer> waiting;  // guarded by mutex
};

Offers& offers() {
  static Offers* o = new Offers;
  return *o;
}

std::uint64_t randomToken() {
  std::uint64_t token = 0;
  while (::getrandom(&token, sizeof token, 0) != static_cast<ssize_t>(sizeof token)) {
  }
  return token;
}

}  // namespace

void forgetOffersOf(Lane* lane) {
  auto& o = offers();
  std::lock_guard lock(o.mutex);
  for (auto& [token, offer] : o.waiting)
    if (offer.lane == lane)
      offer = {};
}

bool takeOffered(std::uint64_t token, Lane& lane, std::uint32_t object) {
  auto& o = offers();
  std::lock_guard lock(o.mutex);
  auto it = o.waiting.find(token);
  if (it == o.waiting.end() || it->second.lane != nullptr)
    return false;
  it->second = {&lane, object};
  return true;
}

kj::Promise<kj::Maybe<capnp::Capability::Client>> laneSinkOf(capnp::Capability::Client sink,
                                                             capnp::InterfaceSchema schema) {
  using Result = kj::Maybe<capnp::Capability::Client>;
  auto hook = capnp::ClientHook::from(kj::cp(sink));
  // A sink of this process, or one already on a lane, has nothing to gain.
  if (hook->getBrand() == localBrand() || isLaneClient(*hook))
    return Result(nullptr);
  if (!laneCarriesAll(schema))
    return Result(nullptr);
  const auto token = randomToken();
  {
    auto& o = offers();
    std::lock_guard lock(o.mutex);
    o.waiting.emplace(token, Offers::Offer{});
  }
  auto forget = kj::defer([token] {
    auto& o = offers();
    std::lock_guard lock(o.mutex);
    o.waiting.erase(token);
  });
  auto req = hook->newCall(capnp::typeId<schema::LaneOffer>(), 0, capnp::MessageSize{4, 0});
  req.getAs<schema::LaneOffer::OfferParams>().setToken(token);
  req.getAs<schema::LaneOffer::OfferParams>().setAnswersInRuns(true);
  return req.send()
      .then(
          [token, sink = kj::mv(sink)](auto&&) mutable -> Result {
            Offers::Offer offer;
            {
              auto& o = offers();
              std::lock_guard lock(o.mutex);
              auto it = o.waiting.find(token);
              if (it != o.waiting.end())
                offer = it->second;
            }
            if (offer.lane == nullptr || !offer.lane->open())
              return nullptr;
            return Lane::client(kj::addRef(*offer.lane), offer.object, kj::mv(sink));
          },
          // A sink that does not know LaneOffer stays on the RPC system.
          [](kj::Exception&&) -> Result { return nullptr; })
      .attach(kj::mv(forget));
}

}  // namespace platform::com::detail
