#include "Orin/SetPages/generation/OrinRuzAda.h"

#include "Orin/ClassicSet/test/TempFolder.h"
#include "platform/ui/services/ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace suite::display {
namespace {

namespace fs = std::filesystem;
using orin::classic::testing::readBytes;
using orin::classic::testing::TempFolder;
using orin::classic::testing::writeBytes;
using platform::ui::Answer;

fs::path sourceDir() {
  return fs::path(std::getenv("CORVANE_SOURCE_DIR"));
}
fs::path golden() {
  return sourceDir() / "Orin/SetPages/generation/test/golden";
}

// Every event of a run, in order.
class Recorder : public OrinRuzAdaEvents {
 public:
  void SetName(const std::string& name) override { names.push_back(name); }
  void GenStats(std::int32_t lines, std::int32_t total) override {
    ++stats;
    if (onStats)
      onStats(lines, total);
  }
  void GenMessage(const std::string& msg) override { messages.push_back(msg); }
  void GenError(const std::string& msg, bool fatal) override {
    errors.push_back(msg);
    EXPECT_FALSE(fatal);
  }

  std::vector<std::string> pageFiles() const {
    std::vector<std::string> pages;
    for (const auto& n : names)
      if (n.starts_with("==>"))
        pages.push_back(fs::path(n.substr(3)).filename().string());
    return pages;
  }

  std::vector<std::string> names, messages, errors;
  int stats = 0;
  std::function<void(std::int32_t, std::int32_t)> onStats;
};

// An installation root holding a copy of the tiny golden set TINY and its common set.
class TinySet : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(golden() / "Config", root / "Config", fs::copy_options::recursive);
    generator.Advise(&events);
  }

  std::int32_t run(const std::string& set = "TINY") { return generator.DoRuzAda(set, root.path().string()); }
  fs::path set() const { return root / "Config" / "TINY"; }
  std::string text(const std::string& file) { return readBytes(set() / file); }

  TempFolder root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  OrinRuzAda generator;
  Recorder events;
};

TEST_F(TinySet, WritesTheDescriptionFileOfTheGoldenSet) {
  ASSERT_EQ(run(), S_OK);
  EXPECT_EQ(text("VGA-DESC.VGA"), readBytes(golden() / "expected/VGA-DESC.VGA"));
  EXPECT_TRUE(events.errors.empty()) << events.errors.front();
  EXPECT_EQ(events.pageFiles(), std::vector<std::string>{"VGA-DESC.VGA"});
  const std::vector<std::string> messages = {"Title: \"Corvane Configuration Set : TINY\"",
                                             "   Outputs:",
                                             "   Inputs:",
                                             "   Pathfinding:",
                                             "   Machines:",
                                             "   System:",
                                             "Close output file.",
                                             "  "};
  EXPECT_EQ(events.messages, messages);
  const std::vector<std::string> tables = {"sw_descr", "sw_descr",        "pathdata", "dele_grp",
                                           "dev_spec", "common/dev_type", "networkd"};
  EXPECT_EQ(std::vector<std::string>(events.names.begin() + 1, events.names.end()), tables);
  EXPECT_EQ(generator.ErrorCount(), 0);
  EXPECT_EQ(generator.TotalLines(), 0);
  EXPECT_EQ(generator.SetName(), "networkd");
  EXPECT_TRUE(ui.shownBoxes().empty());
}

TEST_F(TinySet, PageListNamesThePageFilesOnceEachAndTheDescriptionFileOnce) {
  writeBytes(set() / "vga_disp",
             "CTRLA     MAIN      VGA\r\nCTRLA     main      VGA\r\nCTRLA     vga-desc  VGA\r\n"
             "CTRLA     SECOND    VGA\r\n");
  ASSERT_EQ(run(), S_OK);
  EXPECT_EQ(events.pageFiles(), (std::vector<std::string>{"MAIN.vga", "vga-desc.vga", "SECOND.vga"}));
  EXPECT_EQ(text("SECOND.vga"), readBytes(golden() / "expected/VGA-DESC.VGA"));
  EXPECT_FALSE(fs::exists(set() / "VGA-DESC.VGA"));
}

TEST_F(TinySet, PageListBeyond31PagesReportsTheSkippedRecords) {
  std::string list;
  for (int i = 0; i < 33; ++i) list += "CTRLA     P" + std::to_string(i) + std::string(i < 10 ? 6 : 5, ' ') + "VGA\r\n";
  writeBytes(set() / "vga_disp", list);
  ASSERT_EQ(run(), S_OK);
  EXPECT_EQ(events.pageFiles().size(), 32u);
  EXPECT_EQ(events.pageFiles().back(), "VGA-DESC.VGA");
  ASSERT_EQ(events.errors.size(), 2u);
  EXPECT_NE(events.errors[0].find("record 32 (\"P31.vga\") is skipped"), std::string::npos) << events.errors[0];
  EXPECT_FALSE(fs::exists(set() / "P31.vga"));
}

TEST_F(TinySet, ExistingPageFileIsAskedAboutAndKeptOnCancel) {
  writeBytes(set() / "vga_disp", "CTRLA     KEEP      VGA\r\nCTRLA     REDO      VGA\r\n");
  writeBytes(set() / "keep.vga", "old");
  writeBytes(set() / "REDO.vga", "old");
  ui.expectMessageBox("VGA file \"KEEP.vga\" already exists.\nProceeding will overwrite this file.", Answer::Cancel);
  ui.expectMessageBox("VGA file \"REDO.vga\" already exists.", Answer::Ok);
  ASSERT_EQ(run(), S_OK);
  EXPECT_TRUE(ui.unexpected().empty()) << ui.unexpected().front();
  EXPECT_EQ(ui.pending(), 0u);
  EXPECT_EQ(text("keep.vga"), "old");
  EXPECT_EQ(text("REDO.vga"), readBytes(golden() / "expected/VGA-DESC.VGA"));
  EXPECT_EQ(events.pageFiles(), (std::vector<std::string>{"REDO.vga", "VGA-DESC.VGA"}));
}

TEST_F(TinySet, MissingOrMalformedTablesGiveTheirErrorsAndTheRunGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& set)> spoil;
    std::vector<std::string> errors;  // "%s" stands for the table's full path
    const char* table;
  };
  const auto remove = [](const char* name) { return [=](const fs::path& s) { fs::remove(s / name); }; };
  const auto empty = [](const char* name) { return [=](const fs::path& s) { writeBytes(s / name, ""); }; };
  const Case cases[] = {
      {"no switcher description",
       remove("sw_descr"),
       {"Cannot open Switcher Description Table \"%s\".", "Cannot open Switcher Description Table \"%s\""},
       "sw_descr"},
      {"empty switcher description",
       empty("sw_descr"),
       {"The Switcher Description Table \"%s\" is EMPTY.", "The Switcher Description Table \"%s\" is EMPTY!"},
       "sw_descr"},
      {"no output table", remove("SW.out"), {"Cannot open Switcher Output Table \"%s\"."}, "SW.out"},
      {"empty output table", empty("SW.out"), {"The Switcher Output Table \"%s\" is EMPTY."}, "SW.out"},
      {"input table that is a folder",
       [](const fs::path& s) { fs::remove(s / "SW.inp"), fs::create_directory(s / "SW.inp"); },
       {"Cannot open Switcher Input Table \"%s\""},
       "SW.inp"},
      {"empty input table", empty("SW.inp"), {"The Switcher Input Table \"%s\" is EMPTY."}, "SW.inp"},
      {"no path finding table", remove("pathdata"), {"Cannot open Path Finding Data Table \"%s\"."}, "pathdata"},
      {"no machine table", remove("dev_spec"), {"Cannot open Machine Control Devices Table \"%s\"."}, "dev_spec"},
      {"no machine types",
       [](const fs::path& s) { fs::remove(s.parent_path() / "common/dev_type"); },
       {"Cannot open Machine Type file \"%s\"."},
       "../common/dev_type"},
      {"no network table", remove("networkd"), {"Cannot open Network Description Table \"%s\"."}, "networkd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "Config");
    fs::copy(golden() / "Config", root / "Config", fs::copy_options::recursive);
    c.spoil(set());
    events = Recorder();
    ASSERT_EQ(run(), S_OK);
    std::vector<std::string> expected;
    const std::string path = (set() / c.table).lexically_normal().string();
    for (std::string e : c.errors) expected.push_back(e.replace(e.find("%s"), 2, path));
    EXPECT_EQ(events.errors, expected);
    EXPECT_EQ(generator.ErrorCount(), static_cast<std::int32_t>(expected.size()));
    ASSERT_FALSE(events.messages.empty());
    EXPECT_EQ(events.messages.back(), "  ");
  }
}

TEST_F(TinySet, RootFolderWithBlanksIsUsedAsGiven) {
  const fs::path spaced = root / "my root";
  fs::create_directory(spaced);
  fs::rename(root / "Config", spaced / "Config");
  ASSERT_EQ(generator.DoRuzAda("TINY", spaced.string()), S_OK);
  EXPECT_TRUE(events.errors.empty()) << events.errors.front();
  EXPECT_EQ(readBytes(spaced / "Config/TINY/VGA-DESC.VGA"), readBytes(golden() / "expected/VGA-DESC.VGA"));
}

TEST_F(TinySet, SetNamesThatAreNoFolderNameDoNothing) {
  for (const std::string& name : {std::string(128, 'S'), std::string("../TINY"), std::string(".."), std::string()}) {
    EXPECT_EQ(run(name), S_FALSE) << name;
  }
  EXPECT_TRUE(events.names.empty());
  EXPECT_TRUE(events.messages.empty());
  EXPECT_EQ(run(std::string(127, 'S')), S_OK);  // a set that does not exist: its tables are missing
  EXPECT_EQ(events.pageFiles(), std::vector<std::string>{});
  EXPECT_EQ(events.messages.back(), "  ");
}

TEST_F(TinySet, StopFromAStatisticsHandlerEndsTheRunAfterTheSection) {
  events.onStats = [&](std::int32_t, std::int32_t) {
    if (!events.messages.empty() && events.messages.back() == "   Outputs:")
      generator.StopRuzAda();
  };
  ASSERT_EQ(run(), S_OK);
  EXPECT_EQ(events.messages.back(), "   Outputs:");
  // The outputs section completed: both switchers' pages are in the file.
  EXPECT_EQ(text("VGA-DESC.VGA").find("P#02"), std::string::npos);
  EXPECT_NE(text("VGA-DESC.VGA").find("P#01"), std::string::npos);
}

TEST_F(TinySet, PageLimitQuestionTruncatesAt100PagesOnYes) {
  struct Case {
    Answer answer;
    bool hasPage100;
  };
  const Case cases[] = {{Answer::Yes, false}, {Answer::No, true}};
  std::string boards;
  for (int i = 0; i < 19 * 101; ++i) boards += "B" + std::to_string(i) + "\r\n";
  for (const Case& c : cases) {
    writeBytes(set() / "networkd", boards);
    platform::ui::ScriptedUi answers;
    platform::ui::ServicesScope inner(answers);
    answers.expectMessageBox(
        "will be greater than 100 pages, the maximum supported.  Truncate the file(s) to 100 pages?", c.answer);
    ASSERT_EQ(run(), S_OK);
    EXPECT_TRUE(answers.unexpected().empty());
    EXPECT_EQ(answers.pending(), 0u);
    const std::string file = text("VGA-DESC.VGA");
    EXPECT_EQ(file.find("P#100\r\n") != std::string::npos, c.hasPage100);
    EXPECT_NE(file.find("P#99\r\n"), std::string::npos);
    // The answer is given once, the file is written again for the next case.
    fs::remove(set() / "VGA-DESC.VGA");
  }
}

TEST_F(TinySet, NetworkLineOverItsLengthIsReportedAndShownOnce) {
  writeBytes(set() / "networkd",
             "CTRLA     R  RV  10.0.0.1" + std::string(80, ' ') + "X\r\nPANEL1       SB  10.0.0.2\r\n");
  ASSERT_EQ(run(), S_OK);
  ASSERT_EQ(events.errors.size(), 1u);
  EXPECT_NE(events.errors[0].find("longer than 79 characters: record 1."), std::string::npos) << events.errors[0];
  EXPECT_EQ(text("VGA-DESC.VGA"), readBytes(golden() / "expected/VGA-DESC.VGA"));
}

TEST_F(TinySet, PathFindingGroupsMoveOrContinueAcrossPages) {
  struct Case {
    std::vector<std::pair<const char*, int>> groups;  // destination switcher and line count
    std::size_t pages;
    std::size_t labelledRows;
  };
  const Case cases[] = {
      {{{"BIG", 15}, {"BIG", 5}}, 2, 2},  // the short group does not fit and moves
      {{{"BIG", 14}, {"BIG", 4}}, 1, 2},
      {{{"BIG", 25}}, 2, 2},  // a long group goes on over the page end, labelled again
      {{{"BIG", 2}, {"SW", 2}}, 2, 2},
      {{{"BIG", 0}}, 1, 0},
  };
  for (const Case& c : cases) {
    std::string table;
    for (const auto& [to, lines] : c.groups) {
      std::string line = "SW";
      line.resize(32, ' ');
      line += to;
      line.resize(43, ' ');
      line += "TIE";
      line.resize(65, ' ');
      table += line + std::to_string(lines) + "\r\n";
    }
    writeBytes(set() / "pathdata", table);
    ASSERT_EQ(run(), S_OK);
    const std::string file = text("VGA-DESC.VGA");
    std::size_t pages = 0, labels = 0;
    for (auto at = file.find("Path Finding SW"); at != std::string::npos; at = file.find("Path Finding SW", at + 1))
      ++pages;
    for (auto at = file.find("T0G#"); at != std::string::npos; at = file.find("T0G#", at + 1)) ++labels;
    EXPECT_EQ(pages, c.pages) << table;
    EXPECT_EQ(labels, c.labelledRows) << table;
  }
}

TEST_F(TinySet, SampleSetWritesItsPagesWithoutErrors) {
  fs::remove_all(root / "Config");
  fs::copy(sourceDir() / "examples/sets", root / "Config", fs::copy_options::recursive);
  ASSERT_EQ(run("STUDIO"), S_OK);
  EXPECT_TRUE(events.errors.empty()) << events.errors.front();
  EXPECT_EQ(events.pageFiles(), (std::vector<std::string>{"OUTPUTS.vga", "VGA-DESC.VGA"}));
  const std::string page = readBytes(root / "Config/STUDIO/OUTPUTS.vga");
  EXPECT_NE(page.find("STUDIO ROUTER - OUTPUT STATUS"), std::string::npos);
  EXPECT_NE(page.find("M5VTR1"), std::string::npos);
  EXPECT_NE(page.find("B5KELVOR1 "), std::string::npos);
}

}  // namespace
}  // namespace suite::display
