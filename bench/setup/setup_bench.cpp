// Names read through the configuration server, one call per name as the router status and
// log servers read them: the names of 4096 logical outputs, 4096 logical inputs and 96
// logical levels of a compiled set, through setupserver (a process started by the
// component layer), as a ratio to the same reads through the set-list library in this
// process in the same run. For information, the same number of calls as a ratio to the
// component layer's own ping-pong of a payload of the same size (a 9-byte name).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Names.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "Orin/crvtabs32/tables/SwitcherInput.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "bench/smoke.h"
#include "formats/listContainer.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/test/TestIds.h"
#include "platform/com/test/test.capnp.h"
#include "platform/sys/Process.h"
#include "suite/schema/tables.capnp.h"
#include "tests/com/ComFixture.h"

namespace {

using namespace platform::com;
using Bytes = std::vector<std::uint8_t>;

constexpr int kOutputs = 4096;
constexpr int kInputs = 4096;
constexpr int kLevels = 96;
constexpr int kNames = kOutputs + kInputs + kLevels;
double libraryRate = 0;  // names per second through the set-list library, measured first
double serverRate = 0;

std::filesystem::path built(const std::string& relative) {
  return std::filesystem::canonical("/proc/self/exe").parent_path() / "../.." / relative;
}

std::filesystem::path sourceDir() {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  return source ? std::filesystem::path(source) : std::filesystem::canonical(built(".."));
}

// A blank-padded name field of 8 characters.
void name8(Bytes& bytes, const std::string& text) {
  std::string field = text.substr(0, 8);
  field.resize(8, ' ');
  bytes.insert(bytes.end(), field.begin(), field.end());
}

// A compiled set of 96 levels, 4096 inputs and 4096 outputs, each with a name of its own.
Bytes compiledSet() {
  Bytes levels, inputs, outputs;
  for (int i = 0; i < kLevels; ++i) {
    name8(levels, "SW" + std::to_string(i / 8));
    name8(levels, "LEV" + std::to_string(i));
    levels.resize(levels.size() + 22, 0);
  }
  for (int i = 0; i < kInputs; ++i) {
    name8(inputs, " IN" + std::to_string(i));
    inputs.resize(inputs.size() + 396 - 8, 0xFF);
  }
  for (int i = 0; i < kOutputs; ++i) {
    name8(outputs, "OUT" + std::to_string(i));
    outputs.resize(outputs.size() + 208 - 8, 0xFF);
  }
  const std::vector<formats::ContainerList> lists{{"sw_descr", levels}, {"sw_input", inputs}, {"sw_outpu", outputs}};
  return formats::encodeContainer(lists, true);
}

// An installation root with setupserver and the component layer's test server registered
// and the compiled set above as its active set, for the whole run.
struct Installation {
  Installation() {
    char templ[] = "/tmp/cvbench.XXXXXX";
    root = ::mkdtemp(templ);
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    auto install = platform::sys::Process::start("/bin/bash",
                                                 {(sourceDir() / "scripts/suite-install").string(), "--build",
                                                  std::filesystem::canonical(built("")).string(), root.string()},
                                                 {.outputFile = root / "install.log"});
    ok = install.wait().code == 0;
    platform::sys::Process::start(built("platform/com/test/comtestserver"), {"-RegServer"}).wait();
    const Bytes image = compiledSet();
    std::ofstream(root / "active" / "COMPLETE.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  ~Installation() {
    platform::com::testing::killServers(root);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  bool ok = false;
};

Installation& installation() {
  static Installation it;
  return it;
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point start, double* rate) {
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const double names = static_cast<double>(state.iterations()) * kNames;
  *rate = took.count() > 0 ? names / took.count() : 0;
  state.counters["names_per_second"] = *rate;
}

// The same names read by the set-list library in this process: each as the server hands
// it out (8 characters, blanks stripped, in a text of its own).
void BM_NamesThroughTheLibrary(benchmark::State& state) {
  auto& it = installation();
  suite::crvtabs::CompositeFile file((it.root / "active" / "COMPLETE.CFG").string());
  const suite::crvtabs::SwitcherOutput outputs(file);
  const suite::crvtabs::SwitcherInput inputs(file);
  const suite::crvtabs::SwitcherDescription levels(file);
  const auto name = [](const char* field) {
    std::string text(suite::crvtabs::FieldText(field, 8));
    suite::crvtabs::tstrstrip(text);
    return text;
  };
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::size_t total = 0;
    for (int i = 0; i < kOutputs; ++i) total += name(outputs.GetOutputName(i)).size();
    for (int i = 0; i < kInputs; ++i) total += name(inputs.GetInputName(i)).size();
    for (int i = 0; i < kLevels; ++i) total += name(levels.GetLevelName(i)).size();
    benchmark::DoNotOptimize(total);
  }
  report(state, start, &libraryRate);
}

void BM_NamesThroughSetupserver(benchmark::State& state) {
  if (!installation().ok) {
    state.SkipWithError("suite-install failed");
    return;
  }
  auto outputs = CreateInstance<suite::schema::ISwitcherOutput>("Corvane.Switcher.Output.Table");
  auto inputs = CreateInstance<suite::schema::ISwitcherInput>("Corvane.Switcher.Input.Table");
  auto levels = CreateInstance<suite::schema::ISwitcherDescription>("Corvane.Switcher.Description.Table");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::size_t total = 0;
    const auto add = [&](auto& r) { total += r.getOutName().size(); };
    for (int i = 0; i < kOutputs; ++i)
      outputs.call(
          [i](auto& c) {
            auto req = c.getOutputNameRequest();
            req.setOutput(static_cast<std::int16_t>(i));
            return req;
          },
          add);
    for (int i = 0; i < kInputs; ++i)
      inputs.call(
          [i](auto& c) {
            auto req = c.getInputNameRequest();
            req.setInput(static_cast<std::int16_t>(i));
            return req;
          },
          [&](auto& r) { total += r.getInName().size(); });
    for (int i = 0; i < kLevels; ++i)
      levels.call(
          [i](auto& c) {
            auto req = c.getLevelNameRequest();
            req.setLevel(static_cast<std::int16_t>(i));
            return req;
          },
          [&](auto& r) { total += r.getLevelName().size(); });
    benchmark::DoNotOptimize(total);
  }
  report(state, start, &serverRate);
  if (libraryRate > 0)
    state.counters["ratio_to_library"] = serverRate / libraryRate;
}

// For information: the component layer's own round trip of a 9-byte text, as many calls.
void BM_ComPingPongOfTheSamePayload(benchmark::State& state) {
  installation();
  auto test = CreateInstance<platform::com::test::ITest>(platform::com::test::kTestProgId);
  const std::string payload = "OUT4095 ";
  double rate = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::size_t total = 0;
    for (int i = 0; i < kNames; ++i)
      test.call(
          [&](auto& c) {
            auto req = c.echoRequest();
            req.setText(payload);
            return req;
          },
          [&](auto& r) { total += r.getText().size(); });
    benchmark::DoNotOptimize(total);
  }
  report(state, start, &rate);
  if (rate > 0)
    state.counters["setupserver_ratio_to_ping_pong"] = serverRate / rate;
}

BENCHMARK(BM_NamesThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesThroughSetupserver)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));
BENCHMARK(BM_ComPingPongOfTheSamePayload)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(5));

}  // namespace

BENCHMARK_MAIN();
