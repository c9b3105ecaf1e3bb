// A component server's connections that make one call and then stay, against a server of this
// program's own (the target's process starts itself again as the server, with a connection limit
// of 6, a peer's limit of 4, a first call's time-out of 10 ms and a quiet time of 1 ms): two
// holder processes (the target's program started again, told what to do through a pipe; both
// kept from one input to the next) each make creations and keep them without another call, drop
// some or call one again, and this process, which holds nothing, asks for a creation while they
// stay.
// Input: operations (at most kSteps), each a byte (its low two bits the kind, bit 2 the holder).
// Checks: a creation is answered with its component or refused by the admission, never failed
// otherwise; a held component's call is answered or fails as its connection gone; while the two
// holders keep the server full of connections that called once, a creation of this process is
// answered in the end (the quiet ones give way; no process holds more than its share); once the
// holders have let everything go, a new creation is answered.
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <kj/async-io.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/oneClassServer.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/Server.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"

extern char** environ;

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace called_connections_fuzz {

using namespace platform::com;
using std::chrono::milliseconds;

constexpr const char* kClass = "{5E1A0101-0000-4000-8000-00000000F103}";
constexpr const char* kServeVariable = "CV_FUZZ_CALLED_CONNECTIONS_SERVE";
constexpr const char* kHoldVariable = "CV_FUZZ_CALLED_CONNECTIONS_HOLD";
// A holder's pipes, as it finds them: its orders in, its answers out.
constexpr int kOrders = 100, kAnswers = 101;
constexpr std::uint32_t kConnectionLimit = 6, kPeerLimit = 4;
constexpr milliseconds kFirstCall{10}, kQuiet{1};
// Operations an input makes at most: every creation is a connection of its own, the dearest part
// of an input.
constexpr int kSteps = 8;

// A call on a held component: answered, or failed because its connection is gone.
bool Called(capnp::Capability::Client& object, kj::WaitScope& ws) {
  auto request = object.castAs<schema::Unknown>().queryInterfaceRequest();
  try {
    request.send().wait(ws);
    return true;
  } catch (const kj::Exception& e) {
    return e.getType() == kj::Exception::Type::DISCONNECTED;
  }
}

struct Lab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<ServerLoop> loop;
  pid_t server = -1;
  std::filesystem::path socket;

  Lab() {
    ::setenv("CORVANE_ROOT", (fuzz::ProcessFolder() / "installation").c_str(), 1);
    platform::registry::SettingsStore store;
    using platform::registry::Hive;
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Connection Limit", kConnectionLimit);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Peer Connection Limit", kPeerLimit);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Peer Connections Per Minute", 4000000000u);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "First Call Timeout",
                    static_cast<std::uint32_t>(kFirstCall.count()));
    // Connections that called once are quiet after this long: a full server lets them go to a
    // new client within an input, not after the default's seconds.
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Quiet Time", static_cast<std::uint32_t>(kQuiet.count()));
    ClassTable(store).registerServer({kClass, "fuzz class", "", "", "", false}, "/nonexistent");
    loop = std::make_unique<ServerLoop>(io, ComSettings::read());
    socket = run::socketPath(canonicalId(kClass));
    // The server: this very program, told by its environment to serve.
    server = fuzz::StartOwnServer(kServeVariable, socket);
    const auto args = fuzz::OwnCommandLine();
    for (auto& h : holders) h = StartHolder(args);
    std::atexit([] {
      auto& lab = LabOf();
      for (auto& h : lab.holders) {
        ::close(h.orders);
        ::close(h.answers);
        ::waitpid(h.pid, nullptr, 0);
      }
      ::kill(lab.server, SIGTERM);
      ::waitpid(lab.server, nullptr, 0);
    });
  }
  struct Holder {
    pid_t pid = -1;
    int orders = -1, answers = -1;
    // Sends an order ('c' create and keep, 'q' call the newest kept again, 'd' drop the oldest,
    // 'z' drop all) and reads its answer byte.
    char Ask(char order) const {
      fuzz::Require(::write(orders, &order, 1) == 1, "a holder takes its order");
      char answer = 0;
      ssize_t n;
      while ((n = ::read(answers, &answer, 1)) < 0 && errno == EINTR) {
      }
      fuzz::Require(n == 1, "a holder answers its order");
      return answer;
    }
  };
  static Holder StartHolder(const std::vector<std::string>& args) {
    int orders[2], answers[2];
    fuzz::Require(::pipe2(orders, O_CLOEXEC) == 0 && ::pipe2(answers, O_CLOEXEC) == 0, "a holder's pipes open");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, orders[0], kOrders);
    ::posix_spawn_file_actions_adddup2(&actions, answers[1], kAnswers);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv(kHoldVariable, "1", 1);
    Holder h;
    const int spawned = ::posix_spawn(&h.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    ::unsetenv(kHoldVariable);
    ::posix_spawn_file_actions_destroy(&actions);
    fuzz::Require(spawned == 0, "a holder starts");
    ::close(orders[0]);
    ::close(answers[1]);
    h.orders = orders[1];
    h.answers = answers[0];
    return h;
  }
  Holder holders[2];
  static Lab& LabOf();
};

Lab& Lab::LabOf() {
  static auto* lab = new Lab;  // lives for the process, as its server does
  return *lab;
}


// A holder: creations made and kept on its orders until its order pipe closes. Answers: '1'
// answered, '0' refused by the admission, 'x' failed otherwise; 'k' for a call answered or a
// connection gone, 'k' for a drop.
[[noreturn]] void Hold() {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop(io, ComSettings::read());
  std::list<detail::LoopInstance> kept;
  for (char order; ::read(kOrders, &order, 1) == 1;) {
    char answer = 'k';
    if (order == 'c') {
      auto made = detail::createOnLoop(kClass, 0, "").wait(io.waitScope);
      answer = SUCCEEDED(made.code) && made.object != nullptr ? '1' : made.code == RPC_S_SERVER_UNAVAILABLE ? '0' : 'x';
      if (answer == '1')
        kept.push_back(kj::mv(made));
    } else if (order == 'q' && !kept.empty()) {
      KJ_IF_MAYBE (object, kept.back().object) {
        answer = Called(*object, io.waitScope) ? 'k' : 'x';
      }
    } else if (order == 'd' && !kept.empty()) {
      kept.pop_front();
    } else if (order == 'z') {
      kept.clear();
    }
    io.waitScope.poll();
    if (::write(kAnswers, &answer, 1) != 1)
      break;
  }
  std::_Exit(0);
}

}  // namespace called_connections_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv(called_connections_fuzz::kServeVariable))
    fuzz::ServeOneClass(called_connections_fuzz::kClass);
  if (std::getenv(called_connections_fuzz::kHoldVariable))
    called_connections_fuzz::Hold();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace called_connections_fuzz;
  if (size > 32)
    return 0;
  auto& lab = Lab::LabOf();
  auto& ws = lab.io.waitScope;
  auto create = [&] { return detail::createOnLoop(kClass, 0, "").wait(ws); };
  int kept[2] = {0, 0};
  auto order = [&](int holder, char what) {
    const char answer = lab.holders[holder].Ask(what);
    fuzz::Require(answer != 'x', what == 'c' ? "a creation is refused only by the admission"
                                             : "a kept component's call is answered or its connection is gone");
    if (what == 'c' && answer == '1')
      ++kept[holder];
    if (what == 'd' && kept[holder] > 0)
      --kept[holder];
    return answer;
  };
  fuzz::ByteReader in{data, size};
  for (int steps = 0; in.More() && steps < kSteps; ++steps) {
    const std::uint8_t op = in.Next();
    const int holder = (op >> 2) & 1;
    switch (op & 3) {
      case 0:  // a holder creates once and keeps it (once past its share, which is refused)
        if (kept[holder] <= static_cast<int>(kPeerLimit))
          order(holder, 'c');
        break;
      case 1:  // a holder calls its newest again
        order(holder, 'q');
        break;
      case 2:  // a holder drops its oldest
        order(holder, 'd');
        break;
      default: {
        // The holders fill the server with connections that called once (up to its limit, no
        // more), then this process, which holds nothing, asks: it is answered once the quiet
        // ones give way (waited for, the bound only ends a hang).
        for (int tries = 0; tries < 8 && kept[0] + kept[1] < static_cast<int>(kConnectionLimit); ++tries)
          order(tries % 2, 'c');
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        for (;;) {
          auto made = create();
          if (SUCCEEDED(made.code))
            break;
          fuzz::Require(made.code == RPC_S_SERVER_UNAVAILABLE, "a creation is refused only by the admission");
          fuzz::Require(std::chrono::steady_clock::now() < guard,
                        "a process that holds nothing is answered while others keep connections that called once");
          std::this_thread::sleep_for(milliseconds(1));
        }
        break;
      }
    }
    ws.poll();
  }
  order(0, 'z');
  order(1, 'z');
  // The server sees its clients go on its own turns: a creation is answered once it has.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    auto made = create();
    if (SUCCEEDED(made.code))
      break;
    fuzz::Require(std::chrono::steady_clock::now() < guard, "a server whose holders let go is not kept full");
    std::this_thread::sleep_for(milliseconds(1));
  }
  ws.poll();
  return 0;
}
