// Compiling the facility fixture's set (about 51,000 rows at 100 %) against the translators'
// import of the same folder alone, in the same run. The compile imports the set itself, so the
// ratio is 1 + the mapping's share: at most 2 when the mapping adds at most the import's time.
// Counters: the ratio, and the time per row of the import and of the whole compile (flat from
// 25 % to 100 % when both grow with the rows alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Orin/SetCompiler/ISetCompiler.h"
#include "Orin/SetCompiler/testing/CommonFolder.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/fixtures/FacilityFixture.h"
#include "Orin/Translator/TranslationManager.h"
#include "bench/smoke.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFullRows = 51000;

void Shut(orin::model::Document& doc) {
  int16_t veto = 0;
  doc.Shutdown(veto);
}

// An installation root holding the fixture's set as Config/FAC and the common set it needs.
struct Installation {
  fs::path root;
  int64_t rows = 0;
  explicit Installation(int32_t size) {
    std::string pattern = (fs::temp_directory_path() / "bench-setcompiler-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    auto doc = orin::model::Document::Create();
    orin::model::fixtures::FillFacility(*doc, size);
    rows = orin::model::fixtures::CountRows(*doc);
    orin::model::ProcessListener listener;
    bool cancel = false;
    const fs::path set = root / "Config" / "FAC";
    fs::create_directories(root / "Config");
    orin::translator::TranslationManager::Create()->Export(doc, set, set, listener, cancel);
    orin::setcompiler::testing::WriteCommonFolder(*doc, root / "Config" / "Common");
    Shut(*doc);
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The first error of a run, shown as the benchmark's label.
class FirstError final : public orin::setcompiler::SetCompilerEvents {
 public:
  void SetBeingCompiled(const std::string&) override {}
  void CompileStats(int32_t, int32_t) override {}
  void CompileMessage(const std::string&) override {}
  void CompileError(const std::string& msg, bool) override {
    if (first.empty())
      first = msg;
  }
  void CompileStopped() override {}
  std::string first;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_CompileAgainstImport(benchmark::State& state) {
  const Installation installation(static_cast<int32_t>(kFullRows * state.range(0) / 100));
  double import = 0, compile = 0;
  int32_t errors = 0;
  FirstError firstError;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      auto doc = orin::model::Document::Create();
      orin::model::ProcessListener listener;
      bool cancel = false;
      orin::translator::TranslationManager::Create()->Import(doc, installation.root / "Config" / "FAC", listener,
                                                             cancel);
      Shut(*doc);
    }
    import += Seconds(std::chrono::steady_clock::now() - start);
    start = std::chrono::steady_clock::now();
    const auto compiler = orin::setcompiler::CreateSetCompiler();
    compiler->Advise(firstError);
    compiler->DoCompile("FAC", installation.root.string());
    errors = compiler->ErrorCount();
    compile += Seconds(std::chrono::steady_clock::now() - start);
  }
  state.SetLabel(firstError.first.substr(0, 120));
  const double runs = static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(installation.rows);
  state.counters["errors"] = errors;
  state.counters["compile/import"] = compile / import;
  state.counters["import_us_per_row"] = import / runs / static_cast<double>(installation.rows) * 1e6;
  state.counters["compile_us_per_row"] = compile / runs / static_cast<double>(installation.rows) * 1e6;
}
BENCHMARK(BM_CompileAgainstImport)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::Sizes(b, {25, 100}); })
    ->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(2));

}  // namespace
