#include "RouterControl/core/log/switchlog/switchLogQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/time/localTime.h"

namespace rc::test {
namespace {

constexpr std::uint32_t kQueueStart = 1'800'000'000;  // 2027-01-15 08:00:00 UTC

SwitchList List(std::uint32_t executed, std::size_t entries, std::uint16_t cpid = 4) {
  SwitchList list;
  list.submitted = {executed - 1, 10};
  list.executed = {executed, 12};
  list.cpid = cpid;
  for (std::size_t i = 0; i < entries; ++i)
    list.entries.push_back({0x8000, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(100 + i), 1});
  return list;
}

class SwitchLoggerTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Restart();
  }
  void Restart() {
    queue_.reset();
    manager_ = std::make_unique<SwitchLogManager>();
    manager_->SetOutput(console_.File(), errors_.File());
    queue_ = std::make_unique<SwitchLogQueue>(*manager_);
    ASSERT_EQ(queue_->DependInit(), 0);
  }
  void Log(const SwitchList& list) {
    queue_->LogStatus(list);
    queue_->PeriodicWork();
  }

  CapturedOutput console_;
  CapturedOutput errors_;
  std::unique_ptr<SwitchLogManager> manager_;
  std::unique_ptr<SwitchLogQueue> queue_;
};

TEST_F(SwitchLoggerTest, RecordsRoundTripThroughTheFiles) {
  const SwitchList list = List(kQueueStart, 3);
  Log(list);
  EXPECT_EQ(manager_->State().current, 0u);
  const auto bytes = ReadBytes(Aux("SW_LOG/SW_LOG.000"), 24 + 3 * 8 + 4);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 4), SwitchMessage::Encode(list)[0]);
  EXPECT_EQ(RecordFile::Word(bytes.data() + 48), 0u) << "end marker";

  // Close the file (a new file begins), then read the window back.
  manager_->ForceNextFile();
  manager_->SwitchFilterNone();
  CapturedOutput out;
  manager_->SetOutput(out.File(), errors_.File());
  ASSERT_EQ(manager_->ReadLog(kQueueStart - 10, kQueueStart + 10), 0) << errors_.Text();
  const auto lines = LinesWith(out.Text(), ": r=");
  ASSERT_EQ(lines.size(), 3u) << out.Text();
  EXPECT_EQ(lines[1], "20270115.07595910, 20270115.08000012: r=0x8000 i=  1 o=101 l=  1 c=  4");
}

TEST_F(SwitchLoggerTest, FirstRecordOfEachStartGoesToTheNextFileAndFullFilesRotate) {
  Log(List(kQueueStart, 1));
  Restart();
  Log(List(kQueueStart + 1, 1));
  EXPECT_EQ(manager_->State().current, 1u);
  // 1624-byte records: the 646th would bring the file past 1048576 bytes.
  const std::uint32_t before = manager_->BytesWritten();
  const int fit = static_cast<int>((1048576 - before) / SwitchMessage::kMaxBytes);
  for (int i = 0; i < fit; ++i) Log(List(kQueueStart + 2, 200));
  EXPECT_EQ(manager_->State().current, 1u);
  Log(List(kQueueStart + 3, 200));
  EXPECT_EQ(manager_->State().current, 2u);
  EXPECT_EQ(manager_->State().files[1].endTime, kQueueStart + 3);
  EXPECT_EQ(manager_->BytesWritten(), SwitchMessage::kMaxBytes);
}

TEST_F(SwitchLoggerTest, WindowInTheFileStillBeingWrittenIsRefused) {
  Log(List(kQueueStart, 1));
  manager_->SwitchFilterNone();
  EXPECT_EQ(manager_->ReadLog(kQueueStart - 1, kQueueStart + 1), -1);
  EXPECT_EQ(LinesWith(errors_.Text(), "Error: Can't use current file").size(), 1u);
}

TEST_F(SwitchLoggerTest, StoppedLogDropsRecordsUntilStartedAgain) {
  Log(List(kQueueStart, 1));
  manager_->Stop();
  EXPECT_TRUE(manager_->Stopped());
  EXPECT_NE(manager_->State().files[0].endTime, 0u);
  Log(List(kQueueStart + 1, 1));
  EXPECT_EQ(manager_->BytesWritten(), SwitchLogManager::kFileBytes + 1);
  manager_->ForceNextFile();
  EXPECT_FALSE(manager_->Stopped());
  Log(List(kQueueStart + 2, 1));
  EXPECT_EQ(manager_->BytesWritten(), 32u);
}

TEST_F(SwitchLoggerTest, FiltersChooseWhatIsEchoed) {
  const SwitchList list = List(kQueueStart, 5);  // inputs 0..4, outputs 100..104
  Log(list);
  EXPECT_EQ(LinesWith(console_.Text(), ": r=").size(), 0u) << "echo is off at start";
  manager_->SwitchFilterInput(3, 1);
  EXPECT_NE(console_.Text().find("   Input: 1 to 3\n"), std::string::npos);
  CapturedOutput out;
  manager_->SetOutput(out.File(), errors_.File());
  manager_->WriteToConsole(list);
  EXPECT_EQ(LinesWith(out.Text(), ": r=").size(), 3u);
  manager_->SwitchFilterCpid(5, 9);
  manager_->WriteToConsole(list);
  EXPECT_EQ(LinesWith(out.Text(), ": r=").size(), 3u) << "panel 4 is outside the cpid bound";
  manager_->SwitchFilterCpid(-1, 0);
  manager_->SwitchFilterInput(-1, 0);
  EXPECT_NE(out.Text().find("Showing all switches logged"), std::string::npos);
}

TEST_F(SwitchLoggerTest, StandbyBoardKeepsItsQueueAndCountsOverflows) {
  // The partner board takes control of the frame.
  bsp::FrameArbiter partner(dir_ / "frame", 1);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  hw().PollFrame();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  const auto overflowsBefore = SwitchLogQueue::overflowCount.load();
  for (int i = 0; i < SwitchLogQueue::kQueueMessages + 3; ++i) Log(List(kQueueStart + 1, 1));
  EXPECT_EQ(SwitchLogQueue::overflowCount.load() - overflowsBefore, 3u);
  EXPECT_EQ(manager_->BytesWritten(), SwitchLogManager::kFileBytes + 1);
}

TEST_F(SwitchLoggerTest, SwitchLogPrintRefusesBadArguments) {
  EXPECT_EQ(manager_->ShowLog(246000, 0, 0, 0, 0), -1);
  EXPECT_EQ(manager_->ShowLog(0, 0, 0, 13, 0), -1);
  const std::string errors = errors_.Text();
  EXPECT_EQ(errors.substr(errors.find("Bad")), "Bad time (hours = 24)\nBad month 13\n");
}

// The status names the files the switch log creates: a name other than the log folder's own
// for its index (elsewhere on the disk, a folder, one that cannot be created) is reported and
// the default names are used; nothing outside the folder is touched and logging goes on.
TEST_F(SwitchLoggerTest, StatusNamingFilesOutsideTheLogFolderFallsBackToTheDefaultNames) {
  Log(List(kQueueStart, 2));
  const auto keep = Aux("KEEP.DAT");
  const char* names[] = {"/ata1/KEEP.DAT", "/", "/ata1/NOFOLDER/SW_LOG.000", "/ata0/SW_LOG.000",
                         "/ata1/SW_LOG/SW_LOG.003"};
  for (const char* name : names) {
    std::ofstream(keep) << "precious";
    queue_.reset();
    manager_.reset();
    SwitchLogState state;
    {
      const auto bytes = ReadBytes(Aux("SW_LOG/STATE"), SwitchLogState::kBytes);
      state = SwitchLogState::Decode(bytes.data(), bytes.size());
    }
    state.files[1].name = name;
    const auto bytes = state.Encode();
    std::ofstream(Aux("SW_LOG/STATE"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CapturedOutput errors;
    manager_ = std::make_unique<SwitchLogManager>();
    manager_->SetOutput(console_.File(), errors.File());
    queue_ = std::make_unique<SwitchLogQueue>(*manager_);
    ASSERT_EQ(queue_->DependInit(), 0) << name;
    EXPECT_NE(errors.Text().find("using the default names"), std::string::npos) << name;
    EXPECT_EQ(ReadBytes(keep, 8), std::vector<std::uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'})) << name;
    for (int i = 0; i < SwitchLogManager::kFiles; ++i)
      EXPECT_EQ(manager_->State().files[i].name, "/ata1/SW_LOG/SW_LOG.00" + std::to_string(i)) << name;
    Log(List(kQueueStart + 5, 1));
    EXPECT_FALSE(manager_->Stopped()) << name;
    EXPECT_EQ(manager_->BytesWritten(), 24u + 8) << name;
  }
}

}  // namespace
}  // namespace rc::test
