// The Tools and Help commands of the main window on a real set: validation of
// every table, the compile dialog, zip and unzip of set folders, the help files,
// the options and the support package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "Orin/Application/checks/frmValidateOrCompile.h"
#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/lifecycle/frmChooseSet.h"
#include "Orin/Application/lifecycle/test/RunFixture.h"
#include "Orin/Application/shell/frmOptions.h"
#include "Orin/Application/shell/frmSupportPackage.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::FileDialog;
using platform::ui::ModalForm;
using platform::ui::ShellOpenResult;

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

class ToolsTest : public testing::RunFixture {
 protected:
  void SetUp() override {
    addStudio();
    addStudio("OTHER");
    fs::create_directories(root_.path() / "Logdata");
    load();
    openSet("STUDIO");
  }
  // The facts view for every table type that has a view.
  void registerViews() {
    fixtures::FixtureOptions options;
    options.initialRows = 0;
    for (int32_t type = 1; type <= 58; ++type)
      if (!TableManager::ViewClassName(type).empty())
        registrations_.push_back(
            std::make_unique<TableManager::Registration>(type, fixtures::FactsViewFactory(type, options)));
  }
  // The tables of the open set with at least one finding, counted as the command counts them.
  int tablesWithFindings() {
    auto doc = docs().CurrDoc();
    int n = 0;
    for (int32_t t = orin::model::TABLE_FIRSTSINGLETON; t <= orin::model::TABLE_LASTSINGLETON; ++t)
      if (auto table = doc->Table(t); table && !table->Validate().empty())
        ++n;
    for (int32_t t = orin::model::TABLE_FIRSTMULTITABLE; t <= orin::model::TABLE_LASTMULTITABLE; ++t)
      for (const auto& name : doc->TableNames(t).value_or(std::vector<std::string>{}))
        if (auto table = doc->Table(t, orin::model::Value(name)); table && !table->Validate().empty())
          ++n;
    return n;
  }
  std::string countMessage(int n) {
    return n == 0 ? "There are no validation errors in the configuration set."
                  : "There are " + std::to_string(n) + " tables that have validation errors.";
  }
  // The zip request's chooser, picking a set.
  void expectZipChoice(const std::string& name) {
    ui_.expectForm("frmChooseSet", [name](ModalForm& f) {
      auto& c = dynamic_cast<frmChooseSet&>(f);
      EXPECT_EQ(c.Caption(), "Zip Configuration Set");
      for (int i = 0; i < c.lbConfigs.ListCount(); ++i)
        if (c.lbConfigs.List(i) == name)
          c.lbConfigs.clickItem(i);
      c.cmdOk.click();
    });
  }
  fs::path logdata(const std::string& file) const { return root_.path() / "Logdata" / file; }
  std::vector<std::unique_ptr<TableManager::Registration>> registrations_;
};

TEST_F(ToolsTest, ValidateAllTablesOpensAViewOfEachTableWithFindingsAndCountsThem) {
  registerViews();
  const int expected = tablesWithFindings();
  ASSERT_GT(expected, 0);  // the sample set has findings
  ui_.expectMessageBox(countMessage(expected), Answer::Ok);
  main_->mnuToolsValidateAll_Click();
  EXPECT_EQ(static_cast<int>(main_->TableManager().TableViews().size()), expected);
  // A view open: No keeps it; the views with findings come beside it.
  ui_.expectMessageBox("Would you like to close all tables that are currently open first?", Answer::No);
  ui_.expectMessageBox(countMessage(expected), Answer::Ok);
  main_->mnuToolsValidateAll_Click();
  EXPECT_EQ(static_cast<int>(main_->TableManager().TableViews().size()), expected);
  // Through the compile dialog with F11, F12, V typed on Compile Now: the count on the clipboard.
  ui_.expectForm("frmValidateOrCompile", [](ModalForm& f) {
    auto& d = dynamic_cast<frmValidateOrCompile&>(f);
    for (int key : {122, 123, 86}) d.pressKey(key, 0);
    d.cmdValidateAllTables.click();
  });
  ui_.expectMessageBox("close all tables", Answer::Yes);
  ui_.expectMessageBox(countMessage(expected), Answer::Ok);
  main_->mnuToolsCompile_Click();
  EXPECT_EQ(ui_.clipboardGetText(), std::to_string(expected));
  EXPECT_FALSE(docs().CompileWindow());  // validated, not compiled
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, ValidateAllTablesWithNoSetOpenDoesNothing) {
  bool cancel = false;
  docs().DocUnload(cancel);
  ASSERT_FALSE(docs().CurrDoc());
  main_->mnuToolsValidateAll_Click();
  EXPECT_TRUE(ui_.shownBoxes().empty());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, TheCompileDialogsAnswersAndItsHiddenKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int shift;
    bool onOtherButton;
    const char* press;  // the button, "escape" or "close"
    bool validate, compile, copy;
  };
  const Case cases[] = {
      {"Enter compiles", {}, 0, false, "enter", false, true, false},
      {"Escape", {}, 0, false, "escape", false, false, false},
      {"the close box", {}, 0, false, "close", false, false, false},
      {"F11 F12 V then Validate", {122, 123, 86}, 0, false, "validate", true, false, true},
      {"F11 F11 F12 V", {122, 122, 123, 86}, 0, false, "validate", true, false, true},
      {"F11 F12 F12 V", {122, 123, 123, 86}, 0, false, "validate", true, false, false},
      {"Shift+V", {122, 123, 86}, 1, false, "validate", true, false, true},
      {"keys on another button", {122, 123, 86}, 0, true, "validate", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmValidateOrCompile d;
    d.Load();
    EXPECT_EQ(d.focused, &d.cmdCompile);
    if (c.onOtherButton)
      d.focused = &d.cmdCancel;
    for (int key : c.keys) d.pressKey(key, c.shift);
    const std::string press = c.press;
    if (press == "enter")
      d.pressDialogKey(13);
    else if (press == "escape")
      d.pressDialogKey(27);
    else if (press == "close")
      d.closedByUser();
    else
      d.cmdValidateAllTables.click();
    EXPECT_EQ(d.ValidateAllTables(), c.validate);
    EXPECT_EQ(d.CompileNow(), c.compile);
    EXPECT_EQ(d.ShouldValidationTableCountBeCopiedToClipboard(), c.copy);
  }
  // Cancel in the dialog runs nothing.
  ui_.expectForm("frmValidateOrCompile", [](ModalForm& f) { dynamic_cast<frmValidateOrCompile&>(f).cmdCancel.click(); });
  main_->mnuToolsCompile_Click();
  EXPECT_FALSE(docs().CompileWindow());
  EXPECT_TRUE(ui_.shownBoxes().empty());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, ZipPacksTheSetFolderAsLastSavedAndAsksOnlyForTheOpenSetWithChanges) {
  docs().CurrDoc()->SetDirtyFlag();
  // Another set: no question.
  expectZipChoice("OTHER");
  ui_.expectFileDialog(FileDialog::Kind::Save, "Zip Configuration Set", logdata("OTHER.zip").string());
  ui_.expectMessageBox("The \"OTHER\" set was successfully zipped.", Answer::Ok);
  main_->mnuToolsZip_Click();
  EXPECT_EQ(Shell("unzip -t -qq '" + logdata("OTHER.zip").string() + "'"), 0);
  // The open set with changes: asked; No ends it.
  expectZipChoice("STUDIO");
  ui_.expectMessageBox("These changes will not be reflected in the ZIP file.", Answer::No);
  main_->mnuToolsZip_Click();
  EXPECT_FALSE(fs::exists(logdata("STUDIO.zip")));
  // Yes: the archive replaces an existing one, without the extension typed.
  std::ofstream(logdata("STUDIO.zip")) << "an older archive";
  expectZipChoice("STUDIO");
  ui_.expectMessageBox("These changes will not be reflected in the ZIP file.", Answer::Yes);
  ui_.expectFileDialog(FileDialog::Kind::Save, "Zip", logdata("STUDIO").string());
  ui_.expectMessageBox("The \"STUDIO\" set was successfully zipped.", Answer::Ok);
  main_->mnuToolsZip_Click();
  EXPECT_EQ(Shell("unzip -l '" + logdata("STUDIO.zip").string() + "' | grep -q sw_descr"), 0);
  // A path in a missing folder, and Cancel: the quiet end.
  expectZipChoice("OTHER");
  ui_.expectFileDialog(FileDialog::Kind::Save, "Zip", (root_.path() / "missing" / "X.zip").string());
  main_->mnuToolsZip_Click();
  expectZipChoice("OTHER");
  ui_.expectFileDialog(FileDialog::Kind::Save, "Zip", std::nullopt);
  main_->mnuToolsZip_Click();
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, UnzipNamesTheSetAfterTheArchiveAndAsksBeforeReplacingOne) {
  EXPECT_EQ(frmMain::UnzipSetName("/x/newset.zip"), "NEWSET");
  EXPECT_EQ(frmMain::UnzipSetName("/x/a long archive name.zip"), "ALONGA~1");
  EXPECT_EQ(frmMain::UnzipSetName("/x/set.v2.zip"), "SETV2~1");
  ASSERT_EQ(Shell("cd '" + (config() / "OTHER").string() + "' && zip -qr '" + logdata("newset.zip").string() + "' ."),
            0);
  fs::copy_file(logdata("newset.zip"), logdata("studio.zip"));
  fs::copy_file(logdata("newset.zip"), logdata("a long archive name.zip"));
  std::ofstream(logdata("broken.zip")) << "not a zip";
  struct Case {
    const char* archive;
    std::vector<std::pair<std::string, Answer>> boxes;
    const char* folder;  // the set folder written; "" for none
  };
  const Case cases[] = {
      {"newset.zip", {{"The set \"NEWSET\" was successfully unzipped.", Answer::Ok}}, "NEWSET"},
      {"a long archive name.zip", {{"The set \"ALONGA~1\" was successfully unzipped.", Answer::Ok}}, "ALONGA~1"},
      {"newset.zip", {{"This configuration set \"NEWSET\" already exists.", Answer::No}}, ""},
      {"studio.zip",
       {{"already exists.  Are you sure you want to replace it?", Answer::Yes},
        {"was successfully unzipped.  You must re-open the set in order to get any changes.", Answer::Ok}},
       "STUDIO"},
      {"broken.zip",
       {{"An error occurred while attempting to unzip configuration set " + (config() / "BROKEN").string() + ". (",
         Answer::Ok}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    ui_.expectFileDialog(FileDialog::Kind::Open, "Unzip Configuration Set", logdata(c.archive).string());
    for (const auto& [text, answer] : c.boxes) ui_.expectMessageBox(text, answer);
    main_->mnuToolsUnzip_Click();
    if (*c.folder) {
      EXPECT_TRUE(fs::is_regular_file(config() / c.folder / "sw_descr"));
    }
  }
  EXPECT_FALSE(fs::exists(config() / "BROKEN"));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, HelpFilesOpenThroughTheShellAndFailuresAreNamed) {
  ui_.expectMessageBox("Help file " + (root_.path() / "manuals" / "index.html").string() + " not found.", Answer::Ok);
  main_->FindMenu({"Help", "Help Index"})->click();
  fs::create_directories(root_.path() / "manuals");
  std::ofstream(root_.path() / "manuals" / "index.html") << "<html></html>";
  main_->FindMenu({"Help", "Help Index"})->click();
  ASSERT_EQ(ui_.openedDocuments().size(), 1u);
  EXPECT_EQ(ui_.openedDocuments()[0], root_.path() / "manuals" / "index.html");
  using Outcome = ShellOpenResult::Outcome;
  struct Case {
    ShellOpenResult result;
    const char* text;
  };
  const Case cases[] = {
      {{Outcome::Failed, 2}, "(Error 2) File Not Found\r\n\r\nThe problem might be caused"},
      {{Outcome::NoProgram, 3}, "(Error 31) There is no application associated with the given file name extension."},
      {{Outcome::Failed, 4}, "(Error 4) Unknown Error"},
  };
  for (const auto& c : cases) {
    ui_.setShellOpenResult(c.result);
    ui_.expectMessageBox(c.text, Answer::Ok);
    main_->DisplayHelpFile("\\index.html");
  }
  // The manuals' items stay hidden and disabled.
  for (const char* item : {"Corvane LX-5300", "Corvane KX-7000", "Vantor", "Technical Support"}) {
    auto* m = main_->FindMenu({"Help", item});
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->Visible() || m->Enabled());
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, OptionsEditTheSaveReminder) {
  struct Case {
    const char* name;
    bool untick;
    const char* typed;  // replaces the minutes; null leaves them
    bool ok;
    bool checked;
    int32_t delay;
    const char* shownAgain;
  };
  const Case cases[] = {
      {"emptied minutes", false, "", true, true, 0, "0"},
      {"box cleared with 5", true, "5", true, false, 5, "5"},
      {"a third digit and letters", false, "1a2-3", true, true, 12, "12"},
      {"Cancel", true, "7", false, true, 10, "10"},
      {"05 shown as 5", false, "05", true, true, 5, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    main_->SetSaveReminderChecked(true);
    main_->SetSaveReminderDelay(10);
    ui_.expectForm("frmOptions", [&](ModalForm& f) {
      auto& o = dynamic_cast<frmOptions&>(f);
      EXPECT_EQ(o.txtSaveReminderMinutes.Text(), "10");
      if (c.untick)
        o.chkSaveReminder.click();
      EXPECT_EQ(o.txtSaveReminderMinutes.Enabled(), !c.untick);
      if (c.typed) {
        o.txtSaveReminderMinutes.SetEnabled(true);
        o.txtSaveReminderMinutes.focus();  // the user's Tab or click into the box
        if (*c.typed)
          o.txtSaveReminderMinutes.typeText(c.typed);
        else
          o.txtSaveReminderMinutes.pressKey(8);
      }
      (c.ok ? o.cmdOK : o.cmdCancel).click();
    });
    main_->mnuToolsOptions_Click();
    EXPECT_EQ(main_->SaveReminderChecked(), c.checked);
    EXPECT_EQ(main_->SaveReminderDelay(), c.delay);
    ui_.expectForm("frmOptions", [&](ModalForm& f) {
      auto& o = dynamic_cast<frmOptions&>(f);
      EXPECT_EQ(o.txtSaveReminderMinutes.Text(), c.shownAgain);
      EXPECT_EQ(o.txtSaveReminderMinutes.Enabled(), c.checked);
      o.cmdCancel.click();
    });
    main_->mnuToolsOptions_Click();
  }
  EXPECT_EQ(ui_.verify(), "");
}

// What a support package holds: its entry names.
std::string Entries(const fs::path& zip) {
  const fs::path list = zip.string() + ".list";
  Shell("unzip -Z1 '" + zip.string() + "' | sort > '" + list.string() + "'");
  std::ifstream in(list);
  std::string all, line;
  while (std::getline(in, line)) all += line + " ";
  fs::remove(list);
  return all;
}

TEST_F(ToolsTest, TheSupportPackageHoldsTheTraceAndTheSetButNeverWritesIntoTheSetFolder) {
  const fs::path package = root_.path() / "support.zip";
  // Logging off, the set left out: nothing to package, nothing left behind.
  ui_.expectForm("frmSupportPackage", [&](ModalForm& f) {
    auto& s = dynamic_cast<frmSupportPackage&>(f);
    EXPECT_TRUE(s.chkIncludeSet.Enabled());
    EXPECT_EQ(s.chkIncludeSet.Value(), 1);
    EXPECT_TRUE(s.lblFilename.Caption().starts_with((root_.path() / "Support_STUDIO_").string()));
    EXPECT_EQ(s.lblFilename.Caption().size(), (root_.path() / "Support_STUDIO_").string().size() + 15 + 4);
    s.chkIncludeSet.click();
    s.cmdOK.click();
  });
  ui_.expectMessageBox("No support package was created.", Answer::Ok);
  main_->mnuToolsSupport_Click();
  for (const auto& e : fs::directory_iterator(root_.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("Support_")) << e.path();

  // Logging on, the set included, a name typed without ".zip" over an existing file the dialog confirmed.
  startTrace();
  std::ofstream(package) << "an older package";
  ui_.expectForm("frmSupportPackage", [&](ModalForm& f) {
    auto& s = dynamic_cast<frmSupportPackage&>(f);
    s.cmdBrowse.click();
    EXPECT_EQ(s.lblFilename.Caption(), package.string());
    s.cmdOK.click();
  });
  ui_.expectFileDialog(FileDialog::Kind::Save, "Save Support Package As", (root_.path() / "support").string());
  ui_.expectMessageBox("The support package was successfully created.", Answer::Ok);
  main_->mnuToolsSupport_Click();
  const std::string entries = Entries(package);
  EXPECT_NE(entries.find("LogFile.nci "), std::string::npos) << entries;
  EXPECT_NE(entries.find("sw_descr "), std::string::npos) << entries;
  EXPECT_EQ(Shell("unzip -t -qq '" + package.string() + "'"), 0);
  EXPECT_FALSE(fs::exists(config() / "STUDIO" / "LogFile.nci"));  // the trace never went into the set folder
  for (const auto& e : fs::directory_iterator(root_.path()))
    EXPECT_FALSE(e.path().extension() == ".part") << e.path();

  // A read-only folder: the package cannot be written.
  fs::create_directories(root_.path() / "ro");
  fs::permissions(root_.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((root_.path() / "ro").c_str(), W_OK) != 0) {  // root writes anywhere
    ui_.expectForm("frmSupportPackage", [&](ModalForm& f) {
      auto& s = dynamic_cast<frmSupportPackage&>(f);
      s.cmdBrowse.click();
      s.cmdOK.click();
    });
    ui_.expectFileDialog(FileDialog::Kind::Save, "Save Support Package As", (root_.path() / "ro" / "p.zip").string());
    ui_.expectMessageBox("The support package could not be created.", Answer::Ok);
    main_->mnuToolsSupport_Click();
  }
  fs::permissions(root_.path() / "ro", fs::perms::owner_all);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ToolsTest, ANeverSavedSetCannotBeIncludedInTheSupportPackage) {
  main_->mnuFileNew_Click();
  ui_.expectForm("frmSupportPackage", [&](ModalForm& f) {
    auto& s = dynamic_cast<frmSupportPackage&>(f);
    EXPECT_EQ(s.chkIncludeSet.Value(), 0);
    EXPECT_FALSE(s.chkIncludeSet.Enabled());
    s.cmdCancel.click();
  });
  main_->mnuToolsSupport_Click();
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
