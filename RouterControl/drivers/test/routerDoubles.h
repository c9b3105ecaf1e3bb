#pragma once
// Doubles for the serial and LAN router drivers' tests: a boundary that keeps every take
// message a serial router control sends and answers it as a router would when asked, a LAN
// control task that records what the LAN driver hands it, and a router observer that keeps
// the status changes the drivers report.

#include <cstdint>
#include <cstring>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/drivers/lan/lanRouterDriverInt.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/routing/status/routerObserver.h"

namespace rc::test {

using Bytes = std::vector<std::uint8_t>;

// A router reply of `port` with body input, output, level and status word (big-endian), cut
// to `bytes` bytes in all when asked.
inline Bytes Reply(std::uint8_t port, std::uint16_t level, std::uint16_t output, std::uint16_t input,
                   std::uint16_t status, std::size_t bytes = 14) {
  Bytes m = {0x40,
             port,
             0,
             0,
             8,
             0,
             static_cast<std::uint8_t>(input >> 8),
             static_cast<std::uint8_t>(input),
             static_cast<std::uint8_t>(output >> 8),
             static_cast<std::uint8_t>(output),
             static_cast<std::uint8_t>(level >> 8),
             static_cast<std::uint8_t>(level),
             static_cast<std::uint8_t>(status >> 8),
             static_cast<std::uint8_t>(status)};
  if (bytes < m.size()) {
    m.resize(bytes);
    m[4] = static_cast<std::uint8_t>(bytes - BoundaryInt::kHeaderBytes);
  }
  return m;
}

// Hands a reply to the control of its port.
inline void Feed(SerialRouterControl& control, BoundaryInt& boundary, Bytes reply) {
  reply.resize(std::max<std::size_t>(reply.size(), 32));  // room for the header's view
  control.ParseMessage(boundary, *reinterpret_cast<const BoundaryInt::BoundaryMessage*>(reply.data()));
}

class RecordingBoundary : public BoundaryInt {
 public:
  int SendMessage(BoundaryMessage* message) override {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message);
    sent.emplace_back(bytes, bytes + kHeaderBytes + message->length);
    return 0;
  }
  // The physical level, input and output and the mode of sent message `i`.
  struct Take {
    std::uint16_t level, input, output;
    std::uint8_t mode;
    bool operator==(const Take&) const = default;
  };
  Take At(std::size_t i) const {
    const Bytes& m = sent.at(i);
    auto word = [&m](int at) { return static_cast<std::uint16_t>(m[at] << 8 | m[at + 1]); };
    return {word(10), word(6), word(8), m[12]};
  }
  std::vector<Bytes> sent;
};

class FakeLanControl : public LanRouterDriverInt {
 public:
  int AddTake(const TakeElement& take) override {
    queued.push_back(take);
    return 0;
  }
  int SendTakes() override {
    takes.insert(takes.end(), queued.begin(), queued.end());
    queued.clear();
    ++takeSends;
    return 0;
  }
  int AddOutput(const WatchElement& watch) override {
    watched.push_back(watch);
    return 0;
  }
  int AddSecurity(const SecurityElement& request) override {
    securityQueued.push_back(request);
    return 0;
  }
  int SendSecurity() override {
    security.insert(security.end(), securityQueued.begin(), securityQueued.end());
    securityQueued.clear();
    return 0;
  }
  int SendPoll() override { return ++polls, 0; }
  int Show() override { return 0; }

  std::vector<TakeElement> queued, takes;
  std::vector<WatchElement> watched;
  std::vector<SecurityElement> securityQueued, security;
  int takeSends = 0;
  int polls = 0;
};

// Keeps every reported record; registered for its life.
class RecordingRouterObserver : public RouterObserver {
 public:
  struct Report {
    std::uint16_t level, output, input, cpid, status;
    bool first;
  };
  RecordingRouterObserver() { RouterObserver::Register(this); }
  ~RecordingRouterObserver() override { RouterObserver::Register(nullptr); }
  void RemoteStatusUpdate(RouterStatus& entry, bool first) override {
    reports.push_back(
        {entry.GetLevel(), entry.GetOutput(), entry.GetInput(), entry.GetResponseCpid(), entry.GetStatus(), first});
  }
  void RemoteClose() override { ++closes; }
  std::vector<Report> reports;
  int closes = 0;
};

}  // namespace rc::test
