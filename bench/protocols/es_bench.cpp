// The ES status replies of one panel for a change of 200 outputs: BM_EsStatusReplies hands
// 200 status records (each with its source) to the panel's ES response builder, which writes
// the STOD items, splits the reply at 253 bytes and closes it (8 messages); the channel copies
// each message out. BM_CopyOfTheSameReplyBytes copies the same messages' bytes, in the same
// run. Items are replies of 200 outputs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "RouterControl/protocols/es/esRtrResponse.h"

namespace {

using PT = rc::ProtocolTranslator;

constexpr int kOutputs = 200;

// Copies every message it is handed into its buffer, as a channel would into its send area.
struct CopyingChannel : rc::BoundaryInt {
  std::vector<std::uint8_t> area = std::vector<std::uint8_t>(16384);
  std::size_t used = 0;
  int SendMessage(BoundaryMessage* m) override {
    const std::size_t n = kHeaderBytes + m->length;
    std::memcpy(area.data() + used, m, n);
    used += n;
    return 0;
  }
};

std::vector<PT::GenericDataType> Changes() {
  std::vector<PT::GenericDataType> records(kOutputs);
  for (int i = 0; i < kOutputs; ++i) {
    PT::RouterStatus& s = records[static_cast<std::size_t>(i)].status;
    s.level = static_cast<std::uint16_t>(i % 4);
    s.destination = static_cast<std::uint16_t>(i);
    s.source = static_cast<std::uint16_t>(kOutputs - i);
    s.confirmed = 1;
  }
  return records;
}

void BM_EsStatusReplies(benchmark::State& state) {
  const auto records = Changes();
  CopyingChannel channel;
  rc::EsRtrResponse response(&channel, 3, rc::es::ES_LAN_DEVICE);
  for (auto _ : state) {
    channel.used = 0;
    for (const auto& r : records) response.AddResponse(PT::STATUS_REPLY, &r);
    response.Close();
    benchmark::DoNotOptimize(channel.area.data());
  }
  state.counters["bytes"] = static_cast<double>(channel.used);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EsStatusReplies);

void BM_CopyOfTheSameReplyBytes(benchmark::State& state) {
  const auto records = Changes();
  CopyingChannel made;
  rc::EsRtrResponse response(&made, 3, rc::es::ES_LAN_DEVICE);
  for (const auto& r : records) response.AddResponse(PT::STATUS_REPLY, &r);
  response.Close();
  // The same messages, one after the other as the builder sent them.
  std::vector<std::pair<std::size_t, std::size_t>> messages;
  for (std::size_t at = 0; at < made.used;) {
    std::uint16_t length = 0;
    std::memcpy(&length, made.area.data() + at + 4, sizeof length);
    messages.emplace_back(at, rc::BoundaryInt::kHeaderBytes + length);
    at += rc::BoundaryInt::kHeaderBytes + length;
  }
  CopyingChannel channel;
  for (auto _ : state) {
    channel.used = 0;
    for (const auto& [at, n] : messages)
      channel.SendMessage(reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(made.area.data() + at));
    benchmark::DoNotOptimize(channel.area.data());
  }
  state.counters["messages"] = static_cast<double>(messages.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyOfTheSameReplyBytes);

}  // namespace
