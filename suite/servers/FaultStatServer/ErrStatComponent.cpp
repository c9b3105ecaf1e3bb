#include "suite/servers/FaultStatServer/ErrStatComponent.h"

#include "platform/com/common/Log.h"
#include "suite/lib/common/Notification.h"
#include "suite/servers/FaultStatServer/ErrorStatus.h"

namespace suite::faultstat {

using namespace platform::com;
using suite::schema::IErrNotify;

ErrStatServer& ErrStatServer::Get() {
  // Made on the server's loop at first use; lasts for the process.
  static auto* server = new ErrStatServer;
  if (!server->list)
    server->list = std::make_unique<NotificationList<IErrNotify>>(ServerLoop::current().settings().outstandingCallLimit,
                                                                  "error status subscriber");
  return *server;
}

void ErrStatServer::SendReports() {
  if (!reports)
    return;
  auto gathered = std::move(reports);
  if (gathered->size() > 0)
    list->notifyEach(*gathered);
}

ErrStatComponent::ErrStatComponent() : id_(ErrStatServer::Get().nextComponentId++) {}

HRESULT ErrStatComponent::Initialize() {
  auto& s = ErrStatServer::Get();
  if (s.liveComponents == 0) {
    suite::socket::FilterSpec spec;
    spec.flags = suite::socket::FILTER_KIND | suite::socket::FILTER_SUBKIND;
    spec.kindValue = kErrorKind;
    spec.subkindValue = kErrorSubkind;
    try {
      s.net.Open("ERROR_STATUS_MESSAGE", spec, kErrorGroup, OnErrStat);
    } catch (const std::exception& e) {
      throw suite::common::FailureText(e.what());
    }
  }
  ++s.liveComponents;
  counted_ = true;
  return S_OK;
}

ErrStatComponent::~ErrStatComponent() {
  if (!counted_)
    return;
  auto& s = ErrStatServer::Get();
  if (--s.liveComponents > 0) {
    s.list->MarkOwnerDead(this);
    return;
  }
  s.net.Close();
  s.taken.clear();
  s.list->MarkAllDead();
}

kj::Promise<void> ErrStatComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { suite::common::Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  // The component stays while the call waits for the client's answer.
  auto self = thisCap();
  return suite::common::QuerySink<IErrNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IErrNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          results.setCookie(static_cast<std::int32_t>(ErrStatServer::Get().list->add(kj::mv(*s), this)));
          setStatus(results.initStatus(), S_OK);
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> ErrStatComponent::unadvise(UnadviseContext context) {
  ErrStatServer::Get().list->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

namespace {

const Notification<IErrNotify, ErrStatServer::ReportParams>& OnErrorStatus() {
  static const Notification<IErrNotify, ErrStatServer::ReportParams> n("onErrorStatus");
  return n;
}

}  // namespace

void ErrStatComponent::OnErrStat(std::intptr_t filterId) {
  auto& s = ErrStatServer::Get();
  if (!s.net) {
    s.reports.reset();
    s.taken.clear();
    return;
  }
  // Whatever this datagram holds, the reports gathered go out with the last datagram read with
  // it: each subscriber is sent the batch's reports at once, as one frame where its lane takes
  // runs of calls, and the reports' parameters are built once for all of them.
  const std::size_t behind = suite::common::LoopTarget::Behind();
  struct SendWithTheLast {
    ErrStatServer& s;
    bool last;
    ~SendWithTheLast() {
      if (last)
        s.SendReports();
    }
  } sendWithTheLast{s, behind == 0};
  if (filterId != s.net.filterId) {
    suite::common::ReportFailure("Got a notify with the wrong ID in ErrStatComponent::OnErrStat");
    return;
  }
  // Each notification is of one packet: the first takes all that are queued, the rest find theirs taken.
  if (s.taken.empty())
    s.net.socket->GetFilteredPackets(s.net.filterId, s.taken);
  if (s.taken.empty())
    return;
  auto packet = std::move(s.taken.front());
  s.taken.pop_front();
  auto status = DecodeErrorStatus(packet->GetBytes());
  if (!status) {
    ++s.malformed;
    logLine("dropped a malformed error datagram of " + std::to_string(packet->GetLength()) +
            " bytes (shorter than 20 bytes or its message runs past its end); " + std::to_string(s.malformed) +
            " so far");
    return;
  }
  const auto time = packet->GetTime();
  // Read where the datagram holds it: the report is built (copied) before the packet goes.
  const capnp::Data::Reader message(status->message.data(), status->message.size());
  // Room for this one and those behind it, made with the first of them.
  if (s.reports && s.reports->size() == s.reportsRoom)
    s.SendReports();
  if (!s.reports) {
    s.reportsRoom = behind + 1;
    s.reports = std::make_unique<ErrStatServer::Reports>(OnErrorStatus(), s.reportsRoom);
  }
  using Params = ErrStatServer::ReportParams;
  s.reports->add(
      [&](Params::Builder params) {
        params.setBoardNumber(status->boardNumber);
        params.setErrorMask(status->errorMask);
        params.setMessageSize(status->messageSize);
        params.setMessage(message);
        params.setTimeOfReceipt(time);
      },
      message);
}

}  // namespace suite::faultstat
