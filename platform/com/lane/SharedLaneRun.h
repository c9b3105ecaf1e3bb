#pragma once
// Shared calls (SharedLaneCall.h) sent to a sink as one run of calls, by a lane whose peer reads
// runs (LaneCalls): a notification list's fan-out of several notifications of one method.
// Lives on the loop of the sinks' connections.

#include <capnp/common.h>
#include <kj/common.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/lane/SharedLaneCall.h"

namespace platform::com {

class LaneAnswered;

namespace detail {

// Shared calls of one method of plain parameters, each alike for many sinks, sent to a sink
// whose lane's peer reads runs of calls as one frame of them all (LaneCalls) in place of a
// frame each: the frame is made once for the calls, and each sink's object, first question
// and own field are set in it just before it is written to that sink's lane.
class SharedLaneRun {
 public:
  // The most bytes the calls' parameters and lists of a run with lists take.
  static constexpr std::size_t kMostListRunBytes = 64 * 1024;
  // Nothing is made where the calls are fewer than two or more than a run holds, or where they
  // differ in their interface, method, parameters' size or own field, or one is not carried, or
  // has parameters neither plain (SharedLaneCall's second form) nor, of the first form, a struct
  // whose pointers are each null or a list of data (a text): those go to a sink whose lane's peer
  // reads runs with lists, where their parameters and lists take at most kMostListRunBytes.
  explicit SharedLaneRun(kj::ArrayPtr<SharedLaneCall> calls);
  // The same for `count` calls of the interface's method whose plain parameters lie one after
  // another in `data` (whole words each), their own field at `ownInParams` within each; nothing
  // is made where the lane does not carry the method either.
  SharedLaneRun(std::uint64_t interfaceId, std::uint16_t methodId, kj::ArrayPtr<const kj::byte> data, std::size_t count,
                std::optional<std::size_t> ownInParams);
  // The same for calls of the interface's method whose parameters were each built as the root of
  // a message of one segment (`params`, each the segment's words): made as of calls of the first
  // form holding those parameters, their own field at `ownOffset` within each one's data.
  SharedLaneRun(std::uint64_t interfaceId, std::uint16_t methodId, kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> params,
                std::uint32_t ownOffset);
  ~SharedLaneRun();
  SharedLaneRun(const SharedLaneRun&) = delete;
  SharedLaneRun& operator=(const SharedLaneRun&) = delete;
  // Whether the calls go to `sink` as a run: one was made, and the sink's lane is open and its
  // peer reads runs.
  bool takes(const LaneTarget& sink) const;
  // Sends the first `count` calls (at most all) to `sink` as one frame, the own field set to
  // `own` in each, the answers told to `told`; only where takes(sink). With `now`, the frame
  // leaves at once, from where it lies (Lane::tellRun), before it is set for the next sink.
  void tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own, std::size_t count, bool now = false);

 private:
  // Makes the frame of `count` calls of `elementBytes` each, their parameters copied by
  // `copyParams(elements)`.
  // `listWords` of lists lie before the list of calls, where copyParams lays them too.
  template <typename CopyParams>
  void make(std::uint64_t interfaceId, std::uint16_t methodId, std::size_t count, std::size_t elementBytes,
            std::size_t listWords, std::optional<std::size_t> ownInParams, CopyParams&& copyParams);
  void makeWithLists(kj::ArrayPtr<SharedLaneCall> calls);
  void makeWithLists(std::uint64_t interfaceId, std::uint16_t methodId,
                     kj::ArrayPtr<const SharedLaneCall::ListParams> params, std::size_t listWords, std::uint32_t ownOffset);
  bool made_ = false;
  std::vector<kj::byte> framed_;
  std::size_t calls_ = 0;
  std::size_t firstAt_ = 0, objectAt_ = 0, listAt_ = 0, elementsAt_ = 0, elementBytes_ = 0, listWords_ = 0;
  std::uint16_t pointers_ = 0;        // of each call's parameters
  bool withLists_ = false;            // they hold pointers (to lists of data)
  std::optional<std::size_t> ownAt_;  // in the first element
};

}  // namespace detail

}  // namespace platform::com
