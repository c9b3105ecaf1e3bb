#include "suite/servers/KeypadServer/CMyKpdObject.h"

#include "platform/com/common/Log.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/lib/common/Notification.h"
#include "suite/lib/failure/Failure.h"

namespace suite::keypad {

using namespace platform::com;
using suite::common::Check;
using suite::schema::IKpdNotify;
using suite::schema::IKpdTObject;

namespace {

constexpr const char* kNoSocket = "The keypad server has no control-network socket";

// Runs an operation: a failed check answers E_INVALIDARG with its text, another failure
// E_FAIL with its text.
template <typename Results, typename Body>
void Answer(Results results, Body&& body) {
  try {
    body();
    setStatus(results.initStatus(), S_OK);
  } catch (const suite::common::FailureText& e) {
    setStatus(results.initStatus(), E_INVALIDARG, e.what());
  } catch (const std::exception& e) {
    setStatus(results.initStatus(), E_FAIL, e.what());
  }
}

class SendFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

KpdServer& KpdServer::Get() {
  static auto* server = new KpdServer;
  if (!server->statusList) {
    auto limit = ServerLoop::current().settings().outstandingCallLimit;
    server->statusList = std::make_unique<NotificationList<IKpdNotify>>(limit, "keypad status subscriber");
    server->optoList =
        std::make_unique<NotificationList<IKpdNotify, KpdOptoFields>>(limit, "keypad opto status subscriber");
  }
  return *server;
}

void KpdServer::OnKPDStatus(std::intptr_t filterId) {
  auto& s = Get();
  if (s.instances == 0 || !s.net)
    return;
  if (filterId != s.net.filterId) {
    suite::common::ReportFailure("Got a notify with the wrong ID in CMyKpdObject::OnKPDStatus");
    return;
  }
  auto packet = s.net.socket->GetFilteredPacket(s.net.filterId);
  if (!packet)
    return;
  auto decoded = s.caches.Accept(packet->GetBytes());
  if (!decoded) {
    ++s.malformed;
    logLine("dropped a keypad datagram of " + std::to_string(packet->GetLength()) + " bytes (shorter than " +
            std::to_string(kStatusSize) + "); " + std::to_string(s.malformed) + " so far");
    return;
  }
  if (decoded->kind != 0 && decoded->kind != 1)
    return;
  const auto record = decoded->record;
  auto send = [&record, opto = decoded->kind == 0](IKpdNotify::Client& sink, const auto& entry) {
    auto fill = [&](auto request) {
      request.setCookie(static_cast<std::int32_t>(entry.cookie));
      request.setAddress(record.address);
      request.setCount(40);
      auto values = request.initValues(40);
      for (unsigned i = 0; i < 40; ++i) values.set(i, record.values[i]);
      return request.send();
    };
    return opto ? fill(sink.onStatusOptoRequest()).ignoreResult() : fill(sink.onStatusRequest()).ignoreResult();
  };
  s.statusList->fanOut(send);
  if (decoded->kind == 0)
    s.optoList->fanOut(send, [&](const auto& entry) { return entry.fields.address == record.address; });
}

CMyKpdObject::CMyKpdObject() {
  auto& s = KpdServer::Get();
  if (s.instances == 0) {
    suite::socket::FilterSpec spec;
    spec.flags = suite::socket::FILTER_FLAGS | suite::socket::FILTER_KIND;
    spec.flagsValue = 0x80;
    spec.kindValue = 0x71;
    try {
      s.net.Open("KPD_STATUS_MESSAGE", spec, kStatusGroup, KpdServer::OnKPDStatus);
    } catch (const std::exception& e) {
      // The server runs without a socket: the operations that send refuse.
      logLine(std::string("the keypad server has no control-network socket: ") + e.what());
    }
  }
  ++s.instances;
  id_ = s.nextObjectId++;
}

CMyKpdObject::~CMyKpdObject() {
  auto& s = KpdServer::Get();
  if (s.instances > 0)
    --s.instances;
  if (s.instances > 0)
    return;
  s.net.Close();
  s.statusList->MarkAllDead();
  s.optoList->MarkAllDead();
  s.caches.Clear();
}

bool CMyKpdObject::answers(std::uint64_t iid) {
  return iid == capnp::typeId<IKpdTObject>() || iid == capnp::typeId<suite::schema::ISupportErrorInfo>() ||
         iid == capnp::typeId<suite::schema::KpdTObjectClass>() ||
         iid == capnp::typeId<platform::com::schema::Unknown>();
}

kj::Promise<void> CMyKpdObject::interfaceSupportsErrorInfo(InterfaceSupportsErrorInfoContext context) {
  bool supported = context.getParams().getIid() == capnp::typeId<IKpdTObject>();
  setStatus(context.getResults().initStatus(), supported ? S_OK : S_FALSE);
  return kj::READY_NOW;
}

void CMyKpdObject::Send(const std::vector<std::uint8_t>& datagram) {
  auto& s = KpdServer::Get();
  if (!s.net)
    throw SendFailure(kNoSocket);
  s.net.socket->SendToGroup(kCommandGroup, datagram);
}

namespace {

// Subscribes the client's object to `list` once it answers IKpdNotify.
template <typename List, typename Context, typename Fields>
kj::Promise<void> advise(capnp::Capability::Client self, List& list, const void* owner, Context context,
                         Fields fields) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    Answer(context.getResults(), [] { Check(false, "notifyIface"); });
    return kj::READY_NOW;
  }
  return suite::common::QuerySink<IKpdNotify>(params.getNotifyIface())
      .then([self, &list, owner, context, fields](kj::Maybe<IKpdNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          results.setCookie(static_cast<std::int32_t>(list.add(kj::mv(*s), owner, fields)));
          setStatus(results.initStatus(), S_OK);
        } else {
          // The client's object does not answer IKpdNotify: E_FAIL without a description.
          setStatus(results.initStatus(), E_FAIL, suite::common::SinkQueryFailure());
        }
      });
}

}  // namespace

kj::Promise<void> CMyKpdObject::adviseStatus(AdviseStatusContext context) {
  return advise(thisCap(), *KpdServer::Get().statusList, this, context, NoFields{});
}

kj::Promise<void> CMyKpdObject::adviseStatusOpto(AdviseStatusOptoContext context) {
  return advise(thisCap(), *KpdServer::Get().optoList, this, context, KpdOptoFields{context.getParams().getAddress()});
}

kj::Promise<void> CMyKpdObject::unadviseStatus(UnadviseStatusContext context) {
  KpdServer::Get().statusList->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::unadviseStatusOpto(UnadviseStatusOptoContext context) {
  KpdServer::Get().optoList->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::setLamps(SetLampsContext context) {
  Answer(context.getResults(), [&] {
    auto p = context.getParams();
    auto leftLamp = p.getLeftLamp();
    auto rightLamp = p.getRightLamp();
    Check((leftLamp == 0) || (leftLamp == 1), "( leftLamp == 0 ) || ( leftLamp == 1 )");
    Check((rightLamp == 0) || (rightLamp == 1), "( rightLamp == 0 ) || ( rightLamp == 1 )");
    Send(BuildLamps(p.getAddress(), static_cast<std::uint8_t>(leftLamp), static_cast<std::uint8_t>(rightLamp)));
  });
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::reserved1(Reserved1Context context) {
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}
kj::Promise<void> CMyKpdObject::reserved2(Reserved2Context context) {
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}
kj::Promise<void> CMyKpdObject::reserved3(Reserved3Context context) {
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::setUMDText(SetUMDTextContext context) {
  Answer(context.getResults(), [&] {
    auto p = context.getParams();
    auto text_size = p.getTextSize();
    Check(text_size <= MAX_TKS_UMD_CHARS, "text_size <= MAX_TKS_UMD_CHARS");
    // The text must hold the characters its size names.
    Check(p.hasTextToBeSet() && p.getTextToBeSet().size() >= text_size, "textToBeSet");
    auto bytes = p.getTextToBeSet();
    std::string text(reinterpret_cast<const char*>(bytes.begin()), text_size);
    text.resize(MAX_TKS_UMD_CHARS, ' ');
    Send(BuildDisplayText(p.getAddress(), p.getUmdNumber(), text));
  });
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::setRelays(SetRelaysContext context) {
  Answer(context.getResults(), [&] {
    auto p = context.getParams();
    Check(p.getArraySize() == MAX_RELAYS, "arraySize == MAX_RELAYS");
    Check(p.hasStatusArr() && p.getStatusArr().size() == p.getArraySize(), "statusArr");
    std::vector<std::int16_t> values;
    for (auto v : p.getStatusArr()) values.push_back(v);
    Send(BuildRelays(p.getAddress(), p.getArraySize(), values));
  });
  return kj::READY_NOW;
}

namespace {

template <typename Results>
void answerRecord(Results results, const KpdStatusRecord* record) {
  if (record) {
    results.setArraySize(40);
    auto values = results.initStatusArr(40);
    for (unsigned i = 0; i < 40; ++i) values.set(i, record->values[i]);
  } else {
    results.setArraySize(0);
  }
  setStatus(results.initStatus(), S_OK);
}

}  // namespace

kj::Promise<void> CMyKpdObject::getStatus(GetStatusContext context) {
  answerRecord(context.getResults(), KpdServer::Get().caches.Status(context.getParams().getAddress()));
  return kj::READY_NOW;
}

kj::Promise<void> CMyKpdObject::getStatusOpto(GetStatusOptoContext context) {
  answerRecord(context.getResults(), KpdServer::Get().caches.Opto(context.getParams().getAddress()));
  return kj::READY_NOW;
}

}  // namespace suite::keypad
