#include "suite/programs/LinkProbe/Report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace linkprobe {
namespace {

namespace fs = std::filesystem;

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("linkprobe_report_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  // The example event: OUT1, VIDEO, CAM2, MAIN, level 10, physical input 7, output 12.
  static void addExample(Report& report, const std::string& title = "1   10:20:30   June 12 2026") {
    CSelection s;
    s.SetChoice(CSelection::kOutput, 1, "OUT1");
    s.SetChoice(CSelection::kLevel, 10, "VIDEO");
    s.SetChoice(CSelection::kInput, 2, "CAM2");
    auto r = std::make_unique<CStatusRecord>();
    r->title = title;
    r->routerName = "MAIN";
    r->levelNumber = 10;
    r->physicalInput = 7;
    r->physicalOutput = 12;
    report.AddEvent(s, std::move(r));
  }
  fs::path dir;
};

TEST(Records, SelectionChoicesAndCopies) {
  CSelection s;
  EXPECT_EQ(s.input, -1);
  EXPECT_EQ(s.level, -1);
  EXPECT_EQ(s.output, -1);
  s.SetChoice(CSelection::kOutput, 7, nullptr);
  EXPECT_EQ(s.output, 7);
  EXPECT_EQ(s.outputName, "");
  EXPECT_EQ(s.input, -1);
  s.SetChoice(5, 3, "X");  // no such kind
  EXPECT_EQ(s.input, -1);
  CSelection copy = s;
  copy.outputName = "changed";
  EXPECT_EQ(s.outputName, "");
}

TEST_F(ReportFiles, TheExampleRecordAsFileLineAndTextLine) {
  Report report;
  addExample(report);
  EXPECT_EQ(report.FormatRecordLine(0, false), "1   10:20:30   June 12 2026,OUT1,VIDEO,CAM2,MAIN,0xA,7,12");
  EXPECT_EQ(report.FormatRecordLine(0, true), "1   10:20:30        OUT1     VIDEO      CAM2      MAIN     10      7     12");
  EXPECT_EQ(report.FormatRecordLine(0, true).size(), 14u + 40 + 21);
}

TEST_F(ReportFiles, ANewLogWithTwoRecordsHoldsHeaderRecordsAndClosingLine) {
  const auto file = path("LPU-2A.LOG");
  {
    Report report;
    report.panelName = "P1";
    report.panelId = 0x2A;
    report.reportFile = file;
    report.OpenReportFile();
    EXPECT_EQ(read(file), "# Panel: P1, KPD ID: 2A\r\n");
    addExample(report);
    addExample(report, "2   10:20:40   June 12 2026");
    report.SaveReport();
    EXPECT_FALSE(report.unsaved);
  }
  EXPECT_EQ(read(file),
            "# Panel: P1, KPD ID: 2A\r\n"
            "1   10:20:30   June 12 2026,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n"
            "2   10:20:40   June 12 2026,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n"
            "# LOG CLOSED\r\n");
  // Read back and closed unchanged.
  const auto before = read(file);
  {
    Report playback;
    playback.reportFile = file;
    const auto r = playback.ReadReport();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.invalid, 0);
    EXPECT_EQ(playback.panelName, "P1");
    EXPECT_EQ(playback.panelId, 0x2Au);
    ASSERT_EQ(playback.events.size(), 2u);
    EXPECT_FALSE(playback.live);
  }
  EXPECT_EQ(read(file), before);
}

TEST_F(ReportFiles, SaveAfterSaveAsLeavesEachRecordOnce) {
  const auto first = path("first.LOG");
  const auto second = path("second.LOG");
  Report report;
  report.panelName = "P1";
  report.panelId = 0x2A;
  report.reportFile = first;
  report.OpenReportFile();
  addExample(report);
  report.SaveReportAs(second);
  addExample(report, "2   10:20:40   June 12 2026");
  report.SaveReport();
  report.CloseReportFile();
  const auto text = read(second);
  EXPECT_EQ(text,
            "# Panel: P1, KPD ID: 2A\r\n"
            "1   10:20:30   June 12 2026,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n"
            "2   10:20:40   June 12 2026,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n"
            "# LOG CLOSED\r\n");
  EXPECT_EQ(read(first), "# Panel: P1, KPD ID: 2A\r\n# LOG CLOSED\r\n");
}

TEST_F(ReportFiles, AFailedSaveLeavesTheEarlierFileWholeAndRaises) {
  const auto sub = dir / "locked";
  fs::create_directories(sub);
  const auto file = (sub / "r.LOG").string();
  Report report;
  report.panelName = "P1";
  report.reportFile = file;
  report.OpenReportFile();
  addExample(report);
  report.SaveReport();
  const auto saved = read(file);
  addExample(report, "2   x");
  ::chmod(sub.c_str(), 0500);  // no temporary file can be made beside it
  if (::access(sub.c_str(), W_OK) == 0) {
    ::chmod(sub.c_str(), 0700);
    GTEST_SKIP() << "running with rights that ignore the folder's mode";
  }
  EXPECT_THROW(report.SaveReport(), LogFileError);
  ::chmod(sub.c_str(), 0700);
  EXPECT_TRUE(report.unsaved);
  EXPECT_EQ(read(file), saved);
}

TEST_F(ReportFiles, WriteErrorsRaiseWithTheCause) {
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  CLogger logger("/dev/full", CLogger::kAppend);
  std::string big(1 << 16, 'x');
  try {
    logger.WriteLine(big);
    logger.Flush();
    FAIL() << "a write to a full device succeeded";
  } catch (const LogFileError& e) {
    EXPECT_EQ(e.cause(), unsigned{ENOSPC});
    EXPECT_EQ(e.file(), "/dev/full");
  }
}

TEST_F(ReportFiles, ReadsRecordsPathFindingLinesAndCountsInvalidOnes) {
  struct Case {
    const char* name;
    std::string body;
    bool ok;
    std::size_t events, records;
    int invalid;
  } cases[] = {
      {"example with a path-finding line",
       "1   t,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n(path finding),OUT1,VIDEO,CAM2,TIE,0x3,4,9\r\n", true, 1, 2, 0},
      {"Aux reads back", "1   t,Aux,VIDEO,CAM2,MAIN,0xA,7,12\r\n", true, 1, 1, 0},
      {"nine and seven fields", "a,b,c,d,e,0x1,2,3,4\r\na,b,c,d,e,0x1,2\r\n1,O,L,I,R,0x1,2,3\r\n", true, 1, 1, 2},
      {"first record a continuation", "(Path Finding),O,L,I,R,0x1,2,3\r\n", true, 0, 0, 1},
      {"an empty line", "1,O,L,I,R,0x1,2,3\r\n\r\n2,O,L,I,R,0x1,2,3\r\n", false, 0, 0, 0},
      {"a comma before the eighth field", "1,O,L,I,R,0x1,2,\r\n", false, 0, 0, 0},
      {"stops at the closing line", "1,O,L,I,R,0x1,2,3\r\n# LOG CLOSED\r\n\r\n", true, 1, 1, 0},
      {"no records", "", true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = path("read.LOG");
    write(file, "# Panel: P1, KPD ID: 2A\r\n" + c.body);
    Report report;
    report.reportFile = file;
    const auto r = report.ReadReport();
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(report.events.size(), c.events);
    EXPECT_EQ(report.records.size(), c.records);
    if (c.ok) {
      EXPECT_EQ(r.invalid, c.invalid);
    }
  }
  write(path("aux.LOG"), "# Panel: P1, KPD ID: 2A\r\n1   t,Aux,VIDEO,CAM2,MAIN,0xA,7,12\r\n"
                         "(Path Finding),Aux,VIDEO,CAM2,TIE,0x3,-4,9\n");
  Report report;
  report.reportFile = path("aux.LOG");
  ASSERT_TRUE(report.ReadReport().ok);
  ASSERT_EQ(report.records.size(), 2u);
  EXPECT_EQ(report.FormatRecordLine(0, false), "1   t,Aux,VIDEO,CAM2,MAIN,0xA,7,12");
  EXPECT_EQ(report.FormatRecordLine(1, false), "(Path Finding),Aux,VIDEO,CAM2,TIE,0x3,-4,9");
  EXPECT_EQ(report.records[1]->event, report.events[0].get());
  EXPECT_EQ(report.events[0]->first->next.get(), report.records[1]);
}

TEST_F(ReportFiles, AFileWithoutHeaderDoesNotOpenAndAMissingOneRaises) {
  write(path("nohead.LOG"), "1,O,L,I,R,0x1,2,3\r\n");
  Report report;
  report.reportFile = path("nohead.LOG");
  EXPECT_FALSE(report.ReadReport().ok);
  Report missing;
  missing.reportFile = path("none.LOG");
  EXPECT_THROW(missing.ReadReport(), LogFileError);
  EXPECT_FALSE(missing.FileOpen());
}

TEST_F(ReportFiles, PrintsFortyNineRecordsAPage) {
  for (std::size_t n : {0u, 49u, 50u}) {
    Report report;
    for (std::size_t i = 0; i < n; ++i) addExample(report);
    const auto pages = report.PrintPages();
    EXPECT_EQ(pages.size(), n <= 49 ? 1u : 2u) << n;
    EXPECT_EQ(pages[0].front(), Report::PrintHeaderLine());
    EXPECT_EQ(pages[0].size(), std::min<std::size_t>(n, 49) + 1);
  }
}

TEST_F(ReportFiles, LoggerLinesCommentsNumbersSuspendAndResume) {
  const auto file = path("plain.LOG");
  {
    CLogger logger(file, CLogger::kCreate);
    logger.WriteComment("note");
    logger.WriteLine("");
    logger.WriteLine("line");
    logger.WriteNumbers({1, 2, 3});
    logger.WriteNumbers({});
    logger.Suspend("");
    logger.WriteLine("dropped");
    logger.Resume();
    logger.WriteLine("after");
  }
  const auto text = read(file);
  EXPECT_EQ(text.substr(0, 23), "# note\r\nline\r\n1,2,3\r\n# ");
  EXPECT_NE(text.find("LOG SUSPENDED AT "), std::string::npos);
  EXPECT_NE(text.find("(No reason specified)"), std::string::npos);
  EXPECT_EQ(text.find("dropped"), std::string::npos);
  EXPECT_NE(text.find("LOG RESUMED AT "), std::string::npos);
  EXPECT_NE(text.find("after\r\n# LOG CLOSED\r\n"), std::string::npos);
}

}  // namespace
}  // namespace linkprobe
