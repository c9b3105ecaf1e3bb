#include "Orin/Application/lifecycle/frmCompile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/lifecycle/test/RunFixture.h"
#include "Orin/Application/tableview/DeferredRelease.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

class CompileWindowTest : public testing::RunFixture {
 protected:
  // STUDIO open in a loaded main window, and an archive of an earlier compile in Comp.
  void SetUp() override {
    addStudio();
    load();
    openSet("STUDIO");
    main_->ShowCompileDetails = true;
    fs::create_directories(root_.path() / "Comp");
    std::ofstream(archive()) << "an older archive";
  }
  fs::path archive() const { return root_.path() / "Comp" / "STUDIO.zip"; }
  // Compile from the menu (Compile Now) and run it to its end.
  frmCompile& compile() {
    main_->CompileSet();
    auto window = docs().CompileWindow();
    EXPECT_TRUE(window);
    tick();
    return *window;
  }
};

TEST_F(CompileWindowTest, TheHeaderBoxIsThreeLinesOf46CharactersUnlessTheNameIsLonger) {
  struct Case {
    const char* name;
    const char* trimmed;
    std::vector<std::string> box;
  };
  const std::string stars(46, '*');
  const Case cases[] = {
      {"SET1", "SET1", {stars, "*    Compiling Set: \"SET1\"                   *", stars}},
      {" A_NAME_OF_MORE_THAN_23_CHARS ", "A_NAME_OF_MORE_THAN_23_CHARS",
       {stars, "*    Compiling Set: \"A_NAME_OF_MORE_THAN_23_CHARS\"*", stars}},
  };
  for (const auto& c : cases) {
    auto window = std::make_shared<frmCompile>();
    std::string name = c.name;
    window->Display(frmCompile::dtHeader, name);
    EXPECT_EQ(name, c.trimmed);  // trimmed in place
    EXPECT_EQ(lines(window->txtDisplay), c.box);
    EXPECT_EQ(window->Log().Length(), static_cast<int32_t>(window->txtDisplay.Text().size()));
    for (const auto& r : window->txtDisplay.runs()) EXPECT_TRUE(r.bold);
  }
}

TEST_F(CompileWindowTest, TablesMessagesAndErrorsAreFormattedAsTheyArrive) {
  compileScript = [](testing::ScriptedCompiler& c) {
    c.stats(0, 120);
    c.table("sw_descr");
    c.stats(7, 127);
    c.table("sw_descr");  // the same table again: no second line
    c.message("  Reading levels  ");
    c.error("Level 3 has no name");
    c.table("machines");
    c.stats(2, 129);
    c.error("Out of memory", true);
    c.error("@3,4@ab");      // padded to seven characters, 4 to 7 underlined
    c.error("@1@xyz");       // no count: one character
    c.error("@2@ab,9");      // a comma after the second "@" counts for nothing
    c.error("@no second");   // cannot be read as a span
    c.table("sw_descr");     // after another table: listed again
  };
  frmCompile& w = compile();
  const std::vector<std::string> expected = {
      std::string(46, '*'),
      "*    Compiling Set: \"STUDIO\"                 *",
      std::string(46, '*'),
      "  120. \"sw_descr\"",
      "Reading levels",
      "ERROR: sw_descr: Line 7: Level 3 has no name",
      "  127. \"machines\"",
      "FATAL ERROR: machines: Line 2: Out of memory",
      "Line 2: \"ab     \"",
      " ",
      "Line 2: \"xyz\"",
      " ",
      "Line 2: \"ab,9\"",
      " ",
      "ERROR: machines: Line 2: no second",
      "  129. \"sw_descr\"",
      "",
      "Results of \"STUDIO\" compilation:",
      "   Total Lines Compiled = 129",
      "   Errors = 2",
      "Set not Compiled Due to Errors",
      "",
  };
  EXPECT_EQ(lines(w.txtDisplay), expected);
  EXPECT_EQ(underlined(w.txtDisplay), "    |y|,");
  EXPECT_EQ(w.Log().Length(), static_cast<int32_t>(w.txtDisplay.Text().size()));
  EXPECT_EQ(w.lblErrors.Caption(), "2");
  EXPECT_EQ(w.lblTable.Caption(), "sw_descr");
  // Labels are red, bold and underlined; table lines and source lines are indented.
  for (const auto& r : w.txtDisplay.runs()) {
    if (r.text.starts_with("ERROR") || r.text.starts_with("FATAL ERROR")) {
      EXPECT_TRUE(r.bold && r.underline && r.color == kRed) << r.text;
    }
    if (r.text.find("\"sw_descr\"") != std::string::npos || r.text.starts_with("Line 2")) {
      EXPECT_EQ(r.indent, kIndentTwips) << r.text;
    }
  }
  EXPECT_EQ(w.Caption(), "Compiler: Complete");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, WithDetailsOffTableLinesGoOnlyToTheTrace) {
  startTrace();
  main_->ShowCompileDetails = false;
  compileScript = [](testing::ScriptedCompiler& c) {
    c.table("sw_descr");
    c.message("done");
    c.error("bad");
  };
  frmCompile& w = compile();
  const std::string text = w.txtDisplay.Text();
  EXPECT_EQ(text.find("sw_descr\""), std::string::npos);
  EXPECT_NE(text.find("done"), std::string::npos);
  EXPECT_NE(text.find("ERROR: sw_descr: Line 0: bad"), std::string::npos);
  w.Unload();
  EXPECT_FALSE(main_->ShowCompileDetails);
  DeferredRelease::Flush();
  const auto traced = messages();
  EXPECT_NE(std::find(traced.begin(), traced.end(), "0. \"sw_descr\""), traced.end());  // the trace trims
}

TEST_F(CompileWindowTest, TheOutcomeDecidesTheSummaryAndTheArchive) {
  struct Case {
    const char* name;
    std::function<void(testing::ScriptedCompiler&)> script;
    std::function<void(frmCompile&)> onFirstYield;
    std::vector<std::string> summary;  // the lines after the log's own
    bool archived;
    int stops;
  };
  auto stop = [](frmCompile& w) { w.btnCancelOrPrint.click(); };
  const Case cases[] = {
      {"clean", [](auto& c) { c.stats(0, 40); },
       nullptr,
       {"", "Results of \"STUDIO\" compilation:", "   Total Lines Compiled = 40", "   Errors = 0", ""}, true, 0},
      {"errors", [](auto& c) { c.error("bad"); },
       nullptr,
       {"", "Results of \"STUDIO\" compilation:", "   Total Lines Compiled = ", "   Errors = 1",
        "Set not Compiled Due to Errors", ""},
       false, 0},
      {"stopped", [](auto& c) { c.stats(0, 5); },
       stop,
       {"<<< Compilation Stopped", "User Halted Compile!", "   Total Lines Compiled = 5", "   Errors = 0", ""}, false,
       1},
      {"stopped twice",
       [](auto& c) {
         c.stats(0, 5);
         c.stats(1, 6);
       },
       stop,
       {"<<< Compilation Stopped", "User Halted Compile!", "   Total Lines Compiled = 6", "   Errors = 0", ""}, false,
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(archive()) << "an older archive";
    int stopsSeen = 0;
    compileScript = [&](testing::ScriptedCompiler& comp) {
      c.script(comp);
      stopsSeen = comp.stops;
    };
    frmCompile* running = nullptr;
    ui_.loop().setYieldHook([&](int) {
      if (running && running->Running() && c.onFirstYield) {
        // Each click asks the compiler to stop again; the caption reads "&Print" at once.
        c.onFirstYield(*running);
        EXPECT_EQ(running->btnCancelOrPrint.Caption(), "&Print");
        if (c.stops == 1)
          running = nullptr;
      }
    });
    main_->CompileSet();
    running = docs().CompileWindow().get();
    ASSERT_TRUE(running);
    frmCompile& w = *docs().CompileWindow();
    EXPECT_FALSE(main_->mnuTools().Enabled());
    tick();
    ui_.loop().setYieldHook(nullptr);
    auto all = lines(w.txtDisplay);
    const std::vector<std::string> tail(all.end() - static_cast<std::ptrdiff_t>(c.summary.size()), all.end());
    EXPECT_EQ(tail, c.summary);
    EXPECT_EQ(fs::exists(archive()), c.archived);
    EXPECT_EQ(stopsSeen, c.stops);
    EXPECT_EQ(lastCompiler.lock() == nullptr, true);  // released after the run
    EXPECT_EQ(w.btnCancelOrPrint.Caption(), "&Print");
    EXPECT_TRUE(w.btnExit.Enabled());
    EXPECT_TRUE(w.btnExit.Default());
    EXPECT_FALSE(w.Running());
    w.btnExit.click();
    EXPECT_FALSE(docs().CompileWindow());
    EXPECT_TRUE(main_->mnuFile().Enabled() && main_->mnuEdit().Enabled() && main_->mnuTools().Enabled());
  }
  // The archive of a clean run is the set folder.
  compileScript = nullptr;
  compile().btnExit.click();
  const std::string command = "unzip -l '" + archive().string() + "' | grep -q sw_descr";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, ClosingDuringARunSkipsSummaryAndArchiveAndKeepsTheCompilerUntilItReturns) {
  bool aliveAfterClose = false;
  compileScript = [&](testing::ScriptedCompiler& c) {
    c.stats(0, 1);  // the user closes the window here
    aliveAfterClose = c.running && !docs().CompileWindow();
    c.message("after the close");
  };
  ui_.loop().setYieldHook([&](int) {
    if (auto w = docs().CompileWindow(); w && w->Running())
      w->closedByUser();
  });
  main_->CompileSet();
  std::weak_ptr<frmCompile> window = docs().CompileWindow();
  tick();
  ui_.loop().setYieldHook(nullptr);
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_EQ(lastCompiler.lock(), nullptr);
  EXPECT_FALSE(fs::exists(archive()));  // deleted, and none written
  EXPECT_TRUE(main_->mnuFile().Enabled() && main_->mnuEdit().Enabled() && main_->mnuTools().Enabled());
  if (auto w = window.lock()) {
    EXPECT_EQ(w->txtDisplay.Text().find("Results of"), std::string::npos);
  }
  DeferredRelease::Flush();
  ui_.loop().advance(1);
  EXPECT_TRUE(window.expired());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, ACompilerThatCannotBeMadeEndsTheRunAsAStoppedRun) {
  failCreation = true;
  ui_.expectMessageBox("could not be created", Answer::Yes);
  frmCompile& w = compile();
  EXPECT_FALSE(w.Running());
  EXPECT_TRUE(w.btnExit.Enabled());
  EXPECT_EQ(w.btnCancelOrPrint.Caption(), "&Print");
  EXPECT_EQ(w.txtDisplay.Text().find("Results of"), std::string::npos);
  EXPECT_TRUE(fs::exists(archive()));  // the run never got as far as the archive
  w.btnExit.click();
  EXPECT_TRUE(main_->mnuTools().Enabled());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, TheQuestionBeforeARunDecidesWhetherTheWindowOpens) {
  struct Case {
    const char* name;
    bool dirty;
    std::optional<Answer> answer;  // the save question
    bool opens;
  };
  const Case cases[] = {
      {"clean set", false, std::nullopt, true},
      {"dirty, No", true, Answer::No, false},
      {"dirty, Yes", true, Answer::Yes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dirty)
      docs().CurrDoc()->SetDirtyFlag();
    if (c.answer)
      ui_.expectMessageBox("Before performing a Compile, you must save your\r\nchanges to disk.\r\n\r\nSave changes "
                           "and perform a Compile?",
                           *c.answer);
    main_->CompileSet();
    EXPECT_EQ(docs().CompileWindow() != nullptr, c.opens);
    if (c.answer == Answer::Yes) {
      EXPECT_FALSE(docs().CurrDoc()->IsDirty());
    }
    if (auto w = docs().CompileWindow()) {
      main_->CompileSet();  // a second compile while the window is open does nothing
      EXPECT_EQ(docs().CompileWindow(), w);
      w->btnExit.click();
    }
    docs().CurrDoc()->ClearDirtyFlag();
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, ASaveThatFailsBeforeTheRunStartsNoRun) {
  // The set folder turned into a plain file: the save cannot write it.
  fs::remove_all(config() / "STUDIO");
  std::ofstream(config() / "STUDIO") << "not a set";
  docs().CurrDoc()->SetDirtyFlag();
  ui_.expectMessageBox("Save changes and perform a RuzAda?", Answer::Yes);
  ui_.expectForm("frmProgress", [](platform::ui::ModalForm& f) { dynamic_cast<frmProgress&>(f).btnCommand[0].click(); });
  main_->mnuToolsRuzAda_Click();
  EXPECT_FALSE(docs().RuzAdaWindow());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, PrintingTakesTheSelectionOrTheWholeLog) {
  compileScript = [](testing::ScriptedCompiler& c) { c.error("@1,2@abcd"); };
  frmCompile& w = compile();
  platform::ui::PrinterDialog chosen;
  ui_.expectPrinterDialog(chosen);
  w.btnCancelOrPrint.click();  // nothing selected: the whole log
  const auto text = w.txtDisplay.Text();
  const auto at = static_cast<int>(text.find("Line 0"));
  w.txtDisplay.SetSelStart(at);
  w.txtDisplay.SetSelLength(14);
  ui_.expectPrinterDialog(chosen);
  w.btnCancelOrPrint.click();
  ui_.expectPrinterDialog(std::nullopt);  // Cancel: nothing printed
  w.btnCancelOrPrint.click();
  const auto printed = ui_.printed();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_NE(printed[0].text().find("Compiling Set"), std::string::npos);
  EXPECT_EQ(printed[1].text(), "Line 0: \"abcd\"");
  // The selection keeps its underline and indent.
  std::string underlinedText;
  for (const auto& r : printed[1].pages[0].runs) {
    EXPECT_EQ(r.indent, kIndentTwips);
    if (r.underline) {
      underlinedText += r.text;
    }
  }
  EXPECT_EQ(underlinedText, "bc");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CompileWindowTest, F11F12EOnCloseCopiesTheErrorCount) {
  struct Case {
    std::vector<int> keys;
    bool copies;
  };
  const Case cases[] = {{{122, 123, 69}, true},
                        {{122, 69}, false},
                        {{123, 122, 69}, false},
                        {{123, 122, 123, 69}, true},
                        {{122, 123, 70}, false}};
  compileScript = [](testing::ScriptedCompiler& c) { c.error("x"), c.error("y"); };
  frmCompile& w = compile();
  for (const auto& c : cases) {
    ui_.clipboardSetText("none");
    for (int key : c.keys) w.pressKey(key, 0);
    EXPECT_EQ(ui_.clipboardGetText(), c.copies ? "2" : "none");
  }
}

}  // namespace
}  // namespace orin::editor
