// The field lists: golden sets through the real manager, and every registered description
// against the set library's layout and its model table.
#include "Orin/Translator/FieldsTranslator.h"

#include <gtest/gtest.h>

#include <set>

#include "Orin/ClassicSet/SetSchema.h"
#include "Orin/ClassicSet/TableLayout.h"
#include "Orin/ClassicSet/Text.h"
#include "Orin/TableModel/core/TableCatalog.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/test/TestSupport.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::translator {
namespace {

namespace fs = std::filesystem;
using testing::ListenerLog;
using testing::ReadBytes;

const char* TypeText(orin::model::Message_Types t) {
  return t == orin::model::Message_Warning ? "warning" : t == orin::model::Message_Error ? "error" : "information";
}

// The files the built translators write: the single tables of the registered descriptions.
std::set<std::string> TranslatedFiles() {
  std::set<std::string> files;
  for (const auto* d : describe::Descriptions())
    files.insert(orin::classic::txt::upper(orin::classic::singleTableSpec(d->legacy).file));
  return files;
}

// Each golden case: in/ holds a set folder and its common folder, messages.txt the
// warnings and errors of the import (type TAB text, in order), and out/, where the export
// differs from the input, the expected files. Import, compare the messages, export and
// compare the translated files byte for byte.
TEST(FieldListsTest, GoldenSets) {
  platform::registry::testing::TempRoot root;  // the shipped default password
  const fs::path golden = testing::SourceDir() / "Orin/Translator/test/golden";
  const auto translated = TranslatedFiles();
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(golden)) {
    const fs::path dir = entry.path();
    SCOPED_TRACE(dir.filename().string());
    ++cases;
    fs::path set;
    for (const auto& e : fs::directory_iterator(dir / "in"))
      if (orin::classic::txt::upper(e.path().filename().string()) != "COMMON")
        set = e.path();
    ListenerLog log;
    auto document = orin::model::Document::Create();
    bool cancel = false;
    TranslationManager::Create()->Import(document, set, log.listener, cancel);
    std::string messages;
    for (const auto& m : log.Problems())
      messages += std::string(TypeText(m.type)) + "\t" + m.text + "\n";
    EXPECT_EQ(messages, ReadBytes(dir / "messages.txt"));

    orin::classic::testing::TempFolder scratch;
    const fs::path out = scratch / set.filename().string();
    ASSERT_TRUE(TranslationManager::Create()->Export(document, out, set, log.listener, cancel));
    const fs::path expected = fs::exists(dir / "out") ? dir / "out" : dir / "in";
    for (const auto& e : fs::recursive_directory_iterator(expected)) {
      if (!e.is_regular_file())
        continue;
      const auto relative = fs::relative(e.path(), expected);
      const bool common = orin::classic::txt::upper(relative.begin()->string()) == "COMMON";
      if (!common && !translated.contains(orin::classic::txt::upper(e.path().filename().string())))
        continue;
      const fs::path actual = common ? scratch.path() / relative : out / relative.filename();
      EXPECT_EQ(ReadBytes(actual), ReadBytes(e.path())) << relative;
    }
  }
  EXPECT_GT(cases, 0);
}

// Every description names fields of its set-file table and columns of its model table, and
// a converter it names agrees with the one the column's facts give.
TEST(FieldListsTest, DescriptionsAgreeWithTheLayoutsAndTheTables) {
  const auto& catalog = orin::model::TableCatalog::Standard();
  for (const auto* d : describe::Descriptions()) {
    SCOPED_TRACE(d->className);
    const auto& layout = orin::classic::singleTableSpec(d->legacy).layout;
    auto table = orin::classic::buildTable(layout, "check");
    const auto fields = table->fields();
    const auto* model = catalog.Description(d->table);
    ASSERT_NE(model, nullptr) << "the model table is built";
    for (const auto& f : d->fields) {
      EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
                              [&](const std::string& n) { return orin::classic::txt::equalsIgnoringCase(n, f.field); }))
          << f.field;
      const auto* column = model->FindColumn(f.column);
      ASSERT_NE(column, nullptr) << f.field;
      if (f.converter && f.converter->rule != describe::ConverterRule::Custom &&
          describe::ConverterFromFacts(*column).rule != describe::ConverterRule::Plain) {
        EXPECT_EQ(*f.converter, describe::ConverterFromFacts(*column)) << f.field;
      }
    }
    EXPECT_NE(FieldsTranslator::Build(*d, *orin::model::Document::Create()), nullptr);
  }
}

}  // namespace
}  // namespace orin::translator
