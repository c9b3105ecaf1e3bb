#include "RouterControl/core/log/events/logManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RouterControl/core/log/events/logCommands.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/shell/shell.h"

namespace rc::test {
namespace {

// 2027-01-15 08:00:00 UTC.
constexpr std::uint32_t kStart = 1'800'000'000;

// Message 1 ("Logging configuration version is %s. (%s:%d)"): its text argument makes
// records as long as the test needs.
LogEvent Event(std::uint32_t seconds, const std::string& text = "x") {
  const EventArg args[] = {text.c_str(), "test.cc", 7};
  return LogEvent::Make({seconds, 3}, EventWord({Severity::INFO, Component::LOGGER, Effects::NOTHING}, 1), args);
}

class LogManagerTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Restart();
  }
  // A log manager as after a reboot: reads what the previous one left on the disk.
  void Restart() {
    manager_ = std::make_unique<LogManager>();
    manager_->SetOutput(console_.File(), errors_.File());
    ASSERT_EQ(manager_->Initialize(), 0);
  }

  CapturedOutput console_;
  CapturedOutput errors_;
  std::unique_ptr<LogManager> manager_;
};

TEST_F(LogManagerTest, FreshDiskGetsFiveFilesAndEveryFileStartsWithTheVersionRecord) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::filesystem::file_size(Aux("LOG/LOG.00" + std::to_string(i))), 1048576u);
  EXPECT_EQ(std::filesystem::file_size(Aux("LOG/STATE")), 1620u);
  EXPECT_EQ(manager_->State().current, 4u);

  ASSERT_EQ(manager_->WriteLog(Event(kStart + 5)), 0);
  EXPECT_EQ(manager_->State().current, 0u);
  // Message 1 "1.6" from logManager.cc line 1159, stamped with the causing event's time.
  const std::vector<std::uint8_t> version = {
      50,   0,    0,    0,                                               // length
      0x05, 0xD2, 0x49, 0x6B,                                          // seconds kStart + 5
      3,    0,    0,    0,                                             // frame
      0x01, 0x00, 0x08, 0x88,                                          // INFO LOGGER NOTHING 1
      12,   0,    0,    0,                                             // distance to "1.6"
      12,   0,    0,    0,                                             // distance to "logManager.cc"
      0x87, 0x04, 0,    0,                                             // 1159
      '1',  '.',  '6',  0,   'l', 'o', 'g', 'M', 'a', 'n', 'a', 'g', 'e', 'r', '.', 'c', 'c', 0,  //
      50,   0,    0,    0,                                             // trailer
  };
  const auto bytes = ReadBytes(Aux("LOG/LOG.000"), version.size() + 4 + 4);
  ASSERT_GE(bytes.size(), version.size() + 8);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 50), version);
  EXPECT_EQ(RecordFile::Word(bytes.data() + 50), 4u + 12 + 12 + 2 + 8 + 4);  // "x", "test.cc"
  EXPECT_NE(console_.Text().find("Logging configuration version is 1.6."), std::string::npos);

  // A restart begins the next file, even though LOG.000 has room.
  Restart();
  ASSERT_EQ(manager_->WriteLog(Event(kStart + 6)), 0);
  EXPECT_EQ(manager_->State().current, 1u);
  EXPECT_EQ(manager_->State().files[0].startTime, kStart + 5);
  EXPECT_EQ(manager_->State().files[0].endTime, kStart + 6);
}

TEST_F(LogManagerTest, ARunEndedBeforeItsFirstRecordLeavesAStatusTheNextStartReads) {
  // The fresh start wrote no record; whatever ends the run, the next start finds a valid
  // status: no error line, the default names, and the files are kept.
  Restart();
  EXPECT_EQ(errors_.Text(), "");
  for (int i = 0; i < LogManager::kFiles; ++i)
    EXPECT_EQ(manager_->State().files[i].name, "/ata1/LOG/LOG.00" + std::to_string(i));
}

// Long events rotate through all five files and wrap; a window across a file boundary is
// printed whole and in order.
TEST_F(LogManagerTest, RotationWrapsAndReadsAcrossTheBoundary) {
  ASSERT_EQ(manager_->LogFilter(false, 0xffff0000), 0);
  const std::string text(240, 'p');
  std::uint32_t t = kStart;
  int rotations = 0;
  // LOG.000 to LOG.004, then LOG.000 and LOG.001 again.
  while (rotations < 7) {
    const auto before = manager_->State().current;
    ASSERT_EQ(manager_->WriteLog(Event(++t, text)), 0);
    rotations += manager_->State().current != before;
  }
  const auto state = manager_->State();
  EXPECT_GT(t - kStart, 5 * 1048576u / 300);
  for (const auto& file : state.files) EXPECT_LE(file.bytesUsed, 1048576u);
  const std::uint32_t boundary = state.files[4].endTime;  // LOG.004 -> LOG.000
  ASSERT_EQ(manager_->LogFilter(true, 0xffff0000), 0);

  CapturedOutput window;
  manager_->SetOutput(window.File(), errors_.File());
  ASSERT_EQ(manager_->ReadLog(boundary - 3, boundary + 3), 0) << errors_.Text();
  const auto lines = LinesWith(window.Text(), ": Logging configuration version is p");
  ASSERT_EQ(lines.size(), 7u) << window.Text();
  for (std::uint32_t i = 0; i < 7; ++i)
    EXPECT_EQ(lines[i].substr(0, 17), LocalTime::Format("%Y%m%d.%H%M%S", boundary - 3 + i) + "03");
  // The version record that opens LOG.000 lies inside the window too.
  EXPECT_EQ(LinesWith(window.Text(), "version is 1.6.").size(), 1u);
}

TEST_F(LogManagerTest, CorruptFileIsSetAsideAtStartUpAndLoggingGoesOn) {
  for (std::uint32_t i = 0; i < 10; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i)), 0);
  // Damage the third record's length word.
  const auto path = Aux("LOG/LOG.000");
  const auto before = ReadBytes(path, 1048576);
  std::uint32_t at = 0;
  for (int i = 0; i < 2; ++i) at += RecordFile::Word(before.data() + at);
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write("\xff\xff\x00\x00", 4);
  }
  Restart();
  EXPECT_NE(console_.Text().find("Saving corrupt log file /ata1/LOG/LOG.000 as /ata1/BAD_LOG.000"),
            std::string::npos);
  auto kept = ReadBytes(Aux("BAD_LOG.000"), 1048576);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + at, kept.begin()));
  EXPECT_EQ(manager_->State().files[0].bytesUsed, 0u);
  EXPECT_EQ(ReadBytes(path, 4), std::vector<std::uint8_t>(4, 0));

  ASSERT_EQ(manager_->WriteLog(Event(kStart + 20)), 0);
  EXPECT_EQ(manager_->State().current, 1u);
  // The set-aside file survives the next start-up's clean-up of the log directory.
  Restart();
  EXPECT_TRUE(std::filesystem::exists(Aux("BAD_LOG.000")));
}

TEST_F(LogManagerTest, RestartRecoversBytesWrittenSinceTheLastSave) {
  for (std::uint32_t i = 0; i < 10; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i)), 0);
  const auto used = manager_->State().files[0].bytesUsed;
  Restart();
  const auto state = manager_->State();
  const auto& file = state.files[0];
  EXPECT_EQ(file.bytesUsed, used);
  EXPECT_EQ(file.startTime, kStart);
  EXPECT_EQ(file.endTime, kStart + 9);
}

TEST_F(LogManagerTest, ChangedRevisionRebuildsTheFiles) {
  ASSERT_EQ(manager_->WriteLog(Event(kStart)), 0);
  std::ofstream(Aux("LOG/stray.txt")) << "x";
  manager_->ClearLogManagerRevision();
  Restart();
  EXPECT_FALSE(std::filesystem::exists(Aux("LOG/stray.txt")));
  EXPECT_EQ(manager_->State().current, 4u);
  EXPECT_EQ(manager_->State().files[0].startTime, 0u);
  EXPECT_EQ(ReadBytes(Aux("LOG/LOG.000"), 4), std::vector<std::uint8_t>(4, 0));
}

TEST_F(LogManagerTest, LogPrintPrintsTheWindowOfTheDay) {
  // The board's clock stands at 2027-01-15 08:00:59.
  for (std::uint32_t i = 0; i < 30; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i)), 0);
  manager_->LogFilter(false, 0);
  CapturedOutput window;
  manager_->SetOutput(window.File(), errors_.File());
  ASSERT_EQ(manager_->ShowLog(80010, 5, 0, 0, 0), 0) << errors_.Text();
  EXPECT_NE(window.Text().find("View log from 20270115.080010 to 20270115.080015"), std::string::npos);
  EXPECT_NE(window.Text().find(" Filtering is off"), std::string::npos);
  EXPECT_EQ(LinesWith(window.Text(), ": Logging configuration version is x.").size(), 6u);
}

TEST_F(LogManagerTest, LogPrintRefusesBadArguments) {
  struct Case {
    int tim, span, year, month, day;
    const char* error;
  };
  const Case cases[] = {
      {250000, 0, 0, 0, 0, "Bad time (hours = 25)\n"}, {6000, 0, 0, 0, 0, "Bad time (minutes = 60)\n"},
      {61, 0, 0, 0, 0, "Bad time (seconds = 61)\n"},   {0, 0, 0, 13, 0, "Bad month 13\n"},
      {0, 0, 0, 0, 32, "Bad day 32\n"},                {0, -1, 0, 0, 0, "Bad span -1\n"},
  };
  for (const Case& c : cases) {
    CapturedOutput errors;
    manager_->SetOutput(console_.File(), errors.File());
    EXPECT_EQ(manager_->ShowLog(c.tim, c.span, c.year, c.month, c.day), -1);
    EXPECT_EQ(errors.Text(), c.error);
  }
}

// The clock is set before the logger's first record: the first file takes the clock's time
// as it starts, and start-up never waits for it.
TEST_F(LogManagerTest, TimeInitializeStampsTheFirstFileOfTheRun) {
  ASSERT_EQ(manager_->TimeInitialize(), 0);
  ASSERT_EQ(manager_->WriteLog(Event(0)), 0);
  EXPECT_EQ(manager_->State().files[0].startTime, static_cast<std::uint32_t>(rtos::BoardClock::seconds()));
  rtos::BoardClock::setOffset(rtos::BoardClock::offset() + std::chrono::seconds(100));
  ASSERT_EQ(manager_->TimeInitialize(), 0);
  EXPECT_EQ(manager_->State().files[0].startTime, static_cast<std::uint32_t>(rtos::BoardClock::seconds()));
}

// One console holds a board's lines from before its set gave it a zone and after: each echoed
// stamp names its zone, so that the hours of both read right. logPrint keeps the stamp alone.
TEST_F(LogManagerTest, EchoedStampsNameTheirZone) {
  ASSERT_EQ(manager_->WriteLog(Event(kStart, "before")), 0);
  ASSERT_TRUE(LocalTime::SetZone("EST::300:000000:000000"));
  ASSERT_EQ(manager_->WriteLog(Event(kStart, "after")), 0);
  EXPECT_NE(console_.Text().find("20270115.08000003 UTC: Logging configuration version is before."),
            std::string::npos)
      << console_.Text();
  EXPECT_NE(console_.Text().find("20270115.03000003 EST: Logging configuration version is after."),
            std::string::npos)
      << console_.Text();
  CapturedOutput window;
  manager_->SetOutput(window.File(), errors_.File());
  ASSERT_EQ(manager_->ShowLog(30000, 10, 2027, 1, 15), 0) << errors_.Text();
  for (const char* line : {"20270115.03000003: Logging configuration version is before.",
                           "20270115.03000003: Logging configuration version is after."})
    EXPECT_NE(window.Text().find(line), std::string::npos) << window.Text();
  ASSERT_TRUE(LocalTime::SetZone("UTC::0:000000:000000"));
}

TEST_F(LogManagerTest, EventWithoutTimeIsStillStoredAndEchoed) {
  ASSERT_EQ(manager_->WriteLog(Event(0)), 0);
  EXPECT_NE(console_.Text().find("--------.--------: Logging configuration version is x."), std::string::npos);
}

TEST_F(LogManagerTest, FilterRefusesLowerBitsAndKeepsTheFileRegardless) {
  EXPECT_EQ(manager_->LogFilter(false, 0x00010001), -1);
  EXPECT_EQ(manager_->ConsoleFilter(), 0xffff0000u);
  EXPECT_EQ(manager_->LogFilter(false, 0xdfff0000), 0);
  CapturedOutput console;
  manager_->SetOutput(console.File(), errors_.File());
  const EventArg warnArgs[] = {"f.cc", 1};
  const EventArg errorArgs[] = {"g.cc", 2};
  // Message 0 takes the file and line only.
  ASSERT_EQ(manager_->WriteLog(LogEvent::Make({kStart, 0}, EventWord({Severity::WARN, Component::SYSTEM, Effects::AIR}, 0), warnArgs)), 0);
  ASSERT_EQ(manager_->WriteLog(LogEvent::Make({kStart, 1}, EventWord({Severity::ERROR, Component::ROUTER, Effects::OPERATIONS}, 0), errorArgs)), 0);
  EXPECT_EQ(LinesWith(console.Text(), "f.cc").size(), 0u);
  EXPECT_EQ(LinesWith(console.Text(), "g.cc").size(), 1u);
}

// Records of mixed lengths, so that the 1024-byte read-back window ends inside a record
// again and again.
std::string MixedText(std::uint32_t i) { return std::string(10 + (i * 37) % 240, static_cast<char>('a' + i % 26)); }

// The file offsets of the records of a log file, oldest first.
std::vector<std::uint32_t> RecordOffsets(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t at = 0; at + 4 <= bytes.size() && RecordFile::Word(bytes.data() + at) != 0;
       at += RecordFile::Word(bytes.data() + at))
    offsets.push_back(at);
  return offsets;
}

TEST_F(LogManagerTest, GetLogReadsTheNewestRecordsNewestFirstBackToTheStartOfTheFile) {
  constexpr std::uint32_t kEvents = 20;
  for (std::uint32_t i = 0; i < kEvents; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i, MixedText(i))), 0);
  CapturedOutput errors;
  manager_->SetOutput(console_.File(), errors.File());
  struct Case {
    int count;
    int copied;
  };
  // The whole file holds the version record and the twenty events.
  const Case cases[] = {{3, 3}, {kEvents, kEvents}, {40, kEvents + 1}};
  for (const Case& c : cases) {
    std::vector<LogRecord::Slot> slots(40);
    ASSERT_EQ(manager_->GetLog(slots.data(), c.count), c.copied) << c.count;
    for (int k = 0; k < c.copied; ++k) {
      const auto event = LogRecord::FromSlot(slots[k]);
      ASSERT_TRUE(event) << k;
      if (k == static_cast<int>(kEvents)) {
        EXPECT_STREQ(event->String(0), "1.6");
        continue;
      }
      const std::uint32_t i = kEvents - 1 - k;
      EXPECT_EQ(event->Seconds(), kStart + i);
      EXPECT_EQ(event->String(0), MixedText(i));
      EXPECT_STREQ(event->String(1), "test.cc");
    }
    EXPECT_EQ(RecordFile::Word(slots[c.copied].data()), 0u) << "the slot after the last is untouched";
  }
  EXPECT_EQ(errors.Text(), "");
}

// A damaged record ends the read-back after the newer records; nothing older is handed out
// and a message number beyond the catalogue is never looked up.
TEST_F(LogManagerTest, GetLogStopsAtADamagedRecord) {
  struct Case {
    const char* name;
    std::uint32_t field;  // offset of the damaged word in the third newest record; ~0 = trailer
    std::uint32_t value;
    const char* error;
  };
  const Case cases[] = {
      {"trailer over 512", ~0u, 0x1000, "Logger Error: bad message length (4096) in logManager.cc:"},
      {"trailer over 300", ~0u, 400, "Logger Error: bad message length (400) in logManager.cc:"},
      {"length unlike trailer", 0, 999, "Logger Error: bad message length (999) in logManager.cc:"},
      {"message number", 12, 0x88080000 | 200, "Logger Error: bad message number (200) in logManager.cc:"},
  };
  for (std::uint32_t i = 0; i < 8; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i, MixedText(i))), 0);
  const auto path = Aux("LOG/LOG.000");
  const auto original = ReadBytes(path, 1048576);
  const auto offsets = RecordOffsets(original);
  ASSERT_EQ(offsets.size(), 9u);
  const std::uint32_t at = offsets[offsets.size() - 3];
  const std::uint32_t length = RecordFile::Word(original.data() + at);
  for (const Case& c : cases) {
    auto bytes = original;
    RecordFile::PutWord(bytes.data() + at + (c.field == ~0u ? length - 4 : c.field), c.value);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    CapturedOutput errors;
    manager_->SetOutput(console_.File(), errors.File());
    std::vector<LogRecord::Slot> slots(32);
    EXPECT_EQ(manager_->GetLog(slots.data(), 32), 2) << c.name;
    EXPECT_EQ(LogRecord::FromSlot(slots[1])->Seconds(), kStart + 6) << c.name;
    EXPECT_EQ(errors.Text().rfind(c.error, 0), 0u) << c.name << ": " << errors.Text();
  }
}

TEST_F(LogManagerTest, GetLogOfAnEmptyFileCopiesNothing) {
  CapturedOutput errors;
  manager_->SetOutput(console_.File(), errors.File());
  std::vector<LogRecord::Slot> slots(4);
  EXPECT_EQ(manager_->GetLog(slots.data(), 4), 0);
  EXPECT_EQ(errors.Text(), "");
}

// A status whose current file's write position stands a few bytes into the file (possible
// when the file is not walked again at start-up): the read-back finds the start of the file.
TEST_F(LogManagerTest, GetLogFromAWritePositionInsideTheFirstRecordCopiesNothing) {
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i)), 0);
  ASSERT_EQ(manager_->CloseLog(), 0);
  for (const std::uint32_t used : {1u, 2u, 3u, 5u}) {
    auto state = manager_->State();
    state.files[state.current].bytesUsed = used;
    state.files[state.current].endTime = kStart + 9;
    const auto bytes = state.Encode();
    std::ofstream(Aux("LOG/STATE"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Restart();
    ASSERT_EQ(manager_->State().files[state.current].bytesUsed, used);
    std::vector<LogRecord::Slot> slots(4);
    EXPECT_EQ(manager_->GetLog(slots.data(), 4), 0) << used;
  }
}

// The status names the files it creates, repairs and sets aside: a name other than the log
// folder's own for its index is refused, the default names are used and nothing outside the
// folder is touched.
TEST_F(LogManagerTest, StatusNamingFilesOutsideTheLogFolderFallsBackToTheDefaultNames) {
  for (std::uint32_t i = 0; i < 3; ++i) ASSERT_EQ(manager_->WriteLog(Event(kStart + i)), 0);
  const auto keep = Aux("KEEP.DAT");
  const std::string board = keep.parent_path().string();
  const char* names[] = {"/ata1/KEEP.DAT", "/ata1", "/ata1/LOG/../KEEP.DAT", "/ata1/LOG/LOG.004", ""};
  for (const char* name : names) {
    std::ofstream(keep) << "precious";
    auto state = manager_->State();
    state.files[state.current].name = name;
    state.files[state.current].endTime = 0;  // a file the start-up repair walks
    const auto bytes = state.Encode();
    std::ofstream(Aux("LOG/STATE"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CapturedOutput errors;
    manager_ = std::make_unique<LogManager>();
    manager_->SetOutput(console_.File(), errors.File());
    ASSERT_EQ(manager_->Initialize(), 0) << name;
    EXPECT_NE(errors.Text().find("using the default names"), std::string::npos) << name;
    EXPECT_EQ(ReadBytes(keep, 8), std::vector<std::uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'})) << name;
    EXPECT_TRUE(std::filesystem::is_directory(board)) << name;
    for (int i = 0; i < LogManager::kFiles; ++i)
      EXPECT_EQ(manager_->State().files[i].name, "/ata1/LOG/LOG.00" + std::to_string(i)) << name;
    ASSERT_EQ(manager_->WriteLog(Event(kStart + 10)), 0) << name;
  }
}

class GetLogCommandTest : public BoardTest {};

TEST_F(GetLogCommandTest, TestGetLogPrintsTheNewest32RecordsOnePerLine) {
  CapturedOutput console, startUp, errors;
  LogManager* manager = LogManager::Instance();
  manager->SetOutput(console.File(), startUp.File());
  ASSERT_EQ(manager->Initialize(), 0);
  manager->SetOutput(console.File(), errors.File());
  for (std::uint32_t i = 0; i < 40; ++i) ASSERT_EQ(manager->WriteLog(Event(kStart + i, "e" + std::to_string(i))), 0);
  logCommandsAdd();
  CapturedOutput out;
  ASSERT_TRUE(rtos::Shell::instance().execute("testGetLog", out.File()));
  const auto lines = LinesWith(out.Text(), ": Logging configuration version is e");
  ASSERT_EQ(lines.size(), 32u) << out.Text();
  EXPECT_EQ(lines.front(), "20270115.08003903: Logging configuration version is e39. (test.cc:7)");
  EXPECT_EQ(lines.back(), "20270115.08000803: Logging configuration version is e8. (test.cc:7)");
  EXPECT_EQ(errors.Text(), "");
}

TEST_F(GetLogCommandTest, PrintErrorPrintsTheCatalogueTextOfANumber) {
  logCommandsAdd();
  CapturedOutput last, outside;
  ASSERT_TRUE(rtos::Shell::instance().execute("printError 127", last.File()));
  EXPECT_EQ(last.Text().rfind("This is the last message, it is unused\n", 0), 0u) << last.Text();
  ASSERT_TRUE(rtos::Shell::instance().execute("printError 128", outside.File()));
  EXPECT_EQ(outside.Text().rfind("Out of range\n", 0), 0u) << outside.Text();
}

class NoAuxDiskLogTest : public BoardTest {
 protected:
  void Configure(rtos::HostOptions& options) override { options.board.noAuxDisk = true; }
};

// Without an auxiliary disk no log file ever starts: start-up must not wait for one.
TEST_F(NoAuxDiskLogTest, StartUpDoesNotWaitForALogFile) {
  CapturedOutput console, errors;
  LogManager manager;
  manager.SetOutput(console.File(), errors.File());
  EXPECT_EQ(manager.Initialize(), 0);
  EXPECT_EQ(errors.Text(), "Logger Error: no disk for logging\n");
  EXPECT_EQ(manager.TimeInitialize(), 0);
  EXPECT_EQ(manager.WriteLog(Event(kStart)), -1);
  EXPECT_NE(console.Text().find("Logging configuration version is x."), std::string::npos);
}

}  // namespace
}  // namespace rc::test
