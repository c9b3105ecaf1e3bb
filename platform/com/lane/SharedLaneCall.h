#pragma once
// One call sent alike to many sinks by their lanes (Lane.h): a notification list's fan-out
// makes its frame once and sends a copy of its bytes to each sink (the frame of a run of such
// calls, to a sink whose peer reads runs, is SharedLaneRun.h's).
// Lives on the loop of the sinks' connections.

#include <capnp/any.h>
#include <capnp/capability.h>
#include <capnp/message.h>
#include <capnp/schema.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/schema/com.capnp.h"

namespace platform::com {

class Lane;
class LaneAnswered;

namespace detail {

struct SharedFrame;  // what a shared call's frame takes (SharedLaneCall.cpp)

// A sink's object on its lane, for a shared call (SharedLaneCall): the lane and the object's id
// there; no lane for a sink that is not a lane's. Valid while the sink's client is held.
struct LaneTarget {
  Lane* lane = nullptr;
  std::uint32_t object = 0;
};
LaneTarget laneTargetOf(capnp::Capability::Client& sink);
// Whether a lane may carry the method as a shared call.
bool laneCarries(std::uint64_t interfaceId, std::uint16_t methodId);
// For a target's lane: the frames written to it so far leave now.
void sendWritten(const LaneTarget& target);
// The same for every lane of its loop, together (Lane::sendAllWritten).
void sendAllWritten(const LaneTarget& target);

// One call sent alike to many sinks by their lanes (a notification list's fan-out): its frame,
// with the interface, the method and the parameters, is made once, framed as it goes; each
// sink's object and question, and the parameters' field that is each sink's own (a cookie),
// are set in it just before it is written to that sink's lane, so that a sink costs a copy of
// the frame's bytes, not a request built for it.
class SharedLaneCall {
 public:
  // The parameters built in params(). `paramsWords`, when given, is what the parameters take
  // (as a request's size hint): the frame takes that and its own, not the usual first segment.
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint> paramsWords = {});
  // Plain parameters (a struct without pointers): the frame is made from their data as they
  // stand, without a message of its own.
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, capnp::AnyStruct::Reader plainParams);
  // The same from the data of such parameters (whole words) as they stand.
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, kj::ArrayPtr<const kj::byte> plainData);
  SharedLaneCall(const SharedLaneCall&) = delete;
  SharedLaneCall& operator=(const SharedLaneCall&) = delete;
  // The parameters of the first form, until the first tell().
  capnp::AnyPointer::Builder params() { return call_.getParams(); }
  // The first form's parameters as built (their own field as last set), after tell() too.
  capnp::AnyPointer::Reader builtParams() {
    return frame_->getRoot<schema::LaneFrame>().asReader().getCall().getParams();
  }
  // The data of the second form's parameters as its frame holds them (their own field as last
  // set), padded to whole words.
  kj::ArrayPtr<const kj::byte> plainData() { return kj::arrayPtr(framed() + paramsAt_, paramsBytes_); }
  // A field of the parameters (32 bits wide) that is each sink's own: made once for a method.
  struct OwnField {
    explicit OwnField(capnp::StructSchema::Field field);
    std::uint32_t offset;  // in the parameters' data, in bytes
  };
  // The parameters' field `field` is each sink's own: tell() sets it.
  void ownField(const OwnField& field);
  // Sends the frame as it stands to `sink` by its lane, the own field set to `own`, the answer
  // told to `told`; false, and nothing sent, where a request made of the sink would not go by a
  // lane (the sink is no lane's, its lane has closed, or the lane does not carry the method).
  bool tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own = 0);

  // What a run of calls (SharedLaneRun) asks of each: whether it is of the second form and
  // carried, its interface and method, and where its own field is within its parameters' data.
  bool plainAndCarried() const { return carried_ && plain_; }
  std::uint64_t interfaceId() const { return interfaceId_; }
  std::uint16_t methodId() const { return methodId_; }
  std::optional<std::size_t> ownInParams() const {
    if (!ownAt_)
      return std::nullopt;
    return *ownAt_ - paramsAt_;
  }
  // What a run of calls whose parameters hold lists (SharedLaneRun) takes of a call of the first
  // form, its frame made: the frame's segment and where the parameters' struct lies in it, found
  // plain (plainStructAt: each pointer null or a list of data), and the words of its lists; none
  // where it is of the second form, not carried or not plain.
  struct ListParams {
    const kj::byte* segment;
    std::size_t start;
    std::uint16_t data, pointers;
    std::size_t listWords;
  };
  std::optional<ListParams> listParams();
  // The offset of the own field within the parameters' data, as ownField() was given it.
  std::optional<std::uint32_t> ownOffset() const { return ownOffset_; }

 private:
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, const SharedFrame& frame);
  bool seal();
  kj::byte* framed() { return framed_.empty() ? few_ : framed_.data(); }
  bool carried_;
  bool sealed_ = false;
  bool plain_ = false;       // made of plain parameters (the second form)
  bool headWritten_ = true;  // the frame before the parameters (the second form writes it at its first tell)
  std::uint64_t interfaceId_;
  std::uint16_t methodId_;
  // The frame as it goes: in few_ where it fits, or framed_.
  alignas(capnp::word) kj::byte few_[256];
  std::vector<kj::byte> framed_;
  // The first form's message, within the call (no message of its own on the heap); a small one
  // is built in few_, after the room for its segment table, so that it is framed where it lies.
  // (Kept to the end, and let go before few_: it clears its segment then.)
  std::optional<capnp::MallocMessageBuilder> frame_;
  schema::LaneCall::Builder call_ = nullptr;
  std::size_t size_ = 0;
  std::size_t questionAt_ = 0, objectAt_ = 0, paramsAt_ = 0, paramsBytes_ = 0;
  std::optional<std::size_t> ownAt_;
  std::optional<std::uint32_t> ownOffset_;  // asked for before the frame was sealed
  std::optional<ListParams> listParams_;    // found once the frame is sealed
};

}  // namespace detail

}  // namespace platform::com
