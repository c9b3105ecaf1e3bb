#pragma once

#include <capnp/capability.h>
#include <capnp/schema.h>
#include <kj/async.h>
#include <kj/function.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>

#include "platform/com/common/Log.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/lane/SharedLaneRun.h"

namespace platform::com {

// What every notification list shares: the process-wide cookie counter (the first
// cookie is 0) and the count of live subscriptions of all lists, for `comtool ps`.
class NotificationListBase {
 public:
  static std::uint32_t nextCookie();
  static std::size_t liveSubscriptions();

 protected:
  NotificationListBase();
  ~NotificationListBase();
  virtual std::size_t liveCount() const = 0;
  // Asks `sink` to offer itself on the lane of the connection it came by (Lane.h); `found` gets
  // it there, once offered.
  static kj::Promise<void> askForLane(capnp::Capability::Client sink, capnp::InterfaceSchema schema,
                                      kj::Function<void(capnp::Capability::Client)> found);
};

// A notification of interface `Sink` alike for every subscriber but its cookie: the method
// (named as in the schema) and the field of its parameters `Params` that holds the cookie, found
// once (a server keeps one for each notification it sends).
template <typename Sink, typename Params>
class Notification {
 public:
  explicit Notification(kj::StringPtr method, kj::StringPtr cookie = "cookie")
      : methodId_(capnp::Schema::from<Sink>().getMethodByName(method).getOrdinal()),
        cookie_(capnp::Schema::from<Params>().getFieldByName(cookie)) {
    KJ_REQUIRE(capnp::Schema::from<Sink>().getMethodByName(method).getParamType() == capnp::Schema::from<Params>(),
               "a notification's parameters are its method's", method);
  }
  std::uint16_t methodId() const { return methodId_; }
  const detail::SharedLaneCall::OwnField& cookie() const { return cookie_; }
  // Parameters without pointers are built apart and taken by each call's frame as they stand.
  static constexpr bool kPlain = Params::_capnpPrivate::pointerCount == 0;
  // The words of the parameters' struct (their lists and texts come on top).
  static constexpr capnp::uint kStructWords = Params::_capnpPrivate::dataWordSize + Params::_capnpPrivate::pointerCount;

 private:
  std::uint16_t methodId_;
  detail::SharedLaneCall::OwnField cookie_;
};

// The notifications of one event (a datagram's changes, a report), each one's parameters built
// once for every list and every subscriber it goes to: by a subscriber's lane as one shared call
// (SharedLaneCall), its cookie set as it goes; through the RPC system as a request given a copy
// of the parameters, its cookie set. Lives on the server's loop, for the fan-outs of the event.
template <typename Sink, typename Params>
class Notifications {
  using Of = Notification<Sink, Params>;

 public:
  // Room for `count` of them; one alone is kept within (no array made for it).
  Notifications(const Of& notification, std::size_t count)
      : notification_(notification),
        count_(count),
        many_(count > 1 ? kj::heapArrayBuilder<detail::SharedLaneCall>(count)
                        : kj::ArrayBuilder<detail::SharedLaneCall>()) {}
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  // Adds one (at most `count` in all): `fill(typename Params::Builder)` sets every parameter but
  // the cookie. `listWords`: what the parameters' lists and texts take, in words (their frame's
  // size; none for plain parameters).
  template <typename Fill>
  void add(Fill&& fill, capnp::uint listWords = 0) {
    if constexpr (Of::kPlain) {
      // Each one's parameters in one struct in turn, whose data its call's frame takes.
      if (!scratch_) {
        plain_ = scratch_.emplace(16).template initRoot<Params>();
      } else {
        auto data = dataOf(plain_);
        std::memset(data.begin(), 0, data.size());
      }
      fill(plain_);
      make(capnp::AnyStruct::Reader(plain_.asReader()));
    } else {
      make(capnp::uint{Of::kStructWords + listWords});
      fill(shared(size_ - 1).params().template initAs<Params>());
    }
    shared(size_ - 1).ownField(notification_.cookie());
  }
  std::size_t size() const { return size_; }
  detail::SharedLaneCall& shared(std::size_t i) { return count_ > 1 ? many_[i] : *one_; }
  kj::ArrayPtr<detail::SharedLaneCall> allShared() {
    return count_ > 1 ? kj::arrayPtr(many_.begin(), many_.size()) : kj::arrayPtr(&*one_, size_);
  }

  // Notification `i` sent to `sink` as a request of its own (through the RPC system, or a lane
  // that does not take the shared call), its cookie `cookie`; the request's answer.
  capnp::RemotePromise<capnp::AnyPointer> send(typename Sink::Client& sink, std::size_t i, std::uint32_t cookie) {
    auto request = sink.typelessRequest(capnp::typeId<Sink>(), notification_.methodId(), nullptr);
    auto params = request.template initAs<Params>();
    if constexpr (Of::kPlain) {
      auto from = shared(i).plainData();
      auto to = dataOf(params);
      std::memcpy(to.begin(), from.begin(), std::min(from.size(), to.size()));
    } else {
      request.template setAs<Params>(shared(i).builtParams().template getAs<Params>());
      params = request.template getAs<Params>();
    }
    auto data = dataOf(params);
    const std::uint32_t offset = notification_.cookie().offset;
    KJ_ASSERT(offset + 4 <= data.size());
    for (std::uint32_t b = 0; b < 4; ++b) data[offset + b] = static_cast<kj::byte>(cookie >> (8 * b));
    return request.send();
  }

 private:
  static kj::ArrayPtr<kj::byte> dataOf(typename Params::Builder params) {
    return capnp::AnyStruct::Builder(kj::mv(params)).getDataSection();
  }
  template <typename... Args>
  void make(Args&&... args) {
    KJ_REQUIRE(size_ < count_, "more notifications than room was made for");
    if (count_ > 1)
      many_.add(capnp::typeId<Sink>(), notification_.methodId(), std::forward<Args>(args)...);
    else
      one_.emplace(capnp::typeId<Sink>(), notification_.methodId(), std::forward<Args>(args)...);
    ++size_;
  }
  const Of& notification_;
  std::size_t count_;
  std::size_t size_ = 0;
  std::optional<capnp::MallocMessageBuilder> scratch_;  // plain parameters, built in turn
  typename Params::Builder plain_ = nullptr;
  std::optional<detail::SharedLaneCall> one_;
  kj::ArrayBuilder<detail::SharedLaneCall> many_;
};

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
  // (SharedLaneRun), made once for all such entries.
  template <typename Items, typename Shared, typename Own, typename Send>
  void fanOutEachShared(const Items& items, Shared& shared, Own&& own, Send&& send, bool sendEach = true) {
    ++walking_;
    detail::SharedLaneRun run(kj::arrayPtr(shared.begin(), shared.size()));
    for (auto& e : entries_) {
      if (e.dead)
        continue;
      const std::uint32_t mine = own(static_cast<const Entry&>(e));
      // The entry's calls are counted at once, as many as it may be sent.
      const std::size_t admitted = admit(e, items.size());
      if (admitted > 0 && e.onLane && run.takes(e.laneTarget)) {
        run.tell(e.laneTarget, *e.told, mine, admitted);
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
      if (sendEach && !e.dead && e.onLane)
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
    auto shared = built.allShared();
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
  void sweep() {
    if (walking_)
      return;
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
  int walking_ = 0;
  kj::TaskSet later_;
};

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
