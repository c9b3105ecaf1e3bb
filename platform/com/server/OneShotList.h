#pragma once
// Requests of a server's notify interface answered once each, by the first answer of their key.

#include <cstdint>
#include <list>
#include <utility>

#include "platform/com/server/NotificationListBase.h"

namespace platform::com {

// Requests of interface `Sink` answered once, each by the first answer of its key, and then done
// (a status asked for once): kept apart from the lists' fan-out, each sent its answer by itself,
// and counted with the subscriptions of the process while it waits.
// Lives on the server's loop.
template <typename Sink, typename Key>
class OneShotList : public NotificationListBase {
 public:
  using Owner = const void*;

  // A request of `owner` for the answer of `key`; its cookie.
  std::uint32_t add(typename Sink::Client sink, Owner owner, Key key) {
    const auto cookie = nextCookie();
    waiting_.push_back(Waiting{kj::mv(sink), owner, std::move(key), cookie});
    return cookie;
  }
  // The requests of `key`, taken in the order they came: `answer(sink, cookie)` sends each its answer.
  template <typename Answer>
  void answer(const Key& key, Answer&& answer) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (!(it->key == key)) {
        ++it;
        continue;
      }
      auto one = std::move(*it);
      it = waiting_.erase(it);
      answer(one.sink, one.cookie);
    }
  }
  void MarkOwnerDead(Owner owner) {
    waiting_.remove_if([owner](const Waiting& w) { return w.owner == owner; });
  }
  void MarkAllDead() { waiting_.clear(); }
  std::size_t liveCount() const override { return waiting_.size(); }

 private:
  struct Waiting {
    typename Sink::Client sink;
    Owner owner;
    Key key;
    std::uint32_t cookie;
  };
  std::list<Waiting> waiting_;
};

}  // namespace platform::com
