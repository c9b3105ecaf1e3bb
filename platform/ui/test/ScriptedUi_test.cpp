#include "platform/ui/services/ScriptedUi.h"

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/HeadlessUi.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

struct NameForm : ModalForm {
  std::string_view formName() const override { return "frmName"; }
  void closedByUser() override { closed = true; }
  std::string typed;
  bool closed = false;
};

TEST(ScriptedUiTest, AnswersInOrderAndRecordsWhatWasNotExpected) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectMessageBox("Save changes", Answer::No).expectForm("frmName", [](ModalForm& form) {
    static_cast<NameForm&>(form).typed = "Studio A";
  });

  EXPECT_EQ(services().messageBox({"Save changes to the set?", "Orin", Buttons::YesNoCancel}), Answer::No);
  NameForm form;
  services().showModal(form);
  EXPECT_EQ(form.typed, "Studio A");
  EXPECT_EQ(ui.pending(), 0u);
  EXPECT_TRUE(ui.unexpected().empty());

  // Out of script: the default button answers and the test can see it.
  MessageBox box{"Delete the row?", "Orin", Buttons::YesNo, MessageIcon::Question, 1};
  EXPECT_EQ(services().messageBox(box), Answer::No);
  NameForm other;
  services().showModal(other);
  EXPECT_TRUE(other.closed);
  EXPECT_EQ(ui.unexpected(), (std::vector<std::string>{"message box: Delete the row?", "form: frmName"}));
}

TEST(ScriptedUiTest, ScopeRestoresThePreviousServices) {
  UiServices* before = &services();
  {
    ScriptedUi ui;
    ServicesScope scope(ui);
    EXPECT_EQ(&services(), &ui);
  }
  EXPECT_EQ(&services(), before);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

FileDialog dialog(FileDialog::Kind kind, std::string title) {
  FileDialog d;
  d.kind = kind;
  d.DialogTitle = std::move(title);
  return d;
}

TEST(ScriptedUiTest, FileDialogsAnswerAPathOrCancel) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectFileDialog(FileDialog::Kind::Save, "Save Set", "/tmp/set.cfg")
      .expectFileDialog(FileDialog::Kind::Open, "Open", std::nullopt)
      .expectMessageBox("Overwrite", Answer::Yes);
  FileDialog save = dialog(FileDialog::Kind::Save, "Save Set As");
  save.Filter = "Sets|*.cfg";
  auto chosen = services().fileDialog(save);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->FileName, "/tmp/set.cfg");
  EXPECT_FALSE(services().fileDialog(dialog(FileDialog::Kind::Open, "Open Set")));
  EXPECT_EQ(answerNumber(services().messageBox({"Overwrite the file?", "Orin", Buttons::YesNo})), 6);
  EXPECT_EQ(ui.verify(), "");
}

TEST(ScriptedUiTest, OnYieldPressesCancelDuringALongLoop) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  bool cancelled = false;
  ui.onYield(3, [&] { cancelled = true; });
  int steps = 0;
  while (!cancelled && steps < 100) {
    ++steps;
    services().loop().processEvents();
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(ui.verify(), "");
}

TEST(ScriptedUiTest, SettingsAreWrittenToTheStoreAndReadBack) {
  platform::registry::testing::TempRoot root;
  ScriptedUi ui;
  ServicesScope scope(ui);
  EXPECT_EQ(services().GetSetting("JournalViewer", "Settings", "MainLeft", "1000"), "1000");
  services().SaveSetting("JournalViewer", "Settings", "MainLeft", "1200");
  EXPECT_EQ(services().GetSetting("JournalViewer", "Settings", "mainleft", "1000"), "1200");
  platform::registry::SettingsStore store;
  EXPECT_EQ(store.text(platform::registry::Hive::CurrentUser, "Software\\Tarnwood\\Programs\\JournalViewer\\Settings",
                       "MainLeft"),
            "1200");
  EXPECT_EQ(ui.savedSettings(), std::vector<std::string>{"JournalViewer\\Settings\\MainLeft=1200"});
}

TEST(ScriptedUiTest, VerifyNamesTheUnexpectedAndTheUnmet) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectMessageBox("Save changes", Answer::No).expectPrinterDialog(PrinterDialog{});
  services().messageBox({"Delete the row?", "Orin", Buttons::YesNo});
  services().beep();
  services().clipboardSetText("a\tb");
  EXPECT_EQ(ui.verify(),
            "unexpected message box: Delete the row?\n"
            "still expected message box: Save changes\n"
            "still expected printer dialog\n");
  EXPECT_EQ(ui.beeps(), 1);
  EXPECT_EQ(services().clipboardGetText(), "a\tb");
}

TEST(HeadlessUiTest, CancelsDialogsAndKeepsSettingsInMemory) {
  HeadlessUi ui;
  EXPECT_FALSE(ui.fileDialog(dialog(FileDialog::Kind::Open, "Open")));
  EXPECT_FALSE(ui.printerDialog({}));
  ui.SaveSetting("App", "S", "K", "v");
  EXPECT_EQ(ui.GetSetting("App", "S", "K"), "v");
  EXPECT_EQ(ui.GetSetting("App", "S", "Other", "d"), "d");
}

}  // namespace
}  // namespace platform::ui
