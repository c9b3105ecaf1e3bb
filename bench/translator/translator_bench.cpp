// Import plus export of a large set through the translators, against a plain read plus
// write of the same files by the set library in the same run. The set's records are spread
// over the field-list tables built so far; the Document already holds the rows they name.
// Counters: rows/s of the translators, and the ratio of their time to the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Orin/ClassicSet/LegacyConfiguration.h"
#include "Orin/ClassicSet/test/TempFolder.h"
#include "Orin/TableModel/core/Document.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/describe/Description.h"

namespace fs = std::filesystem;
using namespace orin::translator;

namespace {

fs::path SourceRoot() {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(CORVANE_SOURCE_ROOT);
}

// A set folder (the sample's required tables) whose field-list tables hold `records`
// records between them, and its common folder.
void BuildSet(const fs::path& root, int32_t records) {
  const fs::path sample = SourceRoot() / "examples" / "sets" / "STUDIO";
  const fs::path set = root / "BIG";
  fs::create_directories(set);
  fs::create_directories(root / "common");
  for (const char* f : {"networkd", "sb_portp", "sw_descr"})
    fs::copy_file(sample / f, set / f);
  orin::classic::LegacyConfiguration legacy;
  const auto tables = describe::Descriptions();
  for (int32_t i = 0; i < records; ++i) {
    const auto* d = tables[static_cast<size_t>(i) % tables.size()];
    auto record = legacy.table(d->legacy)->createRecord(0);
    char text[16];
    std::snprintf(text, sizeof text, "%06d", i % 1000000);
    for (const auto& f : d->fields)
      record.setField(f.field, orin::classic::Value(std::string(text)));
    if (d->legacy == orin::classic::LegacyTable::Password)
      record.setField("Level", orin::classic::Value(int32_t{i % 99 + 1}));
  }
  for (const auto* d : tables) {
    const auto& spec = orin::classic::singleTableSpec(d->legacy);
    const fs::path file = d->legacy == orin::classic::LegacyTable::Password ? root / "common" / "password"
                                                                            : set / std::string(spec.file);
    if (!legacy.table(d->legacy)->save(file))
      std::fprintf(stderr, "bench_translator: cannot write %s\n", file.c_str());
  }
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportExport(benchmark::State& state) {
  const auto records = static_cast<int32_t>(state.range(0));
  orin::classic::testing::TempFolder folder;
  BuildSet(folder.path(), records);
  const fs::path set = folder / "BIG";
  double translators = 0, baseline = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    baseline += Seconds([&] {
      orin::classic::LegacyConfiguration legacy;
      (void)legacy.load(set);
      (void)legacy.save(folder / "PLAIN");
    });
    translators += Seconds([&] {
      auto document = orin::model::Document::Create();
      orin::model::ProcessListener listener;
      bool cancel = false;
      auto manager = TranslationManager::Create();
      manager->Import(document, set, listener, cancel);
      manager->Export(document, folder / "OUT", set, listener, cancel);
      int16_t veto = 0;
      document->Shutdown(veto);
    });
    ++runs;
  }
  state.counters["rows/s"] = static_cast<double>(records) * static_cast<double>(runs) / translators;
  state.counters["us/row"] = translators / static_cast<double>(runs) / static_cast<double>(records) * 1e6;
  state.counters["ratio"] = translators / baseline;
}

}  // namespace

BENCHMARK(BM_ImportExport)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
