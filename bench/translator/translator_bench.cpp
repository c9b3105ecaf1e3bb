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
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/fixtures/MachineFixture.h"
#include "Orin/TableModel/fixtures/StatusFixture.h"
#include "Orin/Translator/FieldsTranslator.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/describe/Description.h"

namespace fs = std::filesystem;
using namespace orin::translator;

namespace {

fs::path SourceRoot() {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(CORVANE_SOURCE_ROOT);
}

// A name the status fixture's rows carry, for each referenced column; a counter otherwise.
orin::classic::Value FieldValue(std::string_view field, int32_t i) {
  if (field == "Switcher")
    return orin::classic::Value("MCR");
  if (field == "Output")
    return orin::classic::Value(i % 2 ? "TX1" : "MON1");
  if (field == "Input")
    return orin::classic::Value(i % 2 ? "CAM1" : "CAM2");
  if (field == "Board")
    return orin::classic::Value(i % 2 ? "LX1" : "PL1");
  if (field == "Type")
    return orin::classic::Value("S");
  if (field == "Baud rate")
    return orin::classic::Value("38.4");
  if (field == "Name")
    return orin::classic::Value("CAM1TAL");
  if (field == "Device")
    return orin::classic::Value(i % 2 ? "DXCPNL1" : "MCX");
  if (field == "Video mode")
    return orin::classic::Value("VC8");
  if (field == "Level" || field == "PLInput" || field == "Relay" || field == "Code" || field == "PLOutput" ||
      field == "Polling number")
    return orin::classic::Value(int32_t{i % 99 + 1});
  char text[16];
  std::snprintf(text, sizeof text, "%06d", i % 1000000);
  return orin::classic::Value(std::string(text));
}

// A set folder (the sample's required tables) whose field-list tables hold `records`
// records between them, and its common folder.
void BuildSet(const fs::path& root, int32_t records) {
  const fs::path sample = SourceRoot() / "examples" / "sets" / "STUDIO";
  const fs::path set = root / "BIG";
  fs::create_directories(set);
  fs::create_directories(root / "common");
  for (const char* f : {"networkd", "sb_portp", "sw_descr"}) fs::copy_file(sample / f, set / f);
  orin::classic::LegacyConfiguration legacy;
  const auto tables = describe::Descriptions();
  for (int32_t i = 0; i < records; ++i) {
    const auto* d = tables[static_cast<size_t>(i) % tables.size()];
    auto record = legacy.table(d->legacy)->createRecord(0);
    for (const auto& f : d->fields) record.setField(f.field, FieldValue(f.field, i));
  }
  for (const auto* d : tables) {
    const auto& spec = orin::classic::singleTableSpec(d->legacy);
    const fs::path file =
        d->legacy == orin::classic::LegacyTable::Password ? root / "common" / "password" : set / std::string(spec.file);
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
    // The Document already holds the rows the records name; only the field lists run.
    auto document = orin::model::Document::Create();
    orin::model::fixtures::FillStatus(*document);
    orin::model::fixtures::FillNamedDevices(*document);
    for (const auto* d : describe::Descriptions()) {
      auto table = document->Table(d->table);
      for (const auto& row : table->Rows()) table->DeleteRow(row, orin::model::EVENTSOURCE_APPLICATION);
    }
    orin::model::ProcessListener listener;
    int64_t messages = 0;
    auto counted = listener.OnMessage.Connect(
        [&](const std::string&, orin::model::Message_Types, const orin::model::RowPtr&) { ++messages; });
    bool cancel = false;
    translators += Seconds([&] {
      orin::classic::LegacyConfiguration in, out;
      (void)in.load(set);
      TranslationRun importing(document, in, listener, cancel);
      TranslationRun exporting(document, out, listener, cancel);
      for (const auto* d : describe::Descriptions())
        FieldsTranslator::Build(*d, *document)->Import(*document, in, importing);
      for (const auto* d : describe::Descriptions())
        FieldsTranslator::Build(*d, *document)->Export(out, *document, exporting);
      (void)out.save(folder / "OUT");
    });
    if (messages != 0)
      state.SkipWithError("the import sent messages");
    int16_t veto = 0;
    document->Shutdown(veto);
    ++runs;
  }
  state.counters["rows/s"] = static_cast<double>(records) * static_cast<double>(runs) / translators;
  state.counters["us/row"] = translators / static_cast<double>(runs) / static_cast<double>(records) * 1e6;
  state.counters["ratio"] = translators / baseline;
}

}  // namespace

BENCHMARK(BM_ImportExport)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
