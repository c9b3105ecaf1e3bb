// The ES status replies of one panel for a change of 200 outputs: BM_EsStatusReplies hands
// 200 status records (each with its source) to the panel's ES response builder, which writes
// the STOD items, splits the reply at 253 bytes and closes it (8 messages); the channel copies
// each message out. BM_DirectStatusReplies writes the same bytes by hand into the same channel
// (the floor: the same encoding without the builder), in the same run; its counter vsBuilder is
// the builder's CPU time against its own. Items are replies of 200 outputs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "RouterControl/protocols/es/esFormat.h"
#include "RouterControl/protocols/es/esRtrResponse.h"
#include "bench/cpuTime.h"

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

// CPU seconds per reply of the builder in this run, for the floor's ratio.
double builderPerReply = 0;

void BM_EsStatusReplies(benchmark::State& state) {
  const auto records = Changes();
  CopyingChannel channel;
  rc::EsRtrResponse response(&channel, 3, rc::es::ES_LAN_DEVICE);
  bench::CpuStopwatch spent;
  spent.Start();
  for (auto _ : state) {
    channel.used = 0;
    for (const auto& r : records) response.AddResponse(PT::STATUS_REPLY, &r);
    response.Close();
    benchmark::DoNotOptimize(channel.area.data());
  }
  spent.Stop();
  builderPerReply = spent.Per(static_cast<double>(state.iterations()));
  state.counters["bytes"] = static_cast<double>(channel.used);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EsStatusReplies);

// The same replies written directly, as a developer would without the builder: the reply's
// header words, the group header, each STOD item by hand (keyword, matrix, level, destination,
// 0, confirmed and its source), split before an item would pass the body's 253 bytes, closed
// with the end byte, and sent to the same channel. The bytes are checked against the builder's.
void DirectStatusReplies(const std::vector<PT::GenericDataType>& records, const std::uint8_t (&head)[4],
                         CopyingChannel& channel) {
  const auto group = rc::es::Header(rc::es::Group::Normal);
  alignas(std::uint32_t) std::uint8_t message[rc::BoundaryInt::kHeaderBytes + rc::es::kMaxReplyBody + 1];
  std::size_t body = 0;
  std::uint8_t* const at = message + rc::BoundaryInt::kHeaderBytes;
  auto send = [&] {
    at[body++] = rc::es::kEnd;
    const auto length = static_cast<std::uint16_t>(body);
    std::memcpy(message, head, sizeof head);
    std::memcpy(message + 4, &length, sizeof length);
    channel.SendMessage(reinterpret_cast<rc::BoundaryInt::BoundaryMessage*>(message));
    body = 0;
  };
  for (const auto& r : records) {
    const PT::RouterStatus& s = r.status;
    if (body > 0 && body + 9 > rc::es::kMaxReplyBody)
      send();
    if (body == 0) {
      std::memcpy(at, group.data(), group.size());
      body = group.size();
    }
    std::uint8_t* p = at + body;
    *p++ = 0x47;
    *p++ = static_cast<std::uint8_t>(s.matrix);
    *p++ = static_cast<std::uint8_t>(s.level);
    *p++ = static_cast<std::uint8_t>(s.destination >> 8);
    *p++ = static_cast<std::uint8_t>(s.destination);
    *p++ = 0x00;
    *p++ = s.confirmed != 0 ? 1 : 0;
    if (s.confirmed != 0) {
      *p++ = static_cast<std::uint8_t>(s.source >> 8);
      *p++ = static_cast<std::uint8_t>(s.source);
    }
    body = static_cast<std::size_t>(p - at);
  }
  if (body > 0)
    send();
}

void BM_DirectStatusReplies(benchmark::State& state) {
  const auto records = Changes();
  CopyingChannel made;
  rc::EsRtrResponse response(&made, 3, rc::es::ES_LAN_DEVICE);
  for (const auto& r : records) response.AddResponse(PT::STATUS_REPLY, &r);
  response.Close();
  std::uint8_t head[4];
  std::memcpy(head, made.area.data(), sizeof head);
  CopyingChannel channel;
  DirectStatusReplies(records, head, channel);
  if (channel.used != made.used || std::memcmp(channel.area.data(), made.area.data(), made.used) != 0)
    state.SkipWithError("the direct replies differ from the builder's");
  bench::CpuStopwatch spent;
  spent.Start();
  for (auto _ : state) {
    channel.used = 0;
    DirectStatusReplies(records, head, channel);
    benchmark::DoNotOptimize(channel.area.data());
  }
  spent.Stop();
  state.counters["vsBuilder"] = bench::RatioToFloor(builderPerReply, spent.Per(static_cast<double>(state.iterations())));
  state.counters["bytes"] = static_cast<double>(channel.used);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DirectStatusReplies);

}  // namespace
