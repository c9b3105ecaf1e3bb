// Opening a large set under the progress window: TranslationProcess run by frmProgress,
// which lists every message the import reports, against TranslationManager::Import
// alone with a listener that only counts, in the same run. The set is the sample set
// whose Y-line table holds N rows naming no input, one warning each.
// Counters: the window's time over the plain import's, and microseconds per listed message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Orin/Application/lifecycle/TranslationProcess.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Translator/TranslationManager.h"
#include "platform/ui/services/ScriptedUi.h"
#include "bench/smoke.h"

namespace fs = std::filesystem;

namespace {

fs::path SourceRoot() {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(CORVANE_SOURCE_ROOT);
}

// The sample set and its common set in a folder of their own, with `warnings` Y-line rows
// that name no input.
fs::path BuildSet(int warnings) {
  const fs::path root = fs::temp_directory_path() / ("bench_editor_lifecycle_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(SourceRoot() / "examples/sets/STUDIO", root / "STUDIO", fs::copy_options::recursive);
  fs::copy(SourceRoot() / "examples/sets/common", root / "common", fs::copy_options::recursive);
  std::ifstream in(root / "STUDIO/ylinetab", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string table = text.str();
  const std::string row = "STUDIO   VIDEO    CAM1     MON1    ";
  const auto at = table.find(row);
  const auto end = table.find('\n', at) + 1;
  std::string bad = table.substr(at, end - at);
  bad.replace(bad.find("CAM1"), 4, "CAMX");
  std::string rows;
  for (int i = 0; i < warnings; ++i) rows += bad;
  table.insert(end, rows);
  std::ofstream(root / "STUDIO/ylinetab", std::ios::binary) << table;
  return root;
}

struct Counter {
  orin::model::ProcessListener listener;
  int messages = 0;
  orin::model::ScopedConnection link =
      listener.OnMessage.Connect([this](const std::string&, orin::model::Message_Types, const auto&) { ++messages; });
};

void BM_OpenUnderProgressWindow(benchmark::State& state) {
  const fs::path root = BuildSet(static_cast<int>(state.range(0)));
  const std::string folder = (root / "STUDIO").string();
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  using Clock = std::chrono::steady_clock;
  int listed = 0;
  // The same work done plainly: the import with a listener that only counts.
  auto runPlain = [&] {
    const auto start = Clock::now();
    Counter counter;
    bool cancel = false;
    auto document = orin::model::Document::Create();
    auto manager = orin::translator::TranslationManager::Create();
    benchmark::DoNotOptimize(manager->Import(document, folder, counter.listener, cancel));
    int16_t keep = 0;
    document->Shutdown(keep);
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  // Under the window, which lists every message and stays open for them.
  auto runWindow = [&] {
    const auto start = Clock::now();
    orin::editor::TranslationProcess process;
    process.SetIsImport(true);
    process.SetFileName(folder);
    orin::editor::frmProgress progress;
    progress.SetProcess(&process);
    progress.IsImport = true;
    progress.fullName = folder;
    ui.expectForm("frmProgress", [&](platform::ui::ModalForm&) {
      listed = progress.lstMessages.Count();
      progress.btnCommand[0].click();
    });
    progress.Show(true);
    if (process.Document()) {
      int16_t keep = 0;
      process.Document()->Shutdown(keep);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  runPlain();  // untimed: the files in the cache, the catalog built
  runWindow();
  double plain = 0, window = 0;
  for (auto _ : state) {
    plain += runPlain();
    const double w = runWindow();
    window += w;
    state.SetIterationTime(w);
  }
  state.counters["ratio"] = plain > 0 ? window / plain : 0;
  state.counters["us_per_message"] = listed > 0 ? window / static_cast<double>(state.iterations()) / listed * 1e6 : 0;
  state.counters["messages"] = listed;
  fs::remove_all(root);
}
BENCHMARK(BM_OpenUnderProgressWindow)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(bench::Iterations(3));

}  // namespace
