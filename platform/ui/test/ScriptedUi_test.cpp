#include "platform/ui/services/ScriptedUi.h"

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/HeadlessUi.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// A box's lines, broken as the programs break them, stay lines of their own on standard error:
// a name that ends one line never runs into the sentence of the next.
TEST(MessageBoxText, EachLineOfABoxIsAnErrorLineOfItsOwn) {
  struct Case {
    std::string text, lines;
  };
  const Case cases[] = {
      {"The File 'TKS Console.ini' needs to be created.\r\rCreate one now?",
       "P: The File 'TKS Console.ini' needs to be created.\nP: Create one now?\n"},
      {"no installation at /x: lay one out with scripts/orin-root /x\r\nThe Corvane Path was not found",
       "P: no installation at /x: lay one out with scripts/orin-root /x\nP: The Corvane Path was not found\n"},
      {"first\r\nsecond\nthird", "P: first\nP: second\nP: third\n"},
      {"ends with a space \r\rnext", "P: ends with a space\nP: next\n"},
      {"\r\rleading and trailing\r\n", "P: leading and trailing\n"},
      {"one line", "P: one line\n"},
      {"", "P: \n"},
  };
  for (const Case& c : cases) {
    MessageBox box;
    box.text = c.text;
    EXPECT_EQ(box.errorLines("P"), c.lines) << c.text;
  }
  // No lead (a box without a title): the lines alone, no ": " before them.
  MessageBox untitled;
  untitled.text = "first\r\nsecond";
  EXPECT_EQ(untitled.errorLines(""), "first\nsecond\n");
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

TEST(ScriptedUiTest, InputBoxesAreAnsweredOrCancelledAndTheUnexpectedNamed) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  ui.expectInputBox("Enter the server", std::string("pc7")).expectInputBox("Enter the port", std::nullopt);
  EXPECT_EQ(services().inputBox("Enter the server name:", "Console", "localhost"), "pc7");
  EXPECT_EQ(services().inputBox("Enter the port:", "Console", "9381"), std::nullopt);
  EXPECT_EQ(ui.verify(), "");
  // An input box out of turn is cancelled and named; one still expected is named too.
  ui.expectMessageBox("Connect", Answer::Yes).expectInputBox("Enter the password", std::string("x"));
  EXPECT_EQ(services().inputBox("Enter the server name:", "Console", ""), std::nullopt);
  EXPECT_EQ(ui.verify(),
            "unexpected input box: Enter the server name:\n"
            "still expected message box: Connect\n"
            "still expected input box: Enter the password\n");
}

TEST(ScriptedUiTest, OpenedDocumentsAreRecordedAndAnsweredAsSet) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  EXPECT_TRUE(services().shellOpen("/tmp/trace one.log").opened());
  ui.setShellOpenResult({ShellOpenResult::Outcome::Failed, 2});
  EXPECT_EQ(services().shellOpen("/tmp/missing.log"), (ShellOpenResult{ShellOpenResult::Outcome::Failed, 2}));
  EXPECT_EQ(ui.openedDocuments(), (std::vector<std::filesystem::path>{"/tmp/trace one.log", "/tmp/missing.log"}));
}

TEST(ScriptedUiTest, APrinterDialogsFileAnswerReachesThePrintedDocument) {
  ScriptedUi ui;
  ServicesScope scope(ui);
  PrinterDialog answer;
  answer.outputFile = "/tmp/log.pdf";
  ui.expectPrinterDialog(answer);
  auto chosen = services().printerDialog({});
  ASSERT_TRUE(chosen);
  PrintDocument document{"Compile", false, false, chosen->Copies, chosen->outputFile, {{{{"done", 0xff, true}}, {}}}};
  services().print(document);
  ASSERT_EQ(ui.printed().size(), 1u);
  EXPECT_EQ(ui.printed()[0].outputFile, "/tmp/log.pdf");
  EXPECT_EQ(ui.verify(), "");
}

TEST(HeadlessUiTest, CancelsDialogsAndKeepsSettingsInMemory) {
  HeadlessUi ui;
  EXPECT_FALSE(ui.fileDialog(dialog(FileDialog::Kind::Open, "Open")));
  EXPECT_FALSE(ui.printerDialog({}));
  EXPECT_EQ(ui.inputBox("Enter the server name:", "Console", "localhost"), std::nullopt);
  PrintDocument document;
  document.outputFile = "/tmp/display.pdf";
  ui.print(document);
  ASSERT_EQ(ui.printed().size(), 1u);
  EXPECT_EQ(ui.printed()[0].outputFile, "/tmp/display.pdf");
  ui.SaveSetting("App", "S", "K", "v");
  EXPECT_EQ(ui.GetSetting("App", "S", "K"), "v");
  EXPECT_EQ(ui.GetSetting("App", "S", "Other", "d"), "d");
}

// A temporary desktop for xdg-open: a handler registered for plain text in a data
// folder of its own, the environment pointing there for the test's life.
class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("corvane_shellopen_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data" / "applications");
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::create_directories(dir_ / "bin");
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "DISPLAY", "XDG_CURRENT_DESKTOP",
          "DESKTOP_SESSION", "BROWSER", "PATH", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir_ / "none").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (dir_ / "none").c_str(), 1);
    ::setenv("DISPLAY", ":corvane-test", 1);  // xdg-open looks for handlers only with a display
    ::setenv("BROWSER", "false", 1);          // no browser as a last resort
    const char* path = nullptr;
    for (auto& [name, value] : saved_)
      if (name == "PATH" && value)
        path = value->c_str();
    ::setenv("PATH", path ? path : "/usr/bin:/bin", 1);
    std::ofstream(dir_ / "config" / "mimeapps.list") << "[Default Applications]\ntext/plain=corvane-test.desktop\n";
    document_ = dir_ / "trace \"one\" 'two'.txt";
    std::ofstream(document_) << "trace\n";
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::filesystem::remove_all(dir_);
  }
  // The handler: writes the document it was given to the marker file, then does `then`.
  void handler(const std::string& then) {
    auto script = dir_ / "bin" / "corvane-test-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker().string() << "'\n" << then << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::ofstream(dir_ / "data" / "applications" / "corvane-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << script.string() << " %f\n";
  }
  std::filesystem::path marker() const { return dir_ / "opened"; }
  std::string opened() const {
    std::ifstream in(marker());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_, document_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ShellOpenTest, TheOpenersAnswerIsKept) {
  using Outcome = ShellOpenResult::Outcome;
  struct Case {
    const char* what;
    std::string handlerThen;  // "" for no handler at all
    std::filesystem::path document;
    ShellOpenResult result;
    bool handlerRan;
  };
  const Case cases[] = {
      {"a handler that opens", "exit 0", document_, {Outcome::Opened, 0}, true},
      {"no program for the document", "", document_, {Outcome::NoProgram, 3}, false},
      // xdg-open reports any failure of the handler as 4.
      {"a handler exiting 3", "exit 3", document_, {Outcome::Failed, 4}, true},
      {"a handler exiting 4", "exit 4", document_, {Outcome::Failed, 4}, true},
      {"a missing file", "exit 0", dir_ / "missing.txt", {Outcome::Failed, 2}, false},
      {"an empty path", "exit 0", "", {Outcome::Failed, 1}, false},
  };
  HeadlessUi ui;
  // However loaded the machine, these openers end: wait for their answers.
  ui.setOpenerWait(std::chrono::minutes(5));
  for (const auto& c : cases) {
    std::filesystem::remove(marker());
    std::filesystem::remove(dir_ / "data" / "applications" / "corvane-test.desktop");
    if (!c.handlerThen.empty())
      handler(c.handlerThen);
    EXPECT_EQ(ui.shellOpen(c.document), c.result) << c.what;
    // The document reached the handler as one argument, blanks and quotes kept.
    EXPECT_EQ(opened(), c.handlerRan ? c.document.string() : "") << c.what;
  }
}

TEST_F(ShellOpenTest, AnOpenerStillRunningAfterTwoSecondsHasOpened) {
  // The pid file appears whole (written aside, then renamed), and the lingering viewer holds none
  // of the test's output, so nothing waits on it if the test fails before ending it.
  const std::string pidFile = (dir_ / "handler.pid").string();
  handler("echo $$ > '" + pidFile + ".part' && mv '" + pidFile + ".part' '" + pidFile +
          "'; exec sleep 1000 </dev/null >/dev/null 2>&1");
  EXPECT_EQ(HeadlessUi().shellOpen(document_), (ShellOpenResult{ShellOpenResult::Outcome::Opened, 0}));
  // The viewer that stays in front is this test's to end; only a hang guard bounds the wait.
  for (int attempt = 0; attempt < 60000 && !std::filesystem::exists(pidFile); ++attempt) ::usleep(10000);
  pid_t handlerPid = 0;
  std::ifstream(pidFile) >> handlerPid;
  ASSERT_GT(handlerPid, 0);
  ::kill(handlerPid, SIGTERM);
}

TEST_F(ShellOpenTest, WithoutAnOpenerThereIsNoProgram) {
  ::setenv("PATH", (dir_ / "bin").c_str(), 1);
  handler("exit 0");
  EXPECT_EQ(HeadlessUi().shellOpen(document_), (ShellOpenResult{ShellOpenResult::Outcome::NoProgram, 0}));
  EXPECT_EQ(opened(), "");
}

}  // namespace
}  // namespace platform::ui
