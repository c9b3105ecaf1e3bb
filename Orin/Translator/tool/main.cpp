// orin-translate: lists the translator types, prints a translator's description, imports a
// set folder, round-trips it through the object model, and shows the common passwords.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/Common/Secret.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/describe/Description.h"
#include "Orin/Translator/describe/FamilyDescription.h"
#include "cli/program.h"

namespace fs = std::filesystem;
using namespace orin::translator;
using orin::model::Document;

namespace {

const cli::Program kProgram("orin-translate",
                            "usage: orin-translate COMMAND [ARGUMENT]\n"
                            "  types               the 53 translator types: number, name, built or not yet built\n"
                            "  describe TYPE       a translator's description: fields, columns, converters, orders,\n"
                            "                      matching and where it yields (TYPE: number or name)\n"
                            "  import FOLDER       imports a set folder: tasks and messages, then the rows per table\n"
                            "  roundtrip FOLDER    imports, exports into a scratch folder and compares file by file;\n"
                            "                      exit 0 when every translated file is identical and no warning or\n"
                            "                      error was sent\n"
                            "  passwords FOLDER    the common set's password rows, passwords masked\n"
                            "  --help, -h          this text\n"
                            "  --version           the program's version\n"
                            "Ctrl-C cancels an import or export at its next checkpoint.\n");

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}

const char* TypeText(orin::model::Message_Types t) {
  switch (t) {
    case orin::model::Message_Information:
      return "information";
    case orin::model::Message_Warning:
      return "warning";
    case orin::model::Message_Error:
      return "error";
  }
  return "?";
}

struct Printer {
  orin::model::ProcessListener listener;
  int problems = 0;
  int errors = 0;
  std::vector<orin::model::ScopedConnection> links;
  explicit Printer(bool tasks, bool information = true) {
    if (tasks)
      links.push_back(listener.OnCurrentTask.Connect([](const std::string& t) { std::cout << "task: " << t << "\n"; }));
    links.push_back(listener.OnMessage.Connect(
        [this, information](const std::string& text, orin::model::Message_Types type, const orin::model::RowPtr&) {
          if (type == orin::model::Message_Information && !information)
            return;
          std::cout << TypeText(type) << ": " << text << "\n";
          if (type != orin::model::Message_Information)
            ++problems;
          if (type == orin::model::Message_Error)
            ++errors;
        }));
  }
};

std::optional<int32_t> ParseType(const std::string& text) {
  for (int32_t t = 0; t < TRANSLATOR_COUNT; ++t)
    if (std::to_string(t) == text || orin::classic::txt::equalsIgnoringCase(TranslatorName(t), text) ||
        TranslatorClassName(t) == text)
      return t;
  return std::nullopt;
}

int Types() {
  for (int32_t t = 0; t < TRANSLATOR_COUNT; ++t)
    std::cout << t << "\t" << TranslatorName(t) << "\t" << TranslatorClassName(t) << "\t"
              << (describe::FindDescription(t) || describe::FindFamilyDescription(t) ? "description" : "code") << "\n";
  return 0;
}

int Describe(const std::string& text) {
  const auto type = ParseType(text);
  if (!type)
    return kProgram.usageError("no translator type \"" + text + "\"");
  if (const auto* family = describe::FindFamilyDescription(*type)) {
    std::cout << describe::DescribeFamilyText(*family, orin::model::TableCatalog::Standard());
    return 0;
  }
  const auto* d = describe::FindDescription(*type);
  if (!d)
    return kProgram.fail("\"" + std::string(TranslatorName(*type)) + "\" is written as code: it has no description");
  std::cout << describe::DescribeText(*d, orin::model::TableCatalog::Standard());
  return 0;
}

bool CheckFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec))
    return true;
  kProgram.error("no such folder: " + folder.string());
  return false;
}

std::shared_ptr<Document> ImportSet(const fs::path& folder, Printer& printer, bool& ok) {
  auto document = Document::Create();
  bool cancel = false;
  auto manager = TranslationManager::Create();
  ok = manager->Import(document, folder, printer.listener, cancel, [&] {
    if (gStop)
      cancel = true;
  });
  return document;
}

void PrintCounts(Document& document) {
  for (const auto* d : describe::Descriptions()) {
    auto table = document.Table(d->table);
    std::cout << TranslatorName(d->type) << ": " << (table ? table->Count() : 0) << " rows\n";
  }
}

void Shut(Document& document) {
  int16_t veto = 0;
  document.Shutdown(veto);
}

int Import(const fs::path& folder) {
  if (!CheckFolder(folder))
    return 1;
  Printer printer(true);
  bool ok = false;
  auto document = ImportSet(folder, printer, ok);
  PrintCounts(*document);
  Shut(*document);
  if (ok && printer.errors == 0)
    return 0;
  return kProgram.fail(ok ? "the import of " + folder.string() + " reported " + std::to_string(printer.errors) + " errors"
                          : "the import of " + folder.string() + " failed");
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "identical", or "differs" with the first line that differs.
std::string Compare(const fs::path& expected, const fs::path& actual, bool& same) {
  std::error_code ec;
  if (!fs::exists(actual, ec)) {
    same = false;
    return "missing from the export";
  }
  const std::string a = ReadFile(expected), b = ReadFile(actual);
  same = a == b;
  if (same)
    return "identical";
  std::istringstream x(a), y(b);
  std::string lx, ly;
  for (int line = 1;; ++line) {
    const bool gx = static_cast<bool>(std::getline(x, lx)), gy = static_cast<bool>(std::getline(y, ly));
    if (!gx && !gy)
      return "differs";
    if (lx != ly || gx != gy)
      return "differs at line " + std::to_string(line) + ": \"" + (gx ? lx : "") + "\" / \"" + (gy ? ly : "") + "\"";
  }
}

int Roundtrip(const fs::path& folder) {
  if (!CheckFolder(folder))
    return 1;
  Printer printer(false, false);
  bool ok = false;
  auto document = ImportSet(folder, printer, ok);
  if (!ok) {
    // Nothing was loaded, so there is nothing to export or compare.
    Shut(*document);
    return kProgram.fail("the import of " + folder.string() + " failed");
  }
  char pattern[] = "/tmp/orin-translate-XXXXXX";
  if (!::mkdtemp(pattern)) {
    Shut(*document);
    return kProgram.fail("cannot make a scratch folder");
  }
  const fs::path scratch = pattern;
  const fs::path out = scratch / folder.filename();
  bool cancel = false;
  auto manager = TranslationManager::Create();
  ok = manager->Export(document, out, folder, printer.listener, cancel, [&] {
    if (gStop)
      cancel = true;
  }) && ok;
  Shut(*document);
  bool allSame = ok;
  // The files of the set folder, and those of the sets that are folders of their own
  // (shown as "SET.ext/file").
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.is_regular_file())
      files.push_back(fs::relative(e.path(), folder));
    else if (e.is_directory())
      for (const auto& inner : fs::directory_iterator(e.path()))
        if (inner.is_regular_file())
          files.push_back(fs::relative(inner.path(), folder));
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = file.generic_string();
    if (!describe::IsTranslatedFile(file.begin()->string())) {
      std::cout << name << ": not translated yet\n";
      continue;
    }
    bool same = false;
    std::cout << name << ": " << Compare(folder / file, out / file, same) << "\n";
    allSame = allSame && same;
  }
  const fs::path commonIn = folder.parent_path() / "common" / "password";
  if (fs::exists(commonIn)) {
    bool same = false;
    std::cout << "common/password: " << Compare(commonIn, scratch / "common" / "password", same) << "\n";
    allSame = allSame && same;
  }
  if (fs::exists(out / "vga_opts.vga"))
    std::cout << "written: vga_opts.vga\n";
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return allSame && printer.problems == 0 ? 0 : 1;
}

int Passwords(const fs::path& folder) {
  if (!CheckFolder(folder))
    return 1;
  auto document = Document::Create();
  auto manager = TranslationManager::Create();
  const bool fromFile = manager->ImportPasswordTable(*document, folder);
  if (!fromFile)
    std::cout << "no password file: the default password was added\n";
  for (const auto& row : document->Table(orin::model::TABLE_PASSWORD)->Rows())
    std::cout << orin::common::Secret::kMask << "\tlevel "
              << orin::model::CLong(row->GetValue(orin::model::PASSWORD_PROP_LEVEL)) << "\n";
  Shut(*document);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (kProgram.answerStandardOption(argc, argv, &code))
    return code;
  if (argc < 2)
    return kProgram.usageError("a command is required");
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "types")
      return args.empty() ? Types() : kProgram.usageError("types takes no argument");
    if (command == "describe" || command == "import" || command == "roundtrip" || command == "passwords") {
      if (args.size() != 1)
        return kProgram.usageError(command + " takes one argument");
      if (command == "describe")
        return Describe(args[0]);
      if (command == "import")
        return Import(args[0]);
      if (command == "roundtrip")
        return Roundtrip(args[0]);
      return Passwords(args[0]);
    }
    return kProgram.unknownWord(command);
  } catch (const std::exception& e) {
    return kProgram.fail(e.what());
  }
}
