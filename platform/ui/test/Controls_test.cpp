#include "platform/ui/controls/ListView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Keys.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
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

TEST(ControlsTest, ListBoxKeysMoveTheCurrentItemAfterKeyDownUnlessItDropsThem) {
  Form form("frmTest");
  ListBox lst(form, "lstNames");
  EXPECT_FALSE(lst.pressKey(keys::Down));  // empty: nothing to move to
  for (const char* name : {"C", "A", "B"}) lst.AddItem(name);
  int clicks = 0;
  std::vector<int> seen;
  lst.on.Click.connect([&] { ++clicks; });
  lst.on.KeyDown.connect([&](int& code, int) {
    seen.push_back(code);
    if (code == keys::End)
      code = 0;
  });
  struct Step {
    int key;
    bool taken;
    int index;
  };
  const Step steps[] = {{keys::Down, true, 0}, {keys::Down, true, 1}, {keys::Home, true, 0}, {keys::Up, true, 0},
                        {keys::End, true, 0},  {'X', false, 0},       {keys::Down, true, 1}, {keys::Down, true, 2},
                        {keys::Down, true, 2}};
  for (const auto& step : steps) {
    EXPECT_EQ(lst.pressKey(step.key), step.taken) << step.key;
    EXPECT_EQ(lst.ListIndex(), step.index) << step.key;
  }
  EXPECT_EQ(clicks, 5);  // only the moves that changed the item
  EXPECT_EQ(seen.size(), std::size(steps));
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

TEST(ControlsTest, AClickOnTheSelectedItemRaisesItemClickedButNoClick) {
  Form form("frmTest");
  ListBox lst(form, "lstSets");
  lst.AddItem("A");
  lst.AddItem("B");
  std::vector<std::string> seen;
  lst.on.Click.connect([&] { seen.push_back("Click"); });
  lst.on.ItemClicked.connect([&](int i) { seen.push_back("ItemClicked " + std::to_string(i)); });
  lst.clickItem(1);
  lst.clickItem(1);
  lst.SetListIndex(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"Click", "ItemClicked 1", "ItemClicked 1", "Click"}));
}

TEST(ControlsTest, ATextBoxRaisesGotFocusOnlyWhenItCanTakeTheFocus) {
  Form form("frmTest");
  TextBox txt(form, "txtName");
  int focused = 0;
  txt.on.GotFocus.connect([&] { ++focused; });
  txt.focus();
  txt.SetEnabled(false);
  txt.focus();
  txt.SetEnabled(true);
  txt.SetVisible(false);
  txt.focus();
  EXPECT_EQ(focused, 1);
}

TEST(ControlsTest, AButtonsCaptionColourIsAChangeTheRendererShows) {
  Form form("frmTest");
  CommandButton btn(form, "cmdGo");
  int changes = 0;
  btn.modelChanged.connect([&] { ++changes; });
  EXPECT_EQ(btn.ForeColor(), -1);
  btn.SetForeColor(0x0000FF);
  btn.SetForeColor(0x0000FF);
  EXPECT_EQ(btn.ForeColor(), 0x0000FF);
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

TEST(ControlsTest, RichTextFormatsASelectionInPlaceAndReadsItBack) {
  Form form("frmTest");
  RichTextBox rtf(form, "rtfLog");
  rtf.SetSelIndent(800);
  rtf.SetSelText("Line 3: \"abcdefg\"\r\n");
  rtf.SetSelIndent(0);
  rtf.SetSelText(" \r\n");
  struct Case {
    int start, length;
    const char* selected;
  };
  const Case cases[] = {{12, 4, "defg"}, {0, 1, "L"}, {17, 2, "\r\n"}, {20, 99, "\r\n"}};
  for (const auto& c : cases) {
    rtf.SetSelStart(c.start);
    rtf.SetSelLength(c.length);
    EXPECT_EQ(rtf.SelText(), c.selected);
  }
  rtf.SetSelStart(12);
  rtf.SetSelLength(4);
  rtf.SetSelColor(255);
  rtf.SetSelUnderline(true);
  rtf.FormatSelection();
  EXPECT_EQ(rtf.Text(), "Line 3: \"abcdefg\"\r\n \r\n");
  std::string underlined;
  for (const auto& r : rtf.runs())
    if (r.underline) {
      underlined += r.text;
      EXPECT_EQ(r.color, 255);
      EXPECT_EQ(r.indent, 800);  // the line keeps its indent
    }
  EXPECT_EQ(underlined, "defg");
  // Appending after a formatted span goes on at the end.
  rtf.SetSelStart(static_cast<int>(rtf.Text().size()));
  rtf.SetSelUnderline(false);
  rtf.SetSelText("x");
  EXPECT_EQ(rtf.Text().back(), 'x');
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

#include "platform/ui/controls/Knob.h"
#include "platform/ui/controls/Led.h"
#include "platform/ui/controls/Line.h"
#include "platform/ui/controls/MaskedEdit.h"
#include "platform/ui/controls/Resizer.h"
#include "platform/ui/controls/SplitterCell.h"
#include "platform/ui/controls/TabStrip.h"
#include "platform/ui/controls/UpDown.h"
#include "platform/ui/controls/VScrollBar.h"

namespace platform::ui {
namespace {

// Collects the names of raised events, "; "-separated.
struct EventLog {
  std::string text;
  std::function<void()> add(std::string name) {
    return [this, name] { text += (text.empty() ? "" : "; ") + name; };
  }
  std::string take() { return std::exchange(text, {}); }
};

TEST(ControlsTest, ALineTakesItsEndsInEitherOrder) {
  struct Case {
    int x1, y1, x2, y2;
    int left, top, width, height;
  } cases[] = {
      {120, 240, 120, 3060, 120, 240, 0, 2820},    // vertical, top to bottom
      {120, 3060, 120, 240, 120, 240, 0, 2820},    // the same, bottom to top
      {900, 50, 100, 50, 100, 50, 800, 0},         // horizontal, right to left
      {-30, -40, -30, -40, -30, -40, 0, 0},        // a point outside the container
      {0, 0, 300, 200, 0, 0, 300, 200},            // slanted
  };
  Form form("frmTest");
  Line line(form, "Line1");
  for (const Case& c : cases) {
    line.setEnds(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(line.X1(), c.x1);
    EXPECT_EQ(line.Y2(), c.y2);
    EXPECT_EQ(line.Left(), c.left);
    EXPECT_EQ(line.Top(), c.top);
    EXPECT_EQ(line.Width(), c.width);
    EXPECT_EQ(line.Height(), c.height);
  }
  line.SetY2(100);  // one end moved by the program
  EXPECT_EQ(line.Top(), 0);
  EXPECT_EQ(line.Height(), 100);
  EXPECT_EQ(line.DrawMode(), Line::kCopyPen);
}

TEST(ControlsTest, ASplitterCellKeepsItsUpperPaneWhenResized) {
  Form form("frmTest");
  SplitterCell cell(form, "spltApplication");
  cell.Move(120, 360, 2055, 855);
  cell.SetSplitPosition(330);
  struct Case {
    int width, height, upper, lowerTop, lowerHeight;
  } cases[] = {
      {2055, 855, 330, 330, 525},
      {4110, 1710, 330, 330, 1380},  // doubled: the lower pane takes the rest
      {1000, 200, 200, 200, 0},      // shorter than the split: kept within the cell
      {2055, 855, 330, 330, 525},    // and back
  };
  for (const Case& c : cases) {
    cell.Move(120, 360, c.width, c.height);
    EXPECT_EQ(cell.UpperPane().Height(), c.upper) << c.height;
    EXPECT_EQ(cell.UpperPane().Width(), c.width);
    EXPECT_EQ(cell.LowerPane().Top(), c.lowerTop);
    EXPECT_EQ(cell.LowerPane().Height(), c.lowerHeight);
  }
  cell.SetSplitPosition(-5);  // refused
  EXPECT_EQ(cell.SplitPosition(), 330);
  cell.SetSplitPosition(5000);
  EXPECT_EQ(cell.SplitPosition(), 855);
  EXPECT_EQ(cell.LowerPane().Height(), 0);
  // A control placed in a pane has the pane as its container.
  Label lbl(form, "pnlApplication", &cell.UpperPane());
  EXPECT_EQ(lbl.Container(), &cell.UpperPane());
}

TEST(ControlsTest, AFrameClickReachesItsHandlerOnlyWhileEnabledAndVisible) {
  Form form("frmTest");
  Frame fra(form, "Frame1");
  int clicks = 0;
  fra.on.Click.connect([&] { ++clicks; });
  fra.click();
  fra.SetEnabled(false);
  fra.click();
  fra.SetEnabled(true);
  fra.SetVisible(false);
  fra.click();
  EXPECT_EQ(clicks, 1);
}

TEST(ControlsTest, AResizerKeepsChildrenAtTheirFractions) {
  Form form("frmTest");
  form.SetClientSize(9000, 6000);
  form.Load();
  Frame fra(form, "fraApplications");
  fra.Move(240, 1080, 8775, 2295);
  CommandButton cmd(form, "cmdApplication", &fra);
  cmd.Move(30, 390, 1995, 435);
  Resizer szrForm(form, "szrfrmMain");
  Resizer szrFrame(form, "szrFraApplications", &fra);
  szrForm.Start();
  szrFrame.Start();
  struct Case {
    int width, height;
  } cases[] = {{4500, 3000}, {18000, 12000}, {9000, 6000}, {7001, 5003}};
  for (const Case& c : cases) {
    form.SetClientSize(c.width, c.height);
    const double fx = c.width / 9000.0, fy = c.height / 6000.0;
    EXPECT_EQ(fra.Left(), std::lround(240 * fx));
    EXPECT_EQ(fra.Width(), std::lround(8775 * fx));
    EXPECT_EQ(fra.Top(), std::lround(1080 * fy));
    EXPECT_EQ(fra.Height(), std::lround(2295 * fy));
    // The frame's own resizer followed the frame.
    const double gx = fra.Width() / 8775.0, gy = fra.Height() / 2295.0;
    EXPECT_EQ(cmd.Left(), std::lround(30 * gx));
    EXPECT_EQ(cmd.Width(), std::lround(1995 * gx));
    EXPECT_EQ(cmd.Top(), std::lround(390 * gy));
    EXPECT_EQ(cmd.Height(), std::lround(435 * gy));
  }
}

TEST(ControlsTest, AScrollBarStaysInRangeAndRaisesChangeOncePerChange) {
  Form form("frmTest");
  VScrollBar bar(form, "VScroll1");
  bar.SetMax(100);
  bar.SetSmallChange(1);
  bar.SetLargeChange(10);
  EventLog log;
  bar.on.Change.connect([&] { log.add("Change " + std::to_string(bar.Value()))(); });
  struct Case {
    std::function<void()> input;
    int value;
    std::string events;
  } cases[] = {
      {[&] { bar.clickArrow(-1); }, 0, ""},  // already at the top
      {[&] { bar.clickArrow(+1); }, 1, "Change 1"},
      {[&] { bar.clickTrack(+1); }, 11, "Change 11"},
      {[&] { bar.dragThumb(95); }, 95, "Change 95"},
      {[&] { bar.clickTrack(+1); }, 100, "Change 100"},  // clamped at the bottom
      {[&] { bar.clickArrow(+1); }, 100, ""},
      {[&] { bar.dragThumb(500); }, 100, ""},
      {[&] { bar.dragThumb(-3); }, 0, "Change 0"},
      {[&] { bar.SetValue(40); }, 40, "Change 40"},  // the program's change too
      {[&] { bar.SetMax(30); }, 30, "Change 30"},    // a smaller range moves the value
      {[&] { bar.SetMin(50); }, 30, ""},             // Min above Max: refused
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(bar.Value(), c.value);
    EXPECT_EQ(log.take(), c.events);
  }
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 30);
}

TEST(ControlsTest, AMaskedEditTakesWhatFitsItsMask) {
  Form form("frmTest");
  MaskedEdit box(form, "HourEdit");
  box.SetMask("99");
  EXPECT_EQ(box.MaxLength(), 2);
  std::string keys;
  box.on.KeyPress.connect([&](int& k) { keys += static_cast<char>(k); });
  struct Case {
    std::function<void()> input;
    std::string text;
  } cases[] = {
      {[&] { box.typeText("a"); }, ""},    // a letter refused
      {[&] { box.typeText("1x2"); }, "12"},
      {[&] { box.typeText("3"); }, "12"},  // two digits kept
      {[&] { box.SetText("7b"); }, "12"},  // a text given whole is checked whole
      {[&] { box.SetText("123"); }, "12"},
      {[&] { box.SetText("07"); }, "07"},
      {[&] { box.pressKey(keys::Back); }, "0"},
      // The program's sequence: mask emptied, text emptied and set, mask set back.
      {[&] {
         box.SetMask("");
         box.SetText("");
         box.SetText("23");
         box.SetMask("99");
       },
       "23"},
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(box.Text(), c.text);
  }
  EXPECT_EQ(keys, "a1x23\b");  // every key went through KeyPress first
  // A literal of the mask stands for itself.
  box.SetMask("99:99");
  box.SetText("");
  box.typeText("12:3x4");
  EXPECT_EQ(box.Text(), "12:34");
}

TEST(ControlsTest, ATabStripClickAsksFirstAndTheProgramSelectsSilently) {
  Form form("frmTest");
  TabStrip tabs(form, "TabStrip1");
  tabs.Move(0, 0, 9000, 6000);
  for (const char* t : {"Configuration", "CardWatch", "Bootp"}) tabs.AddTab(t, std::string("key") + t);
  EventLog log;
  bool cancel = false;
  tabs.on.BeforeClick.connect([&](bool& c) {
    log.add("BeforeClick " + std::to_string(tabs.SelectedItem()))();
    c = cancel;
  });
  tabs.on.Click.connect([&] { log.add("Click " + std::to_string(tabs.SelectedItem()))(); });
  struct Case {
    std::function<void()> input;
    int selected;
    std::string events;
  } cases[] = {
      {[&] { tabs.clickTab(2); }, 2, "BeforeClick 1; Click 2"},
      {[&] {
         cancel = true;
         tabs.clickTab(3);
         cancel = false;
       },
       2, "BeforeClick 2"},
      {[&] { tabs.SetSelectedItem(3); }, 3, ""},
      {[&] { tabs.SelectKey("keyConfiguration"); }, 1, ""},
      {[&] { tabs.clickTab(4); }, 1, ""},  // no such tab
      {[&] { tabs.clickTab(0); }, 1, ""},
      {[&] { tabs.SelectKey("keyNone"); }, 1, ""},
      {[&] { tabs.SetSelectedItem(-1); }, 1, ""},
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(tabs.SelectedItem(), c.selected);
    EXPECT_EQ(log.take(), c.events);
  }
  EXPECT_EQ(tabs.ClientLeft(), TabStrip::kBorder);
  EXPECT_EQ(tabs.ClientTop(), TabStrip::kTabHeight);
  EXPECT_EQ(tabs.ClientWidth(), 9000 - 2 * TabStrip::kBorder);
  EXPECT_EQ(tabs.ClientHeight(), 6000 - TabStrip::kTabHeight - TabStrip::kBorder);
}

TEST(ControlsTest, AKnobRaisesItsEventsForTheUserOnly) {
  Form form("frmTest");
  Knob knob(form, "shuttleKnob");
  EventLog log;
  knob.on.Event1.connect(log.add("1"));
  knob.on.Event2.connect(log.add("2"));
  knob.on.Event9.connect(log.add("9"));
  knob.on.GotFocus.connect(log.add("GotFocus"));
  knob.on.LostFocus.connect(log.add("LostFocus"));
  struct Case {
    std::function<void()> input;
    double value;
    std::string events;
  } cases[] = {
      {[&] { knob.takeFocus(); }, 0, "GotFocus"},
      {[&] { knob.dragTo(50); }, 50, "1; 2; 9"},
      {[&] { knob.wheelStep(2); }, 70, "1; 2; 9"},
      {[&] { knob.wheelStep(-1); }, 60, "1; 2; 9"},
      {[&] { knob.dragTo(150); }, 100, "1; 2; 9"},  // kept at the end
      {[&] { knob.wheelStep(1); }, 100, ""},        // nothing moved
      {[&] { knob.wheelStep(-2000000000); }, -100, "1; 2; 9"},
      {[&] { knob.SetValue(150); }, 100, ""},  // the program's value: no event
      {[&] { knob.SetValue(-40); }, -40, ""},
      {[&] { knob.loseFocus(); }, -40, "LostFocus"},
      {[&] { knob.loseFocus(); }, -40, ""},
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(knob.Value(), c.value);
    EXPECT_EQ(log.take(), c.events);
  }
}

TEST(ControlsTest, ALedBarTakesAClickedLevelAndASingleLampReports) {
  Form form("frmTest");
  Led bar(form, "shuttleNegLED"), lamp(form, "LED1");
  bar.SetSteps(10);
  EventLog log;
  bar.on.Event1.connect([&] { log.add("bar 1 level " + std::to_string(bar.Level()))(); });
  bar.on.Event2.connect(log.add("bar 2"));
  lamp.on.Event1.connect(log.add("lamp 1"));
  lamp.on.Event2.connect(log.add("lamp 2"));
  struct Case {
    std::function<void()> input;
    int barLevel;
    std::string events;
  } cases[] = {
      {[&] { bar.clickStep(4); }, 4, "bar 1 level 4"},
      {[&] { lamp.clickStep(1); }, 4, "lamp 2"},
      {[&] { bar.clickStep(11); }, 4, ""},  // no such lamp
      {[&] { bar.clickStep(0); }, 4, ""},
      {[&] { bar.SetLevel(12); }, 10, ""},  // kept within the steps
      {[&] { bar.SetLevel(-1); }, 0, ""},
      {[&] { bar.SetLevel(7); }, 7, ""},
      {[&] { bar.SetSteps(5); }, 5, ""},  // fewer lamps: the level follows
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(bar.Level(), c.barLevel);
    EXPECT_EQ(log.take(), c.events);
  }
  EXPECT_FALSE(lamp.Lit());
  lamp.SetLit(true);
  EXPECT_EQ(lamp.Level(), 1);
}

TEST(ControlsTest, AnUpDownStepsWithinItsRange) {
  Form form("frmTest");
  UpDown spin(form, "m_spinEvents");
  spin.SetMax(2);
  EventLog log;
  spin.on.Change.connect([&] { log.add("Change " + std::to_string(spin.Value()))(); });
  struct Case {
    std::function<void()> input;
    int value;
    std::string events;
  } cases[] = {
      {[&] { spin.clickDown(); }, 0, ""},  // at Min: no wrap
      {[&] { spin.clickUp(); }, 1, "Change 1"},
      {[&] { spin.clickUp(); }, 2, "Change 2"},
      {[&] { spin.clickUp(); }, 2, ""},  // at Max it stays
      {[&] { spin.SetValue(9); }, 2, ""},
      {[&] { spin.SetMin(3); }, 2, ""},  // Min above Max refused
      {[&] { spin.SetValue(-4); }, 0, "Change 0"},
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(spin.Value(), c.value);
    EXPECT_EQ(log.take(), c.events);
  }
}

TEST(ControlsTest, ZOrderChangesTheOrderOfTheFormsControls) {
  Form form("frmTest");
  Label a(form, "a");
  ListBox b(form, "b");
  TextBox c(form, "c");
  auto order = [&] {
    std::string names;
    for (Control* x : form.controls()) names += x->Name();
    return names;
  };
  a.ZOrder(0);
  EXPECT_EQ(order(), "bca");
  c.ZOrder(1);
  EXPECT_EQ(order(), "cba");
  b.ZOrder();
  EXPECT_EQ(order(), "cab");
}

}  // namespace
}  // namespace platform::ui

#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"

namespace platform::ui {
namespace {

// An MDI form with a File menu, a child with its own menus and a child without.
struct MdiFixture {
  ScriptedUi ui;
  ServicesScope scope{ui};
  MdiForm main{"frmMain"};
  Menu mnuFile{main, "mnuFile", "&File"};
  Menu mnuFileExit{main, "mnuFileExit", "E&xit", &mnuFile};
  Form log{"frmLog"};
  Menu mnuView{log, "mnuView", "&View"};
  Menu mnuViewRefresh{log, "mnuViewRefresh", "&Refresh", &mnuView};
  Form plain{"frmPlain"};
  std::string clicks;
  MdiFixture() {
    mnuViewRefresh.SetShortcut(keys::F1 + 4, 0);
    mnuViewRefresh.on.Click.connect([this] { clicks += "Refresh;"; });
    mnuFileExit.on.Click.connect([this] { clicks += "Exit;"; });
    main.addChild(log);
    main.addChild(plain);
    main.Show();
  }
  std::string shown() {
    std::string names;
    for (Menu* m : main.shownMenus()) names += m->Name() + " ";
    return names;
  }
};

TEST(ControlsTest, AnActiveMdiChildWithMenusTakesTheMenuBarAndItsKeys) {
  MdiFixture f;
  struct Case {
    std::function<void()> input;
    std::string shown;
  } cases[] = {
      {[] {}, "mnuFile "},                    // no child shown yet
      {[&] { f.log.Show(); }, "mnuView "},    // a child with menus
      {[&] { f.plain.Show(); }, "mnuFile "},  // a child without shows the MDI form's
      {[&] { f.main.activate(f.log); }, "mnuView "},
      {[&] { f.log.Unload(); }, "mnuFile "},  // the plain child is active again
      {[&] { f.log.Show(); }, "mnuView "},
      {[&] { f.plain.Unload(); }, "mnuView "},
      {[&] { f.log.Unload(); }, "mnuFile "},  // the last child closed: the MDI form's own
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(f.shown(), c.shown);
  }
  // Keys reach the menus shown: the child's shortcut and mnemonic while it is active.
  f.log.Show();
  EXPECT_TRUE(f.main.pressKey(keys::F1 + 4, 0));
  EXPECT_TRUE(f.main.pressKey(keys::letter('V'), shift::Alt));
  EXPECT_TRUE(f.main.pressKey(keys::letter('R'), 0));
  EXPECT_FALSE(f.main.pressKey(keys::letter('F'), shift::Alt));  // the MDI form's File is not shown
  EXPECT_EQ(f.clicks, "Refresh;Refresh;");
  f.log.Hide();
  EXPECT_TRUE(f.main.pressKey(keys::letter('F'), shift::Alt));
  EXPECT_TRUE(f.main.pressKey(keys::letter('X'), 0));
  EXPECT_FALSE(f.main.pressKey(keys::F1 + 4, 0));
  EXPECT_EQ(f.clicks, "Refresh;Refresh;Exit;");
  // A child's client area has no menu bar of its own.
  f.log.SetClientSize(3000, 2000);
  EXPECT_EQ(f.log.ScaleHeight(), 2000);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST(ControlsTest, UnderlinedAndIndentedRunsReachTheRunsAndThePrint) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  Form form("frmTest");
  RichTextBox rtf(form, "rtfTrace");
  rtf.SetSelText("Set loaded\r\n");
  rtf.SetSelIndent(800);
  rtf.SetSelUnderline(true);
  rtf.SetSelText("Level");
  rtf.SetSelUnderline(false);
  rtf.SetSelText(" missing\r\n");
  rtf.SetSelIndent(-5);  // taken as 0
  rtf.SetSelText("Done");
  struct Expected {
    std::string text;
    bool underline;
    int indent;
  } expected[] = {{"Set loaded\r\n", false, 0}, {"Level", true, 800}, {" missing\r\n", false, 800}, {"Done", false, 0}};
  ASSERT_EQ(rtf.runs().size(), std::size(expected));
  rtf.SelPrint();
  const auto documents = ui.printed();
  ASSERT_EQ(documents.size(), 1u);
  const auto& printed = documents[0].pages.at(0).runs;
  ASSERT_EQ(printed.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rtf.runs()[i].text, expected[i].text);
    EXPECT_EQ(rtf.runs()[i].underline, expected[i].underline) << i;
    EXPECT_EQ(rtf.runs()[i].indent, expected[i].indent) << i;
    EXPECT_EQ(printed[i].text, expected[i].text);
    EXPECT_EQ(printed[i].underline, expected[i].underline) << i;
    EXPECT_EQ(printed[i].indent, expected[i].indent) << i;
  }
}

}  // namespace
}  // namespace platform::ui
