#include "platform/com/lane/SharedLaneCall.h"

#include <kj/debug.h>

#include <algorithm>
#include <cstring>

#include "platform/com/lane/Lane.h"
#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/LaneMethods.h"

namespace platform::com {

namespace detail {

using namespace laneframes;

// Whether the lane carries the method, and the words its frame takes first: its parameters'
// size and the frame's own where the parameters hold no pointer, the usual first segment else.
struct SharedFrame {
  bool carried;
  capnp::uint words;
};

namespace {

SharedFrame sharedFrameOf(std::uint64_t interfaceId, std::uint16_t methodId) {
  // A list makes one of these a report (or a change of one), by the same method each time: the
  // last method found carried is kept (what the lane may carry stays so), as a lane's client
  // keeps it.
  thread_local std::uint64_t carriedInterface = 0;
  thread_local int carriedMethod = -1;
  thread_local capnp::uint carriedWords = kFrameWords;
  if (interfaceId == carriedInterface && methodId == carriedMethod)
    return {true, carriedWords};
  std::optional<capnp::uint> paramsWords;
  if (!laneMayCarry(interfaceId, methodId, &paramsWords))
    return {false, kFrameWords};
  carriedInterface = interfaceId;
  carriedMethod = methodId;
  carriedWords = paramsWords ? *paramsWords + 16 : kFrameWords;
  return {true, carriedWords};
}

}  // namespace

bool laneCarries(std::uint64_t interfaceId, std::uint16_t methodId) {
  return sharedFrameOf(interfaceId, methodId).carried;
}

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId,
                               std::optional<capnp::uint> paramsWords)
    : SharedLaneCall(interfaceId, methodId, [&] {
        auto frame = sharedFrameOf(interfaceId, methodId);
        if (paramsWords)
          frame.words = *paramsWords + 16;
        return frame;
      }()) {}

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, const SharedFrame& frame)
    : carried_(frame.carried), interfaceId_(interfaceId), methodId_(methodId) {
  constexpr std::size_t kRoom = (sizeof few_ - 8) / sizeof(capnp::word);
  if (frame.words <= kRoom) {
    std::memset(few_ + 8, 0, kRoom * sizeof(capnp::word));
    frame_.emplace(kj::arrayPtr(reinterpret_cast<capnp::word*>(few_ + 8), kRoom),
                   capnp::AllocationStrategy::GROW_HEURISTICALLY);
  } else {
    frame_.emplace(frame.words);
  }
  call_ = frame_->initRoot<schema::LaneFrame>().initCall();
  call_.setInterfaceId(interfaceId);
  call_.setMethodId(methodId);
}

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, capnp::AnyStruct::Reader plainParams)
    : SharedLaneCall(interfaceId, methodId, [&] {
        KJ_REQUIRE(plainParams.getPointerSection().size() == 0, "plain parameters hold no pointer");
        return plainParams.getDataSection();
      }()) {}

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, kj::ArrayPtr<const kj::byte> data)
    : carried_(sharedFrameOf(interfaceId, methodId).carried),
      sealed_(true),
      plain_(true),
      interfaceId_(interfaceId),
      methodId_(methodId) {
  const auto at = plainCallFrameOf(data.size());
  size_ = at.size;
  if (size_ > sizeof few_)
    framed_.resize(size_);
  // The parameters alone, at their place in the frame: a call sent in runs only (SharedLaneRun)
  // takes them from there, and the frame around them is written at the first tell().
  kj::byte* f = framed();
  if (data.size() != 0)  // no data may come with no pointer, which memcpy may not be given
    std::memcpy(f + at.paramsAt, data.begin(), data.size());
  std::memset(f + at.paramsAt + data.size(), 0, at.paramsBytes - data.size());
  headWritten_ = false;
  questionAt_ = at.questionAt;
  objectAt_ = at.objectAt;
  paramsAt_ = at.paramsAt;
  paramsBytes_ = at.paramsBytes;
}

SharedLaneCall::OwnField::OwnField(capnp::StructSchema::Field field)
    : offset(static_cast<std::uint32_t>(field.getProto().getSlot().getOffset() * 4)) {
  auto type = field.getType();
  KJ_REQUIRE(type.isInt32() || type.isUInt32(), "a sink's own field is of 32 bits");
}

void SharedLaneCall::ownField(const OwnField& field) {
  const auto offset = field.offset;
  if (!sealed_) {
    ownOffset_ = offset;
    return;
  }
  if (offset + 4 <= paramsBytes_)
    ownAt_ = paramsAt_ + offset;
  else
    carried_ = false;  // not where the frame has it: each sink is sent a request of its own
}

// The first form's frame, framed as it goes once its parameters are built; a frame that is not
// laid out as the lane's frames are read (readCanonicalLaneFrame) is not carried.
bool SharedLaneCall::seal() {
  sealed_ = true;
  auto segments = frame_->getSegmentsForOutput();
  if (segments.size() != 1) {
    carried_ = false;
    return false;
  }
  const auto bytes = segments[0].asBytes();
  size_ = 8 + bytes.size();
  // Built in few_ after the table's room: framed where it lies.
  const bool inPlace = bytes.begin() == few_ + 8;
  if (!inPlace && size_ > sizeof few_)
    framed_.resize(size_);
  kj::byte* f = framed();
  putLittle32(f, kLaneMark);
  putLittle32(f + 4, static_cast<std::uint32_t>(segments[0].size()));
  if (!inPlace)
    std::memcpy(f + 8, bytes.begin(), bytes.size());
  call_ = nullptr;
  const auto& l = layout();
  const std::size_t callAt = 1 + l.frameData + l.framePointers;
  questionAt_ = 8 + 8 * callAt + l.callQuestion;
  objectAt_ = 8 + 8 * callAt + l.callObject;
  if (readCanonicalLaneFrame(kj::arrayPtr(f, size_)).kind != CanonicalLaneFrame::kCall) {
    carried_ = false;
    return false;
  }
  // The parameters' struct, where the call's pointer says it lies: its sections and lists within
  // the segment (a run of calls with lists takes them from there, SharedLaneRun).
  const std::size_t pointerAt = callAt + l.callData;
  const std::size_t words = segments[0].size();
  const std::uint64_t pointer = little64(f + 8 + 8 * pointerAt);
  const std::int64_t at = nearTarget(pointerAt, pointer);
  const auto dataWords = static_cast<std::uint16_t>((pointer >> 32) & 0xffff);
  const auto pointers = static_cast<std::uint16_t>(pointer >> 48);
  std::size_t listWords = 0;
  if ((pointer & 3) == 0 && pointer != 0 && plainStructAt(f + 8, words, at, dataWords, pointers, &listWords))
    listParams_ = ListParams{f + 8, static_cast<std::size_t>(at), dataWords, pointers, listWords};
  if (ownOffset_) {
    const std::size_t dataBytes = 8 * static_cast<std::size_t>(dataWords);
    if ((pointer & 3) != 0 || at < 0 || static_cast<std::size_t>(at) * 8 + dataBytes > words * 8 ||
        *ownOffset_ + 4 > dataBytes) {
      carried_ = false;
      listParams_.reset();
      return false;
    }
    ownAt_ = 8 + 8 * static_cast<std::size_t>(at) + *ownOffset_;
  }
  return true;
}

std::optional<SharedLaneCall::ListParams> SharedLaneCall::listParams() {
  if (plain_ || !carried_ || (!sealed_ && !seal()))
    return std::nullopt;
  return listParams_;
}

bool SharedLaneCall::tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own) {
  if (!carried_ || sink.lane == nullptr || !sink.lane->open())
    return false;
  if (!sealed_ && !seal())
    return false;
  kj::byte* f = framed();
  if (!headWritten_) {
    std::memset(f, 0, paramsAt_);
    writePlainCallHead(f, interfaceId_, methodId_, paramsBytes_);
    headWritten_ = true;
  }
  putLittle32(f + objectAt_, sink.object);
  if (ownAt_)
    putLittle32(f + *ownAt_, own);
  sink.lane->tellFramed(kj::arrayPtr(f, size_), questionAt_, told);
  return true;
}

void sendWritten(const LaneTarget& target) {
  if (target.lane)
    target.lane->sendWritten();
}

void sendAllWritten(const LaneTarget& target) {
  if (target.lane)
    target.lane->sendAllWritten();
}

}  // namespace detail

}  // namespace platform::com
