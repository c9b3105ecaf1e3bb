#pragma once
// Full status sweeps of the sample facility's router (5 outputs x 3 levels) as a board
// reports them, sent to the router status server's port of the benchmark's installation.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/suiteInstallation.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/lib/clientkit/WaitingDelivery.h"

namespace cvbench {

inline constexpr int kOutputs = 5, kLevels = 3;

// Sends `count` sweeps: each a status report with an entry for every output on every level,
// the input the generation modulo `inputs`, so that every entry is a change.
inline void sendSweeps(int count, int& generation, int inputs) {
  static const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(installation().port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int s = 0; s < count; ++s, ++generation) {
    std::vector<std::uint16_t> words = {0, 24, 49, 0, 0x8050};
    std::vector<std::uint16_t> body;
    for (int level = 0; level < kLevels; ++level)
      for (int output = 0; output < kOutputs; ++output)
        body.insert(body.end(), {0, 1, static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(output),
                                 static_cast<std::uint16_t>(generation % inputs), 1});
    std::vector<std::uint8_t> d;
    auto put = [&](std::uint16_t w) {
      d.push_back(static_cast<std::uint8_t>(w >> 8));
      d.push_back(static_cast<std::uint8_t>(w));
    };
    words[0] = static_cast<std::uint16_t>(8 + 2 * body.size());
    for (auto w : words) put(w);
    d.insert(d.end(), {0x80, 0, '2', 1, 0, 0});
    put(static_cast<std::uint16_t>(kOutputs * kLevels));
    for (auto w : body) put(w);
    ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
}

// The router status control's events on a headless form's loop, `sweeps` reports a round:
// its events per second over the run (0 when the run was skipped), also as the "events/s"
// counter.
inline double matrixStatusCtlRate(benchmark::State& state, int sweeps, int inputs) {
  if (!installation().ok) {
    state.SkipWithError("installation failed");
    return 0;
  }
  platform::ui::HeadlessUi ui;
  platform::ui::ServicesScope scope(ui);
  suite::clientkit::WaitingDelivery delivery(ui.loop());
  platform::com::setDelivery(&delivery);
  double rate = 0;
  {
    suite::controls::MatrixStatusCtl control;
    long count = 0;
    control.on.RouterStatusChanged.connect([&](auto...) { ++count; });
    const auto cookie = control.StartNotifyAll();
    int generation = 0;
    const auto start = std::chrono::steady_clock::now();
    bool lost = false;
    for (auto _ : state) {
      const long target = count + sweeps * kOutputs * kLevels;
      sendSweeps(sweeps, generation, inputs);
      if (!delivery.runUntil([&] { return count >= target; }, std::chrono::seconds(20))) {
        state.SkipWithError("events lost");
        lost = true;
        break;
      }
    }
    if (!lost) {
      rate = count / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.counters["events/s"] = rate;
    }
    control.StopNotifyAll(cookie);
  }
  platform::com::setDelivery(nullptr);
  return rate;
}

}  // namespace cvbench
