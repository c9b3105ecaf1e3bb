// The master-control set dialog played as the engineer plays it, through the
// controls' input calls, on the master-control fixtures inside a test main window.
#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/shell/SetDialogs.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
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

}  // namespace
}  // namespace orin::editor::testing
