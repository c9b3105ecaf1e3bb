// Takes on the serial router's level L4 of the two-router set, on board 1 in virtual time
// with its emulated card (port 0 a router that answers at once): BM_SerialTakePath queues a
// take at the serial router control of port 0, which sends it as a data-channel message
// through the tSerial task to the card; the emulated router's reply comes back through the
// card's data area and tSerial to the control, and the serial router driver writes it into
// the status table; the take counts once the table shows its input. BM_RawAreaRoundTrip sends
// the same take message straight through tSerial to the card and waits for the reply in its
// data area, in the same run. Items are takes; wall time includes the virtual-time steps.
// BM_HeadOfLineFrames keeps a take outstanding on port 1, whose router never answers, and
// counts the system ticks (one a frame) until a take on port 0 is in the status table.
// BM_SerialTakePath's vsRawRoundTrip is its time per take against as many raw round trips made
// right after it, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/status/status.h"
#include "bench/virtualBoard.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

std::atomic<int> rawReplies{0};
// The output of level 4 a run waits for, and the input the status table shows for it as tSerial
// reads it right after a reply has been written into the table. The benchmark's thread reads
// these, never the table: the board's tasks write it meanwhile (a reply can come at any time).
std::atomic<int> watchedOutput{-1}, watchedInput{-1};

// From now on the input of `output` is reported (-1 until a reply to it has come).
void Watch(std::uint16_t output) {
  watchedInput = -1;
  watchedOutput = output;
}
bool Shows(std::uint16_t input) {
  return watchedInput == static_cast<std::int16_t>(input);
}

struct SerialPath {
  SerialPath() {
    dir = bench::StartVirtualBoard("serial_path_bench");
    bsp::EmulatedCard card;
    card.ports[0].role = bsp::EmulatedPort::Role::Router;
    card.ports[0].fields = 0;
    card.ports[1].role = bsp::EmulatedPort::Role::Router;  // a router that never answers
    card.ports[1].reply = bsp::EmulatedPort::Reply::Never;
    bsp::serialCardsStart(std::vector<bsp::EmulatedCard>{card});
    rc::SerialChannelTask::SetHandlerFactory([](rc::BoundaryInt& boundary) -> rc::SerialChannelTask::PortHandler {
      return {[&boundary](rc::BoundaryInt::BoundaryMessage& m) {
                if (m.type != rc::SerialRouterControl::kReplyMessage)
                  return;
                if (rc::SerialRouterControl* control = rc::SerialRouterControl::ForPort(m.port)) {
                  control->ParseMessage(boundary, m);
                  if (const int output = watchedOutput; output >= 0)
                    watchedInput = rc::StatusFactory::GetStatus()->GetStatus(4, static_cast<std::uint16_t>(output))->input;
                } else {
                  ++rawReplies;
                }
              },
              {}};
    });
    task = new rc::SerialChannelTask;  // never destroyed, as on the board
    rc::Rendezvous::Instance()->ConditionSignal(rc::SYSTEM_ENGAGED);
    for (int i = 0; i < 3000 && (task->ControlChannel() == nullptr || !task->ControlChannel()->ProtocolsStarted()); ++i)
      rtos::VirtualClock::advance(1);
    rc::SerialRouterDriver::Instance();
  }
  std::filesystem::path dir;
  rc::SerialChannelTask* task = nullptr;
};

SerialPath& Shared() {
  static SerialPath* path = new SerialPath;
  return *path;
}

// One take message straight through tSerial to the card, waiting for the reply in its data
// area (no control is registered for port 0 then: the reply is only counted); true when it came.
bool RawRoundTrip(SerialPath& path) {
  std::uint8_t message[rc::SerialRouterControl::kMessageBytes];
  rc::SerialRouterControl::BuildMessage(message, 0, {4, 3, 1, 0}, true);
  message[1] = 0;
  const int before = rawReplies;
  path.task->SendMessage(reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(message));
  for (int i = 0; i < 50 && rawReplies == before; ++i) rtos::VirtualClock::advance(1);
  return rawReplies != before;
}

// Counters: vsRawRoundTrip, the time per take against as many raw round trips in the same run.
void BM_SerialTakePath(benchmark::State& state) {
  SerialPath& path = Shared();
  // This thread moves virtual time: a write that waits for room on the card moves it too.
  rc::ShellTimeMover mover;
  auto control = std::make_unique<rc::SerialRouterControl>(*path.task, 0);
  std::uint16_t n = 0;
  std::int64_t confirmed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    n = static_cast<std::uint16_t>(n + 1);
    const std::uint16_t input = n % 16, output = (n / 16) % 16;
    rc::RCData take;
    take.SetPhysicalLevel(4);
    take.SetPhysicalInput(input);
    take.SetPhysicalOutput(output);
    Watch(output);
    control->AddTake(take, rc::SerialRouterControl::TAKE);
    control->SendRemoteSwitches(rc::SerialRouterControl::TAKE);
    for (int i = 0; i < 50 && !Shows(input); ++i) rtos::VirtualClock::advance(1);
    confirmed += Shows(input);
  }
  const auto taken = std::chrono::steady_clock::now();
  control.reset();
  std::int64_t answered = 0;
  for (std::int64_t k = 0; k < static_cast<std::int64_t>(state.iterations()); ++k) answered += RawRoundTrip(path);
  const auto raw = std::chrono::steady_clock::now();
  state.SetItemsProcessed(confirmed);
  if (confirmed > 0 && answered > 0) {
    state.counters["vsRawRoundTrip"] =
        (std::chrono::duration<double>(taken - start).count() / static_cast<double>(confirmed)) /
        (std::chrono::duration<double>(raw - taken).count() / static_cast<double>(answered));
  }
}
BENCHMARK(BM_SerialTakePath);

void BM_HeadOfLineFrames(benchmark::State& state) {
  SerialPath& path = Shared();
  // This thread moves virtual time: a write that waits for room on the card moves it too.
  rc::ShellTimeMover mover;
  rc::SerialRouterControl answering(*path.task, 0), silent(*path.task, 1);
  std::uint16_t n = 0;
  std::int64_t ticks = 0, confirmed = 0;
  for (auto _ : state) {
    n = static_cast<std::uint16_t>(n + 1);
    const std::uint16_t input = n % 16, output = (n / 16) % 16;
    rc::RCData held, take;
    held.SetPhysicalLevel(4);
    held.SetPhysicalInput(input);
    held.SetPhysicalOutput(output);
    Watch(output);
    silent.AddTake(held, rc::SerialRouterControl::TAKE);
    silent.SendRemoteSwitches(rc::SerialRouterControl::TAKE);
    take = held;
    answering.AddTake(take, rc::SerialRouterControl::TAKE);
    answering.SendRemoteSwitches(rc::SerialRouterControl::TAKE);
    int i = 0;
    for (; i < 600 && !Shows(input); ++i) rtos::VirtualClock::advance(1);
    ticks += i;
    confirmed += Shows(input);
  }
  state.counters["frames"] = confirmed > 0 ? static_cast<double>(ticks) / static_cast<double>(confirmed) : -1;
  state.SetItemsProcessed(confirmed);
}
BENCHMARK(BM_HeadOfLineFrames)->Iterations(150);

void BM_RawAreaRoundTrip(benchmark::State& state) {
  SerialPath& path = Shared();
  // This thread moves virtual time: a write that waits for room on the card moves it too.
  rc::ShellTimeMover mover;
  std::int64_t answered = 0;
  for (auto _ : state) answered += RawRoundTrip(path);
  state.SetItemsProcessed(answered);
}
BENCHMARK(BM_RawAreaRoundTrip);

}  // namespace
