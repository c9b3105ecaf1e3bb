#include "platform/ui/forms/Form.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/Keys.h"
#include "platform/ui/Timer.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/MdiForm.h"
#include "platform/ui/forms/Menu.h"
#include "platform/ui/services/ScriptedUi.h"

namespace platform::ui {
namespace {

// A small dialog: a name box and OK, which hides it.
class NameDialog : public Form {
 public:
  NameDialog() : Form("frmName") {
    cmdOK.on.Click.connect([this] { Hide(); });
    on.Load.connect([this] { log += "Load;"; });
    on.Activate.connect([this] { log += "Activate;"; });
    on.QueryUnload.connect([this](bool& cancel, int mode) {
      log += "QueryUnload " + std::to_string(mode) + ";";
      cancel = keepOpen;
    });
    on.Unload.connect([this](bool&) { log += "Unload;"; });
  }
  TextBox txtName{*this, "txtName"};
  CommandButton cmdOK{*this, "cmdOK"};
  std::string log;
  bool keepOpen = false;
};

TEST(FormTest, BringToFrontRestoresAMinimisedFormAndIsRecorded) {
  NameDialog form;
  form.Show();
  form.SetWindowState(WindowState::Minimized);
  int asked = 0;
  form.frontRequested.connect([&] { ++asked; });
  form.BringToFront();
  EXPECT_EQ(form.GetWindowState(), WindowState::Normal);
  form.SetWindowState(WindowState::Maximized);
  form.BringToFront();
  EXPECT_EQ(form.GetWindowState(), WindowState::Maximized);
  EXPECT_EQ(form.broughtToFront(), 2);
  EXPECT_EQ(asked, 2);
}

TEST(FormTest, TheMaxButtonIsOfferedUntilTheFormLeavesItOut) {
  NameDialog f;
  int changes = 0;
  f.modelChanged.connect([&] { ++changes; });
  EXPECT_TRUE(f.MaxButton());
  f.SetMaxButton(false);
  f.SetMaxButton(false);
  EXPECT_FALSE(f.MaxButton());
  EXPECT_EQ(changes, 1);  // the renderer hears of the change once
}

TEST(FormTest, QueryUnloadCancelKeepsTheForm) {
  NameDialog form;
  form.Show();
  form.keepOpen = true;
  form.closedByUser();
  EXPECT_TRUE(form.Loaded());
  EXPECT_TRUE(form.Visible());
  form.keepOpen = false;
  EXPECT_TRUE(form.Unload());
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(form.log, "Load;Activate;QueryUnload 0;QueryUnload 1;Unload;");
}

TEST(FormTest, AModalFormIsAnsweredByTheScript) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectForm("frmName", [](ModalForm& f) {
    auto& form = static_cast<NameDialog&>(f);
    form.txtName.typeText("Studio A");
    form.cmdOK.click();
  });
  NameDialog form;
  form.Show(true);
  EXPECT_EQ(form.txtName.Text(), "Studio A");
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(ui.verify(), "");
}

TEST(FormTest, EnterAndEscapePressTheDefaultAndCancelButtons) {
  NameDialog form;
  CommandButton cmdCancel{form, "cmdCancel"};
  std::string log;
  form.cmdOK.SetDefault(true);
  form.cmdOK.on.Click.connect([&] { log += "OK;"; });
  cmdCancel.SetCancel(true);
  cmdCancel.on.Click.connect([&] { log += "Cancel;"; });
  EXPECT_TRUE(form.pressDialogKey(keys::Return));
  EXPECT_TRUE(form.pressDialogKey(keys::Escape));
  cmdCancel.SetEnabled(false);
  EXPECT_FALSE(form.pressDialogKey(keys::Escape));
  EXPECT_FALSE(form.pressDialogKey(keys::Tab));
  EXPECT_EQ(log, "OK;Cancel;");
}

TEST(FormTest, MenuMnemonicsAndShortcuts) {
  Form form("frmMain");
  Menu file(form, "mnuFile", "&File");
  Menu save(form, "mnuFileSave", "&Save", &file);
  Menu sep(form, "mnuFileSep", "-", &file);
  Menu exit(form, "mnuFileExit", "E&xit", &file);
  save.SetShortcut(keys::letter('S'), shift::Ctrl);
  std::string log;
  file.on.Click.connect([&] { log += "File;"; });
  save.on.Click.connect([&] { log += "Save;"; });
  exit.on.Click.connect([&] { log += "Exit;"; });

  EXPECT_EQ(file.mnemonic(), 'F');
  EXPECT_EQ(exit.plainCaption(), "Exit");
  EXPECT_EQ(save.shortcutText(), "Ctrl+S");
  EXPECT_TRUE(form.pressKey('F', shift::Alt));
  EXPECT_EQ(form.openMenu(), &file);
  EXPECT_TRUE(form.pressKey('X', 0));
  // A shortcut opens its top-level menu first (its Click may change the item), then chooses the item.
  EXPECT_TRUE(form.pressKey('S', shift::Ctrl));
  save.SetEnabled(false);
  EXPECT_FALSE(form.pressKey('S', shift::Ctrl));
  EXPECT_FALSE(sep.click());
  EXPECT_EQ(log, "File;Exit;File;Save;File;");
  // The menu's opening may disable the item: then it is not chosen.
  save.SetEnabled(true);
  const int disabling = file.on.Click.connect([&] { save.SetEnabled(false); });
  EXPECT_FALSE(form.pressKey('S', shift::Ctrl));
  file.on.Click.disconnect(disabling);
  const std::string before = log;

  // KeyPreview sees the key first and can drop it.
  form.SetKeyPreview(true);
  save.SetEnabled(true);
  form.on.KeyDown.connect([](int& key, int) { key = 0; });
  EXPECT_TRUE(form.pressKey('S', shift::Ctrl));
  EXPECT_EQ(log, before);
}

TEST(FormTest, ATimerFiresOnTheLoopClockNeverWhenDisabled) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  Form form("frmMain");
  Timer tmr(form, "tmrPoll");
  int ticks = 0;
  tmr.on.Timer.connect([&] { ++ticks; });
  tmr.SetInterval(100);
  ui.loop().advance(99);
  EXPECT_EQ(ticks, 0);
  ui.loop().advance(101);
  EXPECT_EQ(ticks, 2);
  tmr.SetEnabled(false);
  ui.loop().advance(1000);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(ui.loop().timerCount(), 0);
}

TEST(FormTest, TimersFireInDueOrderThenPostedWork) {
  HeadlessLoop loop;
  std::string log;
  loop.startTimer(30, [&] { log += "a"; });
  int b = loop.startTimer(20, [&] { log += "b"; });
  std::thread([&] { loop.post([&] { log += "p"; }); }).join();
  loop.advance(60);
  EXPECT_EQ(log, "bababp");  // at 60 both fall due: the older timer first
  loop.stopTimer(b);
  loop.advance(30);
  EXPECT_EQ(log, "bababpa");
}

TEST(FormTest, AnMdiFormAsksItsChildrenBeforeClosing) {
  MdiForm main("frmMain");
  NameDialog child;
  main.addChild(child);
  main.Show();
  child.Show();
  child.keepOpen = true;
  EXPECT_FALSE(main.unloadAll(unloadMode::FormControlMenu));
  EXPECT_TRUE(main.Loaded());
  child.keepOpen = false;
  EXPECT_TRUE(main.unloadAll(unloadMode::FormControlMenu));
  EXPECT_NE(child.log.find("QueryUnload 4"), std::string::npos);
  EXPECT_FALSE(main.Loaded());
}

}  // namespace
}  // namespace platform::ui
