#pragma once
// What one peer of a server may cost: how many of its connections are open at once, and how
// many it may open within a minute. A peer is whatever the server names it by (a local
// client's process, a remote client's address). Not thread-safe: lives on the server's loop.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::com {

class PeerAdmission {
 public:
  PeerAdmission(std::uint32_t openLimit, std::uint32_t perMinuteLimit)
      : openLimit_(openLimit), perMinuteLimit_(perMinuteLimit) {}

  // Admits a new connection of `peer` at `now` (a steady clock's time), counting it as open;
  // when the peer is over a limit, the text of the refusal and nothing counted.
  std::optional<std::string> admit(const std::string& peer, std::chrono::nanoseconds now);
  // One admitted connection of `peer` has ended.
  void ended(const std::string& peer);
  // One admitted connection of `from` counts against `to` from `now` on, admitted as a new
  // connection of `to`; when `to` is over a limit, the text of the refusal and nothing changed.
  std::optional<std::string> transfer(const std::string& from, const std::string& to, std::chrono::nanoseconds now);

  // The connections of `peer` open now.
  std::uint32_t open(const std::string& peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second.open;
  }

  // The peers the admission still remembers (open connections or admissions of the last minute).
  std::size_t peersRemembered() const { return peers_.size(); }

 private:
  struct Peer {
    std::uint32_t open = 0;
    std::deque<std::chrono::nanoseconds> admitted;  // within the last minute, oldest first
  };
  void forgetOlder(Peer& peer, std::chrono::nanoseconds now);

  std::uint32_t openLimit_;
  std::uint32_t perMinuteLimit_;
  std::map<std::string, Peer> peers_;
};

// One connection a server holds: its peer, whether its client has called nothing yet, and
// whether it is quiet (its client called, but no whole message came from it and no answer went
// to it for the quiet time, and none of its calls is under way).
struct HeldConnection {
  std::uint64_t id;
  std::string_view peer;
  bool silent;
  bool quiet = false;
};

// The connection that a new client's connection displaces when the server is full, so that
// connections that call nothing, or called once and then say nothing, never keep other clients
// out: the oldest silent connection of the peer that holds the most silent ones (of peers
// holding as many, the one whose oldest is the oldest); when none is silent, the oldest quiet
// connection of the peer holding the most quiet ones, alike. `held` is in the order of
// admission, oldest first. Nothing when none is silent or quiet: the new connection is refused
// then.
std::optional<std::uint64_t> connectionToDisplace(const std::vector<HeldConnection>& held);

}  // namespace platform::com
