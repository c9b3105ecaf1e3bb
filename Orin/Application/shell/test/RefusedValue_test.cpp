#include "Orin/Application/shell/frmInvalidOM.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"
#include "platform/ui/Keys.h"

namespace orin::editor {
namespace {

using namespace modGlobal;
using orin::model::Value;

class RefusedValueTest : public testing::EditorTraceFixture {
 protected:
  RefusedValueTest() {
    g_bInOMUpdate = true;
    g_bShowInvalidOM = true;
  }
  ~RefusedValueTest() override {
    g_bInOMUpdate = false;
    g_bShowInvalidOM = false;
  }
  // The window's labels, read when it appears, then the user's part.
  std::function<void(platform::ui::ModalForm&)> answer(std::function<void(frmInvalidOM&)> act) {
    return [this, act](platform::ui::ModalForm& form) {
      auto& window = static_cast<frmInvalidOM&>(form);
      seen.clear();
      for (const auto& label : window.Label2) seen.push_back(label.Caption());
      act(window);
    };
  }
  std::vector<std::string> seen;  // Label2(0) to Label2(4): value, table, row, column, reason
};

TEST_F(RefusedValueTest, ReasonTexts) {
  EXPECT_EQ(InvalidOMReason("L20"), "Maximum Length exceeded (20).");
  EXPECT_EQ(InvalidOMReason("M9999"), "Mismatches Edit Mask: \"9999\".");
  EXPECT_EQ(InvalidOMReason("X"), "Unknown");
  EXPECT_EQ(InvalidOMReason(""), "Unknown");
}

TEST_F(RefusedValueTest, OnlyValuesCopiedFromTheObjectModelAreShown) {
  const std::pair<bool, bool> quiet[] = {{false, true}, {true, false}, {false, false}};
  for (auto [inUpdate, show] : quiet) {
    g_bInOMUpdate = inUpdate;
    g_bShowInvalidOM = show;
    MsgBox_InvalidOM("StringField", 3, 2, Value("abc"), "L2");
  }
  EXPECT_EQ(ui_.verify(), "") << "no window while the user types or after the box was ticked";

  g_bInOMUpdate = g_bShowInvalidOM = true;
  ui_.expectForm("frmInvalidOM", answer([](frmInvalidOM& w) { w.btnOK_Click(); }));
  MsgBox_InvalidOM("StringField", 3, 2, Value("abc"), "L2");
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"\"abc\"", "StringField", "3", "2", "Maximum Length exceeded (2)."}));
  EXPECT_TRUE(g_bShowInvalidOM);
}

// A view copying its table's rows names the table, and the window comes once for the copy.
TEST_F(RefusedValueTest, AViewsCopyNamesItsTableAndWarnsOnce) {
  for (const char* table : {"Password", "KPD Devices"}) {
    BeginOMUpdate(table);
    ui_.expectForm("frmInvalidOM", answer([](frmInvalidOM& w) { w.btnOK_Click(); }));
    for (int row = 1; row <= 3; ++row) MsgBox_InvalidOM("StringField", row, 1, Value("1234567"), "M999999", true);
    EndOMUpdate();
    EXPECT_EQ(ui_.verify(), "") << table;
    EXPECT_EQ(seen, (std::vector<std::string>{"\"********\"", table, "1", "1", "Mismatches Edit Mask: \"999999\"."}));
    EXPECT_FALSE(g_bInOMUpdate);
  }
  EXPECT_TRUE(g_bShowInvalidOM);
}

TEST_F(RefusedValueTest, TheTickedBoxSilencesLaterWarningsAndTheCloseBoxDoesNot) {
  ui_.expectForm("frmInvalidOM", [](platform::ui::ModalForm& form) { form.closedByUser(); });
  MsgBox_InvalidOM("NumericField", 1, 4, Value(int32_t{12345}), "M999");
  EXPECT_TRUE(g_bShowInvalidOM) << "closing the window is no request for silence";

  ui_.expectForm("frmInvalidOM", answer([](frmInvalidOM& w) {
                   w.chkDoNotShow.click();
                   w.btnOK_Click();
                 }));
  MsgBox_InvalidOM("NumericField", 1, 4, Value(int32_t{12345}), "M999");
  EXPECT_EQ(seen[0], "\"12345\"");
  EXPECT_EQ(seen[4], "Mismatches Edit Mask: \"999\".");
  EXPECT_FALSE(g_bShowInvalidOM);
  MsgBox_InvalidOM("NumericField", 2, 4, Value(int32_t{99999}), "M999");
  EXPECT_EQ(ui_.verify(), "") << "the third warning stays silent";
}

TEST_F(RefusedValueTest, ASecretValueIsMaskedOnTheWindowAndInTheTrace) {
  startTrace("&HFFFF", true);
  ui_.expectForm("frmInvalidOM", answer([this](frmInvalidOM& w) {
                   filter_->AddMessage("window up");  // carries the call stack, with the procedure's arguments
                   w.btnOK_Click();
                 }));
  MsgBox_InvalidOM("StringField", 5, 2, Value("hunter22secret"), "L8", true);
  EXPECT_EQ(seen[0], "\"********\"");
  auto texts = messages();
  std::ifstream in(root_.path() / "20261215-180442.nci", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("hunter22"), std::string::npos);
  EXPECT_NE(all.find("vValue=********"), std::string::npos);
}

TEST_F(RefusedValueTest, TheWindowKeepsItsPlaces) {
  frmInvalidOM form;
  EXPECT_EQ(form.Caption(), "Warning: ");
  EXPECT_EQ(form.ScaleWidth(), 3615);
  EXPECT_EQ(form.ScaleHeight(), 3720);
  EXPECT_FALSE(form.ShowInvalidOM);
  EXPECT_EQ(form.Label1[frmInvalidOM::RowReason].Caption(), "Reason:");
  EXPECT_EQ(form.Label1[frmInvalidOM::RowReason].Top(), 960);
  EXPECT_EQ(form.Label1[frmInvalidOM::RowColumn].Alignment(), 1);
  EXPECT_EQ(form.btnOK.Left(), 1252);
  EXPECT_TRUE(form.btnOK.Default());
  form.Load();
  EXPECT_TRUE(form.pressDialogKey(platform::ui::keys::Return));
  EXPECT_TRUE(form.ShowInvalidOM) << "Enter is OK";
  EXPECT_FALSE(form.Loaded());
}

}  // namespace
}  // namespace orin::editor
