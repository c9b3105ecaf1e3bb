#include "Orin/Application/lifecycle/frmProgress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "Orin/Application/lifecycle/TranslationProcess.h"
#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/ClassicSet/folder/FolderCompare.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using orin::model::Message_Error;
using orin::model::Message_Information;
using orin::model::Message_Warning;
using platform::ui::Answer;
using platform::ui::ModalForm;

// A process that reports what its script says, then answers ok.
class ScriptedProcess : public Process {
 public:
  std::function<void(ScriptedProcess&)> run;
  bool ok = true;
  bool cancelled = false;
  int runs = 0;
  bool Execute() override {
    ++runs;
    cancelled = false;
    if (run)
      run(*this);
    return ok;
  }
  orin::model::ProcessListener& Listener() override { return listener; }
  std::string Title() const override { return "Open"; }
  void Cancel() override { cancelled = true; }
  bool IsCancelled() const override { return cancelled; }
  orin::model::ProcessListener listener;
};

class ProgressWindowTest : public testing::ShellFixture {
 protected:
  // Shows a window over the process; act plays the user's part when it stays open.
  std::unique_ptr<frmProgress> show(ScriptedProcess& process, std::function<void(frmProgress&)> act = nullptr) {
    auto window = std::make_unique<frmProgress>();
    window->SetProcess(&process);
    window->IsImport = true;
    window->FileName = "STUDIO";
    window->fullName = (config() / "STUDIO").string();
    if (act)
      ui_.expectForm("frmProgress", [act](ModalForm& f) { act(dynamic_cast<frmProgress&>(f)); });
    window->Show(true);
    return window;
  }
};

TEST_F(ProgressWindowTest, InformationOnlyClosesTheWindowAndAWarningKeepsItOpen) {
  ScriptedProcess process;
  process.run = [](ScriptedProcess& p) {
    p.listener.Progress(1, 4);
    p.listener.SetCurrentTask("Reading");
    p.listener.Message("all well", Message_Information);
  };
  auto quiet = show(process);
  EXPECT_FALSE(quiet->Loaded());
  EXPECT_EQ(quiet->m_nErrors + quiet->m_nWarnings, 0);
  EXPECT_FALSE(quiet->bClearFile);
  EXPECT_EQ(quiet->Caption(), "Open " + (config() / "STUDIO").string());

  process.run = [](ScriptedProcess& p) {
    p.listener.Message("look here", Message_Warning);
    p.listener.Message("odd", static_cast<orin::model::Message_Types>(7));  // an unknown type is an error
  };
  auto kept = show(process, [](frmProgress& w) {
    EXPECT_EQ(w.sbStatus.SimpleText(), "Errors: 1.  Warnings: 1.");
    EXPECT_TRUE(w.btnCommand[0].Enabled());
    EXPECT_FALSE(w.btnCommand[1].Enabled());
    EXPECT_TRUE(w.btnCommand[2].Visible());
    EXPECT_EQ(w.btnCommand[1].Caption(), "Cancel &Open");
    EXPECT_EQ(w.lstMessages.ItemAt(2).smallIcon, "Error");
    w.btnCommand[0].click();
  });
  EXPECT_FALSE(kept->Loaded());
  EXPECT_FALSE(kept->bClearFile);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ProgressWindowTest, CancelShowsAbortingThenAbortedAndCloseClearsTheFileButTheCloseBoxDoesNot) {
  ScriptedProcess process;
  frmProgress* window = nullptr;
  process.run = [&](ScriptedProcess& p) {
    window = frmProgress::Running();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->unload(platform::ui::unloadMode::FormControlMenu));  // closing is refused during the run
    window->btnCommand[1].click();
    p.listener.SetCurrentTask("Still reading");
    EXPECT_EQ(window->lblTask.Caption(), "Aborting ...");
    p.ok = false;
  };
  auto closed = show(process, [](frmProgress& w) {
    EXPECT_EQ(w.lblTask.Caption(), "Aborted.");
    w.btnCommand[0].click();
  });
  EXPECT_TRUE(closed->bClearFile);
  EXPECT_EQ(ui_.beeps(), 1);
  auto boxed = show(process, [](frmProgress& w) { w.closedByUser(); });
  EXPECT_FALSE(boxed->Loaded());
  EXPECT_FALSE(boxed->bClearFile);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ProgressWindowTest, SaveLogWritesTheListAsCrLfTextNamedAfterTheRunsEnd) {
  ScriptedProcess process;
  process.run = [](ScriptedProcess& p) {
    p.listener.Message("first finding", Message_Warning);
    p.listener.Message("for your information", Message_Information);
    p.listener.Message("broken", Message_Error);
  };
  const fs::path log = root_.path() / "saved.txt";
  auto window = show(process, [&](frmProgress& w) {
    // The dialog cancelled: nothing happens.
    ui_.expectFileDialog(platform::ui::FileDialog::Kind::Save, "", std::nullopt);
    w.btnCommand[2].click();
    EXPECT_TRUE(w.Loaded());
    ui_.expectFileDialog(platform::ui::FileDialog::Kind::Save, "", log.string());
    ui_.expectMessageBox("have been\r\nsaved to file \"saved.txt\".\r\n\r\nPress Yes if you want to open it now.",
                         Answer::Yes);
    w.btnCommand[2].click();
  });
  EXPECT_FALSE(window->Loaded());
  ASSERT_TRUE(window->m_vNow);
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "***********  List of Errors and Warning during Open  ***********\r\n\r\nOpen of Configuration set \"" +
                (config() / "STUDIO").string() + "\"\r\nTime=" + frmProgress::LogStamp(*window->m_vNow) +
                "\r\nErrors=1\r\nWarnings=1\r\n\r\nWarning: first finding\r\nInformation: for your information\r\n"
                "Error: broken\r\n");
  EXPECT_EQ(ui_.openedDocuments(), (std::vector<fs::path>{log}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ProgressWindowTest, ALogInAFolderThatCannotBeWrittenIsReportedAndTheQuestionStillComes) {
  ScriptedProcess process;
  process.run = [](ScriptedProcess& p) { p.listener.Message("w", Message_Warning); };
  auto window = show(process, [&](frmProgress& w) {
    ui_.expectFileDialog(platform::ui::FileDialog::Kind::Save, "", (root_.path() / "no/such/folder/log.txt").string());
    ui_.expectMessageBox("Path/File access error", Answer::Yes);  // the error report, read through
    ui_.expectMessageBox("Press Yes if you want to open it now.", Answer::No);
    w.btnCommand[2].click();
  });
  EXPECT_FALSE(window->Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ProgressWindowTest, HiddenKeysPutACountOrTheTaskOnTheClipboard) {
  ScriptedProcess process;
  process.run = [](ScriptedProcess& p) {
    p.listener.SetCurrentTask("Task seven");
    p.listener.Message("e1", Message_Error);
    p.listener.Message("w1", Message_Warning);
    p.listener.Message("w2", Message_Warning);
  };
  show(process, [&](frmProgress& w) {
    struct Case {
      std::vector<int> keys;
      const char* clipboard;
    };
    const Case cases[] = {
        {{122, 123, 'E'}, "1"}, {{122, 123, 'X', 'E'}, ""}, {{122, 122, 123, 'C'}, "Task seven"},
        {{122, 123, 'W'}, "2"}, {{123, 'W'}, ""},
    };
    for (const auto& c : cases) {
      ui_.clipboardSetText("");
      for (int key : c.keys) w.pressKey(key, 0);
      EXPECT_EQ(ui_.clipboardGetText(), c.clipboard);
    }
    w.btnCommand[0].click();
  });
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ProgressWindowTest, TheWindowKeepsItsMinimumSizeAndRunsTheProcessOnce) {
  ScriptedProcess process;
  process.run = [](ScriptedProcess& p) { p.listener.Message("w", Message_Warning); };
  show(process, [&](frmProgress& w) {
    w.resizeByUser(4000, 3000);
    EXPECT_EQ(w.Width(), 5000);
    EXPECT_EQ(w.Height(), 4000);
    EXPECT_EQ(w.btnCommand[2].Left() + w.btnCommand[2].Width(), w.lstMessages.Left() + w.lstMessages.Width());
    EXPECT_EQ(w.btnCommand[1].Left() + w.btnCommand[1].Width() + 100, w.btnCommand[2].Left());
    w.on.Activate();  // activated again after another window closed over it
    w.btnCommand[0].click();
  });
  EXPECT_EQ(process.runs, 1);
  EXPECT_EQ(ui_.verify(), "");
}

// The real translation: a set read into a Document and written back.
TEST_F(ProgressWindowTest, ATranslationProcessImportsAndExportsTheSampleSet) {
  addStudio();
  TranslationProcess import;
  import.SetIsImport(true);
  import.SetFileName((config() / "STUDIO").string());
  EXPECT_EQ(import.Title(), "Open");
  import.Cancel();  // before the run: no effect
  ASSERT_TRUE(import.Execute());
  ASSERT_NE(import.Document(), nullptr);
  EXPECT_FALSE(import.IsCancelled());

  TranslationProcess exporter;
  EXPECT_EQ(exporter.Title(), "Save");
  exporter.SetDocument(import.Document());
  exporter.SetFileName((config() / "COPY").string());
  exporter.SetOriginalPath((config() / "STUDIO").string());
  ASSERT_TRUE(exporter.Execute());
  // The display-option file is made by every export; the rest is the set as it was read.
  EXPECT_TRUE(fs::remove(config() / "COPY" / "vga_opts.vga"));
  EXPECT_EQ(orin::classic::compareFolders(config() / "STUDIO", config() / "COPY"), std::vector<std::string>{});

  // A folder that is a file: the export fails and says so through IsCancelled.
  std::ofstream(config() / "FILE") << "x";
  TranslationProcess failing;
  failing.SetDocument(import.Document());
  failing.SetFileName((config() / "FILE").string());
  EXPECT_FALSE(failing.Execute());
  EXPECT_TRUE(failing.IsCancelled());
  int16_t keep = 0;
  import.Document()->Shutdown(keep);
}

}  // namespace
}  // namespace orin::editor
