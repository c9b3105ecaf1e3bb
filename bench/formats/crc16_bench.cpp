// Throughput of the CRC-16 over a configuration-file-sized buffer.
#include "formats/crc16.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_Crc16(benchmark::State& state) {
  std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 31);
  for (auto _ : state) {
    benchmark::DoNotOptimize(formats::crc16(data.data(), data.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(1024)->Arg(1 << 20);
