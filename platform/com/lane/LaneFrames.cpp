#include "platform/com/lane/LaneFrames.h"

#include <capnp/message.h>
#include <capnp/schema.h>
#include <kj/debug.h>

#include "platform/com/schema/com.capnp.h"

namespace platform::com {

namespace laneframes {

Layout layoutOfSchemas() {
  auto frame = capnp::Schema::from<schema::LaneFrame>();
  auto call = capnp::Schema::from<schema::LaneCall>();
  auto answer = capnp::Schema::from<schema::LaneAnswer>();
  auto slot = [](capnp::StructSchema s, const char* name, std::uint32_t bytes) {
    return static_cast<std::uint32_t>(s.getFieldByName(name).getProto().getSlot().getOffset() * bytes);
  };
  auto tag = [](capnp::StructSchema s, const char* name) {
    return s.getFieldByName(name).getProto().getDiscriminantValue();
  };
  Layout out{};
  out.frameData = frame.getProto().getStruct().getDataWordCount();
  out.framePointers = frame.getProto().getStruct().getPointerCount();
  out.callData = call.getProto().getStruct().getDataWordCount();
  out.callPointers = call.getProto().getStruct().getPointerCount();
  out.answerData = answer.getProto().getStruct().getDataWordCount();
  out.answerPointers = answer.getProto().getStruct().getPointerCount();
  out.frameWhich = frame.getProto().getStruct().getDiscriminantOffset() * 2;
  out.callTag = tag(frame, "call");
  out.answerTag = tag(frame, "answer");
  out.callQuestion = slot(call, "question", 4);
  out.callObject = slot(call, "object", 4);
  out.callInterface = slot(call, "interfaceId", 8);
  out.callMethod = slot(call, "methodId", 2);
  out.answerQuestion = slot(answer, "question", 4);
  out.answerWhich = answer.getProto().getStruct().getDiscriminantOffset() * 2;
  out.failureTag = tag(answer, "failure");
  auto calls = capnp::Schema::from<schema::LaneCalls>();
  out.callsTag = tag(frame, "calls");
  out.callsData = calls.getProto().getStruct().getDataWordCount();
  out.callsPointers = calls.getProto().getStruct().getPointerCount();
  out.callsFirst = slot(calls, "first", 4);
  out.callsObject = slot(calls, "object", 4);
  out.callsInterface = slot(calls, "interfaceId", 8);
  out.callsMethod = slot(calls, "methodId", 2);
  KJ_ASSERT(calls.getFieldByName("params").getProto().getSlot().getOffset() == 0);
  // A plain call's frame (SharedLaneCall) has its parameters as the call's first pointer.
  KJ_ASSERT(call.getFieldByName("params").getProto().getSlot().getOffset() == 0);
  out.rootPointer = structRightAfter(out.frameData, out.framePointers);
  out.callPointer = structRightAfter(out.callData, out.callPointers);
  out.answerPointer = structRightAfter(out.answerData, out.answerPointers);
  // The root pointer, the frame's data and its pointer, the call's data.
  out.paramsWord = out.framePointers == 1 && out.callPointers >= 1 ? 2 + out.frameData + out.callData : 0;
  return out;
}

PlainCallFrame writePlainCallFrame(kj::byte* f, std::uint64_t interfaceId, std::uint16_t methodId,
                                   kj::ArrayPtr<const kj::byte> data) {
  const auto at = writePlainCallHead(f, interfaceId, methodId, data.size());
  // A call of no data may come with no data pointer at all, which memcpy may not be given.
  if (data.size() != 0)
    std::memcpy(f + at.paramsAt, data.begin(), data.size());
  return at;
}

PlainCallFrame writePlainCallHead(kj::byte* f, std::uint64_t interfaceId, std::uint16_t methodId,
                                  std::size_t dataBytes) {
  const auto& l = layout();
  const auto at = plainCallFrameOf(dataBytes);
  const std::size_t words = (at.size - 8) / 8;
  putLittle32(f, kLaneMark);
  putLittle32(f + 4, static_cast<std::uint32_t>(words));
  kj::byte* segment = f + 8;
  auto putWord = [&](std::size_t i, std::uint64_t v) { putLittle(segment + 8 * i, v); };
  putWord(0, structRightAfter(l.frameData, l.framePointers));
  putLittle(segment + 8 + l.frameWhich, l.callTag);
  putWord(1 + l.frameData, structRightAfter(l.callData, l.callPointers));
  const std::size_t callAt = 1 + l.frameData + l.framePointers;
  kj::byte* call = segment + 8 * callAt;
  putLittle(call + l.callInterface, interfaceId);
  putLittle(call + l.callMethod, methodId);
  // The parameters, the call's only pointer, lie after its pointers (none of them before).
  putWord(callAt + l.callData, static_cast<std::uint64_t>(l.callPointers - 1) << 2 |
                                   structRightAfter(static_cast<std::uint16_t>(at.paramsBytes / 8), 0));
  return at;
}

namespace {

// A frame of one segment built by the library, framed and marked as the lane sends it.
std::vector<kj::byte> framedAndMarked(capnp::MessageBuilder& frame) {
  auto segments = frame.getSegmentsForOutput();
  KJ_ASSERT(segments.size() == 1);
  const auto bytes = segments[0].asBytes();
  std::vector<kj::byte> framed(8 + bytes.size());
  putLittle32(framed.data(), kLaneMark);
  putLittle32(framed.data() + 4, static_cast<std::uint32_t>(segments[0].size()));
  std::memcpy(framed.data() + 8, bytes.begin(), bytes.size());
  return framed;
}

// A run of answers (LaneAnswers) of `first` and `count`, built by the library.
std::vector<kj::byte> answersRunBuilt(std::uint32_t first, std::uint32_t count) {
  capnp::MallocMessageBuilder frame(8);
  auto answers = frame.initRoot<schema::LaneFrame>().initAnswers();
  answers.setFirst(first);
  answers.setCount(count);
  return framedAndMarked(frame);
}

}  // namespace

// Never destroyed: the runtime's thread may still answer while the process exits.
const EmptyAnswer& emptyAnswer() {
  static const EmptyAnswer& e = *new EmptyAnswer([] {
    capnp::MallocMessageBuilder frame(16);
    auto answer = frame.initRoot<schema::LaneFrame>().initAnswer();
    answer.initResults();
    EmptyAnswer out;
    out.framed = framedAndMarked(frame);
    const auto& l = layout();
    out.questionAt = 8 + 8 * (2 + l.frameData) + l.answerQuestion;
    // The layout is as the reader of the lane's frames expects it.
    KJ_ASSERT(readCanonicalLaneFrame(kj::arrayPtr(out.framed.data(), out.framed.size())).kind ==
              CanonicalLaneFrame::kAnswer);
    return out;
  }());
  return e;
}

const AnswersRun& answersRun() {
  static const AnswersRun& r = *new AnswersRun([] {
    AnswersRun out;
    out.framed = answersRunBuilt(0, 0);
    // The run lies right after the frame's pointer, as the answer of an empty answer does.
    auto answers = capnp::Schema::from<schema::LaneAnswers>();
    auto offset = [&](const char* name) {
      return 8 + 8 * (2 + layout().frameData) +
             static_cast<std::size_t>(answers.getFieldByName(name).getProto().getSlot().getOffset()) * 4;
    };
    out.firstAt = offset("first");
    out.countAt = offset("count");
    // Set so, it is what the library builds.
    auto set = out.framed;
    putLittle32(set.data() + out.firstAt, 0x01020304u);
    putLittle32(set.data() + out.countAt, 0x0a0b0c0du);
    KJ_ASSERT(set == answersRunBuilt(0x01020304u, 0x0a0b0c0du));
    return out;
  }());
  return r;
}

}  // namespace laneframes

using namespace laneframes;

bool plainLaneCallParams(kj::ArrayPtr<const kj::byte> framed) {
  return readCanonicalLaneFrame(framed).kind == CanonicalLaneFrame::kCall &&
         plainCallParams(framed.begin(), framed.size() / 8, callParamsWord());
}

}  // namespace platform::com
