#include "Orin/TableModel/global/PanelSetLimits.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "platform/ui/services/ScriptedUi.h"

namespace orin::model {
namespace {

TEST(PanelSetLimits, EveryTypeHasItsLimitAndMnemonicLengths) {
  struct Case {
    const char* what;
    int16_t (*lookUp)(int32_t);
    int32_t type;
    int16_t expected;
  };
  const Case cases[] = {
      {"limit 7108 in", GetCategoryLimit, CPCATSETTYPE_7108_IN, 16},
      {"limit 568 out", GetCategoryLimit, CPCATSETTYPE_568_OUT, 16},
      {"limit 7130 out", GetCategoryLimit, CPCATSETTYPE_7130_OUT, 12},
      {"limit 540 out", GetCategoryLimit, CPCATSETTYPE_540_OUT, 1},
      {"limit 7132 in", GetCategoryLimit, CPCATSETTYPE_7132_IN, 1},
      {"limit 6350 in", GetCategoryLimit, CPCATSETTYPE_6350_IN, 0},
      {"limit 7124 out", GetCategoryLimit, CPCATSETTYPE_7124_OUT, 15},
      {"limit ESXTND out", GetCategoryLimit, CPCATSETTYPE_ESXTND_OUT, 98},
      {"limit UMD7C in", GetCategoryLimit, CPCATSETTYPE_UMD7C_IN, 20},
      {"limit NONE", GetCategoryLimit, CPCATSETTYPE_NONE, 20},
      {"limit END", GetCategoryLimit, CPCATSETTYPE_END, 20},
      {"limit -1", GetCategoryLimit, -1, 20},
      {"category mnemonic 6108 in", GetCategorySetMnemonicLength, CPCATSETTYPE_6108_IN, 4},
      {"category mnemonic UMD7C out", GetCategorySetMnemonicLength, CPCATSETTYPE_UMD7C_OUT, 4},
      {"category mnemonic 5206B in", GetCategorySetMnemonicLength, CPCATSETTYPE_5206B_IN, 8},
      {"category mnemonic ESXTND out", GetCategorySetMnemonicLength, CPCATSETTYPE_ESXTND_OUT, 8},
      {"category mnemonic NONE", GetCategorySetMnemonicLength, CPCATSETTYPE_NONE, 4},
      {"category mnemonic 99", GetCategorySetMnemonicLength, 99, 4},
      {"input 6108", GetInputSetMnemonicLength, CPINPSETTYPE_6108, 8},
      {"input SERIAL", GetInputSetMnemonicLength, CPINPSETTYPE_SERIAL, 0},
      {"input MC6120L", GetInputSetMnemonicLength, CPINPSETTYPE_MC6120L, 0},
      {"input NONE", GetInputSetMnemonicLength, CPINPSETTYPE_NONE, 0},
      {"input 560", GetInputSetMnemonicLength, CPINPSETTYPE_560, 4},
      {"input ZUDE", GetInputSetMnemonicLength, CPINPSETTYPE_ZUDE, 4},
      {"input 568", GetInputSetMnemonicLength, CPINPSETTYPE_568, 8},
      {"input 6350", GetInputSetMnemonicLength, CPINPSETTYPE_6350, 8},
      {"output SERIAL", GetOutputSetMnemonicLength, CPOUTSETTYPE_SERIAL, 8},
      {"output 540", GetOutputSetMnemonicLength, CPOUTSETTYPE_540, 4},
      {"output MC6120D", GetOutputSetMnemonicLength, CPOUTSETTYPE_MC6120D, 8},
      {"level 6100", GetLevelSetMnemonicLength, CPLEVSETTYPE_6100, 4},
      {"level 6300", GetLevelSetMnemonicLength, CPLEVSETTYPE_6300, 8},
      {"override 6100", GetOverrideSetMnemonicLength, CPOVERSETTYPE_6100, 4},
      {"override NONE", GetOverrideSetMnemonicLength, CPOVERSETTYPE_NONE, 8},
      {"sequence 6100", GetSequenceSetMnemonicLength, CPSEQSETTYPE_6100, 4},
      {"sequence VANTOR", GetSequenceSetMnemonicLength, CPSEQSETTYPE_VANTOR, 8},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lookUp(c.type), c.expected) << c.what;
}

// Two tables of one Document stand for two category sets: the old with 12
// categories, the new with 10.
class TransformedCategory : public ::testing::Test {
 protected:
  TransformedCategory() : uiScope_(ui_) {
    fill(oldSet_, 12);
    fill(newSet_, 10);
  }
  ~TransformedCategory() override {
    int16_t cancel = 0;
    doc_->Shutdown(cancel);
  }
  static void fill(const TablePtr& table, int n) {
    for (int i = 0; i < n; ++i) table->AddRow(table->CreateRow(), EVENTSOURCE_APPLICATION);
  }
  RowPtr at(const TablePtr& table, int32_t n) { return table->Item(Value(n)); }

  std::shared_ptr<Document> doc_ = Document::Create();
  TablePtr oldSet_ = doc_->Table(TABLE_PASSWORD);
  TablePtr newSet_ = doc_->Table(TABLE_DELEGATIONGROUPS);
  test::TraceRecorder trace_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope uiScope_;
};

TEST_F(TransformedCategory, CategoryMovesByPosition) {
  EXPECT_EQ(GetTransformedCategory(at(oldSet_, 3), oldSet_, newSet_), at(newSet_, 3));
  EXPECT_EQ(GetTransformedCategory(at(oldSet_, 12), oldSet_, newSet_), nullptr);
  EXPECT_EQ(GetTransformedCategory(nullptr, oldSet_, newSet_), nullptr);
  // The same set twice gives the very row, also no row.
  EXPECT_EQ(GetTransformedCategory(at(oldSet_, 12), oldSet_, oldSet_), at(oldSet_, 12));
  EXPECT_EQ(GetTransformedCategory(at(newSet_, 5), nullptr, nullptr), at(newSet_, 5));
  EXPECT_TRUE(trace_.assertions.empty());
}

TEST_F(TransformedCategory, CategoryOfAnotherSetHasNoCounterpart) {
  EXPECT_EQ(GetTransformedCategory(at(newSet_, 2), oldSet_, newSet_), nullptr);
  EXPECT_TRUE(trace_.Asserted("Row not found"));
}

TEST_F(TransformedCategory, MissingNewSetIsAReportedError) {
  ui_.expectMessageBox("An unexpected error has occurred (modUtility Function GetTransformedCategory",
                       platform::ui::Answer::Yes);
  EXPECT_EQ(GetTransformedCategory(at(oldSet_, 1), oldSet_, nullptr), nullptr);
  EXPECT_EQ(trace_.errors.size(), 1u);
  EXPECT_EQ(ui_.pending(), 0u);
}

}  // namespace
}  // namespace orin::model
