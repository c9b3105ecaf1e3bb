// A client of the test server for the tests across processes. It prints what it sees,
// one line each, and keeps its component until its standard input ends:
//   comtestclient create CLASS               "pid N" (the server's process id)
//   comtestclient subscribe CLASS [--hang]   "ready", then "n" for each notification;
//                                             with --hang it never answers one
//   comtestclient silent SOCKET N            holds N connections to the server's socket on which
//                                             it sends nothing, connecting again (after a pause of
//                                             10 ms) to replace each one the server closes;
//                                             "held N" once the first N have connected
//   comtestclient called CLASS N             creates N components of CLASS, each over a connection
//                                             of its own, and then says nothing on them; "held N"
//   comtestclient activator-record           holds the activator's record: "held", or "taken"
//                                             when another process holds it
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/com/common/ActivatorRecord.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/test/test.capnp.h"

namespace {

using namespace platform::com;
using platform::com::test::ITest;
using platform::com::test::ITestEvents;

class Sink final : public ITestEvents::Server {
 public:
  explicit Sink(bool hang) : hang_(hang) {}
  kj::Promise<void> notify(NotifyContext context) override {
    if (hang_)
      return kj::NEVER_DONE;
    auto n = context.getParams().getN();
    deliver([n] { std::printf("%u\n", n); });
    flushSoon();
    return kj::READY_NOW;
  }

 private:
  // The lines of a loop turn go out together, when the loop has nothing else to do.
  void flushSoon() {
    if (flushing_)
      return;
    flushing_ = true;
    flush_ = kj::evalLast([this] {
               flushing_ = false;
               std::fflush(stdout);
             }).eagerlyEvaluate(nullptr);
  }
  bool hang_;
  bool flushing_ = false;
  kj::Promise<void> flush_ = nullptr;
};

void waitForEndOfInput() {
  char buffer[64];
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
}

int fail(const std::string& text, HRESULT hr) {
  std::printf("error %s %s\n", hresultHex(hr).c_str(), text.c_str());
  std::fflush(stdout);
  return 1;
}

int holdSilentConnections(const std::string& socket, int n) {
  // The standard input first: its end ends the run.
  std::vector<pollfd> held{{0, POLLIN, 0}};
  while (static_cast<int>(held.size()) <= n) {
    const int fd = platform::com::run::connectUnix(socket);
    if (fd < 0) {
      std::perror("connect");
      return 1;
    }
    held.push_back({fd, POLLIN, 0});
  }
  std::printf("held %d\n", n);
  std::fflush(stdout);
  while (::poll(held.data(), held.size(), -1) >= 0) {
    if (held[0].revents)
      return 0;
    for (std::size_t i = 1; i < held.size(); ++i) {
      if (!held[i].revents)
        continue;
      ::close(held[i].fd);
      // Paced, so that two of these taking each other's places do not flood the server's log.
      ::usleep(10000);
      held[i].fd = platform::com::run::connectUnix(socket);
      if (held[i].fd < 0) {
        std::perror("connect");
        return 1;
      }
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "silent" && argc == 4)
    return holdSilentConnections(argv[2], std::stoi(argv[3]));
  if (mode == "called" && argc == 4) {
    try {
      std::vector<ComPtr<ITest>> held;
      for (int i = std::stoi(argv[3]); i > 0; --i) held.push_back(CreateInstance<ITest>(argv[2]));
      std::printf("held %zu\n", held.size());
      std::fflush(stdout);
      waitForEndOfInput();
      return 0;
    } catch (const ComError& e) {
      return fail(e.what(), e.code());
    }
  }
  if (mode == "activator-record") {
    auto record = platform::com::run::ActivatorRecord::take();
    std::printf(record ? "held\n" : "taken\n");
    std::fflush(stdout);
    waitForEndOfInput();
    return 0;
  }
  if (argc < 3 || (mode != "create" && mode != "subscribe")) {
    std::fprintf(stderr,
                 "usage: comtestclient create|subscribe CLASS [--hang] | silent SOCKET N | called CLASS N | "
                 "activator-record\n");
    return 2;
  }
  bool hang = argc > 3 && std::string(argv[3]) == "--hang";
  try {
    auto test = CreateInstance<ITest>(argv[2]);
    if (mode == "create") {
      int pid = 0;
      HRESULT hr = test.call([](auto& c) { return c.processIdRequest().send(); }, [&](auto& r) { pid = r.getPid(); });
      if (FAILED(hr))
        return fail(test.GetErrorInfo().value_or(""), hr);
      std::printf("pid %d\n", pid);
    } else {
      HRESULT hr = test.call([hang](auto& c) {
        auto req = c.adviseRequest();
        req.setSink(SinkClient<ITestEvents>(kj::heap<Sink>(hang)));
        return req.send();
      });
      if (FAILED(hr))
        return fail(test.GetErrorInfo().value_or(""), hr);
      std::printf("ready\n");
    }
    std::fflush(stdout);
    waitForEndOfInput();
    return 0;
  } catch (const ComError& e) {
    return fail(e.what(), e.code());
  }
}
