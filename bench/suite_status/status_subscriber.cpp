// A subscriber of a status server as the suite's client programs make one: a compiled notify
// sink passed with the component layer's SinkClient, served on the layer's RPC thread. It
// prints "status = 0" and "cookie = N" once subscribed, then one line per notification, the lines
// of one turn of its loop written at once (TurnLines), as the batched relay's readers write a
// batch's. It ends when its standard input ends.
//   bench-status-subscriber error    IErrStat.advise;     "message = "TEXT"" per error report
//   bench-status-subscriber router   IRouterStatus.adviseAll; "output O level L input I" per change
#include <unistd.h>

#include <cstdio>
#include <string>
#include <type_traits>

#include "bench/turnLines.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/server/Server.h"
#include "platform/com/lane/Sink.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/routerstat.capnp.h"

namespace {

using namespace platform::com;
using suite::schema::IErrNotify;
using suite::schema::IErrStat;
using suite::schema::IRouterNotify;
using suite::schema::IRouterStatus;

template <typename Context>
kj::Promise<void> answerQuery(Context& c, std::uint64_t sink) {
  const auto iid = c.getParams().getIid();
  const bool ok = iid == sink || iid == capnp::typeId<schema::Unknown>();
  setStatus(c.getResults().initStatus(), ok ? S_OK : E_NOINTERFACE, ok ? "" : "no such interface");
  return SinkDone();
}

class ErrorSink final : public IErrNotify::Server {
 public:
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, capnp::typeId<IErrNotify>());
  }
  kj::Promise<void> onErrorStatus(OnErrorStatusContext c) override {
    auto message = c.getParams().getMessage();
    auto& out = lines_.open();
    out += "message = \"";
    out.append(reinterpret_cast<const char*>(message.begin()), message.size());
    out += "\"\n";
    return SinkDone();
  }

 private:
  bench::TurnLines lines_{1};
};

class RouterSink final : public IRouterNotify::Server {
 public:
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    return answerQuery(c, capnp::typeId<IRouterNotify>());
  }
  kj::Promise<void> onStatusChange(OnStatusChangeContext c) override {
    auto p = c.getParams();
    lines_.open() += "output " + std::to_string(p.getOutput()) + " level " + std::to_string(p.getLevel()) +
                     " input " + std::to_string(p.getInput()) + "\n";
    return SinkDone();
  }

 private:
  bench::TurnLines lines_{1};  // a report's changes come in one turn
};

int fail(const std::string& text, HRESULT hr) {
  std::printf("error %s %s\n", hresultHex(hr).c_str(), text.c_str());
  std::fflush(stdout);
  return 1;
}

template <typename Server, typename Sink, typename Advise>
int subscribe(const char* progId, Advise advise) {
  auto server = CreateInstance<Server>(progId);
  std::int32_t cookie = 0;
  HRESULT hr = server.call(
      [&](auto& c) {
        auto req = advise(c);
        req.setNotifyIface(
            SinkClient<Sink>(kj::heap<std::conditional_t<std::is_same_v<Sink, IErrNotify>, ErrorSink, RouterSink>>()));
        return req;
      },
      [&](auto& r) { cookie = r.getCookie(); });
  if (FAILED(hr))
    return fail(server.GetErrorInfo().value_or(""), hr);
  bench::WriteAll(1, "status = 0\ncookie = " + std::to_string(cookie) + "\n");
  char buffer[64];
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  try {
    if (kind == "error")
      return subscribe<IErrStat, IErrNotify>("Corvane.Error.Status.Server", [](auto& c) { return c.adviseRequest(); });
    if (kind == "router")
      return subscribe<IRouterStatus, IRouterNotify>("Corvane.Router.Status.Server",
                                                     [](auto& c) { return c.adviseAllRequest(); });
  } catch (const ComError& e) {
    return fail(e.what(), e.code());
  }
  std::fprintf(stderr, "usage: bench-status-subscriber error|router\n");
  return 2;
}
