#include "Orin/tools/StatusScenario.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/tools/ModelText.h"

namespace orin::model::tools {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the temporary folder, removed with its files.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "orin-status-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WritePage(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "status page\n";
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

void PrintFindings(Document& doc) {
  size_t count = 0;
  for (int32_t type = TABLE_PARTYLINEDESCRIPTION; type <= TABLE_STATUSOUTPUT; ++type) {
    for (const auto& finding : doc.Table(type)->Validate()) {
      std::printf("  %s\n", FindingText(finding).c_str());
      ++count;
    }
  }
  std::printf("%zu finding(s)\n", count);
}

}  // namespace

int StatusScenario() {
  const fixtures::Fixture* fixture = fixtures::Find("status");
  auto doc = fixtures::Build(*fixture);
  struct ShutDown {
    Document& doc;
    ~ShutDown() {
      int16_t cancel = 0;
      doc.Shutdown(cancel);
    }
  } shutDown{*doc};
  TemporaryFolder set;
  WritePage(set.path() / "PAGE1.vga");
  doc->SetPath(set.path().string());
  std::printf("set saved into %s with PAGE1.vga; PAGE2.vga is missing\n", set.path().string().c_str());
  std::printf("findings:\n");
  PrintFindings(*doc);
  std::printf("write page2.VGA (letter case does not count)\n");
  WritePage(set.path() / "page2.VGA");
  std::printf("findings:\n");
  PrintFindings(*doc);
  std::printf("display options (position, name, on, text):\n");
  auto options = doc->Table(TABLE_KXVGAOPTION);
  for (int32_t p = Row_KX_VGA_Option_ConfigurationSetSwapping; p < Row_Last; ++p) {
    auto row = KXVgaOption(options, static_cast<KXVgaOptionType>(p));
    std::printf("  %d  %-24s %-3s %s\n", p, row->Name().c_str(),
                ToBoolean(row->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN)) ? "on" : "off",
                ToText(row->GetValue(KXVGAOPTION_PROP_OPTIONTEXT)).c_str());
  }
  return 0;
}

}  // namespace orin::model::tools
