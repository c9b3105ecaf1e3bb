// The crosspoint bus at full load: a bank of 400 takes loaded, executed in the
// vertical interval and read back, once per field. The "fieldLoad" counter is
// the share of an NTSC field (16.683 ms) that this costs the board.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/semLib.h"

static void BM_FullBankPerField(benchmark::State& state) {
  rtos::HostOptions options;
  options.virtualTime = true;
  rtos::Host::start(options);
  bsp::boardStart(options.board, {});
  bsp::xptInit(nullptr, bsp::POS_STATUS, 0, 0);
  std::vector<bsp::XptTakeElement> takes(bsp::kXptBankMaxTakes);
  std::vector<bsp::XptTakeElement> status(4 * bsp::kXptBankMaxTakes + 1);
  auto& hw = bsp::KxHardware::Instance();
  std::uint16_t tag = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (std::size_t i = 0; i < takes.size(); ++i) {
      takes[i] = bsp::XptTakeElement{{0, static_cast<std::uint16_t>(i), 1, static_cast<std::uint16_t>(tag + i)}};
    }
    bsp::xptTake(takes.data(), static_cast<int>(takes.size()), ++tag);
    hw.Field();
    hw.Matrix().Clear();
    int count = 0;
    std::uint16_t first = 0, last = 0;
    bsp::xptStatus(status.data(), &count, &first, &last);
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * bsp::kXptBankMaxTakes);
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  state.counters["fieldLoad"] = spent.count() / static_cast<double>(state.iterations()) / 16683e-6;
  bsp::boardStop();
  rtos::Host::stop();
}
BENCHMARK(BM_FullBankPerField);
