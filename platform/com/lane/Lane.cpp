#include "platform/com/lane/Lane.h"

#include <capnp/serialize.h>
#include <kj/debug.h>

#include <cstring>
#include <memory>

#include "platform/com/lane/LaneCallContext.h"
#include "platform/com/lane/LaneClient.h"
#include "platform/com/lane/LaneOffers.h"

namespace platform::com {

using namespace laneframes;
using schema::LaneFrame;

namespace {

// A frame's one segment, or none where it has more.
kj::ArrayPtr<const capnp::word> oneSegmentOf(capnp::MessageReader& frame) {
  if (frame.getSegment(1) != nullptr)
    return nullptr;
  return frame.getSegment(0);
}

}  // namespace

Lane::Lane(LaneWire& wire) : answering_(wire) {}

Lane::~Lane() noexcept(false) {
  detail::forgetOffersOf(this);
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
      takeCalls(root.getCalls(), oneSegmentOf(*frame), frame->getOptions());
      break;
    case LaneFrame::DROP:
      forgetObject(root.getDrop());
      break;
    case LaneFrame::OFFERED: {
      auto offered = root.getOffered();
      if (offered.getCallsInRuns())
        peerTakesCallRuns_ = true;
      if (offered.getCallsInRuns() && offered.getListCallsInRuns())
        peerTakesListCallRuns_ = true;
      // Asked for by nobody here (or offered twice): the peer may let it go.
      if (!detail::takeOffered(offered.getToken(), *this, offered.getObject()))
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
    if (it == objects_.end() || !it->second.servedHere())
      return false;
    // Copied bytewise: a word cannot be copied as a value, which some compilers' form of
    // heapArray over a const range asks.
    auto copy = kj::heapArray<capnp::word>(words.size());
    std::memcpy(copy.begin(), words.begin(), words.size() * sizeof(capnp::word));
    serving_.queueCopied(it->second, call.getQuestion(), call.getInterfaceId(), call.getMethodId(), kj::mv(copy),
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
    takeCalls(root.getCalls(), oneSegmentOf(frame), frame.getOptions());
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

// A frame read in place: an answer told to its sender, or a call of a sink served here, queued.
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
  // A burst of notifications is of one sink: the one looked up last is looked up once.
  if (frame.object != lastObject_ || lastOffered_ == nullptr) {
    auto it = objects_.find(frame.object);
    if (it == objects_.end())
      return false;
    lastObject_ = frame.object;
    lastOffered_ = &it->second;
  }
  if (!lastOffered_->servedHere())
    return false;
  serving_.queueFramed(*lastOffered_, frame, framed, options);
  return true;
}

void Lane::ended(const kj::Exception& why) {
  if (!wire())
    return;
  answering_.ended();
  detail::forgetOffersOf(this);
  for (auto& [w, count] : questions_.takeAll()) {
    if (w.told) {
      for (std::uint32_t i = 0; i < count; ++i) w.told->answered(true);
    } else {
      w.fulfiller->reject(kj::cp(why));
    }
  }
  // The objects go after this turn, not inside the read that saw the end.
  lastOffered_ = nullptr;
  auto objects = std::make_shared<std::map<std::uint32_t, LaneOffered>>(kj::mv(objects_));
  answering_.keep(kj::evalLater([objects] { objects->clear(); }));
}

std::uint32_t Lane::offer(capnp::Capability::Client object, capnp::Capability::Server* server, bool sink) {
  auto id = nextObject_++;
  if (nextObject_ == 0)
    nextObject_ = 1;
  objects_.insert_or_assign(id, LaneOffered{kj::mv(object), server, sink});
  return id;
}

capnp::Capability::Client Lane::client(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc) {
  return detail::laneClient(kj::mv(lane), id, kj::mv(rpc));
}

kj::Promise<kj::Own<capnp::MessageReader>> Lane::ask(capnp::MessageBuilder& frame, schema::LaneCall::Builder call) {
  if (!wire())
    return KJ_EXCEPTION(DISCONNECTED, "the connection to the component server has ended");
  auto paf = kj::newPromiseAndFulfiller<kj::Own<capnp::MessageReader>>();
  call.setQuestion(questions_.add(LaneWaiting{kj::mv(paf.fulfiller), {}}));
  wire()->sendLane(frame);
  return kj::mv(paf.promise);
}

void Lane::tellFramed(kj::ArrayPtr<kj::byte> framed, std::size_t questionAt, LaneAnswered& told, bool now) {
  if (!wire()) {
    told.answered(true);
    return;
  }
  putLittle32(framed.begin() + questionAt, questions_.addTold(told));
  sendFramed(framed, now);
}

void Lane::tellRun(kj::ArrayPtr<kj::byte> framed, std::size_t firstAt, std::uint32_t count, LaneAnswered& told,
                   bool now) {
  if (!wire()) {
    for (std::uint32_t i = 0; i < count; ++i) told.answered(true);
    return;
  }
  putLittle32(framed.begin() + firstAt, questions_.addToldRun(told, count));
  sendFramed(framed, now);
}

void Lane::sendFramed(kj::ArrayPtr<const kj::byte> framed, bool now) {
  if (now)
    wire()->sendLaneFramedNow(framed);
  else
    wire()->sendLaneFramed(framed);
}

void Lane::tell(capnp::MessageBuilder& frame, schema::LaneCall::Builder call, kj::Own<LaneAnswered> told) {
  if (!wire()) {
    told->answered(true);
    return;
  }
  call.setQuestion(questions_.addTold(*told));
  wire()->sendLane(frame);
}

void Lane::forgetObject(std::uint32_t id) {
  if (id == lastObject_)
    lastOffered_ = nullptr;
  objects_.erase(id);
}

void Lane::drop(std::uint32_t id) {
  if (!wire())
    return;
  capnp::MallocMessageBuilder frame(8);
  frame.initRoot<LaneFrame>().setDrop(id);
  wire()->sendLane(frame);
}

kj::Own<capnp::PipelineHook> Lane::noPipeline() {
  if (!noPipeline_)
    noPipeline_ =
        capnp::newBrokenPipeline(KJ_EXCEPTION(FAILED, "the results of a call of the lane hold no capability"));
  return noPipeline_->addRef();
}

void Lane::sendOffered(std::uint64_t token, std::uint32_t id) {
  if (!wire())
    return;
  capnp::MallocMessageBuilder frame(8);
  auto offered = frame.initRoot<LaneFrame>().initOffered();
  offered.setToken(token);
  offered.setObject(id);
  offered.setCallsInRuns(true);
  offered.setListCallsInRuns(true);
  wire()->sendLane(frame);
}

// A run's calls, each made as if it had come in a frame of its own: queued with the calls of the
// read for a sink served in this process, served as any other call otherwise. The run is looked
// at whole before any call is taken: a run that cannot be read takes none. Calls whose
// parameters hold pointers are read only where each is null or leads to a list of data in the
// frame's one segment (plainStructsAt), as a call of its own is read in place.
void Lane::takeCalls(schema::LaneCalls::Reader calls, kj::ArrayPtr<const capnp::word> segment,
                     const capnp::ReaderOptions& options) {
  const auto params = calls.getParams().getAs<capnp::AnyList>().as<capnp::List<capnp::AnyStruct>>();
  KJ_REQUIRE(params.size() <= kMostCallsInRun, "a run of calls longer than a run may be", params.size());
  if (params.size() == 0)
    return;
  const std::uint32_t first = calls.getFirst();
  const std::uint32_t object = calls.getObject();
  const std::uint64_t interfaceId = calls.getInterfaceId();
  const std::uint16_t methodId = calls.getMethodId();
  auto it = objects_.find(object);
  const bool servedHere = it != objects_.end() && it->second.servedHere();
  // A list's elements are all laid out alike.
  const auto pointers = params[0].getPointerSection().size();
  if (pointers != 0) {
    const auto data = params[0].getDataSection();
    KJ_REQUIRE(segment.size() != 0 && data.size() != 0,
               "a run of calls whose parameters hold pointers, not in one segment or with no data");
    const auto* bytes = reinterpret_cast<const kj::byte*>(segment.begin());
    const std::size_t start = static_cast<std::size_t>(data.begin() - bytes) / 8;
    const std::size_t dataWords = data.size() / 8;
    WordSpan span;
    const std::size_t plain = plainStructsAt(bytes, segment.size(), start, params.size(), dataWords, pointers, span);
    KJ_REQUIRE(plain == params.size(), "a run of calls whose parameters hold more than lists of data", plain);
    if (servedHere) {
      serving_.queueListRun(it->second, first, interfaceId, methodId, bytes, start, params.size(),
                            static_cast<std::uint16_t>(dataWords), static_cast<std::uint16_t>(pointers), span, options);
      return;
    }
    for (capnp::uint i = 0; i < params.size(); ++i) {
      capnp::MallocMessageBuilder built;
      auto call = built.initRoot<LaneFrame>().initCall();
      call.setQuestion(first + i);
      call.setObject(object);
      call.setInterfaceId(interfaceId);
      call.setMethodId(methodId);
      call.getParams().setAs<capnp::AnyStruct>(params[i]);
      auto words = capnp::messageToFlatArray(built);
      auto reader = kj::heap<capnp::FlatArrayMessageReader>(words, options);
      serve(reader.attach(kj::mv(words)));
    }
    return;
  }
  if (servedHere) {
    serving_.queueRun(it->second, first, interfaceId, methodId, params, options);
    return;
  }
  const auto at = plainCallFrameOf(params[0].getDataSection().size());
  for (capnp::uint i = 0; i < params.size(); ++i) {
    auto words = kj::heapArray<capnp::word>(at.size / sizeof(capnp::word));
    auto bytes = words.asBytes();
    std::memset(bytes.begin(), 0, bytes.size());
    writePlainCallFrame(bytes.begin(), interfaceId, methodId, params[i].getDataSection());
    putLittle32(bytes.begin() + at.questionAt, first + i);
    putLittle32(bytes.begin() + at.objectAt, object);
    bytes[3] &= 0x7f;  // read as the message it is: the mark is the top bit of the first word
    auto reader = kj::heap<capnp::FlatArrayMessageReader>(words, options);
    serve(reader.attach(kj::mv(words)));
  }
}

void Lane::serve(kj::Own<capnp::MessageReader> frame) {
  auto call = frame->getRoot<LaneFrame>().getCall();
  const auto question = call.getQuestion();
  auto it = objects_.find(call.getObject());
  if (it == objects_.end()) {
    answering_.answerFailure(question, KJ_EXCEPTION(FAILED, "no such object on this connection"));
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
      return server
          ->dispatchCall(interfaceId, methodId, capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>(*context))
          .promise;
    });
  } else {
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions(
                              [&] { done = object->call(interfaceId, methodId, kj::addRef(*context)).promise; })) {
      answering_.answerFailure(question, *problem);
      return;
    }
  }
  const bool hold = it->second.sink;
  if (hold)
    answering_.hold();
  answering_.keep(answering_.answerWhenDone(kj::mv(done), kj::mv(context), kj::mv(object), hold));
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

}  // namespace platform::com
