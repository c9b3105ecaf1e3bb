// The master-control set dialog played as the engineer plays it, through the
// controls' input calls, on the master-control fixtures inside a test main window.
#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using namespace orin::editor::vantor;
using platform::ui::Answer;
namespace keys = platform::ui::keys;
using Dialog = frmSelectVantorSet;

class SelectVantorSetTest : public ViewsTest {
 protected:
  SelectVantorSetTest() { load("mc-sets"); }

  SetChoice run(const std::function<void(Dialog&)>& act) {
    names_.Populate(doc_);
    Dialog dialog;
    dialog.Initialize(doc_, names_, &manager());
    ui_.expectForm("frmSelectVantorSet", [&](platform::ui::ModalForm&) { act(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(dialog.Loaded());
    return {dialog.Selected().empty() ? 0 : dialog.TableType(), dialog.Selected()};
  }
  std::vector<std::string> names(int32_t type) { return doc_->TableNames(type).value_or(std::vector<std::string>{}); }

  SetNames names_;
};

TEST_F(SelectVantorSetTest, WithoutSetsItOpensOnInputInNewModeAndEscapeCloses) {
  doc_ = Document::Create();
  manager().SetDocument(doc_);
  const auto choice = run([](Dialog& d) {
    EXPECT_EQ(d.ShownKind(), Dialog::Input);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    EXPECT_EQ(d.lblHeading.Caption(), "New Input Set:");
    EXPECT_EQ(d.ScaleWidth(), 4215);
    EXPECT_EQ(d.ScaleHeight(), 5880);
    d.pressKey(keys::Escape, 0);
  });
  EXPECT_EQ(choice.sName, "");
  EXPECT_EQ(ui_.verify(), "");
}

// The order entry a new transition-type set gets: the smallest free one from 1.
TEST_F(SelectVantorSetTest, ANewTransitionTypeSetTakesTheSmallestFreeOrderEntry) {
  struct Case {
    std::vector<int16_t> held;
    int16_t expected;
  };
  for (const auto& c : {Case{{1, 2, 4}, 3}, Case{{2, 3}, 1}, Case{{}, 1}}) {
    auto doc = Document::Create();
    auto order = doc->Table(TABLE_VANTORTRANSTYPEORDER);
    for (const auto& row : order->Rows()) order->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
    for (int16_t e : c.held) {
      auto row = order->CreateRow();
      row->SetValue(VANTORTRANSTYPEORDER_PROP_ENTRY, Value(e));
      order->AddRow(row, EVENTSOURCE_TABLEMODEL);
    }
    auto set = doc->CreateTable(TABLE_VANTORTRANSTYPESET);
    AddVantorTransitionTypeOrderRow(*doc, set);
    const auto rows = order->Rows();
    ASSERT_EQ(rows.size(), c.held.size() + 1);
    EXPECT_EQ(CLong(rows.back()->GetValue(VANTORTRANSTYPEORDER_PROP_ENTRY)), c.expected);
    EXPECT_EQ(rows.back()->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET).Table(), set);
  }
}

TEST_F(SelectVantorSetTest, ACopiedTransitionTypeSetGetsItsOrderRowAndOpenTableChoosesIt) {
  const auto before = doc_->Table(TABLE_VANTORTRANSTYPEORDER)->Rows().size();
  const auto choice = run([&](Dialog& d) {
    d.rbSetType[Dialog::TransitionType].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_SELECT);
    d.btnCmd[Dialog::Copy].click();
    EXPECT_EQ(d.Mode(), DIALOGMODE_COPY);
    d.txtName.typeText("tt2");
    d.btnCmd[Dialog::Apply].click();
    EXPECT_EQ(d.SelectedEntry(), "TT2");
    d.btnCmd[Dialog::OpenTable].click();
  });
  EXPECT_EQ(choice.sName, "TT2");
  EXPECT_EQ(choice.eTableType, TABLE_VANTORTRANSTYPESET);
  EXPECT_EQ(doc_->Table(TABLE_VANTORTRANSTYPEORDER)->Rows().size(), before + 1);
}

// The Delete key follows the Delete button: a fill/key set goes with its input set only.
TEST_F(SelectVantorSetTest, TheDeleteKeyLeavesAFillKeySetAndNothingSelectedOpensNothing) {
  const auto fillKeys = names(TABLE_VANTORFILLKEYSET);
  ASSERT_FALSE(fillKeys.empty());
  const auto choice = run([&](Dialog& d) {
    d.rbSetType[Dialog::FillKey].click();
    EXPECT_FALSE(d.btnCmd[Dialog::Delete].Enabled());
    d.List.pressKey(keys::Delete);
    d.rbSetType[Dialog::Input].click();
    d.List.pressKey(keys::Insert);
    EXPECT_EQ(d.Mode(), DIALOGMODE_NEW);
    d.List.pressKey(keys::Delete);
    d.btnCmd_Click(Dialog::OpenTable);
    EXPECT_TRUE(d.Loaded());
    d.btnCmd[Dialog::Close].click();
  });
  EXPECT_EQ(choice.sName, "");
  EXPECT_EQ(names(TABLE_VANTORFILLKEYSET), fillKeys);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SelectVantorSetTest, ANewInputSetNeedsALevelSetAndGetsTheDefaultCategorySet) {
  run([&](Dialog& d) {
    d.btnCmd[Dialog::New].click();
    d.txtName.typeText("in1");
    EXPECT_EQ(d.txtName.Text(), "IN1");
    EXPECT_FALSE(d.btnCmd[Dialog::Apply].Enabled()) << "\"<none>\" is no level set";
    d.cboLevelSet.SetListIndex(d.cboLevelSet.FindExact("MC LEVELS"));
    d.cboCategorySet.SetListIndex(d.cboCategorySet.FindExact("<Default>"));
    ASSERT_TRUE(d.btnCmd[Dialog::Apply].Enabled());
    d.btnCmd[Dialog::Apply].click();
    d.btnCmd[Dialog::Close].click();
  });
  auto in1 = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("IN1")));
  ASSERT_TRUE(in1);
  EXPECT_EQ(in1->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table(),
            doc_->DefaultInputCategorySet(CPINPSETTYPE_VANTOR));
  EXPECT_EQ(in1->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table(),
            doc_->Table(TABLE_VANTORLEVELSET, Value(std::string("MC LEVELS"))));
  EXPECT_TRUE(doc_->Table(TABLE_VANTORFILLKEYSET, Value(std::string("IN1"))));
}

}  // namespace
}  // namespace orin::editor::testing
