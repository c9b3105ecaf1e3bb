#include "Orin/Application/lifecycle/SetNames.h"

#include <gtest/gtest.h>

#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::editor {
namespace {

using orin::model::Document;
using platform::ui::Answer;

class SetNamesTest : public testing::EditorTraceFixture {
 protected:
  SetNamesTest() : doc(Document::Create()) {}
  ~SetNamesTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  void Add(int32_t type, const std::string& name, const std::shared_ptr<Document>& into = nullptr) {
    auto& d = into ? into : doc;
    auto set = d->CreateTable(type);
    set->SetValue(0, name);
    d->AddTable(set, orin::model::EVENTSOURCE_APPLICATION);
  }
  void Delete(int32_t type, const std::string& name) {
    doc->DeleteTable(type, orin::model::Value(name), orin::model::EVENTSOURCE_APPLICATION);
  }
  std::shared_ptr<Document> doc;
  SetNames names;
};

TEST_F(SetNamesTest, NamesCompareIgnoringCaseAndCountTheirHolders) {
  Add(40, "X");  // an input set
  names.Populate(doc);
  Add(43, "x");  // a level set of the same name, after the load
  EXPECT_EQ(names.Count(), 1);
  EXPECT_TRUE(names.IsNameInUse("X", false));
  ui_.expectMessageBox("\"x\" already exists as an InputSet table.\r\nPlease specify another name.", Answer::Ok);
  EXPECT_TRUE(names.IsNameInUse("x"));
  Delete(40, "X");  // the level set still holds the name
  ui_.expectMessageBox("\"X\" already exists as a LevelSet table.", Answer::Ok);
  EXPECT_TRUE(names.IsNameInUse("X"));
  Delete(43, "x");
  EXPECT_FALSE(names.IsNameInUse("X"));
  EXPECT_EQ(ui_.shownBoxes().front().title, "Duplicate Set Table Name");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetNamesTest, FillKeySetsAreNotIndexedAndNothingIsInUseBeforeTheFirstPopulate) {
  Add(49, "SEQ");
  EXPECT_FALSE(names.IsNameInUse("SEQ"));
  names.Populate(doc);
  EXPECT_TRUE(names.IsNameInUse("seq", false));
  Add(56, "FK");  // a fill/key set
  EXPECT_FALSE(names.IsNameInUse("FK"));
  EXPECT_FALSE(names.Belongs(56));
  EXPECT_FALSE(names.Belongs(50));
  EXPECT_TRUE(names.Belongs(58));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetNamesTest, ASecondLoadLeavesOnlyTheSecondSetsNames) {
  Add(43, "FIRST");
  names.Populate(doc);
  int16_t cancel = 0;
  doc->Shutdown(cancel);  // the set manager closes the first set before the next load
  auto second = Document::Create();
  Add(43, "SECOND", second);
  names.Populate(second);
  EXPECT_FALSE(names.IsNameInUse("FIRST", false));
  EXPECT_TRUE(names.IsNameInUse("SECOND", false));
  EXPECT_EQ(names.Count(), 1);
  second->Shutdown(cancel);
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace
}  // namespace orin::editor
