// orin-model: lists, describes, fills and validates the tables of the
// configuration object model from the command line.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMapBuilder.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/fixtures/PathFindingFixture.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/tools/MachineScenario.h"
#include "Orin/tools/MasterControlScenario.h"
#include "Orin/tools/ModelText.h"
#include "Orin/tools/PanelScenario.h"
#include "Orin/tools/PanelSetScenario.h"
#include "Orin/tools/StatusScenario.h"
#include "cli/program.h"

using namespace orin::model;

namespace {

constexpr const char* kProgram = "orin-model";

constexpr const char* kUsage =
    "usage: orin-model COMMAND [OPTIONS]\n"
    "  tables                                     every table type: number, classes, kind, built or not\n"
    "  describe TYPE                              columns, criteria, validation steps and hooks of a type\n"
    "  fixtures                                   the named documents that show and validate use\n"
    "  show --fixture NAME [--table TYPE]         the rows of a fixture's tables\n"
    "  validate --fixture NAME [--events] [--table TYPE] [--rows N]\n"
    "                                             the findings of a fixture's tables (exit 1 with findings);\n"
    "                                             --events prints every Document event while it is built\n"
    "  validate --set FOLDER [--table TYPE]       the same for a set folder imported through the translators\n"
    "  maps [--id N]                              the enumeration maps: items in order (value, table text,\n"
    "                                             export text) and the defaults\n"
    "  defaults --in|--out TYPE                   the default category set of a panel input or output set type\n"
    "  scenario NAME                              a scripted demonstration (boards, switchers, switcher-io,\n"
    "                                             panel-sets, panels, pathfinding, status, mastercontrol,\n"
    "                                             machines, mc-sets, mc-system)\n"
    "  --help, -h                                 this text\n"
    "  --version                                  the program's version\n"
    "TYPE is a table type's number or name (12, DelegationGroups).\n";

int Usage(const std::string& error) {
  std::cerr << kProgram << ": " << error << "\n" << kUsage;
  return 2;
}

struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // --fixture, --table, --rows
  bool events = false;
};

std::optional<Options> Parse(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--events") {
      o.events = true;
    } else if (a == "--fixture" || a == "--set" || a == "--table" || a == "--rows" || a == "--id" || a == "--in" ||
               a == "--out") {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return std::nullopt;
      }
      o.values[a] = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

int Tables() {
  const auto& catalog = TableCatalog::Standard();
  int built = 0;
  for (int32_t t = TABLE_FIRSTSINGLETON; t < TABLE_END; ++t) {
    const std::string table = tools::TableClassName(t);
    const std::string row = table.substr(0, table.size() - 5) + "Row";
    const bool has = catalog.Has(t);
    built += has;
    std::printf("%2d  %-24s %-28s %-26s %-10s %s\n", t, TableTypeString(t).c_str(), table.c_str(), row.c_str(),
                IsMultiTableType(t) ? "named set" : "single", has ? "built" : "not yet built");
  }
  std::printf("%d of %d table types built\n", built, TABLE_END - 1);
  return 0;
}

int Describe(const Options& o) {
  if (o.positional.size() != 1)
    return Usage("describe needs one TYPE");
  const TableTypes type = tools::ParseTableType(o.positional[0]);
  if (type == TABLE_NONE)
    return Usage("no table type " + o.positional[0]);
  const TableDescription* d = TableCatalog::Standard().Description(type);
  if (!d) {
    std::cout << type << " " << TableTypeString(type) << ": " << tools::TableClassName(type) << " is not yet built\n";
    return 0;
  }
  std::cout << tools::DescribeTable(*d);
  return 0;
}

int Fixtures() {
  for (const auto& f : fixtures::All())
    std::printf("%-10s %s\n", std::string(f.name).c_str(), std::string(f.summary).c_str());
  return 0;
}

// Every table of the Document that has rows or is a named set, in type order.
std::vector<TablePtr> TablesOf(Document& doc, TableTypes only) {
  std::vector<TablePtr> tables;
  for (int32_t t = TABLE_FIRSTSINGLETON; t < TABLE_END; ++t) {
    if ((only != TABLE_NONE && t != only) || !doc.Catalog().Has(t))
      continue;
    if (IsSingleTableType(t)) {
      auto table = doc.Table(t);
      if (table && (table->Count() > 0 || only != TABLE_NONE))
        tables.push_back(table);
      continue;
    }
    for (const auto& name : doc.TableNames(t).value_or(std::vector<std::string>{})) {
      if (auto table = doc.Table(t, Value(name)))
        tables.push_back(table);
    }
  }
  return tables;
}

struct Built {
  std::shared_ptr<Document> document;
  ~Built() {
    int16_t cancel = 0;
    if (document)
      document->Shutdown(cancel);
  }
};

// The rows or the findings of the tables of a set folder imported through the translators.
int ShowOrValidateSet(const Options& o, const std::string& folder, bool validate) {
  TableTypes only = TABLE_NONE;
  if (auto t = o.values.find("--table"); t != o.values.end()) {
    only = tools::ParseTableType(t->second);
    if (only == TABLE_NONE)
      return Usage("no table " + t->second);
  }
  if (!std::filesystem::is_directory(folder)) {
    std::cerr << kProgram << ": no such folder: " << folder << "\n";
    return 1;
  }
  Built built{Document::Create()};
  orin::model::ProcessListener listener;
  auto printed = listener.OnMessage.Connect([](const std::string& text, Message_Types type, const RowPtr&) {
    if (type != Message_Information)
      std::cout << (type == Message_Error ? "import error: " : "import warning: ") << text << "\n";
  });
  bool cancel = false;
  const bool imported =
      orin::translator::TranslationManager::Create()->Import(built.document, folder, listener, cancel);
  if (!validate) {
    for (const auto& table : TablesOf(*built.document, only)) std::cout << tools::ShowTable(table);
    return imported ? 0 : 1;
  }
  size_t count = 0;
  std::cout << "findings:\n";
  for (const auto& table : TablesOf(*built.document, only)) {
    for (const auto& finding : table->Validate()) {
      std::cout << "  " << tools::FindingText(finding) << "\n";
      ++count;
    }
  }
  std::cout << count << " finding(s)\n";
  return imported && count == 0 ? 0 : 1;
}

int ShowOrValidate(const Options& o, bool validate) {
  if (!o.positional.empty())
    return Usage("unexpected argument " + o.positional[0]);
  if (auto set = o.values.find("--set"); set != o.values.end()) {
    if (o.values.contains("--fixture"))
      return Usage("--set and --fixture exclude each other");
    return ShowOrValidateSet(o, set->second, validate);
  }
  auto name = o.values.find("--fixture");
  if (name == o.values.end())
    return Usage("--fixture NAME or --set FOLDER is required");
  const fixtures::Fixture* fixture = fixtures::Find(name->second);
  if (!fixture)
    return Usage("no fixture " + name->second);
  TableTypes only = TABLE_NONE;
  if (auto t = o.values.find("--table"); t != o.values.end()) {
    only = tools::ParseTableType(t->second);
    if (only == TABLE_NONE || !fixture->catalog().Has(only))
      return Usage("no table " + t->second + " in fixture " + name->second);
  }
  fixtures::FixtureOptions options;
  if (auto r = o.values.find("--rows"); r != o.values.end()) {
    try {
      size_t used = 0;
      options.rows = std::stoi(r->second, &used);
      if (used != r->second.size() || options.rows < 0)
        throw std::invalid_argument("rows");
    } catch (const std::exception&) {
      return Usage("--rows needs a number of rows");
    }
  }

  Built built{Document::Create(fixture->catalog())};
  {
    std::optional<fixtures::EventLog> events;
    if (o.events) {
      std::cout << "events while the fixture is built:\n";
      events.emplace(*built.document, [](const std::string& e) { std::cout << "  " << e << "\n"; });
    }
    fixture->fill(*built.document, options);
  }
  if (!validate) {
    for (const auto& table : TablesOf(*built.document, only)) std::cout << tools::ShowTable(table);
    return 0;
  }
  size_t count = 0;
  std::cout << "findings:\n";
  for (const auto& table : TablesOf(*built.document, only)) {
    for (const auto& finding : table->Validate()) {
      std::cout << "  " << tools::FindingText(finding) << "\n";
      ++count;
    }
  }
  std::cout << count << " finding(s)\n";
  return count == 0 ? 0 : 1;
}

// A whole number given as an option's value; nullopt when it is none.
std::optional<int32_t> Number(const std::string& text) {
  try {
    size_t used = 0;
    const long n = std::stol(text, &used);
    if (used != text.size() || n < INT32_MIN || n > INT32_MAX)
      return std::nullopt;
    return static_cast<int32_t>(n);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void PrintMap(int32_t id, const EnumerationMap& map) {
  std::printf("%d %s: %d items; default export \"%s\", default import %d, default value %d\n", id,
              std::string(EnumerationMapName(id)).c_str(), map.Count(), map.DefaultExport().c_str(),
              map.DefaultImport(), map.DefaultValue());
  for (const auto& item : map.Items())
    std::printf("  %6d  \"%s\"  \"%s\"\n", item->EnumeratedValue, item->TableText.c_str(), item->ExportValue.c_str());
}

int Maps(const Options& o) {
  if (!o.positional.empty() || o.values.size() > 1 || (o.values.size() == 1 && !o.values.count("--id")))
    return Usage("maps takes only --id N");
  Built built{Document::Create()};
  if (auto id = o.values.find("--id"); id != o.values.end()) {
    auto n = Number(id->second);
    if (!n || *n < 0 || *n >= ENUM_END)
      return Usage("no map " + id->second);
    PrintMap(*n, *built.document->EnumerationMap(*n));
    return 0;
  }
  for (int32_t n = 0; n < ENUM_END; ++n) PrintMap(n, *built.document->EnumerationMap(n));
  return 0;
}

int Defaults(const Options& o) {
  const bool in = o.values.count("--in") > 0;
  if (!o.positional.empty() || o.values.size() != 1 || (!in && !o.values.count("--out")))
    return Usage("defaults needs --in TYPE or --out TYPE");
  const std::string& text = o.values.begin()->second;
  auto type = Number(text);
  if (!type)
    return Usage("no panel set type " + text);
  Built built{Document::Create()};
  auto& doc = *built.document;
  auto set = in ? doc.DefaultInputCategorySet(*type) : doc.DefaultOutputCategorySet(*type);
  const auto setTypes = doc.EnumerationMap(in ? ENUM_INPSET_CPTYPES : ENUM_OUTSET_CPTYPES);
  const auto typeItem = setTypes->ItemOf(*type);
  const std::string typeName = typeItem ? typeItem->TableText : "type " + text;
  if (!set) {
    std::printf("%s %s has no default category set\n", in ? "input" : "output", typeName.c_str());
    return 0;
  }
  const auto categoryType = doc.EnumerationMap(ENUM_CATSET_CPTYPES)->ItemOf(CLong(set->GetValue(1)));
  std::printf("default %s category set of %s (%s): %d categories\n", in ? "input" : "output", typeName.c_str(),
              categoryType ? categoryType->TableText.c_str() : "?", set->Count());
  int n = 0;
  for (const auto& row : set->Rows()) std::printf("  %3d  %s\n", ++n, row->Name().c_str());
  return 0;
}

void PrintSerialTable(Document& doc) {
  std::printf("  serial protocol table (board: protocol/baud rate of pairs 1-8):\n");
  for (const auto& row : doc.Table(TABLE_SERIALPROTOCOL)->Rows()) {
    std::printf("    %-6s", row->Name().c_str());
    for (int32_t pair = 1; pair <= 8; ++pair)
      std::printf(" %d/%d", CLong(row->GetValue(pair)), CLong(row->GetValue(pair + 8)));
    std::printf("\n");
  }
}

// Boards added, inserted, retyped and deleted, with the rows the smart edit keeps for them.
int BoardsScenario() {
  Built built{Document::Create()};
  auto& doc = *built.document;
  fixtures::EventLog events(doc, [](const std::string& e) {
    if (e.rfind("Row", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  auto boards = doc.Table(TABLE_NETWORKDESCRIPTION);
  auto add = [&](const std::string& name, int32_t type, const char* address, const RowPtr& before = nullptr) {
    auto row = boards->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, name);
    row->SetValue(NETDESC_PROP_TYPE, type);
    row->SetValue(NETDESC_PROP_ADDRESS, address);
    boards->AddRow(row, EVENTSOURCE_APPLICATION, before);
    return row;
  };
  auto step = [&](const std::string& what) { std::printf("%s\n", what.c_str()); };
  step("add RV1 (RV)");
  add("RV1", NETDESC_TYPE_RV, "00a0b1c2d301");
  PrintSerialTable(doc);
  step("add LX1 (LX)");
  auto lx = add("LX1", NETDESC_TYPE_LX, "00a0b1c2d302");
  PrintSerialTable(doc);
  step("add CP1 (CP)");
  auto cp = add("CP1", NETDESC_TYPE_CP, "00a0b1c2d303");
  PrintSerialTable(doc);
  step("add SI1 (SI)");
  auto si = add("SI1", NETDESC_TYPE_SI, "00a0b1c2d304");
  PrintSerialTable(doc);
  step("insert PC1 (PC) after LX1");
  add("PC1", NETDESC_TYPE_PC, "10.0.0.1", cp);
  PrintSerialTable(doc);
  step("retype LX1 to SI");
  lx->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_SI});
  lx->Update(EVENTSOURCE_APPLICATION);
  PrintSerialTable(doc);
  step("delete SI1");
  boards->DeleteRow(si, EVENTSOURCE_APPLICATION);
  PrintSerialTable(doc);
  size_t count = 0;
  std::printf("findings:\n");
  for (const auto& table : TablesOf(doc, TABLE_NONE)) {
    for (const auto& finding : table->Validate()) {
      std::printf("  %s\n", tools::FindingText(finding).c_str());
      ++count;
    }
  }
  std::printf("%zu finding(s)\n", count);
  return 0;
}

void PrintSwitchers(Document& doc) {
  std::printf("  switchers:");
  for (const auto& row : doc.Table(TABLE_SWITCHER)->Rows()) std::printf(" %s", row->Name().c_str());
  std::printf("\n  switcher input tables:");
  for (const auto& name : doc.TableNames(TABLE_SWITCHERINPUT).value_or(std::vector<std::string>{}))
    std::printf(" %s", name.c_str());
  std::printf("\n  switcher output tables:");
  for (const auto& name : doc.TableNames(TABLE_SWITCHEROUTPUT).value_or(std::vector<std::string>{}))
    std::printf(" %s", name.c_str());
  std::printf("\n");
}

// Levels make their switchers and the switchers' tables; Cleanup removes those no level names.
int SwitchersScenario() {
  Built built{Document::Create()};
  auto& doc = *built.document;
  auto boards = doc.Table(TABLE_NETWORKDESCRIPTION);
  auto board = [&](const char* name, int32_t type, const char* address) {
    auto row = boards->CreateRow();
    row->SetValue(NETDESC_PROP_NAME, name);
    row->SetValue(NETDESC_PROP_TYPE, type);
    row->SetValue(NETDESC_PROP_ADDRESS, address);
    boards->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  };
  auto rv = board("RV1", NETDESC_TYPE_RV, "00A0B1C2D301");
  auto lx = board("LX1", NETDESC_TYPE_LX, "00A0B1C2D302");
  fixtures::EventLog events(doc, [](const std::string& e) {
    if (e.rfind("Row", 0) == 0 || e.rfind("Table", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  std::printf("add VIDEO and AUDIO of MCR, VIDEO of STUDIO\n");
  fixtures::AddLevel(doc, "MCR", "VIDEO", rv, SWITDESC_DRIVER_BINARY, 1);
  fixtures::AddLevel(doc, " mcr ", "AUDIO", rv, SWITDESC_DRIVER_BINARY, 2);
  auto studio = fixtures::AddLevel(doc, "STUDIO", "VIDEO", lx, SWITDESC_DRIVER_BINARY, 1);
  PrintSwitchers(doc);
  std::printf("delete VIDEO (STUDIO), then Cleanup\n");
  doc.Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(studio, EVENTSOURCE_APPLICATION);
  Cleanup(doc.Table(TABLE_SWITCHER));
  PrintSwitchers(doc);
  std::printf("add SELF (MCR) following itself and LOOSE (MCR) without a board\n");
  auto self = fixtures::AddLevel(doc, "MCR", "SELF", rv, SWITDESC_DRIVER_BINARY, 3);
  self->SetValue(SWITDESC_PROP_FOLLOWLEVEL, Value(self));
  fixtures::AddLevel(doc, "MCR", "LOOSE", nullptr, SWITDESC_DRIVER_BINARY, 4);
  std::printf("findings:\n");
  size_t count = 0;
  for (const auto& finding : doc.Table(TABLE_SWITCHERDESCRIPTION)->Validate()) {
    std::printf("  %s\n", tools::FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  return 0;
}

void PrintInputs(Document& doc, const std::string& switcher) {
  auto table = doc.Table(TABLE_SWITCHERINPUT, Value(switcher));
  const auto levels = Levels(*SwitcherOf(table));
  std::printf("  inputs of %s:", switcher.c_str());
  for (const auto& level : levels) std::printf(" | %s", ToText(level->GetValue(SWITDESC_PROP_LEVEL)).c_str());
  std::printf("\n");
  for (const auto& row : table->Rows()) {
    std::printf("    %-10s", row->Name().c_str());
    for (const auto& level : levels) {
      const Value v = row->GetValue(level->Id());
      std::printf(" | %s", v.IsRow() ? ("group " + v.Row()->Name()).c_str() : ToText(v).c_str());
    }
    std::printf("\n");
  }
}

void PrintLogicalInputs(Document& doc) {
  std::printf("  logical inputs:");
  for (const auto& row : doc.Table(TABLE_LOGICALINPUT)->Rows()) std::printf(" %s", row->Name().c_str());
  std::printf("\n");
}

// Two switchers share CAM1: a rename through one shows in both, and the logical
// input lives while a switcher row carries it.
int SwitcherIOScenario() {
  Built built{Document::Create()};
  auto& doc = *built.document;
  auto rv = fixtures::AddBoard(doc, "RV1", NETDESC_TYPE_RV);
  auto video = fixtures::AddLevel(doc, "MCR", "VIDEO", rv, SWITDESC_DRIVER_BINARY, 1);
  auto key = fixtures::AddLevel(doc, "MCR", "KEY", rv, SWITDESC_DRIVER_BINARY, 2);
  auto studio = fixtures::AddLevel(doc, "STUDIO", "VIDEO", rv, SWITDESC_DRIVER_BINARY, 3);
  for (const auto& level : {video, key, studio}) level->SetValue(SWITDESC_PROP_INPUTS, "16");
  fixtures::EventLog events(doc, [](const std::string& e) {
    if (e.rfind("Row", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  std::printf("add CAM1 and VTR1 to MCR, CAM1 to STUDIO\n");
  auto cam1 = fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "MCR", "CAM1", {{video, " 7p "}, {key, "12i"}});
  auto vtr1 = fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "MCR", "VTR1", {{video, "5"}, {key, "12P"}});
  auto studioCam = fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM1", {{studio, "1234"}});
  PrintInputs(doc, "MCR");
  PrintInputs(doc, "STUDIO");
  PrintLogicalInputs(doc);
  std::printf("rename CAM1 to CAMERA 1 through STUDIO\n");
  studioCam->SetValue(SWITINP_PROP_NAME, "CAMERA 1");
  studioCam->Update(EVENTSOURCE_APPLICATION);
  PrintInputs(doc, "MCR");
  PrintInputs(doc, "STUDIO");
  for (const auto& [row, what] : std::vector<std::pair<RowPtr, const char*>>{
           {cam1, "CAMERA 1 from MCR"}, {vtr1, "VTR1 from MCR"}, {studioCam, "CAMERA 1 from STUDIO"}}) {
    std::printf("delete %s\n", what);
    row->GetTable()->DeleteRow(row, EVENTSOURCE_APPLICATION);
    PrintLogicalInputs(doc);
  }
  std::printf("add CAM2 and CAM3 to MCR, both primary 3 on VIDEO\n");
  fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "MCR", "CAM2", {{video, "3P"}});
  fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "MCR", "CAM3", {{video, "3p"}});
  PrintInputs(doc, "MCR");
  std::printf("findings:\n");
  size_t count = 0;
  for (const auto& finding : doc.Table(TABLE_SWITCHERINPUT, Value("MCR"))->Validate()) {
    std::printf("  %s\n", tools::FindingText(finding).c_str());
    ++count;
  }
  std::printf("%zu finding(s)\n", count);
  return 0;
}

// Prints the findings of the given tables; returns how many there were.
size_t PrintFindings(const std::vector<TablePtr>& tables) {
  size_t count = 0;
  for (const auto& table : tables) {
    for (const auto& finding : table->Validate()) {
      std::printf("  %s\n", tools::FindingText(finding).c_str());
      ++count;
    }
  }
  std::printf("%zu finding(s)\n", count);
  return count;
}

// A tie-line group whose third line lands on STUDIO's CAM3: both sides report it
// until a moved line takes it elsewhere; deleting the group empties the entry of
// the input that was fed by it.
int PathFindingScenario() {
  Built built{Document::Create()};
  auto& doc = *built.document;
  const auto [mcr, studio] = fixtures::AddVideoLevels(doc, 32);
  std::printf("STUDIO inputs CAM1 on 001 and CAM3 on 012; MCR output PGM on 001\n");
  fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM1", {{studio, "1"}});
  fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "STUDIO", "CAM3", {{studio, "12"}});
  fixtures::AddSwitcherRow(doc, TABLE_SWITCHEROUTPUT, "MCR", "PGM", {{mcr, "1"}});
  std::printf("group TIE1: 4 lines from MCR VIDEO outputs 010-013 to STUDIO VIDEO inputs 010-013\n");
  auto tie = fixtures::AddGroup(doc, "TIE1", mcr, 10, studio, 10, 4);
  std::printf("STUDIO input MCR FEED takes its VIDEO from the group TIE1\n");
  auto feed = fixtures::AddSwitcherRow(doc, TABLE_SWITCHERINPUT, "STUDIO", "MCR FEED");
  feed->SetValue(studio->Id(), Value(tie));
  PrintInputs(doc, "STUDIO");
  const std::vector<TablePtr> tables = {doc.Table(TABLE_PATHFINDINGSEQ), doc.Table(TABLE_PATHFINDINGNONSEQ),
                                        doc.Table(TABLE_SWITCHERINPUT, Value("STUDIO"))};
  std::printf("findings:\n");
  PrintFindings(tables);
  std::printf("move line 2 of TIE1 to output 020 and input 020\n");
  fixtures::AddMovedLine(doc, tie, 2, 20, 20);
  std::printf("findings:\n");
  PrintFindings(tables);
  fixtures::EventLog events(doc, [](const std::string& e) {
    if (e.rfind("Row", 0) == 0)
      std::printf("  event: %s\n", e.c_str());
  });
  std::printf("delete the group TIE1\n");
  doc.Table(TABLE_PATHFINDINGSEQ)->DeleteRow(tie, EVENTSOURCE_APPLICATION);
  PrintInputs(doc, "STUDIO");
  std::printf("moved lines left: %d\n", doc.Table(TABLE_PATHFINDINGNONSEQ)->Count());
  return 0;
}

int Scenario(const Options& o) {
  if (o.positional.size() != 1 || !o.values.empty() || o.events)
    return Usage("scenario needs a NAME and nothing else");
  if (o.positional[0] == "boards")
    return BoardsScenario();
  if (o.positional[0] == "switchers")
    return SwitchersScenario();
  if (o.positional[0] == "switcher-io")
    return SwitcherIOScenario();
  if (o.positional[0] == "panel-sets")
    return tools::PanelSetsScenario();
  if (o.positional[0] == "panels")
    return tools::PanelsScenario();
  if (o.positional[0] == "pathfinding")
    return PathFindingScenario();
  if (o.positional[0] == "status")
    return tools::StatusScenario();
  if (o.positional[0] == "mastercontrol")
    return tools::MasterControlScenario();
  if (o.positional[0] == "machines")
    return tools::MachinesScenario();
  if (o.positional[0] == "mc-sets")
    return tools::MasterControlSetsScenario();
  if (o.positional[0] == "mc-system")
    return tools::MasterControlSystemScenario();
  return Usage("no scenario " + o.positional[0]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage("a command is required");
  // Help and the version are answered wherever they stand ("orin-model validate --help").
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (word == "--version") {
      std::cout << kProgram << " " << cli::buildIdentity() << "\n";
      return 0;
    }
  }
  const std::string command = argv[1];
  std::string error;
  auto options = Parse(argc, argv, error);
  if (!options)
    return Usage(error);
  try {
    const bool bare = options->positional.empty() && options->values.empty() && !options->events;
    if (command == "tables" || command == "fixtures") {
      if (!bare)
        return Usage(command + " takes no arguments");
      return command == "tables" ? Tables() : Fixtures();
    }
    if (command == "describe")
      return Describe(*options);
    if (command == "show")
      return ShowOrValidate(*options, false);
    if (command == "validate")
      return ShowOrValidate(*options, true);
    if (command == "maps")
      return Maps(*options);
    if (command == "defaults")
      return Defaults(*options);
    if (command == "scenario")
      return Scenario(*options);
  } catch (const std::exception& e) {
    std::cerr << kProgram << ": " << e.what() << "\n";
    return 1;
  }
  return Usage(cli::unknownWordText(command));
}
