// Import plus export of a large set through the translators, against a plain read plus
// write of the same files by the set library in the same run. The set's records are spread
// over the field-list tables built so far; the Document already holds the rows they name.
// Counters: rows/s of the translators, and the ratio of their time to the baseline's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/test/TempFolder.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/enums/EnumerationMapBuilder.h"
#include "Orin/TableModel/fixtures/FacilityFixture.h"
#include "Orin/TableModel/fixtures/MachineFixture.h"
#include "Orin/TableModel/fixtures/StatusFixture.h"
#include "Orin/Translator/FieldsTranslator.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/describe/Description.h"
#include "Orin/Translator/modConverters.h"
#include "bench/smoke.h"

namespace fs = std::filesystem;
using namespace orin::translator;

namespace {

// The field lists: descriptions that are data only (no code beside them).
std::vector<const describe::Description*> FieldLists() {
  std::vector<const describe::Description*> lists;
  for (const auto* d : describe::Descriptions()) {
    const bool code = std::any_of(d->fields.begin(), d->fields.end(), [](const auto& f) { return f.code != nullptr; });
    if (!d->hooks && !code && d->matching == describe::Matching::Append)
      lists.push_back(d);
  }
  return lists;
}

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
  if (field == "Board" || field == "CP Name")
    return orin::classic::Value(i % 2 ? "LX1" : "PL1");
  if (field == "MCS Name")
    return orin::classic::Value(std::string());  // the fixture has no master control channel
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
  const auto tables = FieldLists();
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

// This thread's CPU seconds (user and system) spent in `work`: the translators and the plain
// read and write run in this thread, and a busy machine does not inflate the figure.
double Seconds(const std::function<void()>& work) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  work();
  return now() - start;
}

// The baseline of the import-and-export cases: the set library's plain read of the set folder and its write
// into `out`, in this thread's CPU seconds.
double PlainReadAndWrite(const fs::path& set, const fs::path& out) {
  return Seconds([&] {
    orin::classic::LegacyConfiguration legacy;
    (void)legacy.load(set);
    (void)legacy.save(out);
  });
}

// The set library's plain read of the set folder alone, in this thread's CPU seconds: the
// baseline of an import, which reads and writes nothing back.
double PlainRead(const fs::path& set) {
  return Seconds([&] {
    orin::classic::LegacyConfiguration legacy;
    (void)legacy.load(set);
  });
}

void BM_ImportExport(benchmark::State& state) {
  const auto records = static_cast<int32_t>(state.range(0));
  orin::classic::testing::TempFolder folder;
  BuildSet(folder.path(), records);
  const fs::path set = folder / "BIG";
  double translators = 0, baseline = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    baseline += PlainReadAndWrite(set, folder / "PLAIN");
    // The Document already holds the rows the records name; only the field lists run.
    auto document = orin::model::Document::Create();
    orin::model::fixtures::FillStatus(*document);
    orin::model::fixtures::FillNamedDevices(*document);
    for (const auto* d : FieldLists()) {
      auto table = document->Table(d->table);
      for (const auto& row : table->Rows()) table->DeleteRow(row, orin::model::EVENTSOURCE_APPLICATION);
    }
    orin::model::ProcessListener listener;
    int64_t messages = 0;
    std::string firstMessage;
    auto counted = listener.OnMessage.Connect(
        [&](const std::string& text, orin::model::Message_Types, const orin::model::RowPtr&) {
          if (messages++ == 0)
            firstMessage = text;
        });
    bool cancel = false;
    translators += Seconds([&] {
      orin::classic::LegacyConfiguration in, out;
      (void)in.load(set);
      TranslationRun importing(document, in, listener, cancel);
      TranslationRun exporting(document, out, listener, cancel);
      for (const auto* d : FieldLists()) FieldsTranslator::Build(*d, *document)->Import(*document, in, importing);
      for (const auto* d : FieldLists()) FieldsTranslator::Build(*d, *document)->Export(out, *document, exporting);
      (void)out.save(folder / "OUT");
    });
    if (messages != 0) {
      std::fprintf(stderr, "import message: %s (%lld)\n", firstMessage.c_str(), static_cast<long long>(messages));
      state.SkipWithError("the import sent messages");
    }
    int16_t veto = 0;
    document->Shutdown(veto);
    ++runs;
  }
  state.counters["rows/s"] = static_cast<double>(records) * static_cast<double>(runs) / translators;
  state.counters["us/row"] = translators / static_cast<double>(runs) / static_cast<double>(records) * 1e6;
  state.counters["ratio"] = translators / baseline;
}

// --- the router system's own tables ---

std::string Name(const char* prefix, int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%05d", prefix, n);
  return text;
}

std::string Cell(int32_t n, const char* suffix = "") {
  char text[16];
  std::snprintf(text, sizeof text, "%03d%s", n % 1000, suffix);
  return text;
}

// A set of `percent` of 500 boards, 8 switchers with 3,000 inputs and 1,000 outputs each
// on 16 levels, 1,000 tie-line groups and 2,000 moved lines. Answers the number of rows.
int64_t BuildRouterSet(const fs::path& set, int32_t percent) {
  using orin::classic::LegacyTable;
  using orin::classic::LegacyTables;
  const auto scaled = [percent](int32_t n) { return std::max(1, n * percent / 100); };
  const int32_t boards = scaled(500), inputs = scaled(3000), outputs = scaled(1000), groups = scaled(1000),
                lines = scaled(2000);
  constexpr int32_t kSwitchers = 8, kLevels = 16;
  orin::classic::LegacyConfiguration legacy;
  int64_t rows = 0;
  const char* types[] = {"RV", "SB", "LX", "CP", "PC"};
  for (int32_t b = 0; b < boards; ++b) {
    const char* type = types[b % 5];
    auto r = legacy.table(LegacyTable::NetworkDescription)->createRecord(0);
    r.setField("Board", Name("B", b));
    r.setField("Type", type);
    char address[16];
    std::snprintf(address, sizeof address, "0000%08X", 0x0A000000 + b);
    r.setField("Address", std::string(address));
    ++rows;
    if (std::string_view(type) != "CP") {
      auto serial = legacy.table(LegacyTable::SerialProtocol)->createRecord(0);
      serial.setField("Name", Name("B", b));
      for (int32_t pair = 1; pair <= 8; ++pair) {
        const std::string suffix = " " + std::to_string(2 * pair - 1) + "/" + std::to_string(2 * pair);
        serial.setField("Baud" + suffix, "UND");
        serial.setField("Protocol" + suffix, "UND");
      }
      ++rows;
    }
    if (std::string_view(type) == "RV" || std::string_view(type) == "SB") {
      legacy.table(LegacyTable::TimeStandard)->createRecord(0).setField("Board", Name("B", b));
      ++rows;
    }
  }
  for (int32_t s = 0; s < kSwitchers; ++s)
    for (int32_t l = 0; l < kLevels; ++l) {
      auto r = legacy.table(LegacyTable::SwitcherDescription)->createRecord(0);
      r.setField("Switcher", Name("S", s));
      r.setField("Name", Name("L", l));
      r.setField("M Board", Name("B", 0));
      r.setField("Inputs", inputs);
      r.setField("Outputs", outputs);
      r.setField("Physical level", l + 1);
      ++rows;
    }
  // Group g ends on switcher g % 8, level (g / 8) % 16.
  for (int32_t g = 0; g < groups; ++g) {
    auto r = legacy.table(LegacyTable::PathFinding)->createRecord(0);
    r.setField("Source switcher", Name("S", (g + 1) % kSwitchers));
    r.setField("Source level", Name("L", (g / kSwitchers) % kLevels));
    r.setField("Destination switcher", Name("S", g % kSwitchers));
    r.setField("Destination level", Name("L", (g / kSwitchers) % kLevels));
    r.setField("Physical output", g % 999 + 1);
    r.setField("Physical input", g % 999 + 1);
    r.setField("Count", 1);
    legacy.table(LegacyTable::PathFindingName)->createRecord(0).setField("Name", Name("G", g));
    ++rows;
  }
  for (int32_t n = 0; n < lines; ++n) {
    auto r = legacy.table(LegacyTable::NonSequentialPathFinding)->createRecord(0);
    r.setField("Group", n % groups);
    r.setField("Line", n % 999 + 1);
    r.setField("Physical output", n % 999 + 1);
    r.setField("Physical input", n % 999 + 1);
    ++rows;
  }
  for (int32_t s = 0; s < kSwitchers; ++s) {
    auto* in = legacy.tables(LegacyTables::SwitcherInputs)->createTable(Name("S", s));
    auto* out = legacy.tables(LegacyTables::SwitcherOutputs)->createTable(Name("S", s));
    for (int32_t l = 0; l < kLevels; ++l) {
      in->addExtraField(Name("L", l));
      out->addExtraField(Name("L", l));
    }
    for (int32_t i = 0; i < inputs; ++i) {
      auto r = in->createRecord(0);
      r.setField("Name", Name("I", i));
      for (int32_t l = 0; l < kLevels; ++l) {
        // Every hundredth cell names a group that ends on this level, when there is one.
        const int32_t group = (l * kSwitchers + s);
        r.setField(Name("L", l), i % 100 == 0 && group < groups ? Cell(group, "G") : Cell(i + 1));
      }
      ++rows;
    }
    for (int32_t o = 0; o < outputs; ++o) {
      auto r = out->createRecord(0);
      r.setField("Name", Name("O", o));
      r.setField("Board type", "-");
      for (int32_t l = 0; l < kLevels; ++l) r.setField(Name("L", l), Cell(o + 1));
      ++rows;
    }
  }
  if (const auto status = legacy.save(set); !status)
    std::fprintf(stderr, "bench_translator: cannot write %s: %s\n", set.c_str(), status.reason.c_str());
  return rows;
}

void BM_RouterTables(benchmark::State& state) {
  orin::classic::testing::TempFolder folder;
  const fs::path set = folder / "ROUTER";
  fs::create_directories(folder / "common");
  const int64_t rows = BuildRouterSet(set, static_cast<int32_t>(state.range(0)));
  const int32_t types[] = {TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_SERIALPORTS,       TRANSLATOR_SWITCHERDESCRIPTION,
                           TRANSLATOR_PATHFINDING,        TRANSLATOR_NONSEQPATHFINDING, TRANSLATOR_SWITCHERINPUTS,
                           TRANSLATOR_SWITCHEROUTPUTS,    TRANSLATOR_TIMESTANDARD};
  double translators = 0, baseline = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    baseline += PlainReadAndWrite(set, folder / "PLAIN");
    auto document = orin::model::Document::Create();
    orin::model::ProcessListener listener;
    int64_t messages = 0;
    std::string first;
    auto counted = listener.OnMessage.Connect(
        [&](const std::string& text, orin::model::Message_Types, const orin::model::RowPtr&) {
          if (messages++ == 0)
            first = text;
        });
    bool cancel = false;
    TranslatorFactory factory;
    translators += Seconds([&] {
      orin::classic::LegacyConfiguration in, out;
      (void)in.load(set);
      TranslationRun importing(document, in, listener, cancel);
      TranslationRun exporting(document, out, listener, cancel);
      for (int32_t type : types) factory.Create(type, *document)->Import(*document, in, importing);
      for (int32_t type : types) factory.Create(type, *document)->Export(out, *document, exporting);
      (void)out.save(folder / "OUT");
    });
    if (messages != 0)
      state.SkipWithError(("the import sent messages: " + first).c_str());
    int16_t veto = 0;
    document->Shutdown(veto);
    ++runs;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rows/s"] = static_cast<double>(rows) * static_cast<double>(runs) / translators;
  state.counters["us/row"] = translators / static_cast<double>(runs) / static_cast<double>(rows) * 1e6;
  state.counters["ratio"] = translators / baseline;
}

// --- the control panels' tables ---

void Add(orin::classic::Table& table, std::initializer_list<std::pair<const char*, orin::classic::Value>> fields) {
  auto r = table.createRecord(0);
  for (const auto& [field, value] : fields) r.setField(field, value);
}

// A set of `percent` of 200 input and 200 output sets of 100 rows over 40 category sets, 50
// level, 100 override and 100 sequence sets, 2,000 panel devices, 1,000 machine-control
// entries and 1,000 tally dependencies, with the boards, levels and logical rows they name.
// Answers the number of rows of these tables.
int64_t BuildPanelSet(const fs::path& set, int32_t percent) {
  using orin::classic::LegacyTable;
  using orin::classic::LegacyTables;
  const auto scaled = [percent](int32_t n) { return std::max(1, n * percent / 100); };
  const int32_t inputSets = scaled(200), outputSets = scaled(200), categorySets = std::max(2, scaled(40)),
                levelSets = scaled(50), overrides = scaled(100), sequences = scaled(100), panels = scaled(2000),
                machines = scaled(1000), dependencies = scaled(1000);
  constexpr int32_t kRows = 100, kBoards = 20, kLevels = 5, kTallies = 250;
  orin::classic::LegacyConfiguration legacy;
  int64_t rows = 0;
  for (int32_t b = 0; b < kBoards; ++b)
    Add(*legacy.table(LegacyTable::NetworkDescription), {{"Board", Name("B", b)}, {"Type", "SB"}});
  for (int32_t l = 0; l < kLevels; ++l)
    Add(*legacy.table(LegacyTable::SwitcherDescription), {{"Switcher", "S"}, {"Name", Name("L", l)}});
  auto* inputs = legacy.tables(LegacyTables::SwitcherInputs)->createTable("S");
  auto* outputs = legacy.tables(LegacyTables::SwitcherOutputs)->createTable("S");
  for (int32_t i = 0; i < kRows; ++i) {
    Add(*inputs, {{"Name", Name("I", i)}});
    Add(*outputs, {{"Name", Name("O", i)}, {"Board type", "-"}});
  }
  for (int32_t c = 0; c < categorySets; ++c) {
    auto* t = legacy.tables(LegacyTables::CategorySets)->createTable(Name("C", c));
    t->setTrait("InOut", c % 2 ? "O" : "I");
    t->setTrait("Set type", "cp6100");
    for (int32_t k = 0; k < 20; ++k) Add(*t, {{"Mnemonic", Name("K", k)}});
    rows += 20;
  }
  for (int32_t n = 0; n < levelSets; ++n) {
    auto* t = legacy.tables(LegacyTables::LevelSets)->createTable(Name("LS", n));
    t->setTrait("Set type", "cp6100");
    for (int32_t l = 0; l < kLevels; ++l)
      Add(*t, {{"Mnemonic", Name("V", l)}, {"Switcher", "S"}, {"Name", Name("L", l)}, {"Switch", true}});
    rows += kLevels;
  }
  for (int32_t n = 0; n < inputSets + outputSets; ++n) {
    const bool input = n < inputSets;
    auto* t = legacy.tables(input ? LegacyTables::InputSets : LegacyTables::OutputSets)
                  ->createTable(Name(input ? "IS" : "OS", n), std::string_view("cp6100"));
    t->setTrait("Set type", "cp6100");
    t->setTrait("Category set", Name("C", (n * 2 + (input ? 0 : 1)) % categorySets));
    for (int32_t i = 0; i < kRows; ++i) {
      if (input)
        Add(*t, {{"Category", i % 20}, {"Entry", i}, {"Mnemonic", Name("M", i)}, {"Input", Name("I", i)}});
      else
        Add(*t, {{"Category", i % 20},
                 {"Entry", i},
                 {"Mnemonic", Name("M", i)},
                 {"Output", Name("O", i)},
                 {"Level set", Name("LS", i % levelSets)},
                 {"Button", i % 99 + 1}});
    }
    rows += kRows;
  }
  for (int32_t n = 0; n < overrides + sequences; ++n) {
    const bool over = n < overrides;
    auto* t = legacy.tables(over ? LegacyTables::OverrideSets : LegacyTables::SequenceSets)
                  ->createTable(Name(over ? "OV" : "SQ", n));
    t->setTrait("Set type", "cp6100");
    for (int32_t i = 0; i < 10; ++i) {
      if (over)
        Add(*t, {{"Mnemonic", Name("M", i)}, {"Input", Name("I", i)}, {"Edit", true}, {"Levels", "YNYNY"}});
      else
        Add(*t, {{"Mnemonic", Name("M", i)}, {"Input", Name("I", i)}, {"Output", Name("O", i)}, {"Levels", "YYNNN"}});
    }
    rows += 10;
  }
  auto& devices = *legacy.table(LegacyTable::KPDDevice);
  for (int32_t p = 0; p < panels; ++p) {
    char address[8];
    std::snprintf(address, sizeof address, "%X", p % 4096);
    Add(devices, {{"Device Name", Name("P", p)},
                  {"Device Type", "CP-7100"},
                  {"Board", Name("B", p % kBoards)},
                  {"Port", p % 99 + 1},
                  {"Address", std::string(address)},
                  {"Input set", Name("IS", p % inputSets)},
                  {"Output set", Name("OS", inputSets + p % outputSets)},
                  {"Level set", Name("LS", p % levelSets)},
                  {"Override set", Name("OV", p % overrides)},
                  {"Sequence set", Name("SQ", overrides + p % sequences)}});
    ++rows;
  }
  for (int32_t t = 0; t < kTallies; ++t) {
    Add(devices, {{"Device Name", Name("T", t)}, {"Device Type", "TALLY_EX"}, {"Board", Name("B", t % kBoards)}});
    Add(devices, {{"Device Name", Name("Q", t)}, {"Device Type", "MI6140/T"}, {"Board", Name("B", t % kBoards)}});
    for (int32_t relay = 0; relay < 4; ++relay)
      Add(*legacy.table(LegacyTable::TallyRelay),
          {{"Name", Name("T", t)}, {"Relay", relay}, {"Input", Name("I", relay)}});
  }
  for (int32_t m = 0; m < machines; ++m) {
    char address[12];
    std::snprintf(address, sizeof address, "%04X", m);
    Add(*legacy.table(LegacyTable::MachineControl), {{"Device Name", Name("D", m)},
                                                     {"Device Type", "Sony Mch"},
                                                     {"Board", Name("B", m % kBoards)},
                                                     {"Port", m % 99 + 1},
                                                     {"Address", std::string(address)},
                                                     {"I/O", "In"},
                                                     {"Associated name", Name("I", m % kRows)}});
    ++rows;
  }
  for (int32_t d = 0; d < dependencies; ++d) {
    Add(*legacy.table(LegacyTable::TallyDependency), {{"Opto tally", Name("Q", d % kTallies)},
                                                      {"Opto", d % 8 + 1},
                                                      {"Switcher", Name("O", d % kRows)},
                                                      {"Dependent tally", Name("T", d % kTallies)},
                                                      {"Relay", (d / kTallies) % 4}});
    ++rows;
  }
  if (const auto status = legacy.save(set); !status)
    std::fprintf(stderr, "bench_translator: cannot write %s: %s\n", set.c_str(), status.reason.c_str());
  return rows;
}

void BM_PanelTables(benchmark::State& state) {
  orin::classic::testing::TempFolder folder;
  const fs::path set = folder / "PANELS";
  fs::create_directories(folder / "common");
  const int64_t rows = BuildPanelSet(set, static_cast<int32_t>(state.range(0)));
  double translators = 0, baseline = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    baseline += PlainReadAndWrite(set, folder / "PLAIN");
    auto document = orin::model::Document::Create();
    orin::model::ProcessListener listener;
    int64_t messages = 0;
    std::string first;
    auto counted = listener.OnMessage.Connect(
        [&](const std::string& text, orin::model::Message_Types, const orin::model::RowPtr&) {
          if (messages++ == 0)
            first = text;
        });
    bool cancel = false;
    TranslatorFactory factory;
    translators += Seconds([&] {
      orin::classic::LegacyConfiguration in, out;
      (void)in.load(set);
      TranslationRun importing(document, in, listener, cancel);
      TranslationRun exporting(document, out, listener, cancel);
      for (int32_t type = 0; type <= TRANSLATOR_TALLYDEPENDENCIES; ++type)
        factory.Create(type, *document)->Import(*document, in, importing);
      for (int32_t type = 0; type <= TRANSLATOR_TALLYDEPENDENCIES; ++type)
        factory.Create(type, *document)->Export(out, *document, exporting);
      (void)out.save(folder / "OUT");
    });
    if (messages != 0)
      state.SkipWithError(("the import sent messages: " + first).c_str());
    int16_t veto = 0;
    document->Shutdown(veto);
    ++runs;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rows/s"] = static_cast<double>(rows) * static_cast<double>(runs) / translators;
  state.counters["us/row"] = translators / static_cast<double>(runs) / static_cast<double>(rows) * 1e6;
  state.counters["ratio"] = translators / baseline;
}

// --- the whole set ---

// The `facility` fixture at `percent` of 50,000 rows, saved once through the translators into
// a scratch set folder; then the translators' import plus export of that folder against the
// set library's plain read plus write of the same files. Counters: the rows, rows/s and the
// per-row time of the translators (at full scale also against the quarter's), the ratio to
// the baseline, and the messages of a run (the small fixtures' planted cases).
void BM_WholeSet(benchmark::State& state) {
  constexpr int32_t kFullRows = 50'000;
  orin::classic::testing::TempFolder folder;
  const fs::path set = folder / "FACILITY";
  fs::create_directories(folder / "common");
  int64_t rows = 0;
  {
    auto document = orin::model::Document::Create();
    orin::model::fixtures::FillFacility(*document, kFullRows * static_cast<int32_t>(state.range(0)) / 100);
    rows = orin::model::fixtures::CountRows(*document);
    orin::model::ProcessListener listener;
    std::string first;
    auto reported = listener.OnMessage.Connect(
        [&](const std::string& text, orin::model::Message_Types, const orin::model::RowPtr&) {
          if (first.empty())
            first = text;
          std::fprintf(stderr, "saving: %s\n", text.c_str());
        });
    bool cancel = false;
    const bool saved = TranslationManager::Create()->Export(document, set, set, listener, cancel);
    int16_t veto = 0;
    document->Shutdown(veto);
    if (!saved) {
      state.SkipWithError(("the fixture could not be saved: " + first).c_str());
      for (auto _ : state) {
      }
      return;
    }
  }
  double translators = 0, baseline = 0;
  int64_t runs = 0, messages = 0;
  std::string first;
  bool failed = false;
  for (auto _ : state) {
    baseline += PlainReadAndWrite(set, folder / "PLAIN");
    auto document = orin::model::Document::Create();
    orin::model::ProcessListener listener;
    auto counted = listener.OnMessage.Connect(
        [&](const std::string& text, orin::model::Message_Types, const orin::model::RowPtr&) {
          if (messages++ == 0)
            first = text;
        });
    bool cancel = false;
    translators += Seconds([&] {
      auto manager = TranslationManager::Create();
      failed |= !manager->Import(document, set, listener, cancel);
      failed |= !manager->Export(document, folder / "OUT", set, listener, cancel);
    });
    int16_t veto = 0;
    document->Shutdown(veto);
    ++runs;
  }
  if (failed)
    state.SkipWithError(("the translators did not finish: " + first).c_str());
  else if (messages != 0)
    std::fprintf(stderr, "bench_translator: %lld messages, the first: %s\n", static_cast<long long>(messages),
                 first.c_str());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rows/s"] = static_cast<double>(rows) * static_cast<double>(runs) / translators;
  const double perRow = translators / static_cast<double>(runs) / static_cast<double>(rows) * 1e6;
  state.counters["us/row"] = perRow;
  // The per-row time against the quarter scale's, which runs first in the same process.
  static double quarterPerRow = 0;
  if (state.range(0) == 25)
    quarterPerRow = perRow;
  else if (quarterPerRow > 0)
    state.counters["vsQuarter"] = perRow / quarterPerRow;
  state.counters["ratio"] = translators / baseline;
  state.counters["messages"] = static_cast<double>(messages) / static_cast<double>(runs);
}

// The sample set folder (examples/sets/STUDIO and its common folder) imported whole into a new
// Document, as the editor opens a set, against the set library's plain read of the same files
// (an import writes none). Every import reads the process's one set of enumeration maps and shares one
// converter per map; `mapsOnceUs` is what building them costs (the maps, and a converter of
// each map for each case rule), which each import paid for itself before they were shared, and
// `vsMapsOnce` that cost against one import now.
void BM_SampleSetImport(benchmark::State& state) {
  orin::classic::testing::TempFolder folder;
  const fs::path sample = SourceRoot() / "examples" / "sets";
  fs::copy(sample / "STUDIO", folder / "STUDIO", fs::copy_options::recursive);
  fs::copy(sample / "common", folder / "common", fs::copy_options::recursive);
  const fs::path set = folder / "STUDIO";
  double translators = 0, baseline = 0;
  int64_t runs = 0;
  bool failed = false;
  for (auto _ : state) {
    baseline += PlainRead(set);
    orin::model::ProcessListener listener;
    bool cancel = false;
    std::shared_ptr<orin::model::Document> document;
    translators += Seconds([&] {
      document = orin::model::Document::Create();
      failed |= !TranslationManager::Create()->Import(document, set, listener, cancel);
      int16_t veto = 0;
      document->Shutdown(veto);
    });
    ++runs;
  }
  double once = 1e300;
  for (int round = 0; round < 5; ++round) {
    once = std::min(once, Seconds([] {
      const auto maps = orin::model::BuildEnumerationMaps();
      for (const auto& [id, map] : maps)
        for (bool caseSensitive : {false, true})
          benchmark::DoNotOptimize(CreateEnumerationConverter(*map, caseSensitive));
    }));
  }
  if (failed)
    state.SkipWithError("the sample set did not import");
  const double perImport = translators / static_cast<double>(runs);
  state.counters["importUs"] = perImport * 1e6;
  state.counters["ratio"] = translators / baseline;
  state.counters["mapsOnceUs"] = once * 1e6;
  state.counters["vsMapsOnce"] = once / perImport;
}

// The scales of the sized cases, in percent of the full set: a quarter, then the whole (a smoke
// run takes the quarter alone).
void QuarterAndFull(benchmark::internal::Benchmark* b) { bench::Sizes(b, {25, 100}); }

}  // namespace

// The sample set, imported whole.
BENCHMARK(BM_SampleSetImport)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(20));

// The argument is the scale in percent of the full whole set.
BENCHMARK(BM_WholeSet)->Apply(QuarterAndFull)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(2));

// The argument is the scale in percent of the full panel set.
BENCHMARK(BM_PanelTables)->Apply(QuarterAndFull)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(2));

// The argument is the scale in percent of the full router set.
BENCHMARK(BM_RouterTables)->Apply(QuarterAndFull)->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(2));

BENCHMARK(BM_ImportExport)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::Sizes(b, {25000, 100000}); })
    ->Unit(benchmark::kMillisecond)->Iterations(bench::Iterations(3));
