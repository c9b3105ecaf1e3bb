#include "platform/com/Lane.h"

#include <capnp/dynamic.h>
#include <capnp/schema.h>
#include <capnp/serialize.h>
#include <capnp/stream.capnp.h>
#include <kj/debug.h>
#include <sys/random.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/com/Sink.h"

namespace platform::com {

namespace {

using schema::LaneFrame;

// The first segment of a frame whose size is not known beforehand: most calls and answers fit,
// and a larger one grows by further segments. (The library's own default, 8 KiB, is allocated
// and cleared for every call and answer.)
constexpr capnp::uint kFrameWords = 64;

// Where this layer's builders put what the lane reads of a frame first: one segment, the
// frame's struct right after the root pointer and the union's struct (a call, an answer) right
// after the frame's pointer. Taken from the schemas, so that it follows them.
struct Layout {
  std::uint16_t frameData, framePointers, callData, callPointers, answerData, answerPointers;
  std::uint32_t frameWhich;  // the union's tag: byte offset in the frame's data
  std::uint16_t callTag, answerTag;
  std::uint32_t callQuestion, callObject, callInterface, callMethod;  // byte offsets in the call's data
  std::uint32_t answerQuestion, answerWhich;                           // byte offsets in the answer's data
  std::uint16_t failureTag;
  // A run of calls (LaneCalls), laid out as SharedLaneRun makes it.
  std::uint16_t callsTag, callsData, callsPointers;
  std::uint32_t callsFirst, callsObject, callsInterface, callsMethod;  // byte offsets in its data
};

const Layout& layout() {
  static const Layout l = [] {
    auto frame = capnp::Schema::from<LaneFrame>();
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
    return out;
  }();
  return l;
}

// Little-endian words, as the frames hold them, at any alignment.
template <typename T>
T little(const kj::byte* p) {
  T v;
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(&v, p, sizeof v);
  } else {
    v = 0;
    for (int i = sizeof(T) - 1; i >= 0; --i) v = static_cast<T>(v << 8 | p[i]);
  }
  return v;
}
template <typename T>
void putLittle(kj::byte* p, T v) {
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<kj::byte>(v >> (8 * i));
  }
}
std::uint64_t little64(const kj::byte* p) {
  return little<std::uint64_t>(p);
}
std::uint32_t little32(const kj::byte* p) {
  return little<std::uint32_t>(p);
}
std::uint16_t little16(const kj::byte* p) {
  return little<std::uint16_t>(p);
}
void putLittle32(kj::byte* p, std::uint32_t v) {
  putLittle(p, v);
}

// A pointer to the struct right after it (offset 0) of `data` words and `pointers` pointers.
constexpr std::uint64_t structRightAfter(std::uint16_t data, std::uint16_t pointers) {
  return static_cast<std::uint64_t>(data) << 32 | static_cast<std::uint64_t>(pointers) << 48;
}

// A call's frame of plain parameters as this layer lays it out (readCanonicalLaneFrame reads
// it, plainCallParams finds its parameters plain): the root pointer, the frame, the call and its
// pointers, the parameters' data right after them. Where its parts lie, in bytes from its start.
struct PlainCallFrame {
  std::size_t size, questionAt, objectAt, paramsAt, paramsBytes;
};
PlainCallFrame plainCallFrameOf(std::size_t dataBytes) {
  const auto& l = layout();
  const std::size_t callAt = 1 + l.frameData + l.framePointers;
  const std::size_t paramsAt = callAt + l.callData + l.callPointers;
  const std::size_t dataWords = (dataBytes + 7) / 8;
  return {8 + 8 * (paramsAt + dataWords), 8 + 8 * callAt + l.callQuestion, 8 + 8 * callAt + l.callObject,
          8 + 8 * paramsAt, 8 * dataWords};
}
// Writes that frame, marked, at `f` (its size, cleared), its question and object 0.
PlainCallFrame writePlainCallFrame(kj::byte* f, std::uint64_t interfaceId, std::uint16_t methodId,
                                   kj::ArrayPtr<const kj::byte> data) {
  const auto& l = layout();
  const auto at = plainCallFrameOf(data.size());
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
  std::memcpy(f + at.paramsAt, data.begin(), data.size());
  return at;
}

}  // namespace

// What the lane reads of a whole frame (its segment table first, the mark set or not) laid out
// as Layout says, without a message reader: a call's question, object, interface and method,
// an answer's question and whether it failed. `kOther` for any other frame, or one laid out
// otherwise (valid or not): that one is read by a message reader, as before.
CanonicalLaneFrame readCanonicalLaneFrame(kj::ArrayPtr<const kj::byte> framed) {
  CanonicalLaneFrame out;
  const auto& l = layout();
  if (framed.size() < 16 || (little32(framed.begin()) & ~kLaneMark) != 0)
    return out;  // more than one segment
  const std::size_t words = little32(framed.begin() + 4);
  if (framed.size() != 8 + words * 8)
    return out;
  const kj::byte* segment = framed.begin() + 8;
  auto word = [&](std::size_t i) { return little64(segment + 8 * i); };
  const std::size_t unionPointer = 1 + l.frameData;
  if (words < unionPointer + 1 || word(0) != structRightAfter(l.frameData, l.framePointers) || l.framePointers < 1)
    return out;
  const std::uint16_t which = little16(segment + 8 + l.frameWhich);
  const kj::byte* inner = segment + 8 * (unionPointer + 1);
  // The union's struct lies right after its pointer, of the size its kind is laid out with.
  auto innerLaidOut = [&](std::uint16_t data, std::uint16_t pointers) {
    return words >= unionPointer + 1 + data + pointers && word(unionPointer) == structRightAfter(data, pointers);
  };
  if (which == l.callTag) {
    if (!innerLaidOut(l.callData, l.callPointers))
      return out;
    out.kind = CanonicalLaneFrame::kCall;
    out.question = little32(inner + l.callQuestion);
    out.object = little32(inner + l.callObject);
    out.interfaceId = little64(inner + l.callInterface);
    out.methodId = little16(inner + l.callMethod);
    return out;
  }
  if (which == l.answerTag) {
    if (!innerLaidOut(l.answerData, l.answerPointers))
      return out;
    out.kind = CanonicalLaneFrame::kAnswer;
    out.question = little32(inner + l.answerQuestion);
    out.failed = little16(inner + l.answerWhich) == l.failureTag;
  }
  return out;
}

namespace {

// The frame of an answer with empty results (a notification's acknowledgement) as this layer
// builds it, framed and marked, and where its question lies in it: made once, its question set
// for each answer.
struct EmptyAnswer {
  std::vector<kj::byte> framed;
  std::size_t questionAt;
};
// Never destroyed: the runtime's thread may still answer while the process exits.
const EmptyAnswer& emptyAnswer() {
  static const EmptyAnswer& e = *new EmptyAnswer([] {
    capnp::MallocMessageBuilder frame(16);
    auto answer = frame.initRoot<LaneFrame>().initAnswer();
    answer.initResults();
    auto segments = frame.getSegmentsForOutput();
    KJ_ASSERT(segments.size() == 1);
    EmptyAnswer out;
    const auto bytes = segments[0].asBytes();
    out.framed.resize(8 + bytes.size());
    putLittle32(out.framed.data(), kLaneMark);
    putLittle32(out.framed.data() + 4, static_cast<std::uint32_t>(segments[0].size()));
    std::memcpy(out.framed.data() + 8, bytes.begin(), bytes.size());
    const auto& l = layout();
    out.questionAt = 8 + 8 * (2 + l.frameData) + l.answerQuestion;
    // The layout is as the reader of the lane's frames expects it.
    KJ_ASSERT(readCanonicalLaneFrame(kj::arrayPtr(out.framed.data(), out.framed.size())).kind ==
              CanonicalLaneFrame::kAnswer);
    return out;
  }());
  return e;
}

// Marks the lane's own requests and clients, and the capabilities offered on it.
const char laneBrand = 0;
const char offeringBrand = 0;

// The sinks of this process made by SinkClient: the lane calls their servers straight.
capnp::CapabilityServerSet<capnp::Capability>& sinkServers() {
  static auto* set = new capnp::CapabilityServerSet<capnp::Capability>;
  return *set;
}

// What a caller holds of an answer: the frame it came in.
class LaneResponse final : public capnp::ResponseHook {
 public:
  explicit LaneResponse(kj::Own<capnp::MessageReader> frame) : frame_(kj::mv(frame)) {}

 private:
  kj::Own<capnp::MessageReader> frame_;
};

// The answer of a frame: its results, or the server's exception thrown.
capnp::Response<capnp::AnyPointer> answerOf(kj::Own<capnp::MessageReader> frame) {
  auto answer = frame->getRoot<LaneFrame>().getAnswer();
  if (answer.isFailure()) {
    auto failure = answer.getFailure();
    auto type = failure.getType() <= static_cast<std::uint8_t>(kj::Exception::Type::UNIMPLEMENTED)
                    ? static_cast<kj::Exception::Type>(failure.getType())
                    : kj::Exception::Type::FAILED;
    // As the RPC system words a server's exception.
    kj::throwFatalException(
        kj::Exception(type, __FILE__, __LINE__, kj::str("remote exception: ", failure.getDescription())));
  }
  auto results = answer.getResults();
  return capnp::Response<capnp::AnyPointer>(results, kj::heap<LaneResponse>(kj::mv(frame)));
}

// It holds the client it calls until it is sent, as a request of the RPC system holds its
// target: a caller may let its client go before it sends a request it made (and the client's
// end drops the object on the lane, which would then answer "no such object").
class LaneRequest final : public capnp::RequestHook {
 public:
  LaneRequest(kj::Own<Lane> lane, kj::Own<capnp::ClientHook> target, std::uint32_t object, std::uint64_t interfaceId,
              std::uint16_t methodId, kj::Maybe<capnp::MessageSize> sizeHint)
      : lane_(kj::mv(lane)),
        target_(kj::mv(target)),
        frame_(sizeHint.map([](capnp::MessageSize s) { return static_cast<capnp::uint>(s.wordCount + 16); })
                   .orDefault(kFrameWords)),
        call_(frame_.initRoot<LaneFrame>().initCall()) {
    call_.setObject(object);
    call_.setInterfaceId(interfaceId);
    call_.setMethodId(methodId);
  }

  capnp::AnyPointer::Builder params() { return call_.getParams(); }

  capnp::RemotePromise<capnp::AnyPointer> send() override {
    KJ_IF_MAYBE (told, TellNextLaneAnswer::take()) {
      lane_->tell(frame_, call_, kj::mv(*told));
      return capnp::RemotePromise<capnp::AnyPointer>(kj::Promise<capnp::Response<capnp::AnyPointer>>(kj::NEVER_DONE),
                                                     capnp::AnyPointer::Pipeline(lane_->noPipeline()));
    }
    auto answered = lane_->ask(frame_, call_).then([](kj::Own<capnp::MessageReader> frame) {
      return answerOf(kj::mv(frame));
    });
    // Nothing to pipeline on: the method's results hold no capability.
    return capnp::RemotePromise<capnp::AnyPointer>(
        kj::mv(answered), capnp::AnyPointer::Pipeline(lane_->noPipeline()));
  }
  kj::Promise<void> sendStreaming() override { return send().ignoreResult(); }
  const void* getBrand() override { return &laneBrand; }

 private:
  kj::Own<Lane> lane_;
  kj::Own<capnp::ClientHook> target_;
  capnp::MallocMessageBuilder frame_;
  schema::LaneCall::Builder call_;
};

}  // namespace

namespace {

// Whether the struct pointer at word `at` of a segment of `words` words (read whole, little-endian)
// leads to parameters of plain data lying in the segment: a struct whose pointers are each null
// or a list of data elements (bits up to words: text, data, numbers), none far, none further.
// Such parameters read the same by a reader without bounds (the library's unchecked pointer),
// which then costs no message reader and no bounds checks. False for anything else (valid or
// not), which a message reader reads.
bool plainParamsAt(const kj::byte* segment, std::size_t words, std::size_t at) {
  auto word = [&](std::size_t i) { return little64(segment + 8 * i); };
  // The word a near pointer at word `i` points to (perhaps outside the segment).
  auto target = [&](std::size_t i, std::uint64_t pointer) {
    return static_cast<std::int64_t>(i) + 1 +
           (static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer))) >> 2);
  };
  // Whether that target and the `size` words from it lie within the segment.
  auto within = [&](std::size_t i, std::uint64_t pointer, std::uint64_t size) {
    const std::int64_t to = target(i, pointer);
    return to >= 0 && static_cast<std::uint64_t>(to) + size <= words;
  };
  if (at >= words)
    return false;
  const std::uint64_t params = word(at);
  if (params == 0)
    return true;  // the parameters' defaults
  if ((params & 3) != 0)
    return false;  // not a struct pointer
  const std::uint64_t data = (params >> 32) & 0xffff, pointers = params >> 48;
  if (!within(at, params, data + pointers))
    return false;
  const std::size_t first = static_cast<std::size_t>(target(at, params)) + data;
  for (std::size_t i = first; i < first + pointers; ++i) {
    const std::uint64_t pointer = word(i);
    if (pointer == 0)
      continue;
    if ((pointer & 3) != 1)
      return false;  // not a list
    const std::uint64_t size = (pointer >> 32) & 7, count = pointer >> 35;
    static constexpr std::uint64_t kBits[] = {0, 1, 8, 16, 32, 64};
    if (size > 5 || !within(i, pointer, (count * kBits[size] + 63) / 64))
      return false;  // of pointers or structs, or beyond the segment
  }
  return true;
}

// The word of a lane call's segment (after the segment table) that holds its parameters'
// pointer, where the frame and the call are laid out with it; none otherwise.
std::optional<std::size_t> callParamsWord() {
  const auto& l = layout();
  if (l.framePointers != 1 || l.callPointers < 1)
    return std::nullopt;
  return 2 + l.frameData + l.callData;  // the root pointer, the frame's data and its pointer, the call's data
}

// Whether the call framed whole in `framed` (its first word the segment table) has plain
// parameters, at the segment's word `*paramsWord`.
bool plainCallParams(const kj::byte* framed, std::size_t words, std::optional<std::size_t> paramsWord) {
  return paramsWord && words > 1 && plainParamsAt(framed + 8, words - 1, *paramsWord);
}

}  // namespace

bool plainLaneCallParams(kj::ArrayPtr<const kj::byte> framed) {
  return readCanonicalLaneFrame(framed).kind == CanonicalLaneFrame::kCall &&
         plainCallParams(framed.begin(), framed.size() / 8, callParamsWord());
}

// A call the lane serves: the parameters read in place from the frame that brought them, the
// results built in place in the frame of the answer.
class LaneCallContext final : public capnp::CallContextHook, public kj::Refcounted {
  static constexpr std::size_t kInlineWords = 24;  // a small frame's words, kept within the context

 public:
  LaneCallContext(std::uint32_t question, kj::Own<capnp::MessageReader> frame)
      : frame_(kj::mv(frame)), params_(frame_->getRoot<LaneFrame>().getCall().getParams()), question_(question) {}
  // The frame copied into `words`, read by a reader of the context's own (no reader on the heap).
  LaneCallContext(std::uint32_t question, kj::Array<capnp::word> words, const capnp::ReaderOptions& options)
      : words_(kj::mv(words)), question_(question) {
    params_ = reader_.emplace(words_, options).getRoot<LaneFrame>().getCall().getParams();
  }
  // A whole frame as it came (marked), a call laid out as readCanonicalLaneFrame reads it,
  // copied into the context (a small one within it) and read there as the message it is.
  // `plain`: it is known to be laid out so with plain parameters (the lane wrote it).
  LaneCallContext(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options,
                  bool plain = false) {
    take(question, framed, options, plain);
  }
  // The same for a context no one else holds, whose call was answered: made the next call's.
  void reuse(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options,
             bool plain = false) {
    clear();
    take(question, framed, options, plain);
  }
  // A call of plain parameters that came with others in a run: their data alone (at most
  // kMostParamsWords words), kept in the context behind a pointer to them, as a frame would hold them.
  static constexpr std::size_t kMostParamsWords = kInlineWords - 1;
  LaneCallContext(std::uint32_t question, kj::ArrayPtr<const kj::byte> data) { takeParams(question, data); }
  void reuseForParams(std::uint32_t question, kj::ArrayPtr<const kj::byte> data) {
    clear();
    takeParams(question, data);
  }

  capnp::AnyPointer::Reader getParams() override {
    KJ_REQUIRE(frame_.get() != nullptr || reader_ != nullptr || plain_, "the parameters were released");
    return params_;
  }
  void releaseParams() override {
    plain_ = false;
    frame_ = nullptr;
    reader_ = nullptr;
    words_ = nullptr;
  }
  capnp::AnyPointer::Builder getResults(kj::Maybe<capnp::MessageSize> sizeHint) override {
    if (!answer_) {
      answer_ = kj::heap<capnp::MallocMessageBuilder>(
          sizeHint.map([](capnp::MessageSize s) { return static_cast<capnp::uint>(s.wordCount + 16); })
              .orDefault(kFrameWords));
      auto answer = answer_->initRoot<LaneFrame>().initAnswer();
      answer.setQuestion(question_);
      results_ = answer.initResults();
    }
    return results_;
  }
  kj::Promise<void> tailCall(kj::Own<capnp::RequestHook>&& request) override {
    // The other call's results become this one's.
    return request->send().then([this](capnp::Response<capnp::AnyPointer>&& response) {
      getResults(nullptr).set(response);
    });
  }
  void allowCancellation() override {}
  void setPipeline(kj::Own<capnp::PipelineHook>&&) override {}
  kj::Promise<capnp::AnyPointer::Pipeline> onTailCall() override { return kj::NEVER_DONE; }
  capnp::ClientHook::VoidPromiseAndPipeline directTailCall(kj::Own<capnp::RequestHook>&& request) override {
    return {tailCall(kj::mv(request)), capnp::newBrokenPipeline(KJ_EXCEPTION(
                                           FAILED, "the results of a call of the lane hold no capability"))};
  }
  kj::Own<capnp::CallContextHook> addRef() override { return kj::addRef(*this); }

  // A sink takes thousands of calls a second, each a context made and let go in turn: the
  // thread keeps a few let go for the next.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

  // The answer's frame, results and all (results the server never asked for are empty: the
  // frame is no larger than the answer).
  capnp::MessageBuilder& answer() {
    getResults(capnp::MessageSize{0, 0});
    return *answer_;
  }
  kj::Own<capnp::MallocMessageBuilder> takeAnswer() {
    answer();
    return kj::mv(answer_);
  }
  // Whether the server asked for its results: an answer not asked for has empty results.
  bool resultsAsked() const { return answer_.get() != nullptr; }
  std::uint32_t question() const { return question_; }

 private:
  void take(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options,
            bool plain) {
    question_ = question;
    const std::size_t count = framed.size() / sizeof(capnp::word);
    kj::ArrayPtr<capnp::word> words;
    if (count <= kInlineWords) {
      words = kj::arrayPtr(inline_, count);
    } else {
      words_ = kj::heapArray<capnp::word>(count);
      words = words_;
    }
    std::memcpy(words.begin(), framed.begin(), count * sizeof(capnp::word));
    words.asBytes()[3] &= 0x7f;  // the lane's mark is the top bit of the first word
    // A canonical call's parameters of plain data are read where they lie, without a reader.
    const auto paramsWord = callParamsWord();
    if ((plain && paramsWord) || plainCallParams(words.asBytes().begin(), count, paramsWord)) {
      params_ = capnp::AnyPointer::Reader(capnp::_::PointerReader::getRootUnchecked(&words[1 + *paramsWord]));
      plain_ = true;
      return;
    }
    params_ = reader_.emplace(words, options).getRoot<LaneFrame>().getCall().getParams();
  }

  // Let go of the last call's parameters and answer, for the next call.
  void clear() {
    releaseParams();
    answer_ = nullptr;
    results_ = nullptr;
  }

  void takeParams(std::uint32_t question, kj::ArrayPtr<const kj::byte> data) {
    question_ = question;
    const std::size_t words = (data.size() + 7) / 8;
    KJ_REQUIRE(words <= kMostParamsWords, "parameters too large to be kept alone", data.size());
    auto bytes = kj::arrayPtr(inline_, 1 + words).asBytes();
    putLittle(bytes.begin(), structRightAfter(static_cast<std::uint16_t>(words), 0));
    std::memcpy(bytes.begin() + 8, data.begin(), data.size());
    std::memset(bytes.begin() + 8 + data.size(), 0, bytes.size() - 8 - data.size());
    params_ = capnp::AnyPointer::Reader(capnp::_::PointerReader::getRootUnchecked(inline_));
    plain_ = true;
  }

  kj::Own<capnp::MessageReader> frame_;
  kj::Array<capnp::word> words_;                       // or the frame's words, read by reader_
  capnp::word inline_[kInlineWords];                   // or there, for a small frame
  kj::Maybe<capnp::FlatArrayMessageReader> reader_;
  bool plain_ = false;  // params_ read in inline_ or words_ without a reader (plainParamsAt)
  capnp::AnyPointer::Reader params_;
  std::uint32_t question_ = 0;
  kj::Own<capnp::MallocMessageBuilder> answer_;
  capnp::AnyPointer::Builder results_ = nullptr;
};

namespace {
struct ContextBlocks {
  static constexpr std::size_t kKept = 64;
  void* kept[kKept];
  std::size_t count = 0;
  ~ContextBlocks() {
    while (count > 0) ::operator delete(kept[--count]);
  }
};
thread_local ContextBlocks contextBlocks;
}  // namespace

void* LaneCallContext::operator new(std::size_t size) {
  auto& blocks = contextBlocks;
  if (size == sizeof(LaneCallContext) && blocks.count > 0)
    return blocks.kept[--blocks.count];
  return ::operator new(size);
}

void LaneCallContext::operator delete(void* block, std::size_t size) {
  auto& blocks = contextBlocks;
  if (size == sizeof(LaneCallContext) && blocks.count < ContextBlocks::kKept) {
    blocks.kept[blocks.count++] = block;
    return;
  }
  ::operator delete(block);
}

namespace {

// The brand of a capability served in this process (capnp's local client).
const void* localBrand() {
  struct Nothing final : capnp::Capability::Server {
    DispatchCallResult dispatchCall(std::uint64_t, std::uint16_t,
                                    capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>) override {
      KJ_UNIMPLEMENTED("nothing is served here");
    }
  };
  static const void* brand = capnp::ClientHook::from(capnp::Capability::Client(kj::heap<Nothing>()))->getBrand();
  return brand;
}

// A capability of this process passed to the peer through the RPC system: calls reach it as
// before, and LaneOffer offers it on the lane of the connection it was passed by.
class OfferingClient final : public capnp::ClientHook, public kj::Refcounted {
 public:
  OfferingClient(kj::Own<Lane> lane, kj::Own<capnp::ClientHook> inner) : lane_(kj::mv(lane)), inner_(kj::mv(inner)) {}

  capnp::Request<capnp::AnyPointer, capnp::AnyPointer> newCall(std::uint64_t interfaceId, std::uint16_t methodId,
                                                             kj::Maybe<capnp::MessageSize> sizeHint) override {
    return inner_->newCall(interfaceId, methodId, sizeHint);
  }
  VoidPromiseAndPipeline call(std::uint64_t interfaceId, std::uint16_t methodId,
                              kj::Own<capnp::CallContextHook>&& context) override {
    if (interfaceId != capnp::typeId<schema::LaneOffer>() || methodId != 0)
      return inner_->call(interfaceId, methodId, kj::mv(context));
    const auto params = context->getParams().getAs<schema::LaneOffer::OfferParams>();
    const auto token = params.getToken();
    if (params.getAnswersInRuns())
      lane_->peerTakesRuns();
    context->releaseParams();
    context->getResults(capnp::MessageSize{4, 0});
    // The frame goes before the answer, which the RPC system sends once this is done.
    auto object = capnp::Capability::Client(inner_->addRef());
    auto server = sinkServers().getLocalServer(object);
    auto offered = server.then([lane = kj::addRef(*lane_), token,
                                object = kj::mv(object)](kj::Maybe<capnp::Capability::Server&> found) mutable {
      // A sink made by SinkClient is called straight; any other through the RPC library.
      if (lane->open())
        lane->sendOffered(token,
                          lane->offer(kj::mv(object), found.map([](auto& s) { return &s; }).orDefault(nullptr), true));
    });
    return {kj::mv(offered), capnp::newBrokenPipeline(KJ_EXCEPTION(FAILED, "LaneOffer's results hold no capability"))};
  }
  kj::Maybe<capnp::ClientHook&> getResolved() override { return nullptr; }
  kj::Maybe<kj::Promise<kj::Own<capnp::ClientHook>>> whenMoreResolved() override { return nullptr; }
  kj::Own<capnp::ClientHook> addRef() override { return kj::addRef(*this); }
  const void* getBrand() override { return &offeringBrand; }
  kj::Maybe<int> getFd() override { return nullptr; }

 private:
  kj::Own<Lane> lane_;
  kj::Own<capnp::ClientHook> inner_;
};

// Puts an OfferingClient in place of every capability of this process in `params` (in its
// fields and the structs and groups within them; lists are left as they are).
void offerOwnCapabilities(Lane& lane, capnp::DynamicStruct::Builder params) {
  for (auto field : params.getSchema().getFields()) {
    auto type = field.getType();
    if (!type.isInterface() && !type.isStruct())
      continue;
    if (!params.has(field))
      continue;
    if (type.isStruct()) {
      offerOwnCapabilities(lane, params.get(field).as<capnp::DynamicStruct>());
      continue;
    }
    auto hook = capnp::ClientHook::from(params.get(field).as<capnp::DynamicCapability>());
    if (hook->getBrand() != localBrand())
      continue;
    auto offering = capnp::Capability::Client(
        kj::Own<capnp::ClientHook>(kj::refcounted<OfferingClient>(kj::addRef(lane), kj::mv(hook))));
    params.set(field, offering.castAs<capnp::DynamicCapability>(type.asInterface()));
  }
}

// A call through the RPC system whose parameters may carry capabilities of this process: they
// are offered on the lane as the call leaves.
class OfferingRequest final : public capnp::RequestHook {
 public:
  OfferingRequest(kj::Own<Lane> lane, capnp::StructSchema params,
                  capnp::Request<capnp::AnyPointer, capnp::AnyPointer> inner)
      : lane_(kj::mv(lane)), params_(params), inner_(kj::mv(inner)) {}

  capnp::RemotePromise<capnp::AnyPointer> send() override {
    capnp::AnyPointer::Builder params = inner_;
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions(
                              [&] { offerOwnCapabilities(*lane_, params.getAs<capnp::DynamicStruct>(params_)); })) {
      (void)problem;  // the capabilities stay as they were, on the RPC system
    }
    return inner_.send();
  }
  kj::Promise<void> sendStreaming() override { return send().ignoreResult(); }
  const void* getBrand() override { return nullptr; }

 private:
  kj::Own<Lane> lane_;
  capnp::StructSchema params_;
  capnp::Request<capnp::AnyPointer, capnp::AnyPointer> inner_;
};

class LaneClient final : public capnp::ClientHook, public kj::Refcounted {
 public:
  LaneClient(kj::Own<Lane> lane, std::uint32_t id, kj::Own<capnp::ClientHook> rpc)
      : lane_(kj::mv(lane)), id_(id), rpc_(kj::mv(rpc)) {}
  ~LaneClient() noexcept(false) { lane_->drop(id_); }

  capnp::Request<capnp::AnyPointer, capnp::AnyPointer> newCall(std::uint64_t interfaceId, std::uint16_t methodId,
                                                             kj::Maybe<capnp::MessageSize> sizeHint) override {
    // A sink is called by one method thousands of times a second: the last method the lane
    // carried is kept (what the lane may carry stays so).
    std::optional<capnp::uint> paramsWords;
    bool carried = carried_ && interfaceId == carriedInterface_ && methodId == carriedMethod_;
    if (carried) {
      paramsWords = carriedWords_;
    } else if (detail::laneMayCarry(interfaceId, methodId, &paramsWords)) {
      carried = carried_ = true;
      carriedInterface_ = interfaceId;
      carriedMethod_ = methodId;
      carriedWords_ = paramsWords;
    }
    if (!lane_->open() || !carried) {
      auto inner = rpc_->newCall(interfaceId, methodId, sizeHint);
      KJ_IF_MAYBE (schema, detail::capabilityParamsOf(interfaceId, methodId)) {
        if (lane_->open()) {
          capnp::AnyPointer::Builder params = inner;
          return capnp::Request<capnp::AnyPointer, capnp::AnyPointer>(
              params, kj::heap<OfferingRequest>(kj::addRef(*lane_), *schema, kj::mv(inner)));
        }
      }
      return inner;
    }
    // Parameters of a known size take a frame of their size, not the default's.
    if (paramsWords && sizeHint == nullptr)
      sizeHint = capnp::MessageSize{*paramsWords, 0};
    auto request =
        kj::heap<LaneRequest>(kj::addRef(*lane_), kj::addRef(*this), id_, interfaceId, methodId, sizeHint);
    auto params = request->params();
    return capnp::Request<capnp::AnyPointer, capnp::AnyPointer>(params, kj::mv(request));
  }
  VoidPromiseAndPipeline call(std::uint64_t interfaceId, std::uint16_t methodId,
                              kj::Own<capnp::CallContextHook>&& context) override {
    return rpc_->call(interfaceId, methodId, kj::mv(context));
  }
  // The same object through the RPC system: where this client is passed on in a call, the RPC
  // system names that object (the server's own, on its connection), as it did before the lane.
  kj::Maybe<capnp::ClientHook&> getResolved() override { return *rpc_; }
  kj::Maybe<kj::Promise<kj::Own<capnp::ClientHook>>> whenMoreResolved() override { return nullptr; }
  kj::Own<capnp::ClientHook> addRef() override { return kj::addRef(*this); }
  const void* getBrand() override { return &laneBrand; }
  kj::Maybe<int> getFd() override { return nullptr; }
  Lane& lane() { return *lane_; }
  std::uint32_t id() const { return id_; }

 private:
  kj::Own<Lane> lane_;
  std::uint32_t id_;
  kj::Own<capnp::ClientHook> rpc_;
  bool carried_ = false;
  std::uint64_t carriedInterface_ = 0;
  std::uint16_t carriedMethod_ = 0;
  std::optional<capnp::uint> carriedWords_;
};

// The tokens of the LaneOffer calls a process waits on, and what the peers offered for them.
// A token is random, so only the peer the call reached knows it.
struct Offers {
  struct Offer {
    Lane* lane = nullptr;  // null until offered, and again once the lane goes
    std::uint32_t object = 0;
  };
  std::mutex mutex;
  std::unordered_map<std::uint64_t, Offer> waiting;  // guarded by mutex
};

Offers& offers() {
  static Offers* o = new Offers;
  return *o;
}

void forgetOffersOf(Lane* lane) {
  auto& o = offers();
  std::lock_guard lock(o.mutex);
  for (auto& [token, offer] : o.waiting)
    if (offer.lane == lane)
      offer = {};
}

}  // namespace

// Whether `done` was made resolved (kj::READY_NOW, or a failure made so): `failed` gets the
// failure of one that failed. By the kind of the promise's node, which kj names in its own
// namespace; a promise of any other kind is waited for, as before.
static bool doneAlready(kj::Promise<void>& done, kj::Maybe<kj::Exception>& failed) {
  auto& node = kj::_::PromiseNode::from(done);
  const auto& kind = typeid(node);
  if (kind != typeid(kj::_::ImmediatePromiseNode<kj::_::Void>) && kind != typeid(kj::_::ImmediateBrokenPromiseNode))
    return false;
  kj::_::ExceptionOr<kj::_::Void> result;
  node.get(result);
  KJ_IF_MAYBE (e, result.exception) {
    failed = kj::mv(*e);
  }
  return true;
}

Lane::Lane(LaneWire& wire) : wire_(&wire) {}

Lane::~Lane() noexcept(false) {
  forgetOffersOf(this);
}

void Lane::received(kj::Own<capnp::MessageReader> frame) {
  auto root = frame->getRoot<LaneFrame>();
  switch (root.which()) {
    case LaneFrame::CALL:
      serve(kj::mv(frame));
      break;
    case LaneFrame::ANSWER: {
      // An answer to no waiting question (given up, or never asked) is dropped.
      auto answer = root.getAnswer();
      KJ_IF_MAYBE (waiting, questions_.take(answer.getQuestion())) {
        if (waiting->told)
          waiting->told->answered(answer.isFailure());
        else
          waiting->fulfiller->fulfill(kj::mv(frame));
      }
      break;
    }
    case LaneFrame::ANSWERS: {
      auto answers = root.getAnswers();
      answeredRun(answers.getFirst(), answers.getCount());
      break;
    }
    case LaneFrame::CALLS:
      takeCalls(root.getCalls(), frame->getOptions());
      break;
    case LaneFrame::DROP:
      objects_.erase(root.getDrop());
      break;
    case LaneFrame::OFFERED: {
      auto offered = root.getOffered();
      if (offered.getCallsInRuns())
        peerTakesCallRuns_ = true;
      bool taken = false;
      {
        auto& o = offers();
        std::lock_guard lock(o.mutex);
        auto it = o.waiting.find(offered.getToken());
        if (it != o.waiting.end() && it->second.lane == nullptr) {
          it->second = {this, offered.getObject()};
          taken = true;
        }
      }
      // Asked for by nobody here (or offered twice): the peer may let it go.
      if (!taken)
        drop(offered.getObject());
      break;
    }
    default:
      KJ_FAIL_REQUIRE("a frame of the lane of no known kind");
  }
}

bool Lane::tookInPlace(capnp::MessageReader& frame, kj::ArrayPtr<const capnp::word> words) {
  auto root = frame.getRoot<LaneFrame>();
  if (root.which() == LaneFrame::CALL) {
    // A call of a sink served in this process: its frame is copied for the call, which is made
    // with the others of the read in a later turn (queueServed).
    auto call = root.getCall();
    auto it = objects_.find(call.getObject());
    if (it == objects_.end() || it->second.server == nullptr || !it->second.sink)
      return false;
    // Copied bytewise: a word cannot be copied as a value, which some compilers' form of
    // heapArray over a const range asks.
    auto copy = kj::heapArray<capnp::word>(words.size());
    std::memcpy(copy.begin(), words.begin(), words.size() * sizeof(capnp::word));
    queueServed(it->second, call.getQuestion(), call.getInterfaceId(), call.getMethodId(), kj::mv(copy),
                frame.getOptions());
    return true;
  }
  if (root.which() == LaneFrame::ANSWERS) {
    auto answers = root.getAnswers();
    answeredRun(answers.getFirst(), answers.getCount());
    return true;
  }
  if (root.which() == LaneFrame::CALLS) {
    // Each call of the run is copied out as a frame of its own.
    takeCalls(root.getCalls(), frame.getOptions());
    return true;
  }
  if (root.which() != LaneFrame::ANSWER)
    return false;
  auto answer = root.getAnswer();
  auto told = questions_.takeTold(answer.getQuestion());
  if (told.get() == nullptr)
    return false;
  told->answered(answer.isFailure());
  return true;
}

bool Lane::tookFramed(kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
  const auto frame = readCanonicalLaneFrame(framed);
  if (frame.kind == CanonicalLaneFrame::kAnswer) {
    auto told = questions_.takeTold(frame.question);
    if (told.get() == nullptr)
      return false;
    told->answered(frame.failed);
    return true;
  }
  if (frame.kind != CanonicalLaneFrame::kCall)
    return false;
  auto it = objects_.find(frame.object);
  if (it == objects_.end() || it->second.server == nullptr || !it->second.sink)
    return false;
  // Its bytes wait beside the others of the read; its context is made as it is served.
  const std::size_t at = queuedFrames_.size();
  queuedFrames_.insert(queuedFrames_.end(), framed.begin(), framed.end());
  Queued q{{},     {}, nullptr, it->second.server, frame.interfaceId, frame.methodId, frame.question, at, framed.size(),
           options};
  holdObject(q, it->second);
  queued_.push_back(kj::mv(q));
  serveLater();
  return true;
}

void Lane::ended(const kj::Exception& why) {
  if (!wire_)
    return;
  wire_ = nullptr;
  forgetOffersOf(this);
  for (auto& [w, count] : questions_.takeAll()) {
    if (w.told) {
      for (std::uint32_t i = 0; i < count; ++i) w.told->answered(true);
    } else {
      w.fulfiller->reject(kj::cp(why));
    }
  }
  // The objects go after this turn, not inside the read that saw the end.
  auto objects = std::make_shared<std::map<std::uint32_t, Offered>>(kj::mv(objects_));
  calls_.add(kj::evalLater([objects] { objects->clear(); }));
}

std::uint32_t Lane::offer(capnp::Capability::Client object, capnp::Capability::Server* server, bool sink) {
  auto id = nextObject_++;
  if (nextObject_ == 0)
    nextObject_ = 1;
  objects_.insert_or_assign(id, Offered{kj::mv(object), server, sink});
  return id;
}

capnp::Capability::Client Lane::client(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc) {
  return capnp::Capability::Client(
      kj::Own<capnp::ClientHook>(kj::refcounted<LaneClient>(kj::mv(lane), id, capnp::ClientHook::from(kj::mv(rpc)))));
}

kj::Promise<kj::Own<capnp::MessageReader>> Lane::ask(capnp::MessageBuilder& frame, schema::LaneCall::Builder call) {
  if (!wire_)
    return KJ_EXCEPTION(DISCONNECTED, "the connection to the component server has ended");
  auto paf = kj::newPromiseAndFulfiller<kj::Own<capnp::MessageReader>>();
  call.setQuestion(questions_.add(Waiting{kj::mv(paf.fulfiller), {}}));
  wire_->sendLane(frame);
  return kj::mv(paf.promise);
}

void Lane::tellFramed(kj::ArrayPtr<kj::byte> framed, std::size_t questionAt, LaneAnswered& told) {
  if (!wire_) {
    told.answered(true);
    return;
  }
  putLittle32(framed.begin() + questionAt, questions_.addTold(told));
  wire_->sendLaneFramed(framed);
}

void Lane::tellRun(kj::ArrayPtr<kj::byte> framed, std::size_t firstAt, std::uint32_t count, LaneAnswered& told) {
  if (!wire_) {
    for (std::uint32_t i = 0; i < count; ++i) told.answered(true);
    return;
  }
  putLittle32(framed.begin() + firstAt, questions_.addToldRun(told, count));
  wire_->sendLaneFramed(framed);
}

void Lane::tell(capnp::MessageBuilder& frame, schema::LaneCall::Builder call, kj::Own<LaneAnswered> told) {
  if (!wire_) {
    told->answered(true);
    return;
  }
  call.setQuestion(questions_.addTold(*told));
  wire_->sendLane(frame);
}

std::uint32_t Lane::Questions::add(Waiting waiting) {
  const auto question = next_++;
  ring_.push_back(Run{kj::mv(waiting), question, 1});
  moveAside(question);
  return question;
}

std::uint32_t Lane::Questions::addTold(LaneAnswered& told) {
  const auto question = next_++;
  if (!ring_.empty()) {
    auto& last = ring_.back();
    if (last.waiting.told.get() == &told && last.first + last.count == question) {
      ++last.count;
      moveAside(question);
      return question;
    }
  }
  ring_.push_back(Run{Waiting{{}, kj::addRef(told)}, question, 1});
  moveAside(question);
  return question;
}

std::uint32_t Lane::Questions::addToldRun(LaneAnswered& told, std::uint32_t count) {
  const auto first = addTold(told);
  if (count > 1) {
    // The run addTold left last holds the first; the others follow it in turn.
    ring_.back().count += count - 1;
    next_ += count - 1;
    moveAside(next_ - 1);
  }
  return first;
}

// The questions asked kQuestionRing or more before `newest` move aside, one by one.
void Lane::Questions::moveAside(std::uint32_t newest) {
  while (!ring_.empty() && newest - ring_.front().first >= kQuestionRing) {
    auto& oldest = ring_.front();
    if (oldest.count == 1) {
      aside_.insert_or_assign(oldest.first, kj::mv(oldest.waiting));
      ring_.pop_front();
      continue;
    }
    aside_.insert_or_assign(oldest.first, Waiting{{}, kj::addRef(*oldest.waiting.told)});
    ++oldest.first;
    --oldest.count;
  }
}

// The run of the ring holding `question`, or the ring's end.
std::deque<Lane::Questions::Run>::iterator Lane::Questions::locate(std::uint32_t question) {
  auto holds = [question](const Run& r) { return question - r.first < r.count; };
  if (ring_.empty())
    return ring_.end();
  if (holds(ring_.front()))
    return ring_.begin();
  if (holds(ring_.back()))
    return ring_.end() - 1;
  // By the questions' distance from the oldest (their numbers may wrap).
  const std::uint32_t base = ring_.front().first;
  const std::uint32_t at = question - base;
  if (at >= next_ - base)
    return ring_.end();
  auto it = std::upper_bound(ring_.begin(), ring_.end(), at,
                             [base](std::uint32_t a, const Run& r) { return a < r.first - base; });
  if (it == ring_.begin())
    return ring_.end();
  --it;
  return holds(*it) ? it : ring_.end();
}

// The question of a told run taken out of it: the run shrinks, or parts in two around it.
kj::Own<LaneAnswered> Lane::Questions::takeOne(std::deque<Run>::iterator run, std::uint32_t question) {
  if (run->count == 1) {
    auto told = kj::mv(run->waiting.told);
    ring_.erase(run);
    return told;
  }
  auto told = kj::addRef(*run->waiting.told);
  if (question == run->first) {
    ++run->first;
    --run->count;
    return told;
  }
  const std::uint32_t after = run->first + run->count - (question + 1);
  run->count = question - run->first;
  if (after > 0)
    ring_.insert(run + 1, Run{Waiting{{}, kj::addRef(*told)}, question + 1, after});
  return told;
}

kj::Maybe<Lane::Waiting> Lane::Questions::take(std::uint32_t question) {
  auto run = locate(question);
  if (run != ring_.end()) {
    if (run->waiting.told.get() != nullptr)
      return Waiting{{}, takeOne(run, question)};
    auto waiting = kj::mv(run->waiting);
    ring_.erase(run);
    return kj::mv(waiting);
  }
  auto it = aside_.find(question);
  if (it == aside_.end())
    return nullptr;
  auto waiting = kj::mv(it->second);
  aside_.erase(it);
  return kj::mv(waiting);
}

kj::Own<LaneAnswered> Lane::Questions::takeTold(std::uint32_t question) {
  auto run = locate(question);
  if (run != ring_.end()) {
    if (run->waiting.told.get() == nullptr)
      return {};
    return takeOne(run, question);
  }
  auto it = aside_.find(question);
  if (it == aside_.end() || it->second.told.get() == nullptr)
    return {};
  auto told = kj::mv(it->second.told);
  aside_.erase(it);
  return told;
}

bool Lane::Questions::takeToldRun(std::uint32_t first, std::uint32_t count,
                                  std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>>& runs) {
  runs.clear();
  if (count == 0 || ring_.empty() || ring_.front().first != first)
    return false;
  // The ring's runs from the oldest cover the answers' run, with no question in it answered or
  // waited for by a promise.
  std::size_t touched = 0;
  for (std::uint32_t expected = first, left = count; left > 0; ++touched) {
    if (touched == ring_.size())
      return false;
    const auto& run = ring_[touched];
    if (run.first != expected || run.waiting.told.get() == nullptr)
      return false;
    const std::uint32_t n = std::min(run.count, left);
    expected += n;
    left -= n;
  }
  // Each run covered whole goes; one covered in part (the last) keeps its later questions.
  std::size_t whole = 0;
  std::uint32_t left = count;
  for (std::size_t i = 0; i < touched; ++i) {
    auto& run = ring_[i];
    const std::uint32_t n = std::min(run.count, left);
    left -= n;
    kj::Own<LaneAnswered> told;
    if (n == run.count) {
      told = kj::mv(run.waiting.told);
      ++whole;
    } else {
      told = kj::addRef(*run.waiting.told);
      run.first += n;
      run.count -= n;
    }
    if (!runs.empty() && runs.back().first.get() == told.get())
      runs.back().second += n;
    else
      runs.emplace_back(kj::mv(told), n);
  }
  ring_.erase(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(whole));
  return true;
}

std::vector<std::pair<Lane::Waiting, std::uint32_t>> Lane::Questions::takeAll() {
  std::vector<std::pair<Waiting, std::uint32_t>> all;
  for (auto& [question, waiting] : aside_) all.emplace_back(kj::mv(waiting), 1);
  for (auto& run : ring_) all.emplace_back(kj::mv(run.waiting), run.count);
  ring_.clear();
  aside_.clear();
  return all;
}

namespace {
thread_local TellNextLaneAnswer* tellNext = nullptr;
}  // namespace

TellNextLaneAnswer::TellNextLaneAnswer(LaneAnswered& told) : told_(&told), outer_(tellNext) {
  tellNext = this;
}

TellNextLaneAnswer::~TellNextLaneAnswer() {
  tellNext = outer_;
}

kj::Maybe<kj::Own<LaneAnswered>> TellNextLaneAnswer::take() {
  auto* next = tellNext;
  if (next == nullptr || next->taken_)
    return nullptr;
  next->taken_ = true;
  return kj::addRef(*next->told_);
}

void Lane::drop(std::uint32_t id) {
  if (!wire_)
    return;
  capnp::MallocMessageBuilder frame(8);
  frame.initRoot<LaneFrame>().setDrop(id);
  wire_->sendLane(frame);
}

kj::Own<capnp::PipelineHook> Lane::noPipeline() {
  if (!noPipeline_)
    noPipeline_ = capnp::newBrokenPipeline(KJ_EXCEPTION(FAILED, "the results of a call of the lane hold no capability"));
  return noPipeline_->addRef();
}

void Lane::sendOffered(std::uint64_t token, std::uint32_t id) {
  if (!wire_)
    return;
  capnp::MallocMessageBuilder frame(8);
  auto offered = frame.initRoot<LaneFrame>().initOffered();
  offered.setToken(token);
  offered.setObject(id);
  offered.setCallsInRuns(true);
  wire_->sendLane(frame);
}

// A run's calls, each made as if it had come in a frame of its own: queued with the calls of the
// read for a sink served in this process (its frame written beside theirs), served as any other
// call otherwise. The run is looked at whole before any call is taken: a run that cannot be read
// takes none.
void Lane::takeCalls(schema::LaneCalls::Reader calls, const capnp::ReaderOptions& options) {
  const auto params = calls.getParams().getAs<capnp::AnyList>().as<capnp::List<capnp::AnyStruct>>();
  KJ_REQUIRE(params.size() <= kMostCallsInRun, "a run of calls longer than a run may be", params.size());
  if (params.size() == 0)
    return;
  // A list's elements are all laid out alike.
  KJ_REQUIRE(params[0].getPointerSection().size() == 0, "a run of calls whose parameters hold pointers");
  const std::uint32_t first = calls.getFirst();
  const std::uint32_t object = calls.getObject();
  const std::uint64_t interfaceId = calls.getInterfaceId();
  const std::uint16_t methodId = calls.getMethodId();
  auto it = objects_.find(object);
  const bool here = it != objects_.end() && it->second.server != nullptr && it->second.sink;
  const std::size_t dataBytes = params[0].getDataSection().size();
  const auto at = plainCallFrameOf(dataBytes);
  // For a sink served here, the parameters' data of each call lie in turn beside the frames of
  // the read, and each call is made in a context that holds them alone; larger ones are laid in
  // frames of their own, the first written whole, each after it copied from the one before.
  const bool alone = here && (dataBytes + 7) / 8 <= LaneCallContext::kMostParamsWords;
  const std::size_t each = alone ? dataBytes : at.size;
  const std::size_t runAt = queuedFrames_.size();
  if (here)
    queuedFrames_.resize(runAt + params.size() * each);
  for (capnp::uint i = 0; i < params.size(); ++i) {
    const auto data = params[i].getDataSection();
    const std::uint32_t question = first + i;
    if (!here) {
      auto words = kj::heapArray<capnp::word>(at.size / sizeof(capnp::word));
      auto bytes = words.asBytes();
      std::memset(bytes.begin(), 0, bytes.size());
      writePlainCallFrame(bytes.begin(), interfaceId, methodId, data);
      putLittle32(bytes.begin() + at.questionAt, question);
      putLittle32(bytes.begin() + at.objectAt, object);
      bytes[3] &= 0x7f;  // read as the message it is: the mark is the top bit of the first word
      auto reader = kj::heap<capnp::FlatArrayMessageReader>(words, options);
      serve(reader.attach(kj::mv(words)));
      continue;
    }
    const std::size_t frameAt = runAt + i * each;
    kj::byte* f = queuedFrames_.data() + frameAt;
    if (alone) {
      std::memcpy(f, data.begin(), data.size());
    } else {
      if (i == 0) {
        writePlainCallFrame(f, interfaceId, methodId, data);  // on the room resize() cleared
        putLittle32(f + at.objectAt, object);
      } else {
        std::memcpy(f, f - at.size, at.paramsAt);
        std::memcpy(f + at.paramsAt, data.begin(), data.size());
      }
      putLittle32(f + at.questionAt, question);
    }
    Queued q{{}, {}, nullptr, it->second.server, interfaceId, methodId, question, frameAt, each, options, true, alone};
    holdObject(q, it->second);
    queued_.push_back(kj::mv(q));
  }
  if (here)
    serveLater();
}

void Lane::serve(kj::Own<capnp::MessageReader> frame) {
  auto call = frame->getRoot<LaneFrame>().getCall();
  const auto question = call.getQuestion();
  auto it = objects_.find(call.getObject());
  if (it == objects_.end()) {
    answerFailure(question, KJ_EXCEPTION(FAILED, "no such object on this connection"));
    return;
  }
  auto object = capnp::ClientHook::from(it->second.client);
  const auto interfaceId = call.getInterfaceId();
  const auto methodId = call.getMethodId();
  auto context = kj::refcounted<LaneCallContext>(question, kj::mv(frame));
  kj::Promise<void> done = nullptr;
  if (auto* server = it->second.server) {
    // Served in this process: its server is called straight, in a turn of its own as the RPC
    // system would (never inside the read that brought the call), without the RPC system's
    // promise of the results to pipeline on: the results hold no capability.
    done = kj::evalLater([server, interfaceId, methodId, context = context.get()] {
      return server->dispatchCall(interfaceId, methodId, capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>(*context))
          .promise;
    });
  } else {
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   done = object->call(interfaceId, methodId, kj::addRef(*context)).promise;
                 })) {
      answerFailure(question, *problem);
      return;
    }
  }
  const bool hold = it->second.sink;
  if (hold)
    holdAnswers();
  calls_.add(answerWhenDone(kj::mv(done), kj::mv(context), kj::mv(object), hold));
}

// A sink's answer waits for the end of the turn, behind what the sink left for then (evalLast
// runs last in, first out): what the notification was for goes first, the acknowledgement
// after. (Not a component's: a server's idle steps, each queued for the end of the turn,
// would hold it back.)
void Lane::holdAnswers() {
  if (holding_)
    return;
  holding_ = true;
  answerHeld_ = kj::evalLast([this] {
                  holding_ = false;
                  if (!wire_) {
                    held_.clear();
                    return;
                  }
                  // The answers with empty results are one frame made once, their question set in
                  // turn, written together. Nothing sent here calls back into the lane: held_ and
                  // emptyAnswers_ keep their room for the next turn.
                  const auto& empty = emptyAnswer();
                  for (auto& h : held_) {
                    if (h.answer) {
                      sendRunHeld();
                      sendEmptyAnswers();
                      wire_->sendLane(*h.answer);
                      continue;
                    }
                    if (peerTakesRuns_) {
                      // Questions in turn join one run.
                      if (runCount_ > 0 && h.question == runFirst_ + runCount_ && runCount_ + h.count <= kMostInRun) {
                        runCount_ += h.count;
                        continue;
                      }
                      sendRunHeld();
                      runFirst_ = h.question;
                      runCount_ = h.count;
                      continue;
                    }
                    for (std::uint32_t i = 0; i < h.count; ++i) {
                      const std::size_t at = emptyAnswers_.size();
                      emptyAnswers_.insert(emptyAnswers_.end(), empty.framed.begin(), empty.framed.end());
                      putLittle32(emptyAnswers_.data() + at + empty.questionAt, h.question + i);
                    }
                  }
                  sendRunHeld();
                  sendEmptyAnswers();
                  held_.clear();
                }).eagerlyEvaluate(nullptr);
}

// Answers the call of `context` once `done`: a sink's answer is held for the end of the turn.
// The object stays until then (a drop of it meanwhile lets the call end).
kj::Promise<void> Lane::answerWhenDone(kj::Promise<void> done, kj::Own<LaneCallContext> context,
                                       kj::Own<capnp::ClientHook> object, bool hold) {
  const auto question = context->question();
  return done.then(
      [this, hold, context = kj::mv(context), object = kj::mv(object)]() mutable {
        answered(*context, hold);
        // Let go now, not when the batch the call was served in ends.
        context = nullptr;
        object = nullptr;
      },
      [this, question](kj::Exception&& e) { answerFailure(question, e); });
}

void Lane::answered(LaneCallContext& context, bool hold) {
  if (hold && holding_) {
    const auto question = context.question();
    if (context.resultsAsked()) {
      held_.push_back(Held{question, context.takeAnswer()});
      return;
    }
    // The empty answer to the question after a held run of them joins it.
    if (!held_.empty()) {
      auto& last = held_.back();
      if (!last.answer && question == last.question + last.count && last.count < kMostInRun) {
        ++last.count;
        return;
      }
    }
    held_.push_back(Held{question, {}});
  } else if (wire_)
    wire_->sendLane(context.answer());
}

// The run of empty answers held, if any: one frame for a run, the answer's own for one alone.
void Lane::sendRunHeld() {
  if (runCount_ == 0)
    return;
  if (runCount_ == 1) {
    const auto& empty = emptyAnswer();
    const std::size_t at = emptyAnswers_.size();
    emptyAnswers_.insert(emptyAnswers_.end(), empty.framed.begin(), empty.framed.end());
    putLittle32(emptyAnswers_.data() + at + empty.questionAt, runFirst_);
  } else {
    sendEmptyAnswers();
    capnp::MallocMessageBuilder frame(8);
    auto answers = frame.initRoot<LaneFrame>().initAnswers();
    answers.setFirst(runFirst_);
    answers.setCount(runCount_);
    wire_->sendLane(frame);
  }
  runCount_ = 0;
}

// The questions of a run answered with empty results. A run longer than the questions that can
// wait is refused: its frame cannot be read, and the connection ends.
void Lane::answeredRun(std::uint32_t first, std::uint32_t count) {
  KJ_REQUIRE(count <= 2 * kQuestionRing, "a run of answers longer than the questions that can wait");
  // Mostly the oldest questions, each told: taken at once, then told (a sink told may send
  // again, asking questions after them).
  if (questions_.takeToldRun(first, count, toldRuns_)) {
    auto runs = kj::mv(toldRuns_);
    for (auto& [told, many] : runs) told->answeredMany(many);
    runs.clear();
    toldRuns_ = kj::mv(runs);
    return;
  }
  // Told in turn: the questions of one sink, one after another, are told together.
  kj::Own<LaneAnswered> told;
  std::uint32_t toTell = 0;
  auto tell = [&] {
    if (toTell > 0)
      told->answeredMany(toTell);
    toTell = 0;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    auto next = questions_.takeTold(first + i);
    if (next.get() != nullptr) {
      if (next.get() != told.get()) {
        tell();
        told = kj::mv(next);
      }
      ++toTell;
      continue;
    }
    KJ_IF_MAYBE (waiting, questions_.take(first + i)) {
      // A promise of the answer gets the answer's frame, as if it had come alone.
      const auto& empty = emptyAnswer();
      auto words = kj::heapArray<capnp::word>(empty.framed.size() / sizeof(capnp::word));
      std::memcpy(words.begin(), empty.framed.data(), empty.framed.size());
      putLittle32(words.asBytes().begin() + empty.questionAt, first + i);
      words.asBytes()[3] &= 0x7f;
      auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
      waiting->fulfiller->fulfill(kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words)));
    }
  }
  tell();
}

void Lane::sendEmptyAnswers() {
  if (emptyAnswers_.empty())
    return;
  wire_->sendLaneFramed(kj::arrayPtr(emptyAnswers_.data(), emptyAnswers_.size()));
  emptyAnswers_.clear();
}

// The queued call holds its object, or shares the hold of the call queued before it, of the same
// object: a batch's calls of one sink cost one hold, let go when the batch has been made.
void Lane::holdObject(Queued& q, Offered& offered) {
  if (!queued_.empty() && queued_.back().server == offered.server && queued_.back().hook != nullptr) {
    q.hook = queued_.back().hook;
    return;
  }
  q.object = capnp::ClientHook::from(offered.client);
  q.hook = q.object.get();
}

void Lane::queueServed(Offered& offered, std::uint32_t question, std::uint64_t interfaceId, std::uint16_t methodId,
                       kj::Array<capnp::word> words, const capnp::ReaderOptions& options) {
  Queued q{kj::refcounted<LaneCallContext>(question, kj::mv(words), options),
           {},
           nullptr,
           offered.server,
           interfaceId,
           methodId,
           question};
  holdObject(q, offered);
  queued_.push_back(kj::mv(q));
  serveLater();
}

void Lane::serveLater() {
  if (serving_)
    return;
  serving_ = true;
  servingQueued_ = kj::evalLater([this] { serveQueued(); }).eagerlyEvaluate(nullptr);
}

// The calls queued since the last turn, made in the order they came, in one turn of their own
// (never inside the read that brought them, as the RPC system would make them). Their promises
// are kept together: one task for the batch, not one a call.
void Lane::serveQueued() {
  serving_ = false;
  std::swap(servingBatch_, queued_);
  std::swap(servingFrames_, queuedFrames_);
  holdAnswers();
  kj::Vector<kj::Promise<void>> running;
  // One catch for the calls in turn: a call that throws is answered with its failure, and the
  // calls after it are made within a catch of their own.
  std::size_t next = 0;
  while (next < servingBatch_.size()) {
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   for (; next < servingBatch_.size(); ++next) serveQueuedOne(servingBatch_[next], running);
                 })) {
      auto& q = servingBatch_[next++];
      answerFailure(q.question, *problem);
      q.context = nullptr;  // its object is let go with the batch (others may share its hold)
    }
  }
  servingBatch_.clear();
  servingFrames_.clear();
  if (running.size() == 1)
    calls_.add(kj::mv(running[0]));
  else if (running.size() > 1)
    calls_.add(kj::joinPromises(running.releaseAsArray()));
}

// Makes a queued call; throws where making it (its context or the server's dispatch) throws.
void Lane::serveQueuedOne(Queued& q, kj::Vector<kj::Promise<void>>& running) {
  if (!q.context) {
    // A call read in place: made in the context of the last call where no one holds that any
    // more (most are answered as they return), else in one of its own.
    auto framed = kj::arrayPtr(servingFrames_.data() + q.frameAt, q.frameSize);
    const bool reusable = spare_.get() != nullptr && !spare_->isShared();
    if (q.paramsAlone) {
      if (reusable)
        spare_->reuseForParams(q.question, framed);
      else
        spare_ = kj::refcounted<LaneCallContext>(q.question, framed);
    } else if (reusable) {
      spare_->reuse(q.question, framed, q.options, q.plain);
    } else {
      spare_ = kj::refcounted<LaneCallContext>(q.question, framed, q.options, q.plain);
    }
    q.context = kj::addRef(*spare_);
  }
  kj::Promise<void> done = q.server
                               ->dispatchCall(q.interfaceId, q.methodId,
                                              capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>(*q.context))
                               .promise;
  // A sink that was done once it returned (most: a notification's work is a line or two) is
  // answered now, without a promise and a join of its own.
  kj::Maybe<kj::Exception> failed;
  if (doneAlready(done, failed)) {
    KJ_IF_MAYBE (e, failed) {
      answerFailure(q.question, *e);
    } else {
      answered(*q.context, true);
    }
    q.context = nullptr;  // its object is let go with the batch (others may share its hold)
    return;
  }
  // Not done yet: the call holds its object until it is answered.
  running.add(answerWhenDone(kj::mv(done), kj::mv(q.context), q.hook->addRef(), true));
}

void Lane::answerFailure(std::uint32_t question, const kj::Exception& e) {
  if (!wire_)
    return;
  capnp::MallocMessageBuilder frame(kFrameWords);
  auto answer = frame.initRoot<LaneFrame>().initAnswer();
  answer.setQuestion(question);
  auto failure = answer.initFailure();
  failure.setType(static_cast<std::uint8_t>(e.getType()));
  failure.setDescription(e.getDescription());
  wire_->sendLane(frame);
}

capnp::Capability::Client SinkClient(kj::Own<capnp::Capability::Server> server) {
  return sinkServers().add(kj::mv(server));
}

namespace detail {

namespace {

bool typeIsPlain(capnp::Type type, std::set<std::uint64_t>& seen);

bool structIsPlain(capnp::StructSchema schema, std::set<std::uint64_t>& seen) {
  if (!seen.insert(schema.getProto().getId()).second)
    return true;  // met already on this walk: judged where it was first met
  for (auto field : schema.getFields())
    if (!typeIsPlain(field.getType(), seen))
      return false;
  return true;
}

bool typeIsPlain(capnp::Type type, std::set<std::uint64_t>& seen) {
  switch (type.which()) {
    case capnp::schema::Type::INTERFACE:
    case capnp::schema::Type::ANY_POINTER:
      return false;
    case capnp::schema::Type::STRUCT:
      return structIsPlain(type.asStruct(), seen);
    case capnp::schema::Type::LIST:
      return typeIsPlain(type.asList().getElementType(), seen);
    default:
      return true;
  }
}

// What the lane knows of a method.
struct Method {
  bool plain;  // its call may go by the lane
  // The words of its parameters when they hold no pointer (so no more than their struct).
  std::optional<capnp::uint> paramsWords;
};

struct Known {
  std::mutex mutex;
  std::set<std::uint64_t> interfaces;  // guarded by mutex
  // Per interface, per method. Guarded by mutex.
  std::unordered_map<std::uint64_t, std::vector<Method>> methods;
  std::unordered_map<std::uint64_t, capnp::InterfaceSchema> schemas;  // guarded by mutex
};

Known& known() {
  static Known* k = new Known;
  return *k;
}

void add(Known& k, capnp::InterfaceSchema schema) {
  const auto id = schema.getProto().getId();
  if (!k.interfaces.insert(id).second)
    return;
  std::vector<Method> plain;
  for (auto method : schema.getMethods()) {
    std::set<std::uint64_t> seen;
    // A streaming method holds back the calls after it until it is done: not for the lane,
    // which serves its calls as they come.
    const bool streaming = method.getResultType().getProto().getId() == capnp::typeId<capnp::StreamResult>();
    auto params = method.getParamType().getProto().getStruct();
    plain.push_back({!streaming && structIsPlain(method.getParamType(), seen) &&
                         structIsPlain(method.getResultType(), seen),
                     params.getPointerCount() == 0 ? std::optional<capnp::uint>(params.getDataWordCount())
                                                   : std::nullopt});
  }
  k.methods.emplace(id, std::move(plain));
  k.schemas.emplace(id, schema);
  for (auto super : schema.getSuperclasses()) add(k, super);
}

}  // namespace

bool laneMayCarry(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint>* paramsWords) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  auto it = k.methods.find(interfaceId);
  if (it == k.methods.end() || methodId >= it->second.size() || !it->second[methodId].plain)
    return false;
  if (paramsWords)
    *paramsWords = it->second[methodId].paramsWords;
  return true;
}

void sendWritten(capnp::Capability::Client client) {
  auto hook = capnp::ClientHook::from(kj::mv(client));
  if (hook->getBrand() == &laneBrand)
    static_cast<LaneClient&>(*hook).lane().sendWritten();
}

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

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint> paramsWords)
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
    frame_ = kj::heap<capnp::MallocMessageBuilder>(
        kj::arrayPtr(reinterpret_cast<capnp::word*>(few_ + 8), kRoom), capnp::AllocationStrategy::GROW_HEURISTICALLY);
  } else {
    frame_ = kj::heap<capnp::MallocMessageBuilder>(frame.words);
  }
  call_ = frame_->initRoot<LaneFrame>().initCall();
  call_.setInterfaceId(interfaceId);
  call_.setMethodId(methodId);
}

SharedLaneCall::SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, capnp::AnyStruct::Reader plainParams)
    : carried_(sharedFrameOf(interfaceId, methodId).carried),
      sealed_(true),
      plain_(true),
      interfaceId_(interfaceId),
      methodId_(methodId) {
  KJ_REQUIRE(plainParams.getPointerSection().size() == 0, "plain parameters hold no pointer");
  const auto data = plainParams.getDataSection();
  size_ = plainCallFrameOf(data.size()).size;
  if (size_ > sizeof few_)
    framed_.resize(size_);
  kj::byte* f = framed();
  std::memset(f, 0, size_);
  const auto at = writePlainCallFrame(f, interfaceId, methodId, data);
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
  if (ownOffset_) {
    // The parameters' struct, where the call's pointer says it lies.
    const std::size_t pointerAt = callAt + l.callData;
    const std::uint64_t pointer = little64(f + 8 + 8 * pointerAt);
    const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer)) >> 2;
    const std::size_t dataBytes = 8 * static_cast<std::size_t>((pointer >> 32) & 0xffff);
    const std::int64_t at = static_cast<std::int64_t>(pointerAt) + 1 + offset;
    const std::size_t words = segments[0].size();
    if ((pointer & 3) != 0 || at < 0 || static_cast<std::size_t>(at) * 8 + dataBytes > words * 8 ||
        *ownOffset_ + 4 > dataBytes) {
      carried_ = false;
      return false;
    }
    ownAt_ = 8 + 8 * static_cast<std::size_t>(at) + *ownOffset_;
  }
  return true;
}

bool SharedLaneCall::tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own) {
  if (!carried_ || sink.lane == nullptr || !sink.lane->open())
    return false;
  if (!sealed_ && !seal())
    return false;
  kj::byte* f = framed();
  putLittle32(f + objectAt_, sink.object);
  if (ownAt_)
    putLittle32(f + *ownAt_, own);
  sink.lane->tellFramed(kj::arrayPtr(f, size_), questionAt_, told);
  return true;
}

SharedLaneRun::SharedLaneRun(kj::ArrayPtr<SharedLaneCall> calls) : calls_(calls.size()) {
  if (calls.size() < 2 || calls.size() > Lane::kMostCallsInRun)
    return;
  auto& one = calls[0];
  auto ownIn = [](const SharedLaneCall& c) -> std::optional<std::size_t> {
    if (!c.ownAt_)
      return std::nullopt;
    return *c.ownAt_ - c.paramsAt_;
  };
  for (auto& c : calls)
    if (!c.carried_ || !c.plain_ || c.interfaceId_ != one.interfaceId_ || c.methodId_ != one.methodId_ ||
        c.paramsBytes_ != one.paramsBytes_ || ownIn(c) != ownIn(one))
      return;
  const auto& l = layout();
  // The root pointer, the frame, the run and its pointers, the list's tag, its elements.
  const std::size_t callsAt = 1 + l.frameData + l.framePointers;
  const std::size_t listPointerAt = callsAt + l.callsData;
  const std::size_t tagAt = listPointerAt + l.callsPointers;
  const std::size_t elementWords = one.paramsBytes_ / 8;
  const std::size_t words = tagAt + 1 + calls.size() * elementWords;
  framed_.assign(8 + 8 * words, 0);
  kj::byte* f = framed_.data();
  putLittle32(f, kLaneMark);
  kj::byte* segment = f + 8;
  auto putWord = [&](std::size_t at, std::uint64_t v) { putLittle(segment + 8 * at, v); };
  putWord(0, structRightAfter(l.frameData, l.framePointers));
  putLittle(segment + 8 + l.frameWhich, l.callsTag);
  putWord(1 + l.frameData, structRightAfter(l.callsData, l.callsPointers));
  kj::byte* run = segment + 8 * callsAt;
  putLittle(run + l.callsInterface, one.interfaceId_);
  putLittle(run + l.callsMethod, one.methodId_);
  firstAt_ = 8 + 8 * callsAt + l.callsFirst;
  objectAt_ = 8 + 8 * callsAt + l.callsObject;
  listAt_ = 8 + 8 * listPointerAt;
  elementsAt_ = 8 + 8 * (tagAt + 1);
  elementBytes_ = one.paramsBytes_;
  for (std::size_t i = 0; i < calls.size(); ++i)
    std::memcpy(f + elementsAt_ + i * elementBytes_, calls[i].framed() + calls[i].paramsAt_, elementBytes_);
  if (auto own = ownIn(one))
    ownAt_ = elementsAt_ + *own;
  made_ = true;
}

bool SharedLaneRun::takes(const LaneTarget& sink) const {
  return made_ && sink.lane != nullptr && sink.lane->open() && sink.lane->peerTakesCallRuns();
}

void SharedLaneRun::tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own, std::size_t count) {
  count = std::min(count, calls_);
  const auto& l = layout();
  const std::size_t elementWords = elementBytes_ / 8;
  const std::size_t words = (elementsAt_ - 8) / 8 + count * elementWords;
  kj::byte* f = framed_.data();
  putLittle32(f + 4, static_cast<std::uint32_t>(words));
  // The list right after its pointer (the run's last), of `count` structs laid out after a tag.
  const std::uint64_t listWords = count * elementWords;
  putLittle(f + listAt_, static_cast<std::uint64_t>(l.callsPointers - 1) << 2 | 1u | std::uint64_t{7} << 32 |
                             listWords << 35);
  putLittle(f + elementsAt_ - 8, static_cast<std::uint64_t>(count) << 2 | static_cast<std::uint64_t>(elementWords) << 32);
  putLittle32(f + objectAt_, sink.object);
  if (ownAt_)
    for (std::size_t i = 0; i < count; ++i) putLittle32(f + *ownAt_ + i * elementBytes_, own);
  sink.lane->tellRun(kj::arrayPtr(f, 8 + 8 * words), firstAt_, static_cast<std::uint32_t>(count), told);
}

LaneTarget laneTargetOf(capnp::Capability::Client& sink) {
  auto hook = capnp::ClientHook::from(capnp::Capability::Client(sink));
  if (hook->getBrand() != &laneBrand)
    return {};
  auto& client = static_cast<LaneClient&>(*hook);
  return {&client.lane(), client.id()};
}

void sendWritten(const LaneTarget& target) {
  if (target.lane)
    target.lane->sendWritten();
}

void knowInterface(capnp::InterfaceSchema schema) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  add(k, schema);
}

kj::Maybe<capnp::StructSchema> capabilityParamsOf(std::uint64_t interfaceId, std::uint16_t methodId) {
  auto& k = known();
  std::lock_guard lock(k.mutex);
  auto it = k.schemas.find(interfaceId);
  if (it == k.schemas.end())
    return nullptr;
  auto methods = it->second.getMethods();
  if (methodId >= methods.size())
    return nullptr;
  auto params = methods[methodId].getParamType();
  std::set<std::uint64_t> seen;
  if (structIsPlain(params, seen))
    return nullptr;
  return params;
}

namespace {

// Whether every method of the interface and of those it extends goes by the lane.
bool lanesAll(Known& k, capnp::InterfaceSchema schema) {
  auto it = k.methods.find(schema.getProto().getId());
  if (it == k.methods.end())
    return false;
  for (const auto& method : it->second)
    if (!method.plain)
      return false;
  for (auto super : schema.getSuperclasses())
    if (!lanesAll(k, super))
      return false;
  return true;
}

std::uint64_t randomToken() {
  std::uint64_t token = 0;
  while (::getrandom(&token, sizeof token, 0) != static_cast<ssize_t>(sizeof token)) {
  }
  return token;
}

}  // namespace

kj::Promise<kj::Maybe<capnp::Capability::Client>> laneSinkOf(capnp::Capability::Client sink,
                                                             capnp::InterfaceSchema schema) {
  using Result = kj::Maybe<capnp::Capability::Client>;
  auto hook = capnp::ClientHook::from(kj::cp(sink));
  // A sink of this process, or one already on a lane, has nothing to gain.
  if (hook->getBrand() == localBrand() || hook->getBrand() == &laneBrand)
    return Result(nullptr);
  {
    auto& k = known();
    std::lock_guard lock(k.mutex);
    add(k, schema);
    if (!lanesAll(k, schema))
      return Result(nullptr);
  }
  const auto token = randomToken();
  {
    auto& o = offers();
    std::lock_guard lock(o.mutex);
    o.waiting.emplace(token, Offers::Offer{});
  }
  auto forget = kj::defer([token] {
    auto& o = offers();
    std::lock_guard lock(o.mutex);
    o.waiting.erase(token);
  });
  auto req = hook->newCall(capnp::typeId<schema::LaneOffer>(), 0, capnp::MessageSize{4, 0});
  req.getAs<schema::LaneOffer::OfferParams>().setToken(token);
  req.getAs<schema::LaneOffer::OfferParams>().setAnswersInRuns(true);
  return req.send()
      .then(
          [token, sink = kj::mv(sink)](auto&&) mutable -> Result {
            Offers::Offer offer;
            {
              auto& o = offers();
              std::lock_guard lock(o.mutex);
              auto it = o.waiting.find(token);
              if (it != o.waiting.end())
                offer = it->second;
            }
            if (offer.lane == nullptr || !offer.lane->open())
              return nullptr;
            return Lane::client(kj::addRef(*offer.lane), offer.object, kj::mv(sink));
          },
          // A sink that does not know LaneOffer stays on the RPC system.
          [](kj::Exception&&) -> Result { return nullptr; })
      .attach(kj::mv(forget));
}

}  // namespace detail

}  // namespace platform::com
