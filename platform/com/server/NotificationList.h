#pragma once
// The subscribers of one notify interface of a server, keyed by cookie, and the fan-outs that
// send them its notifications (by their lanes where they can); a subscriber that stops
// answering is dropped.

#include <capnp/capability.h>
#include <capnp/schema.h>
#include <kj/async.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/com/common/Log.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/lane/SharedLaneRun.h"
#include "platform/com/server/NotificationListBase.h"
#include "platform/com/server/Notifications.h"

namespace platform::com {

// What a subscription keeps besides its sink when the list has nothing to select by.
struct NoFields {};

// The subscribers of one notify interface `Sink`, in subscription order, keyed by cookie;
// each entry keeps the `Fields` its subscription gave (a key, a machine, a mask), by
// which a fan-out selects whom to call.
// Lives on the server's loop (no locks): entries are only marked dead during a walk and
// removed after it, so a walk never meets a freed entry and never calls an entry that
// was unadvised during it.
//
// fanOut sends to every live entry without waiting for the answers. An entry whose call
// fails (its connection broke) is dropped. A subscriber that stops answering is dropped and
// logged, so it neither stalls the others nor grows the server's memory: once
// `outstandingLimit` of its calls are unanswered and none of its answers has come for
// kSilence (counted from its last answer, or from the first call it was sent after it had
// answered everything: a subscriber that had nothing to answer for a while is not silent).
// A subscriber that answers late is kept: a burst can leave more calls unanswered
// than the limit while the answers wait behind the server's own work. kCeiling times the
// limit is dropped however recent its last answer.
//
// A sink a client of this layer passed over a local connection is asked to offer itself on
// the connection's lane (Lane.h); once it has, and none of its calls through the RPC system is
// still unanswered (so that none overtakes another), its notifications go by the lane, and their
// answers are told to the entry (LaneAnswered) instead of resolving a promise each.
template <typename Sink, typename Fields = NoFields>
class NotificationList : public NotificationListBase {
 public:
  using Owner = const void*;

  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kSilence = std::chrono::seconds(5);
  static constexpr std::uint32_t kCeiling = 4;

  explicit NotificationList(std::uint32_t outstandingLimit, std::string name = "subscriber")
      : limit_(outstandingLimit), name_(std::move(name)), later_(errors_) {}
  ~NotificationList() {
    for (auto& e : entries_) e.told->entry = nullptr;
  }

  // The clock the silence is measured by (tests set one of their own).
  void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

  // Adds a subscription owned by `owner` (the subscribing component) with its fields;
  // its cookie.
  std::uint32_t add(typename Sink::Client sink, Owner owner, Fields fields = {}) {
    auto cookie = nextCookie();
    addAs(cookie, kj::mv(sink), owner, std::move(fields));
    return cookie;
  }
  // Adds a subscription under a cookie that add() of another list gave (one subscription
  // kept in two lists, ended by one cookie).
  void addAs(std::uint32_t cookie, typename Sink::Client sink, Owner owner, Fields fields = {}) {
    entries_.push_back(
        Entry{cookie, owner, kj::mv(sink), std::move(fields), 0, now_(), false, kj::heap<kj::TaskSet>(errors_)});
    auto& e = entries_.back();
    e.told = kj::refcounted<Told>(*this, e);
    // In the entry's own calls: it is given up with the entry.
    e.calls->add(askForLane(e.sink, capnp::Schema::from<Sink>(), [entry = &e](capnp::Capability::Client lane) {
      entry->laneSink = lane.castAs<Sink>();
      entry->laneTarget = detail::laneTargetOf(entry->laneSink);
      entry->laneOffered = true;
    }));
  }
  // Marks dead the entries with this cookie and owner; false when there was none.
  bool MarkDead(std::uint32_t cookie, Owner owner) {
    bool found = false;
    for (auto& e : entries_)
      if (e.cookie == cookie && e.owner == owner && !e.dead)
        found = markDead(e);
    sweep();
    return found;
  }
  void MarkOwnerDead(Owner owner) {
    for (auto& e : entries_)
      if (e.owner == owner)
        markDead(e);
    sweep();
  }
  void MarkAllDead() {
    for (auto& e : entries_) markDead(e);
    sweep();
  }
  // Calls `f(Entry&)` for every live entry in list order; `f` may change the entry's
  // fields (a ready flag), not the list.
  template <typename F>
  void forEachLive(F&& f) {
    for (auto& e : entries_)
      if (!e.dead)
        f(e);
  }
  std::size_t liveCount() const override {
    std::size_t n = 0;
    for (auto& e : entries_) n += e.dead ? 0 : 1;
    return n;
  }

  // Calls `send(typename Sink::Client&)` or `send(typename Sink::Client&, const Entry&)`
  // (which sends one request and gives its promise; the entry gives the cookie to pass)
  // for every live entry, in list order, optionally only those `select(entry)` accepts
  // (the entry's `fields` are what its subscription gave).
  template <typename Send>
  void fanOut(Send&& send) {
    fanOut(std::forward<Send>(send), [](const auto&) { return true; });
  }
  template <typename Send, typename Select>
  void fanOut(Send&& send, Select&& select) {
    ++walking_;
    for (auto& e : entries_)
      if (!e.dead && select(e))
        call(e, send);
    --walking_;
    sweep();
  }
  // As fanOut, for a call alike for every entry but for the entry's own field: the caller
  // made `shared` once; `own(entry)` gives the entry's own (its cookie), set in the shared call's
  // own field (SharedLaneCall::ownField) just before the call goes to that entry by its lane. An
  // entry not on a lane is sent `send(sink, entry)` as by fanOut.
  template <typename Own, typename Send>
  void fanOutShared(detail::SharedLaneCall& shared, Own&& own, Send&& send) {
    ++walking_;
    for (auto& e : entries_)
      if (!e.dead)
        callVia(e, send, [&](Entry& entry) {
          return shared.tell(entry.laneTarget, *entry.told, own(static_cast<const Entry&>(entry)));
        });
    --walking_;
    sweep();
  }
  // Sends `send(sink, entry, item)` for every item of `items` (in their order) to each live
  // entry in turn; an entry's calls by the lane leave before the next entry's are made, so
  // that the first subscribers are at work while the last ones' calls are made.
  template <typename Items, typename Send>
  void fanOutEach(const Items& items, Send&& send) {
    ++walking_;
    for (auto& e : entries_) {
      for (const auto& item : items) {
        if (e.dead)
          break;
        auto one = [&](typename Sink::Client& sink, const Entry& entry) { return send(sink, entry, item); };
        call(e, one);
      }
      if (!e.dead && e.onLane)
        detail::sendWritten(e.laneSink);
    }
    --walking_;
    sweep();
  }

  // As fanOutEach, each item's call alike for every entry but for the entry's own field: the
  // caller made `shared[i]` for items[i] once; `own(entry)` gives the entry's own (its cookie),
  // set in each shared call just before it goes to that entry by its lane. An entry not on a
  // lane is sent `send(sink, entry, item)` as by fanOutEach. Without `sendEach`, the calls by
  // the lane wait to go with those made after them (another fan-out's that sends each, or the
  // end of the turn): for items that more items follow at once.
  // An entry whose lane's peer reads runs of calls is sent the items' calls as one frame
  // (SharedLaneRun), made once for all such entries: by `shared.run()` where `shared` makes it.
  // With `sendEach` and two entries or more by the lane, the entries' calls are all written
  // first and then leave together (detail::sendAllWritten, one system call for all their
  // connections where the transport makes it so): sent one entry after another, each send woke
  // a subscriber that could take the server's processor before the next entry's send, the
  // server then waiting for it (and on a busy machine for the rest) before it went on.
  template <typename Items, typename Shared, typename Own, typename Send>
  void fanOutEachShared(const Items& items, Shared& shared, Own&& own, Send&& send, bool sendEach = true) {
    ++walking_;
    detail::SharedLaneRun run = [&] {
      if constexpr (requires { shared.run(); })
        return shared.run();
      else
        return detail::SharedLaneRun(kj::arrayPtr(shared.begin(), shared.size()));
    }();
    const bool together = sendEach && severalOnLane();
    const detail::LaneTarget* written = nullptr;  // the lane of an entry written to, when together
    for (auto& e : entries_) {
      if (e.dead)
        continue;
      const std::uint32_t mine = own(static_cast<const Entry&>(e));
      // The entry's calls are counted at once, as many as it may be sent.
      const std::size_t admitted = admit(e, items.size());
      if (admitted > 0 && e.onLane && run.takes(e.laneTarget)) {
        // Sent each (not together): the run's frame leaves from where it lies, copied into no
        // connection's buffer, before it is set for the next entry.
        run.tell(e.laneTarget, *e.told, mine, admitted, sendEach && !together);
      } else {
        std::size_t i = 0;
        for (const auto& item : items) {
          if (i == admitted)
            break;
          detail::SharedLaneCall& call = shared[i++];
          auto one = [&](typename Sink::Client& sink, const Entry& entry) { return send(sink, entry, item); };
          sendAdmitted(e, one, [&](Entry& entry) { return call.tell(entry.laneTarget, *entry.told, mine); });
        }
      }
      if (sendEach && !e.dead && e.onLane) {
        if (together)
          written = &e.laneTarget;
        else
          detail::sendWritten(e.laneTarget);
      }
    }
    if (written) {
      detail::sendAllWritten(*written);
      // Each lane's own, for one on another loop than the first's (nothing left to send
      // otherwise).
      for (auto& e : entries_)
        if (!e.dead && e.onLane)
          detail::sendWritten(e.laneTarget);
    }
    --walking_;
    sweep();
  }

  // Sends notification `i` of `built` to every live entry that `select(entry)` accepts, in
  // list order: by the entry's lane as the shared call, its cookie set there, or as a request of
  // its own with the same parameters.
  template <typename Params>
  void notify(Notifications<Sink, Params>& built, std::size_t i) {
    notify(built, i, [](const auto&) { return true; });
  }
  template <typename Params, typename Select>
  void notify(Notifications<Sink, Params>& built, std::size_t i, Select&& select) {
    ++walking_;
    auto& shared = built.shared(i);
    auto send = [&](typename Sink::Client& sink, const Entry& entry) { return built.send(sink, i, entry.cookie); };
    for (auto& e : entries_)
      if (!e.dead && select(static_cast<const Entry&>(e)))
        callVia(e, send, [&](Entry& entry) { return shared.tell(entry.laneTarget, *entry.told, entry.cookie); });
    --walking_;
    sweep();
  }
  // Sends every notification of `built` (in its order) to each live entry in turn, as
  // fanOutEachShared: an entry whose lane's peer reads runs takes them as one frame. Without
  // `sendEach`, the calls by the lane wait to go with those made after them.
  template <typename Params>
  void notifyEach(Notifications<Sink, Params>& built, bool sendEach = true) {
    // The run made of them all; a shared call of each made only for an entry that is sent them apart.
    struct Each {
      Notifications<Sink, Params>& built;
      detail::SharedLaneRun run() { return built.run(); }
      detail::SharedLaneCall& operator[](std::size_t i) { return built.shared(i); }
    } shared{built};
    fanOutEachShared(
        std::views::iota(std::size_t{0}, built.size()), shared, [](const Entry& entry) { return entry.cookie; },
        [&](typename Sink::Client& sink, const Entry& entry, std::size_t i) {
          return built.send(sink, i, entry.cookie);
        },
        sendEach);
  }

  struct Told;
  struct Entry {
    std::uint32_t cookie;
    Owner owner;
    typename Sink::Client sink;
    Fields fields;
    std::uint32_t outstanding = 0;
    // Its last answer, or the first call sent to it since it answered everything.
    Clock::time_point lastAnswer;
    bool dead = false;
    // The calls to this entry still unanswered; cancelled when the entry goes.
    kj::Own<kj::TaskSet> calls;
    // The sink through the lane, once offered there; its calls go there from onLane on.
    typename Sink::Client laneSink = nullptr;
    detail::LaneTarget laneTarget = {};  // laneSink's object on its lane
    bool laneOffered = false;
    bool onLane = false;
    // Told the answers of its calls by the lane; let go of the entry when it goes.
    kj::Own<Told> told = {};
  };
  struct Told final : LaneAnswered {
    Told(NotificationList& l, Entry& e) : list(&l), entry(&e) {}
    void answered(bool failed) override {
      if (entry)
        list->answered(*entry, failed);
    }
    void answeredMany(std::uint32_t count) override {
      if (entry)
        list->answeredMany(*entry, count);
    }
    NotificationList* list;
    Entry* entry;  // null once the entry went
  };

 private:
  class Errors : public kj::TaskSet::ErrorHandler {
   public:
    void taskFailed(kj::Exception&&) override {}
  };

  template <typename Send>
  static auto sendTo(Send& send, Entry& e) {
    auto& sink = e.onLane ? e.laneSink : e.sink;
    if constexpr (std::is_invocable_v<Send&, typename Sink::Client&, const Entry&>)
      return send(sink, static_cast<const Entry&>(e));
    else
      return send(sink);
  }
  static kj::Promise<void> toVoid(kj::Promise<void>&& p) { return kj::mv(p); }
  template <typename P>
  static kj::Promise<void> toVoid(P&& p) {
    return p.ignoreResult();
  }
  // One call to a live entry, unless it is dropped first for the calls it left unanswered.
  template <typename Send>
  void call(Entry& e, Send& send) {
    callVia(e, send, [](Entry&) { return false; });
  }
  // The same; an entry on its lane is sent `shared(entry)` first, and `send` only where that
  // sent nothing (returned false).
  template <typename Send, typename Shared>
  void callVia(Entry& e, Send& send, Shared&& shared) {
    if (admit(e, 1) == 1)
      sendAdmitted(e, send, shared);
  }
  // How many of `count` calls in turn to the live entry `e` may go, each counted unanswered:
  // fewer where it is dropped first (logged, marked dead) for the calls it left unanswered.
  std::size_t admit(Entry& e, std::size_t count) {
    std::size_t admitted = 0;
    while (admitted < count) {
      if (e.outstanding >= limit_ &&
          (now_() - e.lastAnswer >= kSilence || e.outstanding >= std::uint64_t{kCeiling} * limit_)) {
        logLine(name_ + " " + std::to_string(e.cookie) + " dropped: " + std::to_string(e.outstanding) +
                " notifications unanswered");
        markDead(e);
        break;
      }
      if (e.outstanding == 0) {
        if (!e.onLane && e.laneOffered)
          e.onLane = true;
        e.lastAnswer = now_();  // its silence counts from now
      }
      // The calls up to the next bound go alike: to the limit, or past it (not silent) to the ceiling.
      const std::uint64_t bound = e.outstanding < limit_ ? limit_ : std::uint64_t{kCeiling} * limit_;
      const auto go = static_cast<std::uint32_t>(std::min<std::uint64_t>(count - admitted, bound - e.outstanding));
      e.outstanding += go;
      admitted += go;
    }
    return admitted;
  }
  // A call admitted (admit) to the entry: by its lane (`shared(entry)` first, as callVia) or not.
  template <typename Send, typename Shared>
  void sendAdmitted(Entry& e, Send& send, Shared&& shared) {
    if (e.onLane) {
      if (shared(e))
        return;
      TellNextLaneAnswer tell(*e.told);
      auto sent = sendTo(send, e);
      if (!tell.taken())
        track(e, toVoid(kj::mv(sent)));
      return;
    }
    track(e, toVoid(sendTo(send, e)));
  }
  // The call's answer, or its failure, reaches the entry. The entry is there: its calls go with it.
  void track(Entry& e, kj::Promise<void> call) {
    e.calls->add(call.then([this, &e]() { answered(e, false); }, [this, &e](kj::Exception&&) { answered(e, true); }));
  }
  bool markDead(Entry& e) {
    if (!e.dead)
      ++dead_;
    e.dead = true;
    return true;
  }
  void answered(Entry& e, bool failed) {
    if (e.outstanding)
      --e.outstanding;
    e.lastAnswer = now_();
    if (failed && !e.dead) {
      logLine(name_ + " " + std::to_string(e.cookie) + " dropped: its connection broke");
      markDead(e);
      // Not from inside the answered call: removing the entry cancels its calls. Only a
      // death needs the sweep; entries marked dead otherwise are swept where they were.
      later_.add(kj::evalLater([this] { sweep(); }));
    }
  }
  void answeredMany(Entry& e, std::uint32_t count) {
    e.outstanding -= std::min(e.outstanding, count);
    e.lastAnswer = now_();
  }
  // Whether two live entries or more take their calls by the lane.
  bool severalOnLane() const {
    int n = 0;
    for (const auto& e : entries_)
      if (!e.dead && e.onLane && ++n == 2)
        return true;
    return false;
  }
  // Removes the entries marked dead; every fan-out ends here, and most find none: the list is
  // walked only when some entry was marked.
  void sweep() {
    if (walking_ || dead_ == 0)
      return;
    dead_ = 0;
    entries_.remove_if([](Entry& e) {
      if (e.dead)
        e.told->entry = nullptr;
      return e.dead;
    });
  }

  std::uint32_t limit_;
  std::string name_;
  std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
  Errors errors_;
  std::list<Entry> entries_;
  std::size_t dead_ = 0;  // entries marked dead since the last sweep
  int walking_ = 0;
  kj::TaskSet later_;
};

}  // namespace platform::com
