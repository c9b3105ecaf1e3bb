#include "platform/com/lane/LaneClient.h"

#include <capnp/dynamic.h>
#include <kj/debug.h>

#include <optional>

#include "platform/com/lane/Lane.h"
#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/LaneMethods.h"
#include "platform/com/lane/SharedLaneCall.h"
#include "platform/com/lane/Sink.h"

namespace platform::com {

using laneframes::kFrameWords;
using schema::LaneFrame;

namespace detail {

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

capnp::CapabilityServerSet<capnp::Capability>& sinkServers() {
  static auto* set = new capnp::CapabilityServerSet<capnp::Capability>;
  return *set;
}

}  // namespace detail

namespace {

using detail::localBrand;
using detail::sinkServers;

// Marks the lane's own requests and clients, and the capabilities offered on it.
const char laneBrand = 0;
const char offeringBrand = 0;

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
    auto answered =
        lane_->ask(frame_, call_).then([](kj::Own<capnp::MessageReader> frame) { return answerOf(kj::mv(frame)); });
    // Nothing to pipeline on: the method's results hold no capability.
    return capnp::RemotePromise<capnp::AnyPointer>(kj::mv(answered), capnp::AnyPointer::Pipeline(lane_->noPipeline()));
  }
  kj::Promise<void> sendStreaming() override { return send().ignoreResult(); }
  const void* getBrand() override { return &laneBrand; }

 private:
  kj::Own<Lane> lane_;
  kj::Own<capnp::ClientHook> target_;
  capnp::MallocMessageBuilder frame_;
  schema::LaneCall::Builder call_;
};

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
    auto request = kj::heap<LaneRequest>(kj::addRef(*lane_), kj::addRef(*this), id_, interfaceId, methodId, sizeHint);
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

}  // namespace

namespace detail {

capnp::Capability::Client laneClient(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc) {
  return capnp::Capability::Client(
      kj::Own<capnp::ClientHook>(kj::refcounted<LaneClient>(kj::mv(lane), id, capnp::ClientHook::from(kj::mv(rpc)))));
}

}  // namespace detail

capnp::Capability::Client SinkClient(kj::Own<capnp::Capability::Server> server) {
  return sinkServers().add(kj::mv(server));
}

namespace detail {

bool isLaneClient(capnp::ClientHook& hook) {
  return hook.getBrand() == &laneBrand;
}

void sendWritten(capnp::Capability::Client client) {
  auto hook = capnp::ClientHook::from(kj::mv(client));
  if (hook->getBrand() == &laneBrand)
    static_cast<LaneClient&>(*hook).lane().sendWritten();
}

LaneTarget laneTargetOf(capnp::Capability::Client& sink) {
  auto hook = capnp::ClientHook::from(capnp::Capability::Client(sink));
  if (hook->getBrand() != &laneBrand)
    return {};
  auto& client = static_cast<LaneClient&>(*hook);
  return {&client.lane(), client.id()};
}

}  // namespace detail

}  // namespace platform::com
