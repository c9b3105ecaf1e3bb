#include "Orin/Application/lifecycle/frmRuzAda.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/test/RunFixture.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

class PageWindowTest : public testing::RunFixture {
 protected:
  void SetUp() override {
    addStudio();
    load();
    openSet("STUDIO");
    main_->ShowRuzAdaDetails = true;
  }
  // Runs the status pages from the menu to their end; the window.
  frmRuzAda& generate() {
    main_->mnuToolsRuzAda_Click();
    auto window = docs().RuzAdaWindow();
    EXPECT_TRUE(window);
    tick();
    return *window;
  }
  // The log's lines after the header box.
  std::vector<std::string> body(const frmRuzAda& w) {
    auto all = lines(w.txtDisplay);
    return {all.begin() + 3, all.end()};
  }
};

TEST_F(PageWindowTest, TheSummaryListsThePagesWrittenWithTheirFigures) {
  struct Case {
    const char* name;
    std::function<void(testing::ScriptedGenerator&)> script;
    bool stop;  // the user stops the run at its first event
    std::vector<std::string> body;
  };
  const Case cases[] = {
      {"no output files", [](auto& g) { g.sink->SetName("sw_descr"); }, false,
       {"        Reading file: \"sw_descr\"", "", "No output files RuzAda'd."}},
      {"two pages, an error before the first and one in the second",
       [](auto& g) {
         g.sink->SetName("sw_descr");
         g.sink->GenStats(4, -1);
         g.error("Cannot open Switcher Description Table \"sw_descr\".");
         g.sink->SetName("==>/r/A.VGA");
         g.sink->GenMessage("Title: \"Outputs\"");
         g.sink->GenStats(-1, 30);
         g.sink->SetName("==>/r/B.VGA");
         g.sink->GenStats(9, -1);  // a negative second value: the output label keeps 30
         g.error("Bad level");
       },
       false,
       {"        Reading file: \"sw_descr\"", "ERROR: sw_descr: Line 4: Cannot open Switcher Description Table "
                                             "\"sw_descr\".",
        "", "Creating output file: ", "     \"/r/A.VGA\"", "Title: \"Outputs\"", "", "Creating output file: ",
        "     \"/r/B.VGA\"", "ERROR: sw_descr: Line 9: Bad level", "", "Results of \"STUDIO\" RuzAda:",
        "    Output Files created:", "        /r/A.VGA", "            Lines Generated = 30", "            Errors = 0",
        "        /r/B.VGA", "            Lines Generated = 30", "            Errors = 2", ""}},
      {"stopped with one page so far",
       [](auto& g) {
         g.sink->SetName("==>/r/A.VGA");
         g.sink->GenStats(-1, 3);
         g.sink->GenStopped();
       },
       true,
       {"", "Creating output file: ", "     \"/r/A.VGA\"", "<<< RuzAda Stopped", "", "User Halted RuzAda!",
        "    Output Files created:", "        /r/A.VGA", "            Lines Generated = 3", "            Errors = 0",
        ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pageScript = c.script;
    bool stopped = false;
    ui_.loop().setYieldHook([&](int) {
      auto w = docs().RuzAdaWindow();
      if (c.stop && !stopped && w && w->Running()) {
        stopped = true;
        w->btnCancelOrPrint.click();
        EXPECT_EQ(w->btnCancelOrPrint.Caption(), "St&op RuzAda");  // kept until the run ends
      }
    });
    frmRuzAda& w = generate();
    ui_.loop().setYieldHook(nullptr);
    EXPECT_EQ(body(w), c.body);
    EXPECT_EQ(w.Caption(), "RuzAda");
    EXPECT_EQ(w.btnCancelOrPrint.Caption(), "&Print");
    w.btnExit.click();
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PageWindowTest, ErrorsBeforeTheFirstPageCountInEntryZeroAndDetailsOffShowsOnlyHeaderAndSummary) {
  main_->ShowRuzAdaDetails = false;
  pageScript = [](testing::ScriptedGenerator& g) {
    g.sink->SetName("sw_descr");
    g.sink->GenMessage("   Outputs:");
    g.error("early");
    g.sink->SetName("==>/r/A.VGA");
  };
  frmRuzAda& w = generate();
  EXPECT_EQ(w.ErrorFigures()[0], 1);
  EXPECT_EQ(w.ErrorFigures()[1], 0);
  EXPECT_EQ(body(w), (std::vector<std::string>{"ERROR: sw_descr: Line 0: early", "", "Results of \"STUDIO\" RuzAda:",
                                               "    Output Files created:", "        /r/A.VGA",
                                               "            Lines Generated = 0", "            Errors = 0", ""}));
  EXPECT_FALSE(w.ShowDetails());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PageWindowTest, ASpanPastTheTextIsUnderlinedOnlyToItsLastCharacter) {
  pageScript = [](testing::ScriptedGenerator& g) {
    g.sink->GenStats(5, -1);
    g.error("@2,9@abcd");
    g.error("@9@ab");  // starts past the text: nothing to underline
  };
  frmRuzAda& w = generate();
  const auto b = body(w);
  EXPECT_EQ(std::vector<std::string>(b.begin(), b.begin() + 4),
            (std::vector<std::string>{"Line 5: \"abcd\"", " ", "Line 5: \"ab\"", " "}));
  EXPECT_EQ(underlined(w.txtDisplay), "cd");
}

TEST_F(PageWindowTest, AGeneratorThatFailsEndsTheRunWithoutASummary) {
  pageScript = [](testing::ScriptedGenerator& g) { g.result = -1; };
  ui_.expectMessageBox("generator failed", Answer::Yes);
  frmRuzAda& w = generate();
  EXPECT_FALSE(w.Running());
  EXPECT_TRUE(w.btnExit.Enabled());
  EXPECT_EQ(w.txtDisplay.Text().find("RuzAda'd"), std::string::npos);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PageWindowTest, TheRealGeneratorListsTheSamplesPages) {
  SetPageGeneratorFactory(nullptr);
  frmRuzAda& w = generate();
  const std::string text = w.txtDisplay.Text();
  EXPECT_NE(text.find("Results of \"STUDIO\" RuzAda:"), std::string::npos) << text;
  ASSERT_FALSE(w.OutputFiles().empty() && text.find("Output Files created:") == std::string::npos);
  // Every page listed exists, with its figures.
  std::size_t listed = 0;
  for (auto at = text.find("Lines Generated = "); at != std::string::npos; at = text.find("Lines Generated = ", at + 1))
    ++listed;
  EXPECT_GT(listed, 0u);
  for (const auto& entry : fs::directory_iterator(config() / "STUDIO"))
    if (entry.path().extension() == ".VGA" && entry.path().filename() != "VGA-DESC.VGA") {
      EXPECT_NE(text.find(entry.path().string()), std::string::npos) << entry.path();
    }
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
