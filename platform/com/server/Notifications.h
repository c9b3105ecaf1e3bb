#pragma once
// The notifications of one event, each one's parameters built once for every subscriber
// (Notification.h): as a shared call of the lane, a run of such calls, or a request of its own.

#include <capnp/any.h>
#include <capnp/capability.h>
#include <capnp/message.h>
#include <capnp/serialize.h>
#include <kj/array.h>
#include <kj/debug.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/SharedLaneCall.h"
#include "platform/com/lane/SharedLaneRun.h"
#include "platform/com/server/Notification.h"

namespace platform::com {

// The notifications of one event (a datagram's changes, a report), each one's parameters built
// once for every list and every subscriber it goes to: by a subscriber's lane as one shared call
// (SharedLaneCall), its cookie set as it goes; through the RPC system as a request given a copy
// of the parameters, its cookie set. Lives on the server's loop, for the fan-outs of the event.
template <typename Sink, typename Params>
class Notifications {
  using Of = Notification<Sink, Params>;
  static constexpr std::size_t kPlainBytes = 8 * detail::StructSize<Params>::kDataWords;

 public:
  // Room for `count` of them; one alone is kept within (no array made for it). Plain
  // parameters are kept one after another, and so are, of several, parameters with lists (each
  // the one segment of a message built for it): a shared call is made of one only when it is
  // asked for (shared()), and a run of them (run()) of them all at once.
  Notifications(const Of& notification, std::size_t count) : notification_(notification), count_(count) {
    if constexpr (Of::kPlain) {
      // A report's changes fit within; more than that are kept on the heap.
      if (count * kPlainBytes > sizeof fewPlain_) {
        heapPlain_ = kj::heapArray<kj::byte>(count * kPlainBytes);
        plain_ = heapPlain_.begin();
      } else {
        plain_ = fewPlain_;
      }
    }
  }
  Notifications(const Notifications&) = delete;
  Notifications& operator=(const Notifications&) = delete;

  // Adds one (at most `count` in all): `fill(typename Params::Builder)` sets every parameter but
  // the cookie. `held`: the data and texts (capnp::Data::Reader, capnp::Text::Reader) `fill`
  // sets, by which the notification sizes its frame (none for plain parameters).
  template <typename Fill, typename... Held>
  void add(Fill&& fill, const Held&... held) {
    KJ_REQUIRE(size_ < count_, "more notifications than room was made for");
    if constexpr (Of::kPlain) {
      static_assert(sizeof...(Held) == 0, "plain parameters hold no data nor text");
      // Each one's parameters in one struct in turn, whose data is kept as it stands.
      if (!scratch_) {
        scratchParams_ = scratch_.emplace(kj::arrayPtr(scratchWords_, sizeof scratchWords_ / sizeof(capnp::word)))
                             .template initRoot<Params>();
      } else {
        auto data = dataOf(scratchParams_);
        std::memset(data.begin(), 0, data.size());
      }
      fill(scratchParams_);
      // The struct is of the schema's size: kPlainBytes of data.
      std::memcpy(plain_ + size_ * kPlainBytes, dataOf(scratchParams_).begin(), kPlainBytes);
      ++size_;
    } else if (count_ > 1) {
      keepListed(Of::frameWords(held...), fill);
    } else {
      make(Of::frameWords(held...));
      fill(shared(size_ - 1).params().template initAs<Params>());
      shared(size_ - 1).ownField(notification_.cookie());
    }
  }
  std::size_t size() const { return size_; }
  detail::SharedLaneCall& shared(std::size_t i) {
    if (Of::kPlain || count_ > 1) {
      KJ_REQUIRE(i < size_, "no such notification");
      makeUpTo(i + 1);
    }
    return count_ > 1 ? many_[i] : *one_;
  }
  // All of them as one run of calls (SharedLaneRun), for the sinks whose lanes take runs (those
  // whose parameters hold lists, a text each, for the sinks whose lanes take runs with lists).
  detail::SharedLaneRun run() {
    if constexpr (Of::kPlain)
      return detail::SharedLaneRun(capnp::typeId<Sink>(), notification_.methodId(),
                                   kj::arrayPtr(plain_, size_ * kPlainBytes), size_, notification_.cookie().offset);
    else if (count_ > 1)
      return detail::SharedLaneRun(capnp::typeId<Sink>(), notification_.methodId(), listedMessages(),
                                   notification_.cookie().offset);
    else
      return detail::SharedLaneRun(kj::ArrayPtr<detail::SharedLaneCall>());
  }

  // Notification `i` sent to `sink` as a request of its own (through the RPC system, or a lane
  // that does not take the shared call), its cookie `cookie`; the request's answer.
  capnp::RemotePromise<capnp::AnyPointer> send(typename Sink::Client& sink, std::size_t i, std::uint32_t cookie) {
    auto request = sink.typelessRequest(capnp::typeId<Sink>(), notification_.methodId(), nullptr);
    auto params = request.template initAs<Params>();
    if constexpr (Of::kPlain) {
      KJ_REQUIRE(i < size_);
      auto to = dataOf(params);
      std::memcpy(to.begin(), plain_ + i * kPlainBytes, std::min(kPlainBytes, to.size()));
    } else if (count_ > 1) {
      KJ_REQUIRE(i < size_);
      withListed(i, [&](typename Params::Reader kept) { request.template setAs<Params>(kept); });
      params = request.template getAs<Params>();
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
    if (count_ > 1)
      many_.add(capnp::typeId<Sink>(), notification_.methodId(), std::forward<Args>(args)...);
    else
      one_.emplace(capnp::typeId<Sink>(), notification_.methodId(), std::forward<Args>(args)...);
    ++size_;
  }
  // The shared calls of the first `n` made, those not made yet from their parameters as kept:
  // plain ones from their data, those with lists (of several) from their message's segment.
  void makeUpTo(std::size_t n) {
    if (count_ > 1 && many_.capacity() == 0 && n > 0)
      many_ = kj::heapArrayBuilder<detail::SharedLaneCall>(count_);
    for (std::size_t made = count_ > 1 ? many_.size() : (one_ ? 1 : 0); made < n; ++made) {
      if constexpr (Of::kPlain) {
        const kj::ArrayPtr<const kj::byte> data(plain_ + made * kPlainBytes, kPlainBytes);
        auto& call = count_ > 1 ? many_.add(capnp::typeId<Sink>(), notification_.methodId(), data)
                                : one_.emplace(capnp::typeId<Sink>(), notification_.methodId(), data);
        call.ownField(notification_.cookie());
      } else {
        // Sized as when built in the call: the struct and its lists, without the root pointer.
        const auto words = static_cast<capnp::uint>(listed_[made].second - 1);
        auto& call = many_.add(capnp::typeId<Sink>(), notification_.methodId(), words);
        withListed(made, [&](typename Params::Reader kept) { call.params().template setAs<Params>(kept); });
        call.ownField(notification_.cookie());
      }
    }
  }
  // Parameters with lists, of several: built in turn in one message kept for them all (each a
  // struct its root holds, whose lists follow it), and kept as the one segment of a message of
  // its own: a root pointer to the struct, then the words it took. Once that message's first
  // segment is full, the rest are each built as the root of a message of their own (in the
  // scratch segment where it fits, `frameWords` of them and the root pointer), whose one
  // segment is kept.
  template <typename Fill>
  void keepListed(capnp::uint frameWords, Fill& fill) {
    if (!listArena_) {
      // Room for all of them at the first one's size, and the struct that holds them.
      const std::size_t room = std::min<std::size_t>(count_ * (1 + frameWords) + 16, kMaxArenaWords);
      listArena_.emplace(static_cast<capnp::uint>(room), capnp::AllocationStrategy::GROW_HEURISTICALLY);
      listHeld_ = listArena_->template initRoot<capnp::AnyPointer>()
                      .initAsAnyStruct(0, static_cast<std::uint16_t>(std::min<std::size_t>(count_, kMaxHeld)))
                      .getPointerSection();
      arenaUsed_ = listArena_->getSegmentsForOutput()[0].size();
    }
    if (arenaUsed_ != 0 && size_ < listHeld_.size()) {
      auto params = listHeld_[static_cast<capnp::uint>(size_)].template initAs<Params>();
      fill(params);
      const auto segments = listArena_->getSegmentsForOutput();
      if (segments.size() == 1) {
        // Everything the fill made came after the struct, in the first segment: its pointers
        // are relative, so the words read alike after a root pointer of their own.
        const auto words = segments[0].slice(arenaUsed_, segments[0].size());
        arenaUsed_ = segments[0].size();
        listed_.emplace_back(listedWords_.size(), 1 + words.size());
        listedWords_.push_back(rootPointer());
        listedWords_.insert(listedWords_.end(), words.begin(), words.end());
        ++size_;
        return;
      }
      arenaUsed_ = 0;  // beyond the first segment: far pointers; the rest are built apart
    }
    const capnp::uint words = 1 + frameWords;
    std::optional<capnp::MallocMessageBuilder> heap;
    // The scratch segment is cleared by the message built in it before, as it goes.
    auto& message = words <= kScratchListWords
                        ? listScratch_.emplace(kj::arrayPtr(listScratchWords_, kScratchListWords),
                                               capnp::AllocationStrategy::GROW_HEURISTICALLY)
                        : heap.emplace(words);
    auto params = message.template initRoot<Params>();
    fill(params);
    std::optional<capnp::MallocMessageBuilder> whole;
    auto kept = message.getSegmentsForOutput();
    if (kept.size() != 1) {
      // More than its sizes told: copied whole into one segment.
      whole.emplace(static_cast<capnp::uint>(message.sizeInWords() + 1));
      whole->setRoot(params.asReader());
      kept = whole->getSegmentsForOutput();
      KJ_ASSERT(kept.size() == 1);
    }
    const auto segment = kept[0];
    listed_.emplace_back(listedWords_.size(), segment.size());
    listedWords_.insert(listedWords_.end(), segment.begin(), segment.end());
    ++size_;
  }
  // A root pointer to a struct of the parameters' size that follows it at once.
  static capnp::word rootPointer() {
    const std::uint64_t pointer = (std::uint64_t{detail::StructSize<Params>::kDataWords} << 32) |
                                  (std::uint64_t{detail::StructSize<Params>::kPointers} << 48);
    capnp::word word;
    static_assert(sizeof word == sizeof pointer);
    laneframes::putLittle(reinterpret_cast<kj::byte*>(&word), pointer);
    return word;
  }
  kj::ArrayPtr<const capnp::word> listedSegment(std::size_t i) const {
    return kj::arrayPtr(listedWords_.data() + listed_[i].first, listed_[i].second);
  }
  // `use(typename Params::Reader)` on the kept parameters of `i`, while they are read.
  template <typename Use>
  void withListed(std::size_t i, Use&& use) {
    const kj::ArrayPtr<const capnp::word> segments[] = {listedSegment(i)};
    capnp::SegmentArrayMessageReader reader(kj::arrayPtr(segments, 1));
    use(reader.getRoot<Params>());
  }
  kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> listedMessages() {
    listedMessages_.clear();
    for (std::size_t i = 0; i < size_; ++i) listedMessages_.push_back(listedSegment(i));
    return kj::arrayPtr(listedMessages_.data(), listedMessages_.size());
  }
  const Of& notification_;
  std::size_t count_;
  std::size_t size_ = 0;
  // Plain parameters, built in turn in a message whose one segment is within (cleared as it goes).
  capnp::word scratchWords_[1 + detail::StructSize<Params>::kDataWords] = {};
  std::optional<capnp::MallocMessageBuilder> scratch_;
  typename Params::Builder scratchParams_ = nullptr;
  // Plain parameters' data, `kPlainBytes` each in turn: in fewPlain_, or heapPlain_ for many.
  alignas(capnp::word) kj::byte fewPlain_[Of::kPlain ? 4096 : 8];
  kj::Array<kj::byte> heapPlain_;
  kj::byte* plain_ = nullptr;
  // Parameters with lists, of several: each one's message segment (where in listedWords_, how
  // many words), built in turn in a message whose first segment is within where it fits.
  static constexpr capnp::uint kScratchListWords = Of::kPlain ? 1 : 128;
  capnp::word listScratchWords_[kScratchListWords] = {};
  std::optional<capnp::MallocMessageBuilder> listScratch_;
  // Where parameters with lists, of several, are built in turn (keepListed).
  static constexpr std::size_t kMaxArenaWords = 1 << 16;
  std::optional<capnp::MallocMessageBuilder> listArena_;
  static constexpr std::size_t kMaxHeld = 0xFFFF;
  capnp::List<capnp::AnyPointer>::Builder listHeld_ = nullptr;  // listArena_'s root's pointers: each one built
  std::size_t arenaUsed_ = 0;  // the words of listArena_'s first segment used; 0 once it is full
  std::vector<capnp::word> listedWords_;
  std::vector<std::pair<std::size_t, std::size_t>> listed_;
  std::vector<kj::ArrayPtr<const capnp::word>> listedMessages_;
  std::optional<detail::SharedLaneCall> one_;
  kj::ArrayBuilder<detail::SharedLaneCall> many_;
};

}  // namespace platform::com
