#include "Orin/SetCompiler/test/StudioSet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/Translator/TranslationManager.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace orin::setcompiler::test {
namespace fs = std::filesystem;
using namespace orin::model;

fs::path SourceDir() {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

Installation::Installation() {
  std::string pattern = (fs::temp_directory_path() / "setcompiler-XXXXXX").string();
  root_ = ::mkdtemp(pattern.data());
  fs::create_directories(root_ / "Config");
  fs::create_directories(root_ / "Comp");
  fs::copy(SourceDir() / "examples/sets/STUDIO", root_ / "Config/STUDIO", fs::copy_options::recursive);
  fs::copy(SourceDir() / "examples/sets/common", root_ / "Config/Common", fs::copy_options::recursive);
}

void Installation::AddDeviceType(const std::string& line) const {
  std::ofstream(root_ / "Config/Common/dev_type", std::ios::binary | std::ios::app) << line << "\r\n";
}

void Installation::AddSerialPrograms() const {
  std::ifstream in(SourceDir() / "examples/installation/serial-programs.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const auto programs = rc::setbuilder::SetDescription::Parse(text, &error);
  ASSERT_TRUE(programs) << error;
  fs::create_directories(root_ / "Serial");
  for (const auto& image : programs->cardImages) {
    const auto bytes = rc::setbuilder::SetWriter::CardImageBytes(image);
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    constexpr std::size_t record = rc::setbuilder::SetWriter::kCardRecordBytes;
    std::ofstream(root_ / "Serial" / (image.list + ".sfa"), std::ios::binary).write(begin, record);
    std::ofstream(root_ / "Serial" / (image.list + ".bin"), std::ios::binary)
        .write(begin + record, static_cast<std::streamsize>(bytes.size() - record));
  }
}

Installation::~Installation() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::shared_ptr<Document> ImportSet(const fs::path& folder) {
  auto document = Document::Create();
  ProcessListener listener;
  bool cancel = false;
  if (!translator::TranslationManager::Create()->Import(document, folder, listener, cancel)) {
    Shut(*document);
    return nullptr;
  }
  return document;
}

bool ExportSet(const std::shared_ptr<Document>& document, const fs::path& folder) {
  ProcessListener listener;
  bool cancel = false;
  return translator::TranslationManager::Create()->Export(document, folder, folder, listener, cancel);
}

void Shut(Document& document) {
  int16_t veto = 0;
  document.Shutdown(veto);
}

namespace {

// The table view's hold on the write flag.
class TableView final : public IWriter {
 public:
  bool ReleaseFlag(IWriter&) override { return true; }
  std::string Name() const override { return "table view"; }
};

RowPtr Level(Document& doc, const std::string& switcher, const std::string& level) {
  const RowPtr row = FindLevel(doc.Table(TABLE_SWITCHERDESCRIPTION), switcher, level);
  EXPECT_NE(row, nullptr) << switcher << " " << level;
  return row;
}

// A new row of a switcher's input or output table with one level entry.
void AddNamed(Document& doc, int32_t table, const std::string& name, const RowPtr& level, const std::string& entry) {
  const TablePtr rows = doc.Table(table, Value(std::string("STUDIO")));
  ASSERT_NE(rows, nullptr);
  const RowPtr row = rows->CreateRow();
  row->SetValue(SWITINP_PROP_NAME, Value(name));
  rows->AddRow(row, EVENTSOURCE_TABLEVIEW);
  row->SetValue(level->Id(), Value(entry));
  row->Update(EVENTSOURCE_TABLEVIEW);
}

}  // namespace

void EditStudio(Document& doc) {
  auto view = std::make_shared<TableView>();
  ASSERT_TRUE(doc.RequestFlag(view));
  doc.BeginChanges();
  const RowPtr video = Level(doc, "STUDIO", "VIDEO");
  ASSERT_TRUE(video);
  video->SetValue(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_BINARY}));
  video->Update(EVENTSOURCE_TABLEVIEW);
  AddNamed(doc, TABLE_SWITCHEROUTPUT, "MON3", video, "004");
  doc.EndChanges();
  doc.RelinquishFlag(view);
}

std::vector<std::string> EventLog::Starting(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0)
      found.push_back(line);
  return found;
}

std::vector<std::string> Compile(const Installation& installation, const std::string& set, int32_t* errors) {
  const auto compiler = CreateSetCompiler();
  EventLog log;
  compiler->Advise(log);
  compiler->DoCompile(set, installation.Root().string());
  if (errors)
    *errors = compiler->ErrorCount();
  return log.lines;
}

}  // namespace orin::setcompiler::test
