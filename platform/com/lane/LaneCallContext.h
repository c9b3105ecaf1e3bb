#pragma once
// A call a connection's lane serves (Lane.h): its parameters read in place from the frame that
// brought them, its results built in place in the frame of its answer.

#include <capnp/capability.h>
#include <capnp/serialize.h>
#include <kj/debug.h>

#include <cstdint>
#include <cstring>

#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/RpcInternals.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com {

// A call the lane serves: the parameters read in place from the frame that brought them, the
// results built in place in the frame of the answer.
class LaneCallContext final : public capnp::CallContextHook, public kj::Refcounted {
  static constexpr std::size_t kInlineWords = 24;  // a small frame's words, kept within the context

 public:
  LaneCallContext(std::uint32_t question, kj::Own<capnp::MessageReader> frame)
      : frame_(kj::mv(frame)),
        params_(frame_->getRoot<schema::LaneFrame>().getCall().getParams()),
        question_(question) {}
  // The frame copied into `words`, read by a reader of the context's own (no reader on the heap).
  LaneCallContext(std::uint32_t question, kj::Array<capnp::word> words, const capnp::ReaderOptions& options)
      : words_(kj::mv(words)), question_(question) {
    params_ = reader_.emplace(words_, options).getRoot<schema::LaneFrame>().getCall().getParams();
  }
  // A whole frame as it came (marked), a call laid out as readCanonicalLaneFrame reads it,
  // copied into the context (a small one within it) and read there as the message it is.
  LaneCallContext(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
    take(question, framed, options);
  }
  // The same for a context no one else holds, whose call was answered: made the next call's.
  void reuse(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
    clear();
    take(question, framed, options);
  }
  // A whole frame so laid out whose parameters are known plain (plainCallParams), read where it
  // lies (on a word), not copied: the bytes stay as they are while the call is served, and after
  // it for as long as the context is held, by whoever holds them (keepFrames). Or, kParamsInPlace,
  // not a frame but plain parameters alone behind a pointer to them (a call of a run).
  enum InPlace { kInPlace, kParamsInPlace };
  LaneCallContext(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, InPlace where) {
    takeInPlace(question, framed, where);
  }
  void reuseInPlace(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, InPlace where) {
    // After a call read in place, answered with empty results (most notifications), there is
    // nothing to let go of.
    if (!inPlace_ || frames_.get() != nullptr || answer_.get() != nullptr)
      clear();
    takeInPlace(question, framed, where);
  }
  // The context, read in place, holds `frames` (the bytes its frame lies in) from now on, since it
  // is held past the time they stay as they are; the first bytes it was given stay held.
  void keepFrames(kj::Own<kj::Refcounted> frames) {
    if (inPlace_ && frames_.get() == nullptr)
      frames_ = kj::mv(frames);
  }
  capnp::AnyPointer::Reader getParams() override {
    KJ_REQUIRE(frame_.get() != nullptr || reader_ != nullptr || plain_, "the parameters were released");
    return params_;
  }
  void releaseParams() override {
    plain_ = false;
    inPlace_ = false;
    frames_ = nullptr;
    frame_ = nullptr;
    reader_ = nullptr;
    words_ = nullptr;
  }
  capnp::AnyPointer::Builder getResults(kj::Maybe<capnp::MessageSize> sizeHint) override {
    if (!answer_) {
      answer_ = kj::heap<capnp::MallocMessageBuilder>(
          sizeHint.map([](capnp::MessageSize s) { return static_cast<capnp::uint>(s.wordCount + 16); })
              .orDefault(laneframes::kFrameWords));
      auto answer = answer_->initRoot<schema::LaneFrame>().initAnswer();
      answer.setQuestion(question_);
      results_ = answer.initResults();
    }
    return results_;
  }
  kj::Promise<void> tailCall(kj::Own<capnp::RequestHook>&& request) override {
    // The other call's results become this one's.
    return request->send().then(
        [this](capnp::Response<capnp::AnyPointer>&& response) { getResults(nullptr).set(response); });
  }
  void allowCancellation() override {}
  void setPipeline(kj::Own<capnp::PipelineHook>&&) override {}
  kj::Promise<capnp::AnyPointer::Pipeline> onTailCall() override { return kj::NEVER_DONE; }
  capnp::ClientHook::VoidPromiseAndPipeline directTailCall(kj::Own<capnp::RequestHook>&& request) override {
    return {tailCall(kj::mv(request)),
            capnp::newBrokenPipeline(KJ_EXCEPTION(FAILED, "the results of a call of the lane hold no capability"))};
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
  void take(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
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
    const auto paramsWord = laneframes::callParamsWord();
    if (laneframes::plainCallParams(words.asBytes().begin(), count, paramsWord)) {
      params_ = detail::unboundedPointer(&words[1 + *paramsWord]);
      plain_ = true;
      return;
    }
    params_ = reader_.emplace(words, options).getRoot<schema::LaneFrame>().getCall().getParams();
  }

  void takeInPlace(std::uint32_t question, kj::ArrayPtr<const kj::byte> framed, InPlace where) {
    question_ = question;
    const auto* words = reinterpret_cast<const capnp::word*>(framed.begin());
    KJ_DASSERT(reinterpret_cast<std::uintptr_t>(framed.begin()) % alignof(capnp::word) == 0 && framed.size() >= 8);
    if (where == kParamsInPlace) {
      params_ = detail::unboundedPointer(words);
    } else {
      // Its parameters were found plain where it lies: its segment holds their pointer.
      const std::size_t paramsWord = laneframes::layout().paramsWord;
      KJ_DASSERT(paramsWord != 0 && framed.size() >= 8 * (2 + paramsWord));
      params_ = detail::unboundedPointer(words + 1 + paramsWord);
    }
    plain_ = true;
    inPlace_ = true;
  }

  // Let go of the last call's parameters and answer, for the next call.
  void clear() {
    releaseParams();
    answer_ = nullptr;
    results_ = nullptr;
  }

  kj::Own<capnp::MessageReader> frame_;
  kj::Array<capnp::word> words_;      // or the frame's words, read by reader_
  capnp::word inline_[kInlineWords];  // or there, for a small frame
  kj::Maybe<capnp::FlatArrayMessageReader> reader_;
  bool plain_ = false;              // params_ read in inline_ or words_ without a reader (plainParamsAt)
  bool inPlace_ = false;            // or where the frame lies, outside the context
  kj::Own<kj::Refcounted> frames_;  // what it lies in, once the context is held past its call
  capnp::AnyPointer::Reader params_;
  std::uint32_t question_ = 0;
  kj::Own<capnp::MallocMessageBuilder> answer_;
  capnp::AnyPointer::Builder results_ = nullptr;
};

}  // namespace platform::com
