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
//   comtestclient calling CLASS N            creates N components of CLASS, each over a connection
//                                             of its own, and calls callBack on each with a sink
//                                             that holds its answer: "waiting N" once the server
//                                             has called every sink (every call is under way);
//                                             a line on standard input lets the sinks answer,
//                                             "answered N" once every call was
//   comtestclient trickle SOCKET N           holds N connections to the server's socket, each of
//                                             which asked the server for its info (a call of its
//                                             class factory) and, once answered, sends the head
//                                             of a message it never finishes and then a byte of
//                                             it every 20 ms; "held N" once all N were answered
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/common/ActivatorRecord.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/schema/com.capnp.h"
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

// The sinks of `calling`: each holds its answer until they are let go, on the RPC thread.
struct HeldAnswers {
  std::size_t expected = 0;
  std::vector<kj::Own<kj::PromiseFulfiller<void>>> held;
};

class HoldingSink final : public ITestEvents::Server {
 public:
  explicit HoldingSink(HeldAnswers& answers) : answers_(answers) {}
  kj::Promise<void> notify(NotifyContext) override {
    auto paf = kj::newPromiseAndFulfiller<void>();
    answers_.held.push_back(kj::mv(paf.fulfiller));
    if (answers_.held.size() == answers_.expected) {
      std::printf("waiting %zu\n", answers_.held.size());
      std::fflush(stdout);
    }
    return kj::mv(paf.promise);
  }

 private:
  HeldAnswers& answers_;
};

int holdCallsUnderWay(const std::string& what, int n) {
  std::vector<ComPtr<ITest>> held;
  try {
    for (int i = 0; i < n; ++i) held.push_back(CreateInstance<ITest>(what));
  } catch (const ComError& e) {
    return fail(e.what(), e.code());
  }
  HeldAnswers answers;
  answers.expected = held.size();
  std::atomic<int> answered{0};
  std::vector<std::thread> calls;
  for (auto& test : held)
    calls.emplace_back([&test, &answers, &answered] {
      const HRESULT hr = test.call([&answers](auto& c) {
        auto req = c.callBackRequest();
        req.setSink(ITestEvents::Client(kj::heap<HoldingSink>(answers)));
        req.setCount(1);
        return req.send();
      });
      if (SUCCEEDED(hr))
        ++answered;
    });
  std::string line;
  std::getline(std::cin, line);
  detail::Runtime::instance().run(
      [&answers]() -> kj::Promise<void> {
        for (auto& f : answers.held) f->fulfill();
        answers.held.clear();
        return kj::READY_NOW;
      },
      "the held answers");
  for (auto& t : calls) t.join();
  std::printf("answered %d\n", answered.load());
  std::fflush(stdout);
  waitForEndOfInput();
  return 0;
}

// A message of the RPC protocol, framed as it goes on the wire.
std::string framed(capnp::MallocMessageBuilder& message) {
  auto words = capnp::messageToFlatArray(message);
  return std::string(reinterpret_cast<const char*>(words.asBytes().begin()), words.asBytes().size());
}

// Reads the server's messages on `fd` until the answer to question `question` has come.
bool readAnswer(int fd, std::uint32_t question) {
  try {
    for (;;) {
      capnp::StreamFdMessageReader reader(fd);
      auto message = reader.getRoot<capnp::rpc::Message>();
      if (message.isReturn() && message.getReturn().getAnswerId() == question)
        return true;
    }
  } catch (const kj::Exception& e) {
    std::fprintf(stderr, "trickle: %s\n", e.getDescription().cStr());
    return false;
  }
}

int trickle(const std::string& socket, int n) {
  std::string asked;
  {  // the class factory, and its info
    capnp::MallocMessageBuilder bootstrap;
    bootstrap.initRoot<capnp::rpc::Message>().initBootstrap().setQuestionId(0);
    asked += framed(bootstrap);
    capnp::MallocMessageBuilder info;
    auto call = info.initRoot<capnp::rpc::Message>().initCall();
    call.setQuestionId(1);
    call.initTarget().initPromisedAnswer().setQuestionId(0);
    call.setInterfaceId(capnp::typeId<schema::ClassFactory>());
    call.setMethodId(2);  // serverInfo
    call.initParams().getContent().initAs<schema::ClassFactory::ServerInfoParams>();
    asked += framed(info);
  }
  // One segment of 4096 words, of which a byte comes every time.
  const char head[8] = {0, 0, 0, 0, 0, 16, 0, 0};
  std::vector<pollfd> held{{0, POLLIN, 0}};  // the standard input first: its end ends the run
  for (int i = 0; i < n; ++i) {
    const int fd = platform::com::run::connectUnix(socket);
    if (fd < 0) {
      std::perror("connect");
      return 1;
    }
    if (::write(fd, asked.data(), asked.size()) != static_cast<ssize_t>(asked.size()) || !readAnswer(fd, 1) ||
        ::write(fd, head, sizeof head) != static_cast<ssize_t>(sizeof head)) {
      std::fprintf(stderr, "trickle: connection %d was not answered\n", i);
      return 1;
    }
    held.push_back({fd, POLLIN, 0});
  }
  std::printf("held %d\n", n);
  std::fflush(stdout);
  for (;;) {
    if (::poll(held.data(), held.size(), 20) < 0)
      return 1;
    if (held[0].revents)
      return 0;
    for (std::size_t i = 1; i < held.size(); ++i) {
      if (held[i].fd < 0)
        continue;
      // A connection the server ended stays ended.
      bool ended = false;
      if (held[i].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        ended = ::read(held[i].fd, buffer, sizeof buffer) <= 0;
      }
      const char byte = 0;
      if (ended || ::write(held[i].fd, &byte, 1) != 1) {
        ::close(held[i].fd);
        held[i].fd = -1;
      }
    }
  }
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
  if (mode == "calling" && argc == 4)
    return holdCallsUnderWay(argv[2], std::stoi(argv[3]));
  if (mode == "trickle" && argc == 4)
    return trickle(argv[2], std::stoi(argv[3]));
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
                 "calling CLASS N | trickle SOCKET N | activator-record\n");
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
