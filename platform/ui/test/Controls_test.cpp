#include "platform/ui/controls/ListView.h"

#include <gtest/gtest.h>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"

namespace platform::ui {
namespace {

TEST(ControlsTest, ASortedListBoxReportsNewIndexAndKeepsItemData) {
  Form form("frmTest");
  ListBox lst(form, "lstNames");
  lst.SetSorted(true);
  for (const char* name : {"delta", "Alpha", "charlie"}) {
    lst.AddItem(name);
    lst.SetItemData(lst.NewIndex(), name[0]);
  }
  lst.AddItem("bravo");
  EXPECT_EQ(lst.NewIndex(), 1);
  EXPECT_EQ(lst.List(0), "Alpha");
  EXPECT_EQ(lst.ItemData(3), 'd');
  int clicks = 0;
  lst.on.Click.connect([&] { ++clicks; });
  lst.clickItem(2);
  lst.SetListIndex(2);
  EXPECT_EQ(clicks, 1);
  lst.RemoveItem(0);
  EXPECT_EQ(lst.ListIndex(), 1);

  lst.SetMultiSelect(2);
  lst.clickItem(0);
  lst.clickItem(2, 1);
  EXPECT_EQ(lst.SelCount(), 3);
}

TEST(ControlsTest, ComboBoxFindsExactTextIgnoringCase) {
  Form form("frmTest");
  ComboBox cbo(form, "cboLevel");
  cbo.SetStyle(2);
  cbo.AddItem("Video");
  cbo.AddItem("Audio 1");
  EXPECT_EQ(cbo.FindExact("AUDIO 1"), 1);
  EXPECT_EQ(cbo.FindExact("Audio"), -1);
  cbo.SetText("video");
  EXPECT_EQ(cbo.ListIndex(), 0);
  EXPECT_EQ(cbo.Text(), "Video");
  cbo.typeText("x");  // a drop-down list takes no typing
  EXPECT_EQ(cbo.Text(), "Video");
}

TEST(ControlsTest, TextBoxLimitsAndLocks) {
  Form form("frmTest");
  TextBox txt(form, "txtMinutes");
  txt.SetMaxLength(2);
  int changes = 0;
  txt.on.Change.connect([&] { ++changes; });
  txt.typeText("123");
  EXPECT_EQ(txt.Text(), "12");
  txt.SetLocked(true);
  txt.typeText("4");
  EXPECT_EQ(txt.Text(), "12");
  EXPECT_EQ(changes, 1);
}

TEST(ControlsTest, OptionButtonsOfAContainerExcludeEachOther) {
  Form form("frmTest");
  OptionButton a(form, "optA"), b(form, "optB");
  CheckBox chk(form, "chkAll");
  a.click();
  b.click();
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  chk.click();
  EXPECT_EQ(chk.Value(), 1);
}

TEST(ControlsTest, ListViewSortsStablyAndTheSelectionFollowsItsItem) {
  Form form("frmTest");
  ListView lv(form, "lstMessages");
  lv.AddColumn("Message", 4000);
  lv.AddColumn("Component", 1000);
  const char* rows[][2] = {{"b", "X"}, {"a", "y"}, {"B", "x"}};
  for (auto& row : rows) {
    int i = lv.AddItem(row[0]);
    lv.SetItemText(i, 2, row[1]);
  }
  lv.clickItem(3);
  lv.SortByColumn(1);
  EXPECT_EQ(lv.ItemAt(1).text + lv.ItemAt(2).text + lv.ItemAt(3).text, "abB");
  EXPECT_EQ(lv.SelectedItem(), 3);
  lv.SortByColumn(2);
  EXPECT_EQ(lv.itemText(1, 2) + lv.itemText(2, 2) + lv.itemText(3, 2), "Xxy");
}

TEST(ControlsTest, RichTextRunsKeepTheirColourAndPrint) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  Form form("frmTest");
  RichTextBox rtf(form, "rtfLog");
  rtf.SetSelColor(0xFF);
  rtf.SetSelBold(true);
  rtf.SetSelText("Error");
  rtf.SetSelColor(0);
  rtf.SetSelBold(false);
  rtf.SetSelText(": disk full");
  rtf.SetSelStart(1);
  rtf.SetSelLength(3);
  rtf.SetSelText("RRO");
  ASSERT_EQ(rtf.runs().size(), 4u);
  EXPECT_EQ(rtf.runs()[0].text, "E");
  EXPECT_EQ(rtf.runs()[1].text, "RRO");
  EXPECT_EQ(rtf.runs()[2].text, "r");
  EXPECT_TRUE(rtf.runs()[2].bold);
  EXPECT_EQ(rtf.Text(), "ERROr: disk full");
  rtf.SelPrint();
  ASSERT_EQ(ui.printed().size(), 1u);
  EXPECT_EQ(ui.printed()[0].text(), "ERROr: disk full");
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST(ControlsTest, TextBoxEditingKeysAndAKeyPressFilter) {
  Form form("frmTest");
  TextBox txt(form, "txtDelay");
  txt.SetMultiLine(true);
  // Digits only, as a minutes box keeps them.
  txt.on.KeyPress.connect([](int& key) {
    if (key >= 32 && (key < '0' || key > '9'))
      key = 0;
  });
  txt.typeText("1a2");
  EXPECT_EQ(txt.Text(), "12");
  txt.pressKey(keys::Left);
  txt.pressKey(keys::Back);
  EXPECT_EQ(txt.Text(), "2");
  txt.pressKey(keys::End);
  txt.pressKey(keys::Return);
  txt.typeText("3");
  EXPECT_EQ(txt.Text(), "2\r\n3");
  txt.pressKey(keys::Home, shift::Shift);
  EXPECT_EQ(txt.SelLength(), 4);
  txt.pressKey(keys::Delete);
  EXPECT_EQ(txt.Text(), "");
}

}  // namespace
}  // namespace platform::ui
