#include "platform/com/server/PeerAdmission.h"

#include <iterator>

namespace platform::com {

namespace {
constexpr std::chrono::nanoseconds kMinute = std::chrono::minutes(1);
// Past this many peers remembered, those with nothing left to count are forgotten.
constexpr std::size_t kSweepAbove = 256;
}  // namespace

void PeerAdmission::forgetOlder(Peer& peer, std::chrono::nanoseconds now) {
  while (!peer.admitted.empty() && now - peer.admitted.front() >= kMinute) peer.admitted.pop_front();
}

std::optional<std::string> PeerAdmission::admit(const std::string& peer, std::chrono::nanoseconds now) {
  if (peers_.size() > kSweepAbove) {
    for (auto it = peers_.begin(); it != peers_.end();) {
      forgetOlder(it->second, now);
      it = it->second.open == 0 && it->second.admitted.empty() ? peers_.erase(it) : std::next(it);
    }
  }
  auto& p = peers_[peer];
  forgetOlder(p, now);
  if (p.open >= openLimit_)
    return "already " + std::to_string(p.open) + " connections of this peer";
  if (p.admitted.size() >= perMinuteLimit_)
    return std::to_string(p.admitted.size()) + " connections of this peer within a minute";
  ++p.open;
  p.admitted.push_back(now);
  return std::nullopt;
}

std::optional<std::string> PeerAdmission::transfer(const std::string& from, const std::string& to,
                                                   std::chrono::nanoseconds now) {
  if (from == to)
    return std::nullopt;
  if (auto refusal = admit(to, now))
    return refusal;
  ended(from);
  return std::nullopt;
}

void PeerAdmission::ended(const std::string& peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end() || it->second.open == 0)
    return;
  --it->second.open;
}

namespace {

// Of the connections `taken`, the oldest of the peer holding the most (of peers holding as many,
// the one whose oldest is the oldest).
template <typename Taken>
std::optional<std::uint64_t> oldestOfThePeerHoldingTheMost(const std::vector<HeldConnection>& held, Taken taken) {
  struct Silent {
    std::size_t count = 0;
    std::size_t oldest = 0;  // index in `held` of the peer's oldest connection taken
  };
  std::map<std::string_view, Silent> peers;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (!taken(held[i]))
      continue;
    auto [it, first] = peers.try_emplace(held[i].peer);
    if (first)
      it->second.oldest = i;
    ++it->second.count;
  }
  const Silent* chosen = nullptr;
  for (const auto& [peer, silent] : peers)
    if (!chosen || silent.count > chosen->count || (silent.count == chosen->count && silent.oldest < chosen->oldest))
      chosen = &silent;
  if (!chosen)
    return std::nullopt;
  return held[chosen->oldest].id;
}

}  // namespace

std::optional<std::uint64_t> connectionToDisplace(const std::vector<HeldConnection>& held) {
  if (auto silent = oldestOfThePeerHoldingTheMost(held, [](const HeldConnection& c) { return c.silent; }))
    return silent;
  return oldestOfThePeerHoldingTheMost(held, [](const HeldConnection& c) { return !c.silent && c.quiet; });
}

}  // namespace platform::com
