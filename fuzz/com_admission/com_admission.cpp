// A component server's admission over the lifetime of its connections (PeerAdmission as the
// server and the activator use it): local processes connect, a connection's first creation may
// name the client PC the activator creates for (the connection then counts against that PC), a
// connection ends (its client went, or it called nothing in time and was closed), and the clock
// moves on.
//
// Input: the first byte the limits (open connections of one peer, 1 to 4; connections of one
// peer within a minute, 1 to 8); then operations, each a byte (its low two bits the kind, the
// rest its argument) and, for a connection's step, a byte that picks the connection.
// Checks: every answer is the one a plain count of each peer's open connections and of its
// admissions of the last minute gives; a refused step changes no count; every peer's count of
// open connections is the number of its connections alive; once every connection has ended, no
// peer counts one.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/com/server/PeerAdmission.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace com_admission_fuzz {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// The plain count the admission must agree with.
struct Model {
  std::uint32_t openLimit;
  std::uint32_t perMinute;
  std::map<std::string, std::uint32_t> open;
  std::map<std::string, std::deque<nanoseconds>> admitted;

  bool Admits(const std::string& peer, nanoseconds now) {
    auto& times = admitted[peer];
    while (!times.empty() && now - times.front() >= seconds(60)) times.pop_front();
    if (open[peer] >= openLimit || times.size() >= perMinute)
      return false;
    ++open[peer];
    times.push_back(now);
    return true;
  }
};

struct Connection {
  std::string peer;
  bool remote = false;
};

const char* const kPcs[] = {"192.0.2.7", "192.0.2.8", "2001:db8::1", "198.51.100.1"};

}  // namespace com_admission_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace com_admission_fuzz;
  if (size < 1 || size > 256)
    return 0;
  const std::uint32_t openLimit = 1 + (data[0] & 3), perMinute = 1 + ((data[0] >> 2) & 7);
  platform::com::PeerAdmission admission(openLimit, perMinute);
  Model model{openLimit, perMinute, {}, {}};
  std::vector<Connection> connections;
  nanoseconds now{0};
  std::size_t at = 1;
  auto next = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
  auto check = [&] {
    std::map<std::string, std::uint32_t> alive;
    for (const auto& c : connections) ++alive[c.peer];
    for (const auto& [peer, n] : model.open) {
      fuzz::Require(admission.open(peer) == n, "the admission counts each peer's open connections");
      fuzz::Require(alive[peer] == n, "a peer's open connections are its connections alive");
    }
  };
  while (at < size) {
    const std::uint8_t op = next();
    const std::uint8_t arg = op >> 2;
    switch (op & 3) {
      case 0: {  // a local process connects
        const std::string peer = "process " + std::to_string(arg % 4);
        const bool admitted = !admission.admit(peer, now).has_value();
        fuzz::Require(admitted == model.Admits(peer, now), "a connection is admitted as the count says");
        if (admitted)
          connections.push_back({peer});
        break;
      }
      case 1: {  // a connection's first creation names the PC it is for
        if (connections.empty())
          break;
        auto& c = connections[next() % connections.size()];
        const std::string pc = std::string("PC ") + kPcs[arg % std::size(kPcs)];
        if (c.remote || c.peer == pc)
          break;
        const bool moved = !admission.transfer(c.peer, pc, now).has_value();
        fuzz::Require(moved == model.Admits(pc, now), "a creation for a PC is admitted as that PC's count says");
        if (moved) {
          --model.open[c.peer];
          c.peer = pc;
          c.remote = true;
        }
        break;
      }
      case 2: {  // a connection ends
        if (connections.empty())
          break;
        const std::size_t k = next() % connections.size();
        admission.ended(connections[k].peer);
        --model.open[connections[k].peer];
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
        break;
      }
      default:  // the clock moves on
        now += seconds(arg);
        break;
    }
    check();
  }
  for (const auto& c : connections) admission.ended(c.peer);
  for (const auto& [peer, n] : model.open) fuzz::Require(admission.open(peer) == 0, "ended connections count no more");
  // Ending more than was admitted changes nothing.
  admission.ended("process 0");
  fuzz::Require(admission.open("process 0") == 0, "an end of no connection counts nothing");
  return 0;
}
